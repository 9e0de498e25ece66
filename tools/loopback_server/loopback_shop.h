// The loopback server's shop, by the sample "Shop" table: the purchase counts
// (U2GS_ShopCount), the buys the game server itself grants (U2GS_ShopBuy:
// free, jade and rewarded-advert rows of Type 1) and the payment notice of a
// money row from the channel's payment side (HTTP "/pay").
//
// Payment kinds (CostType of a Type 1 row): 1 money, 2 free, 3 jade, 4 advert.
// Money rows are Type 1 rows of kind 1 and every row of Types 2, 3 and 4; they
// are paid only through the notice, never by U2GS_ShopBuy.
//
// Counts are kept per period: weekly gifts (Type 2, SubType 2) from Monday
// 00:00, every other row with a PurchasedNum above 0 from the account's
// midnight; rows bought once per player (Purchased 1) and rows without a
// limit never reset.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/messages.h"
#include "tools/loopback_server/loopback_world.h"

namespace Loopback {

using Bytes = std::vector<std::uint8_t>;
struct TextTable;

struct ShopRow {
    int id = 0, type = 0, subType = 0, costType = 0, purchased = 0, purchasedNum = 0;
    double cost = 0.0;
    std::string value, idGp;  // "key,value;..." pairs; the store product id
};

class ShopTable {
public:
    // Shop.txt of the folder; nothing (logged) when missing or without its columns.
    static std::optional<ShopTable> Load(const std::string& folder);
    static std::optional<ShopTable> Parse(const std::string& text);
    const ShopRow* Find(int id) const;
    const std::vector<ShopRow>& Rows() const { return rows_; }

private:
    std::vector<ShopRow> rows_;
};

// Whether the row is paid with money (only through the payment notice).
bool IsMoneyRow(const ShopRow& row);
// The period a purchase at now (s since 1970) counts in; timeZone in s east of UTC.
std::int64_t ShopPeriod(const ShopRow& row, std::int64_t now, std::int32_t timeZone);
// Purchases of the row in the current period.
int ShopCountOf(const PlayerState& player, const ShopRow& row, std::int64_t now);

// GS2U_ShopCount with every row's count in its current period.
Bytes AnswerShopCount(const PlayerState& player, const ShopTable& shop, std::int64_t now);
// GS2U_ShopBuy {id, granted, count}, after the changed balances when granted.
std::vector<Bytes> ApplyShopBuy(PlayerState& player, const ShopTable& shop, std::int8_t id, std::int64_t now);

// What a channel's payment side posts for a paid order.
struct PayNotice {
    std::string orderId;  // the client order id, "{Id}_{ID_GP}"
    std::string goodsId;  // the row Id as text
    std::string amount;   // the price paid, as text
};
// The frames for the player's connection, or nothing with the refusal in error.
std::optional<std::vector<Bytes>> ApplyPayNotice(PlayerState& player, const ShopTable& shop, const PayNotice& notice,
                                                 std::int64_t now, std::string& error);

// U2GS_FirstRechargeReward {day}: granted once the pack is bought, for a day
// 1 to 3 not yet claimed, at least day - 1 UTC calendar days after the
// purchase: the day's "FirstRecharge" row (three resource ids and amounts)
// paid, its bit set; the changed balances, then GS2U_FirstRechargeReward with
// the bits (unchanged on a refusal). firstRecharge: that table, or nullptr.
std::vector<Bytes> ApplyFirstRechargeReward(PlayerState& player, const TextTable* firstRecharge, std::int8_t day,
                                            std::int64_t now);

// GS2U_Resources with the changed balances (none when nothing changed).
std::vector<Bytes> ChangedBalances(const PlayerState& player, const std::vector<std::int8_t>& changed);
// Adds amount to resource id (saturating), noting id in changed.
void PayResource(PlayerState& player, std::int8_t id, std::int64_t amount, std::vector<std::int8_t>& changed);

// The shop's fields of the login reply.
void FillShopLogin(const PlayerState& player, Network::Messages::GS2U_Login& reply);

}  // namespace Loopback
