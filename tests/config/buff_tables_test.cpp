/*
 * Checks lookups over the buff, parameter, resource, treasure and guide tables, and the text that
 * shows a treasure's effect. Each test builds its tables from tab-separated text and calls
 * functions that search them row by row. A lookup that finds nothing gives a null pointer, and the
 * highest level of an unknown kind is 0. Time is passed in as seconds, so no clock is involved.
 */
#include "config/buff_tables.h"

#include "venue_test_util.h"

#include <gtest/gtest.h>

namespace OrvelKit {
namespace {

using Testing::InlineTable;

// An upgrade is due once the seconds since its start reach the row's CD: 3599 is too early for
// 3600, and 3600 is enough. Level 1 ignores its CD, being due at the start although its row says
// 600.
TEST(BuffTables, TreasureLevelsTakeEffectAfterTheirWait) {
    // Buff: Id Type Lv Buff Cost CD
    const auto& buffs = InlineTable<DRBuff>(
        "301\t3\t1\t0.05\t50\t600\n302\t3\t2\t0.1\t200\t1800\n303\t3\t3\t0.15\t450\t3600\n601\t6\t1\t0.2\t50\t0\n");
    const std::int64_t start = 1'700'000'000;  // seconds since 1970, UTC
    const DRBuff& third = *FindBuffStep(buffs, 3, 3);
    EXPECT_FALSE(TreasureUpgradeDue(third, start, start + 3599));
    EXPECT_TRUE(TreasureUpgradeDue(third, start, start + 3600));  // started an hour ago
    EXPECT_TRUE(TreasureUpgradeDue(*FindBuffStep(buffs, 3, 1), start, start));  // level 1 at once
    EXPECT_EQ(MaxBuffLevel(buffs, 3), 3);
    EXPECT_EQ(MaxBuffLevel(buffs, 5), 0);
    EXPECT_FLOAT_EQ(1.0f + FindBuffStep(buffs, 6, 1)->Buff(), 1.2f);  // walking speed factor
    EXPECT_EQ(FindBuffStep(buffs, 3, 4), nullptr);
}

TEST(BuffTables, ParamByExactNameFirstMatch) {
    // Rows 1 and 3 have the same name, so the answer 2.5 shows that the first match wins. Row 2
    // differs only in case and must stay separate.
    const auto& params = InlineTable<DRParam>("1\tMoveSpeed\t2.5\n2\tmovespeed\t9\n3\tMoveSpeed\t3\n");
    EXPECT_EQ(FindParam(params, "MoveSpeed")->Value(), "2.5");
    EXPECT_EQ(FindParam(params, "movespeed")->Id(), 2);
    EXPECT_EQ(FindParam(params, "Move"), nullptr);
}

TEST(BuffTables, ResourcesTreasuresAndGuideLines) {
    const auto& resources = InlineTable<DRResources>("1\tc\t1\tic\td\n109\to\t2\tio\td\n");
    EXPECT_EQ(FindResource(resources, 109)->Icon(), "io");
    EXPECT_EQ(FindResource(resources, 2), nullptr);
    const auto& treasures = InlineTable<DRTreasure>("7\t3\ti\tn\td\te\n");
    EXPECT_EQ(FindTreasureOfKind(treasures, 3)->Id(), 7);
    // Guide: Id Type Step Des Role Position Animation
    const auto& guide = InlineTable<DRGuide>("1\t1\t2\ta\t1\t1\tTalk\n2\t1\t1\tb\t2\t2\tTalk\n3\t1\t2\tc\t2\t2\tWave\n");
    // Rows 1 and 3 match and keep their table order.
    auto lines = GuideLines(guide, 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->Des(), "a");
    EXPECT_EQ(lines[1]->Animation(), "Wave");
    EXPECT_EQ(GuideSpeakerNameTerm(*lines[1]), "Guide2_Name");
}

TEST(BuffTables, TreasureEffectTextScalesKindsThreeToElevenAndSigns) {
    struct Case {
        int kind;
        float buff;
        const char* text;
    };
    const Case cases[] = {
        {3, 0.25f, "+25"},    {11, 0.15f, "+15"},   {8, 0.005f, "+0.5"},
        {1, 30.0f, "+30"},    {2, 12.5f, "+12.5"},  {12, 3600.0f, "+3600"},
        {3, 0.0f, "-0"},      {7, 0.000001f, "-0.0001"}, {10, -0.1f, "-10"},
        {6, 0.2f, "+20"},
    };
    for (const Case& c : cases) EXPECT_EQ(TreasureEffectText(c.kind, c.buff), c.text) << c.kind << " " << c.buff;
}

}  // namespace
}  // namespace OrvelKit
