/*
 * Checks how a shop row's Value text is read as pairs of type and amount, how purchase limits and
 * level gifts are decided, and when the red dots show. Rows come from '|' separated text, while
 * FakeOfferState supplies purchase counts, season, rankings and claimed bits, which the red-dot
 * tests change between calls. Bad data must give a neutral result and a logged error; the log
 * memory is shared, so the tests that search it clear it first. The last test covers the linear
 * fill between game pass rows.
 */
#include "config/shop_extension.h"

#include "inline_table.h"
#include "offer_state_fake.h"
#include "platform/engine/log.h"

#include <gtest/gtest.h>

using namespace OrvelKit;
using OrvelKit::Testing::FakeOfferState;
using OrvelKit::Testing::InlineRow;
using OrvelKit::Testing::InlineTable;

namespace {

// A shop row with only Id and Value set.
DRShop ShopWithValue(const std::string& value) { return InlineRow<DRShop>("7|1|1|" + value + "|2|0|x|0|0"); }

// Only Error lines count, so a warning with the same text does not satisfy a check. Messages from
// earlier calls are still in the memory unless the caller has cleared it.
bool LoggedErrorMentioning(std::string_view text) {
    for (const auto& line : Engine::Log::Memory()) {
        if (line.level == Engine::LogLevel::Error && line.text.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

TEST(DRShopExtension, GetCountIsTheAmountOfASingleJadePairOnly) {
    struct Case {
        const char* value;
        int count;
    };
    // Only a single pair of type 2 yields its amount. Two pairs, or a single pair of type 1, fall
    // back to a count of 1.
    for (const Case& c : {Case{"2,600", 600}, Case{"2,600;6,1", 1}, Case{"1,5000", 1}}) {
        EXPECT_EQ(DRShopExtension::GetCount(ShopWithValue(c.value)), c.count) << c.value;
    }
}

TEST(DRShopExtension, PairReadersKeepOrderAndTypes) {
    const DRShop row = ShopWithValue("1,100;6,2;7,1");
    using V = std::vector<ShopValue<int>>;
    EXPECT_EQ(DRShopExtension::GetIntValues(row), (V{{ShopValueType::Coin, 100}, {ShopValueType::PrimaryBox, 2},
                                                     {ShopValueType::IntermediateBox, 1}}));
    EXPECT_EQ(DRShopExtension::GetSingleIntValue(ShopWithValue("1,100")), (ShopValue<int>{ShopValueType::Coin, 100}));

    const auto floats = DRShopExtension::GetFloatValues(ShopWithValue("5,0.2;2,30,9"));
    ASSERT_EQ(floats.size(), 2u);
    EXPECT_EQ(floats[0], (ShopValue<float>{5, 0.2f}));
    EXPECT_EQ(floats[1], (ShopValue<float>{2, 30.0f}));  // pieces after the second are ignored
    EXPECT_EQ(DRShopExtension::GetStringValues(ShopWithValue("2,abc"))[0].second, "abc");
    EXPECT_EQ(DRShopExtension::GetSingleFloatValue(ShopWithValue("3,1.5")), (ShopValue<float>{3, 1.5f}));
}

TEST(DRShopExtension, MalformedValuesAreLoggedAndNeutral) {
    // One bad pair voids the whole value: "2,600;" has a valid first pair, but the empty piece
    // after the semicolon makes the result empty.
    for (const char* value : {"", "2", "2,600;", "x,5", "2,five"}) {
        // Cleared on every pass, since all five values log the same row and column and an older
        // message would hide a missing one.
        Engine::Log::Memory().clear();
        const DRShop row = ShopWithValue(value);
        EXPECT_TRUE(DRShopExtension::GetIntValues(row).empty()) << value;
        EXPECT_TRUE(LoggedErrorMentioning("Table 'Shop' row 7 column 'Value'")) << value;
    }
    // The single reader gives {0, 0} when there is more than one pair; it does not take the first.
    EXPECT_EQ(DRShopExtension::GetSingleIntValue(ShopWithValue("2,600;6,1")), (ShopValue<int>{0, 0}));
    EXPECT_EQ(DRShopExtension::GetCount(ShopWithValue("")), 1);
    // A string pair needs no number on its right, but still a number type on its left.
    EXPECT_EQ(DRShopExtension::GetStringValues(ShopWithValue("2,")).size(), 1u);
}

TEST(DRShopExtension, PurchaseLimits) {
    // The three rows differ in their last two cells. 1 and 1 means once, 0 and 0 means no limit,
    // and 2 and 1 is neither, so the two predicates are not opposites of each other.
    const DRShop once = InlineRow<DRShop>("1|1|1|2,1|2|0|x|1|1");
    const DRShop none = InlineRow<DRShop>("2|1|1|2,1|2|0|x|0|0");
    const DRShop other = InlineRow<DRShop>("3|1|1|2,1|2|0|x|2|1");
    EXPECT_TRUE(DRShopExtension::IsOnceLimit(once));
    EXPECT_FALSE(DRShopExtension::IsNoLimit(once));
    EXPECT_TRUE(DRShopExtension::IsNoLimit(none));
    EXPECT_FALSE(DRShopExtension::IsOnceLimit(other));
    EXPECT_FALSE(DRShopExtension::IsNoLimit(other));
}

TEST(DRShopExtension, LevelGiftsShareRow29) {
    // The product id is the level's tens times 100 plus 29: level 35 gives 3 * 100 + 29 = 329, and
    // a level below 10 gives plain 29.
    EXPECT_EQ(DRShopExtension::GetLevelGiftProductId(35), 329);
    EXPECT_EQ(DRShopExtension::GetLevelGiftProductId(10), 129);
    EXPECT_EQ(DRShopExtension::GetLevelGiftProductId(19), 129);
    EXPECT_EQ(DRShopExtension::GetLevelGiftProductId(9), 29);
    EXPECT_TRUE(DRShopExtension::IsLevelGiftValid(35, 329));
    EXPECT_FALSE(DRShopExtension::IsLevelGiftValid(35, 429));

    // The table has a row 129 of its own on purpose. Product 129 must still resolve to row 29, so
    // the gift mapping has to come before a lookup by id.
    const auto& shop = InlineTable<DRShop>("1|1|1|2,20|2|0|a|0|1\n29|2|3|6,1|2|0|gift|1|0\n129|1|1|2,1|2|0|b|0|0\n");
    for (int product : {329, 129, 1029, 29}) {
        const DRShop* row = DRShopExtension::GetDRShop(shop, product);
        ASSERT_NE(row, nullptr) << product;
        EXPECT_EQ(row->Id(), 29) << product;
    }
    EXPECT_EQ(DRShopExtension::GetDRShop(shop, 1)->Id(), 1);
    EXPECT_EQ(DRShopExtension::GetDRShop(shop, 2), nullptr);
}

TEST(DRShopExtension, ShopRedDot) {
    // Rows 1 and 13 with a limit of 1 each, and one free advert item (Type 1, SubType 5) with 3.
    const auto& shop = InlineTable<DRShop>(
        "1|1|1|2,20|2|0|a|0|1\n"
        "13|1|2|1,2000|2|0|b|0|1\n"
        "12|1|5|2,10|4|0|c|0|3\n");
    FakeOfferState state;
    EXPECT_TRUE(DRShopExtension::CheckTipForShop(shop, state));  // no record for row 1: count 0 < 1

    // Every item has now reached its limit. The next two cases lower one count each, to 2 of 3 for
    // the advert item and to 0 of 1 for row 13, and either is enough for the dot.
    state.counts = {{1, 1}, {13, 1}, {12, 3}};
    EXPECT_FALSE(DRShopExtension::CheckTipForShop(shop, state));
    state.counts = {{1, 1}, {13, 1}, {12, 2}};
    EXPECT_TRUE(DRShopExtension::CheckTipForShop(shop, state));
    state.counts = {{1, 1}, {13, 0}, {12, 3}};
    EXPECT_TRUE(DRShopExtension::CheckTipForShop(shop, state));
    // The first record of an id counts.
    state.counts = {{1, 1}, {13, 1}, {12, 3}, {12, 0}};
    // Had the later record {12, 0} won, the advert item would look unbought and the dot would
    // show.
    EXPECT_FALSE(DRShopExtension::CheckTipForShop(shop, state));

    const auto& unlimited = InlineTable<DRShop>("1|1|1|2,20|2|0|a|0|0\n13|1|2|1,2000|2|0|b|0|1\n");
    state.counts = {{1, 5}, {13, 1}};
    EXPECT_TRUE(DRShopExtension::CheckTipForShop(unlimited, state));  // PurchasedNum 0: always buyable
}

TEST(DRShopExtension, ShopRedDotWithoutRows1And13LogsAndUsesTheRest) {
    const auto& shop = InlineTable<DRShop>("12|1|5|2,10|4|0|c|0|3\n");
    FakeOfferState state;
    state.counts = {{12, 3}};
    Engine::Log::Memory().clear();
    // The missing rows 1 and 13 neither show the dot nor stop the check: row 12 stands at 3 of 3
    // here, and with no record at all it counts as 0 of 3 and shows the dot.
    EXPECT_FALSE(DRShopExtension::CheckTipForShop(shop, state));
    EXPECT_TRUE(LoggedErrorMentioning("no row 13"));
    state.counts = {};
    EXPECT_TRUE(DRShopExtension::CheckTipForShop(shop, state));
}

TEST(DRShopExtension, FirstClearRedDot) {
    const auto& levelFirst = InlineTable<DRLevelFirst>("5|1|2|50\n10|10|2|100\n");
    FakeOfferState state;
    state.season = 3;
    EXPECT_FALSE(DRShopExtension::CheckTipForFightReward(levelFirst, state));  // no ranking

    state.rankLevels[3] = {5};
    EXPECT_TRUE(DRShopExtension::CheckTipForFightReward(levelFirst, state));  // empty bit set
    // Sort counts from 1, so its bit is number Sort - 1. Sort 1 is bit 0 of byte 0; Sort 10 is bit
    // 9, which is bit 1 of byte 1 and therefore the value 2 in the second byte.
    state.rewardBits = {1};  // Sort 1 claimed
    EXPECT_FALSE(DRShopExtension::CheckTipForFightReward(levelFirst, state));

    state.rankLevels[3] = {5, 10};  // Sort 10 lies beyond a one-byte set
    // A byte set too short to hold the bit reads as unclaimed, so the check must not index past
    // its end.
    EXPECT_TRUE(DRShopExtension::CheckTipForFightReward(levelFirst, state));
    state.rewardBits = {1, 2};  // byte 1, bit 1
    EXPECT_FALSE(DRShopExtension::CheckTipForFightReward(levelFirst, state));

    state.rankLevels[3] = {99};  // a ranked level without a first-clear row has nothing to claim
    EXPECT_FALSE(DRShopExtension::CheckTipForFightReward(levelFirst, state));
    state.season = 4;  // another season's ranking is not read
    state.rankLevels[3] = {5};
    state.rewardBits = {};
    EXPECT_FALSE(DRShopExtension::CheckTipForFightReward(levelFirst, state));
}

TEST(GamePassFill, InterpolatesBetweenRows) {
    // Cells two and four are the level and the fill reached there. Below the first row the line
    // starts at 0: level 2 gives 0.1 / 5 * 2 = 0.04. Between rows it runs from one fill to the
    // next: level 15 gives 0.3 + 0.07 * 5 = 0.65.
    const auto& pass = InlineTable<DRGamePass>("1|5|50|0.1\n2|10|50|0.3\n3|20|50|1\n");
    EXPECT_FLOAT_EQ(GamePassFill(pass, 0), 0.0f);
    EXPECT_FLOAT_EQ(GamePassFill(pass, 2), 0.1f / 5 * 2);
    EXPECT_FLOAT_EQ(GamePassFill(pass, 5), 0.1f);
    EXPECT_FLOAT_EQ(GamePassFill(pass, 7), 0.1f + (0.2f / 5) * 2);
    EXPECT_FLOAT_EQ(GamePassFill(pass, 15), 0.3f + (0.7f / 10) * 5);
    EXPECT_FLOAT_EQ(GamePassFill(pass, 20), 1.0f);
    EXPECT_FLOAT_EQ(GamePassFill(pass, 35), 1.0f);  // above the last row
    EXPECT_FLOAT_EQ(GamePassFill(InlineTable<DRGamePass>(""), 3), 0.0f);
    const auto& two = InlineTable<DRGamePass>("1|10|50|0.5\n2|20|50|1\n");
    EXPECT_FLOAT_EQ(GamePassFill(two, 5), 0.25f);
    EXPECT_FLOAT_EQ(GamePassFill(two, 15), 0.75f);
    EXPECT_FLOAT_EQ(GamePassFill(two, 20), 1.0f);
    // With a first row at level 0 there is no span below it to divide by, so level 0 takes that
    // row's own fill.
    EXPECT_FLOAT_EQ(GamePassFill(InlineTable<DRGamePass>("1|0|5|0.2\n2|10|5|1\n"), 0), 0.2f);  // no division by 0
}
