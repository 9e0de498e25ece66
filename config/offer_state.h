// The server state that the shop and first-clear red dots read. The game's data nodes
// implement it ("owner.ShopCount", "player.season", "owner.seasonRank.{0}.seasonRank",
// "owner.seasonRank.reward"); tests use fakes.
#pragma once
#include <cstdint>
#include <vector>

namespace OrvelKit {

struct ShopCountEntry {
    std::int8_t id = 0;     // shop row id
    std::int8_t count = 0;  // purchases in the product's current period
};

class IOfferState {
public:
    virtual ~IOfferState() = default;
    // "owner.ShopCount"; empty when the node is absent.
    virtual std::vector<ShopCountEntry> ShopCounts() const = 0;
    // "player.season".
    virtual int Season() const = 0;
    // Level ids of the rankings in "owner.seasonRank.{season}.seasonRank", in order;
    // empty when the node or its list is absent.
    virtual std::vector<int> SeasonRankLevelIds(int season) const = 0;
    // "owner.seasonRank.reward", the claimed first-clear rewards as a bit set.
    virtual std::vector<std::int8_t> SeasonRewardBits() const = 0;
};

}  // namespace OrvelKit
