/*
 * Exercises the box, refining and strengthening lookups and the text and binary forms of an
 * equipment row. Tables are parsed from short inline text by the real loader, so a lookup result
 * also depends on the column order of the row types. Ladder() supplies the box table for the first
 * two tests; the others write their rows in place.
 */
#include "config/equipment_rules.h"

#include "inline_table.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace OrvelKit;
using OrvelKit::Testing::InlineRow;
using OrvelKit::Testing::InlineTable;

namespace {

// A ladder of levels 1..3 with stages 0..4; weights 1,1,1,1,0,0,0,1 except level 1 stage 0.
const DataTableRows<DRBoxQuality>& Ladder() {
    std::string text;
    for (int level = 1; level <= 3; ++level) {
        for (int stage = 0; stage < 5; ++stage) {
            const bool first = level == 1 && stage == 0;
            text += fmt::format("{}|{}|{}|8|{}|2|{}|{}\n", level * 10 + stage, level, stage, 10 * level + stage,
                                5 * level + stage, first ? "50|30|15|4|1|0|0|0" : "1|1|1|1|0|0|0|1");
        }
    }
    return InlineTable<DRBoxQuality>(text);
}

}  // namespace

TEST(EquipmentRules, BoxUpgradeStageWrapsIntoTheNextLevel) {
    const auto& ladder = Ladder();
    // Five stages make a level, so stage 7 of level 2 is 7 - 5 = 2 stages into level 3.
    const DRBoxQuality* row = FindBoxUpgrade(ladder, 2, 7);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Level(), 3);
    EXPECT_EQ(row->Stage(), 2);
    EXPECT_EQ(FindBoxUpgrade(ladder, 1, 4)->Id(), 14);
    EXPECT_EQ(FindBoxUpgrade(ladder, 1, 5)->Id(), 20);
    EXPECT_EQ(FindBoxUpgrade(ladder, 3, 5), nullptr);  // past the top of the ladder
    EXPECT_EQ(FindBoxUpgrade(ladder, 1, -1), nullptr);

    const auto stages = BoxStageRows(ladder, 2);
    ASSERT_EQ(stages.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(stages[static_cast<std::size_t>(i)]->Stage(), i);
    // Num is the 5 * level + stage cell: 5 * 2 + 3 = 13. The 10 * level + stage cell would give
    // 23, so reading the wrong column shows.
    EXPECT_EQ(FindBoxQuality(ladder, 2, 3)->Num(), 13);
}

TEST(EquipmentRules, QualityOddsAreWeightsOverTheirSum) {
    const auto& ladder = Ladder();
    const auto odds = BoxQualityOdds(*FindBoxQuality(ladder, 1, 0));
    EXPECT_FLOAT_EQ(odds[0], 0.5f);
    EXPECT_FLOAT_EQ(odds[1], 0.3f);
    EXPECT_FLOAT_EQ(odds[4], 0.01f);
    EXPECT_FLOAT_EQ(odds[7], 0.0f);
    EXPECT_FLOAT_EQ(std::accumulate(odds.begin(), odds.end(), 0.0f), 1.0f);
    // With all weights 0 the sum is 0 too. The odds must come out as zeros, since 0/0 would give
    // NaN, which equals nothing.
    const auto zero = InlineRow<DRBoxQuality>("1|1|0|8|1|2|1|0|0|0|0|0|0|0|0");
    for (float p : BoxQualityOdds(zero)) EXPECT_EQ(p, 0.0f);
}

TEST(EquipmentRules, RefiningAndStrengtheningLookups) {
    const auto& refining = InlineTable<DRRefining>("10|1|0|107|5|0|99|0|0\n11|1|1|107|10|2|10|109|50\n");
    const DRRefining* none = FindRefining(refining, 1, 0);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(RefiningCosts(*none), (std::vector<std::pair<int, int>>{{107, 5}}));  // Type3 0: the amount is ignored
    EXPECT_EQ(RefiningCosts(*FindRefining(refining, 1, 1)),
              (std::vector<std::pair<int, int>>{{107, 10}, {2, 10}, {109, 50}}));
    EXPECT_EQ(FindRefining(refining, 2, 0), nullptr);

    const auto& props = InlineTable<DREquipProperty>("100|0|1|0|0|1|0|102|0\n101|1|1|1|5|1|200|102|2\n");
    EXPECT_EQ(FindEquipProperty(props, 1, 1)->Strengthen(), 5);
    EXPECT_EQ(FindEquipProperty(props, 1, 2), nullptr);  // maxed: no next step
}

TEST(EquipmentRows, VectorCellsInBothForms) {
    const auto equip = InlineRow<DREquip>("3|Equip_3|Name_3|2|1|0.5,0.5|10,-4");
    EXPECT_EQ(equip.Scale(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(equip.Position(), Vector2(10.0f, -4.0f));
    std::vector<std::uint8_t> bytes;
    equip.WriteBinary(bytes);
    // Id, Icon, Name, Type 2 and Set 1, then the four floats.
    const std::vector<std::uint8_t> tail{0x02, 0x01, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x3F,
                                         0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0x80, 0xC0};
    // Keeps the iterator arithmetic below inside the buffer.
    ASSERT_GE(bytes.size(), tail.size());
    // Only the end is compared: little-endian floats, where 00 00 20 41 is 10 and 00 00 80 C0 is
    // -4. The round trip below covers the cells before them.
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size())));
    DREquip back;
    EXPECT_TRUE(back.ParseDataRow(std::span<const std::uint8_t>(bytes), nullptr));
    EXPECT_EQ(back, equip);
}
