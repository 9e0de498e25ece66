/*
 * Checks the battle rules on small tables written inline: chapter rewards, level locks, enemy
 * stats, first-clear flags, season sections, the battle event's chapter and rank areas. Each test
 * parses its rows from text with cells split by bars, then calls free functions that take the rows
 * or tables as arguments. Only the battle event keeps state between calls, and it does so through
 * a settings interface that a map replaces here. The tests share nothing and can run in any order.
 */
#include "config/battle_rules.h"

#include "inline_table.h"

#include <gtest/gtest.h>

#include <map>

using namespace OrvelKit;
using OrvelKit::Testing::InlineRow;
using OrvelKit::Testing::InlineTable;

namespace {

// Level row: Id, Chapter, Level, then the other columns zero.
DRLevel LevelRow(int id, int chapter, int level) {
    // The eleven cells after Level are fixed and several are not zero. That makes fourteen cells,
    // as many as the level rows spelled out in RoomLockAndCurrentLevel; a new column must be added
    // in both places.
    return InlineRow<DRLevel>(std::to_string(id) + "|" + std::to_string(chapter) + "|" + std::to_string(level) +
                              "|1|1|1|0|0|0|0|8|10|2|50");
}

// Settings held in a map that a test can read and change directly. GetInt returns the default
// without storing it, so a value found in the map was put there by SetInt or by the test.
struct FakeSettings : IIntSettings {
    std::map<std::string, int> values;
    int GetInt(const std::string& key, int defaultValue) const override {
        auto it = values.find(key);
        return it == values.end() ? defaultValue : it->second;
    }
    void SetInt(const std::string& key, int value) override { values[key] = value; }
};

}  // namespace

TEST(BattleRules, ChapterRewardsOnEveryTenthLevel) {
    EXPECT_TRUE(HasChapterRewards(LevelRow(20, 2, 20)));
    EXPECT_FALSE(HasChapterRewards(LevelRow(21, 2, 21)));  // even with its chapter-reward columns filled
    EXPECT_TRUE(HasChapterRewards(LevelRow(10, 1, 10)));
}

TEST(BattleRules, RoomLockAndCurrentLevel) {
    // The room asks for chapter 2, level 5. The chapter is compared first: 1-9 is locked although
    // 9 is above 5, and 3-1 is open although 1 is below it. Within chapter 2 the player must be
    // past level 5.
    const DRLevel required = LevelRow(15, 2, 5);
    EXPECT_TRUE(IsLevelLocked(required, 1, 9));
    EXPECT_TRUE(IsLevelLocked(required, 2, 5));  // the current level is the one still to fight
    EXPECT_FALSE(IsLevelLocked(required, 2, 6));
    EXPECT_FALSE(IsLevelLocked(required, 3, 1));

    const auto& levels = InlineTable<DRLevel>(
        "1|1|1|1|1|1|0|0|0|0|0|0|0|0\n2|1|2|2|1|2|0|0|0|0|0|0|0|0\n11|2|1|11|2|11|0|0|0|0|0|0|0|0\n");
    // Level 1 exists in both chapters, so row 11 proves that the chapter counts too. Level 2
    // exists only in chapter 1, hence the null below.
    ASSERT_NE(FindLevel(levels, 2, 1), nullptr);
    EXPECT_EQ(FindLevel(levels, 2, 1)->Id(), 11);
    EXPECT_EQ(FindLevel(levels, 2, 2), nullptr);
}

TEST(BattleRules, EnemyStatsTruncateSinglePrecisionProducts) {
    const auto enemy = InlineRow<DRLevelEnemy>("1|29|Monster_1|1.5|0.5|1.25|2.01|1|1|1");
    const auto base = InlineRow<DREnemyLevel>("1|1|61|13|27|359|5|5");
    // 1.5 x 61 = 91.5, 0.5 x 13 = 6.5, 1.25 x 27 = 33.75, 2.01 x 359 = 721.59
    EXPECT_EQ(ComputeEnemyStats(enemy, base), (EnemyStats{91, 6, 33, 721}));
    // Rounding down would give -92 for -91.5, so this tells truncation from floor. The factor 1e30
    // takes the hp far beyond int, where the result stays at the largest value.
    const auto negative = InlineRow<DRLevelEnemy>("2|29|M|-1.5|0|0|1e30|1|1|1");
    const EnemyStats s = ComputeEnemyStats(negative, base);
    EXPECT_EQ(s.attack, -91);  // toward zero
    EXPECT_EQ(s.hp, INT32_MAX);
}

// The flag for Sort n is bit (n - 1) % 8 of byte (n - 1) / 8. Sort 9 gives index 8, so byte 1, bit
// 0; the value 2 there sets bit 1, which belongs to Sort 10. Bytes are signed, so -128 is bit 7
// alone and -1 is all eight.
TEST(BattleRules, FirstClearBit) {
    EXPECT_FALSE(IsFirstClearClaimed(9, {}));
    EXPECT_FALSE(IsFirstClearClaimed(9, {-1}));       // byte 1 lies beyond the set
    EXPECT_TRUE(IsFirstClearClaimed(9, {0, 1}));      // bit 0 of the second byte
    EXPECT_FALSE(IsFirstClearClaimed(9, {0, 2}));
    EXPECT_TRUE(IsFirstClearClaimed(8, {-128}));      // bit 7 of a negative byte
    EXPECT_TRUE(IsFirstClearClaimed(1, {1}));
    EXPECT_FALSE(IsFirstClearClaimed(0, {-1}));       // no flag below Sort 1
}

TEST(BattleRules, SeasonSectionsByPeriod) {
    EXPECT_EQ(SeasonRewardType(3), 1);
    EXPECT_EQ(SeasonRewardType(4), 2);
    const auto& rewards = InlineTable<DRSeasonReward>(
        "1|1|7|01|1|1,1|0,0\n"
        "2|2|5|01|1|1,1|0,0\n"
        "3|1|7|02|2|1,1|0,0\n"
        "4|1|14|01|3|1,1|0,0\n"
        "5|1|28|01|4|0.6,0.6|0,10\n");
    // One section for each distinct period among the rows of the type asked for. A section starts
    // where the previous one ended and stops the day before its own period: 7, 14 and 28 give days
    // 0-6, 7-13 and 14-27. Rows 1 and 3 share period 7, and row 2 is of the other type.
    const auto sections = SeasonSections(rewards, 1);
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].firstDay, 0);
    EXPECT_EQ(sections[0].lastDay, 6);
    EXPECT_EQ(sections[0].rows.size(), 2u);
    EXPECT_EQ(sections[1].firstDay, 7);
    EXPECT_EQ(sections[1].lastDay, 13);
    EXPECT_EQ(sections[2].firstDay, 14);
    EXPECT_EQ(sections[2].lastDay, 27);
    EXPECT_EQ(sections[2].rows[0]->Scale(), Vector2(0.6f, 0.6f));
    EXPECT_EQ(SeasonSections(rewards, 2).size(), 1u);
}

TEST(BattleRules, BattleEventChapterAdvancesToMinusOne) {
    // The ids begin at 2, so the starting chapter must come from the table and cannot be an
    // assumed 1.
    const auto& chapters = InlineTable<DRBattleChapter>("2|1000|Enemy_1|I1\n3|4000|Enemy_2|I2\n4|9000|Enemy_3|I3\n");
    FakeSettings settings;
    const std::string key = BattleChapterKey(77);
    EXPECT_EQ(key, "CurrentBattleChapter_1_77");
    EXPECT_EQ(GetCurrentBattleChapter(settings, 77, chapters), 2);  // absent: the first row's id, stored
    EXPECT_EQ(settings.values[key], 2);
    EXPECT_EQ(AdvanceBattleChapter(settings, 77, chapters), 3);
    EXPECT_EQ(AdvanceBattleChapter(settings, 77, chapters), 4);
    EXPECT_EQ(AdvanceBattleChapter(settings, 77, chapters), -1);  // the largest id was claimed
    EXPECT_EQ(GetCurrentBattleChapter(settings, 77, chapters), -1);
    EXPECT_EQ(AdvanceBattleChapter(settings, 77, chapters), -1);  // stays done
    // A stored 0 counts as not started and leads back to the first row, unlike -1, which is kept
    // as finished.
    settings.values[key] = 0;
    EXPECT_EQ(GetCurrentBattleChapter(settings, 77, chapters), 2);
    EXPECT_EQ(BattleEnemyAssetName(*chapters.GetDataRow(3)), "Role/Enemy/Enemy_2");
}

TEST(BattleRules, RankAreas) {
    // Row 4 belongs to province 1 but follows province 2, so grouping must not rely on
    // neighbouring rows. Each province is represented by its first row.
    const auto& cities = InlineTable<DRRankCity>(
        "1|1|1|P1|C11\n2|1|2|P1|C12\n3|2|1|P2|C21\n4|1|3|P1|C13\n");
    const auto provinces = RankProvinces(cities);
    ASSERT_EQ(provinces.size(), 2u);
    EXPECT_EQ(provinces[0]->Id(), 1);
    EXPECT_EQ(provinces[1]->Id(), 3);
    EXPECT_EQ(RankCitiesOf(cities, 1).size(), 3u);
    EXPECT_EQ(FindRankCity(cities, 1, 3)->City(), "C13");
    EXPECT_EQ(FindRankCity(cities, 2, 2), nullptr);
}
