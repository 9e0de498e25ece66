// An in-memory stand-in for the server state the red dots read.
#pragma once
#include "config/offer_state.h"

#include <map>

namespace OrvelKit::Testing {

struct FakeOfferState : IOfferState {
    std::vector<ShopCountEntry> counts;
    int season = 1;
    std::map<int, std::vector<int>> rankLevels;  // season -> ranked level ids
    std::vector<std::int8_t> rewardBits;

    std::vector<ShopCountEntry> ShopCounts() const override { return counts; }
    int Season() const override { return season; }
    std::vector<int> SeasonRankLevelIds(int s) const override {
        auto it = rankLevels.find(s);
        return it == rankLevels.end() ? std::vector<int>{} : it->second;
    }
    std::vector<std::int8_t> SeasonRewardBits() const override { return rewardBits; }
};

}  // namespace OrvelKit::Testing
