// The loopback server's shop over the sample "Shop" table (data/DataTables/Shop.txt):
// the buys it grants, the payment notices it takes and the counts by period.
#include "tools/loopback_server/loopback_shop.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "protocol/message_factory.h"
#include "tests/tools/loopback_server/decode_frames.h"
#include "tools/loopback_server/loopback_rules.h"

namespace {

namespace M = Network::Messages;
using Loopback::Bytes;

using LoopbackTest::Balance;
using LoopbackTest::Decode;

// 2026-12-28 (a Monday) 10:00 in the account's zone, UTC+8; s since 1970.
constexpr std::int32_t kZone = 8 * 3600;
constexpr std::int64_t kMonday = 1'798'423'200;
constexpr std::int64_t kDay = 86400;

class LoopbackShop : public ::testing::Test {
protected:
    LoopbackShop() {
        M::MessageFactory::Initialize();
        auto table = Loopback::ShopTable::Load(ORVEL_LOOPBACK_TABLES);
        EXPECT_TRUE(table);
        shop = std::move(*table);
        player.account.timeZone = kZone;
        player.resources = {{1, 1000}, {2, 100}, {11, 0}, {109, 0}};
    }
    // {granted, count} of the reply, and the balances it carried.
    std::pair<bool, int> Buy(int id, std::int64_t now = kMonday) {
        auto replies = Decode(Loopback::ApplyShopBuy(player, shop, static_cast<std::int8_t>(id), now));
        const auto* reply = replies.empty() ? nullptr : dynamic_cast<const M::GS2U_ShopBuy*>(replies.back().get());
        EXPECT_TRUE(reply);
        if (reply == nullptr) return {false, -1};
        EXPECT_EQ(reply->m_id, id);
        return {reply->m_suc, reply->m_count};
    }
    std::optional<std::vector<Bytes>> Pay(const std::string& order, const std::string& goods, const std::string& amount,
                                          std::int64_t now = kMonday) {
        error.clear();
        return Loopback::ApplyPayNotice(player, shop, {order, goods, amount}, now, error);
    }
    Engine::ScopedLogCapture log;
    Loopback::ShopTable shop;
    Loopback::PlayerState player;
    std::string error;
};

TEST_F(LoopbackShop, GrantsFreeJadeAndAdvertRowsAndRefusesMoneyRows) {
    // Row 19: 2000 coins for 10 jade, no limit; the reply carries both balances first.
    auto replies = Decode(Loopback::ApplyShopBuy(player, shop, 19, kMonday));
    ASSERT_EQ(replies.size(), 2u);
    const auto* balances = dynamic_cast<const M::GS2U_Resources*>(replies[0].get());
    ASSERT_TRUE(balances);
    EXPECT_EQ(balances->m_resources.size(), 2u);
    EXPECT_EQ(Balance(player, 1), 3000);
    EXPECT_EQ(Balance(player, 2), 90);
    EXPECT_EQ(Buy(19), std::pair(true, 2));
    // Row 8: 300 ore for 200 jade, which 80 does not cover: refused, nothing taken.
    EXPECT_EQ(Buy(8), std::pair(false, 0));
    EXPECT_EQ(Balance(player, 2), 80);
    EXPECT_EQ(Balance(player, 109), 0);
    // Row 1, free jade, once a day; row 12, 10 jade for an advert, three times.
    EXPECT_EQ(Buy(1), std::pair(true, 1));
    EXPECT_EQ(Buy(1), std::pair(false, 1));
    EXPECT_EQ(Balance(player, 2), 100);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(Buy(12), std::pair(true, n));
    EXPECT_EQ(Buy(12), std::pair(false, 3));
    EXPECT_EQ(Balance(player, 2), 130);
    // The free box (row 13) adds a box.
    EXPECT_EQ(Buy(13), std::pair(true, 1));
    EXPECT_EQ(Balance(player, 11), 1);
    // Money rows of every type, and a row that does not exist.
    for (int id : {2, 24, 15, 20, 28, 99}) EXPECT_EQ(Buy(id), std::pair(false, 0)) << id;
    EXPECT_EQ(Balance(player, 2), 130);
}

TEST_F(LoopbackShop, ANoticeMustNameAMoneyRowItsOrderAndItsPrice) {
    struct Case {
        const char *order, *goods, *amount, *why;
    };
    const Case refused[] = {
        {"2_jade60", "2", "60", "amount"},      // changed amount
        {"3_jade300", "2", "6", "order"},       // another row's order
        {"19_coin2000", "19", "10", "money"},   // a jade-priced row
        {"99_x", "99", "1", "no shop row"},
        {"2_jade60", "two", "6", "no shop row"},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(Pay(c.order, c.goods, c.amount)) << c.order;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    EXPECT_EQ(Balance(player, 2), 100);
    const auto paid = Pay("2_jade60", "2", "6");
    ASSERT_TRUE(paid) << error;
    auto replies = Decode(*paid);
    const auto* reply = dynamic_cast<const M::GS2U_ShopBuy*>(replies.back().get());
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->m_suc);
    EXPECT_EQ(reply->m_count, 1);
    EXPECT_EQ(Balance(player, 2), 160);
}

TEST_F(LoopbackShop, MoneyProductsLeaveCardsNoAdsAndTheFirstRechargeInTheLogin) {
    // A month card bought with 10 days left runs 40 days; a second box card from the first's end.
    player.shop.monthCardTime = (kMonday + 10 * kDay) * 1000;
    ASSERT_TRUE(Pay("20_monthcard", "20", "30")) << error;
    EXPECT_EQ(player.shop.monthCardTime, (kMonday + 40 * kDay) * 1000);
    EXPECT_EQ(Balance(player, 2), 130);
    ASSERT_TRUE(Pay("22_boxcard", "22", "25"));
    ASSERT_TRUE(Pay("22_boxcard", "22", "25"));
    EXPECT_EQ(player.shop.boxCardTime, (kMonday + 60 * kDay) * 1000);
    EXPECT_EQ(Balance(player, 11), 4);
    ASSERT_TRUE(Pay("21_noads", "21", "18"));
    EXPECT_FALSE(Pay("21_noads", "21", "18"));  // once per player
    ASSERT_TRUE(Pay("28_firstrecharge", "28", "6"));
    ASSERT_TRUE(Pay("24_gamepass", "24", "30"));
    EXPECT_EQ(player.shop.gamePass, 1);
    M::GS2U_Login login;
    Loopback::FillShopLogin(player, login);
    EXPECT_TRUE(login.m_noAD);
    EXPECT_EQ(login.m_monthCard, (kMonday + 40 * kDay) * 1000);
    EXPECT_EQ(login.m_box, (kMonday + 60 * kDay) * 1000);
    EXPECT_EQ(login.m_firstRecharge, kMonday * 1000);
}

TEST_F(LoopbackShop, CountsResetByPeriod) {
    ASSERT_EQ(Buy(1), std::pair(true, 1));                           // daily free jade
    ASSERT_TRUE(Pay("17_weekly30", "17", "30"));                     // weekly gift
    ASSERT_TRUE(Pay("26_pack3", "26", "98"));                        // once per player
    const std::int64_t beforeMidnight = kMonday + 13 * 3600 + 59 * 60;  // 23:59 local
    const std::int64_t nextDay = kMonday + 14 * 3600;                   // 00:00 local, Tuesday
    const std::int64_t nextMonday = kMonday + 14 * 3600 + 6 * kDay;     // 00:00 local, Monday
    const auto count = [&](int id, std::int64_t now) { return Loopback::ShopCountOf(player, *shop.Find(id), now); };
    EXPECT_EQ(count(1, beforeMidnight), 1);
    EXPECT_EQ(count(1, nextDay), 0);
    EXPECT_EQ(count(17, nextDay + 5 * kDay), 1);  // Sunday
    EXPECT_EQ(count(17, nextMonday), 0);
    EXPECT_EQ(count(26, nextMonday + 100 * kDay), 1);
    EXPECT_EQ(Buy(1, nextDay), std::pair(true, 1));
    // The counts list every row, in its current period.
    auto replies = Decode({Loopback::AnswerShopCount(player, shop, nextMonday)});
    const auto* counts = dynamic_cast<const M::GS2U_ShopCount*>(replies[0].get());
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->m_counts.size(), shop.Rows().size());
    for (const auto& c : counts->m_counts) EXPECT_EQ(c.m_count, c.m_id == 26 ? 1 : 0) << int{c.m_id};
}

TEST_F(LoopbackShop, FirstRechargeDaysAreGrantedOnceEachFromTheirUtcDate) {
    const auto tables = Loopback::SampleTables::Load(ORVEL_LOOPBACK_TABLES);
    ASSERT_TRUE(tables);
    // The bits the reply carries, and whether balances came before them.
    const auto claim = [&](int day, std::int64_t now) {
        auto replies = Decode(Loopback::ApplyFirstRechargeReward(player, &tables->firstRecharge, static_cast<std::int8_t>(day), now));
        const auto* bits = replies.empty() ? nullptr : dynamic_cast<const M::GS2U_FirstRechargeReward*>(replies.back().get());
        EXPECT_TRUE(bits);
        return std::pair(bits ? int{bits->m_rewardBit} : -1, replies.size() == 2);
    };
    const std::int64_t bought = kMonday - 2 * 3600 + 23 * 3600 + 59 * 60;  // 23:59 UTC
    EXPECT_EQ(claim(1, bought), std::pair(0, false));  // not bought yet
    ASSERT_TRUE(Pay("28_firstrecharge", "28", "6", bought));
    ASSERT_EQ(player.shop.firstRecharge, bought * 1000);
    EXPECT_EQ(claim(2, bought + 59), std::pair(0, false));  // its day has not come
    // Day 1: 100 jade, 5000 coins and 5 box upgrades.
    EXPECT_EQ(claim(1, bought), std::pair(1, true));
    EXPECT_EQ(Balance(player, 2), 200);
    EXPECT_EQ(Balance(player, 1), 6000);
    EXPECT_EQ(Balance(player, 8), 5);
    EXPECT_EQ(claim(1, bought + 60), std::pair(1, false));  // claimed
    // One minute later the UTC date is the next one: day 2, not day 3.
    EXPECT_EQ(claim(3, bought + 60), std::pair(1, false));
    EXPECT_EQ(claim(2, bought + 60), std::pair(3, true));
    EXPECT_EQ(claim(0, bought + 2 * kDay), std::pair(3, false));
    EXPECT_EQ(claim(4, bought + 2 * kDay), std::pair(3, false));
    EXPECT_EQ(claim(3, bought + 2 * kDay), std::pair(7, true));
    EXPECT_EQ(Balance(player, 2), 700);
    M::GS2U_Login login;
    Loopback::FillShopLogin(player, login);
    EXPECT_EQ(login.m_firstRechargeReward, 7);
}

TEST(LoopbackWorldShop, TheWorldFileSeedsTheShopState) {
    Engine::ScopedLogCapture log;
    const std::string world = R"({"player": {"account": {"uid": "1", "nickName": "n", "timeZone": 0},
        "resources": [], "buildings": [], "coaches": [], "items": [],
        "shop": {"noAD": true, "monthCardTime": 5, "firstRechargeReward": 3, "counts": [{"id": 1, "count": 1, "period": 3}]}}})";
    const auto parsed = Loopback::World::Parse(world);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->player.shop.noAD);
    EXPECT_EQ(parsed->player.shop.monthCardTime, 5);
    EXPECT_EQ(parsed->player.shop.firstRechargeReward, 3);
    ASSERT_EQ(parsed->player.shop.counts.size(), 1u);
    EXPECT_EQ(parsed->player.shop.counts[0].period, 3);
    std::string bad = world;
    bad.replace(bad.find("\"count\": 1"), 10, "\"count\": 300");
    EXPECT_FALSE(Loopback::World::Parse(bad));
}

}  // namespace
