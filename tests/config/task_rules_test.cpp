/*
 * Checks the rules that turn draw, invitation, event, advert and seven-day task rows into rewards,
 * choices and goals. The rows are written inline with cells split by '|', so each test shows the
 * data it depends on. Bad cells and out-of-range results give a fallback value and a log entry;
 * those tests clear the in-memory log first and then look at its last entry.
 */
#include "config/task_rules.h"

#include "inline_table.h"
#include "platform/engine/log.h"

#include <gtest/gtest.h>

#include <limits>

using namespace OrvelKit;
using OrvelKit::Testing::InlineRow;
using OrvelKit::Testing::InlineTable;

TEST(TaskRules, DrawListsParsePositionForPosition) {
    const auto row = InlineRow<DRDraw>("1|0.1|0|0,2,1|0,50,1000.5");
    const auto rewards = DrawRewards(row);
    // The two lists are joined by index: "0,2,1" names the resources and "0,50,1000.5" the
    // amounts, so position 1 pairs resource 2 with 50.
    EXPECT_EQ(rewards, (std::vector<DrawReward>{{0, 0.0f}, {2, 50.0f}, {1, 1000.5f}}));
    EXPECT_EQ(rewards[1], (DrawReward{2, 50.0f}));  // a result naming position 1 wins 50 of resource 2

    // A part that is no number, lists of different length (two against three) and two empty lists
    // are all refused, with a logged error and no rewards.
    for (const char* cells : {"2|0|0|0,x|0,1", "3|0|0|0,1|0,1,2", "4|0|0||"}) {
        Engine::Log::Memory().clear();
        EXPECT_TRUE(DrawRewards(InlineRow<DRDraw>(cells)).empty()) << cells;
        ASSERT_FALSE(Engine::Log::Memory().empty()) << cells;
        EXPECT_NE(Engine::Log::Memory().back().text.find("Table 'Draw' row"), std::string::npos);
    }
}

TEST(TaskRules, InvitationRewards) {
    EXPECT_EQ(RecruitFriendItems(InlineRow<DRRecruitFriend>("1|1|D|1|0|0|1,500;2,20")),
              (std::vector<std::pair<int, int>>{{1, 500}, {2, 20}}));
    Engine::Log::Memory().clear();
    // The second pair lacks its amount, and that drops the whole list, including the valid
    // "1,500".
    EXPECT_TRUE(RecruitFriendItems(InlineRow<DRRecruitFriend>("1|1|D|1|0|0|1,500;2")).empty());
    EXPECT_NE(Engine::Log::Memory().back().text.find("column 'Item'"), std::string::npos);

    const auto& rows = InlineTable<DRRecruitFriend>(
        "1|1|D|1|0|0|1,1\n2|1|D|3|0|0|1,1\n3|2|D|1|0|0|1,1\n4|1|D|5|0|0|1,1\n");
    EXPECT_EQ(RecruitFriendShown(rows, 1, 0)->Id(), 1);
    EXPECT_EQ(RecruitFriendShown(rows, 1, 0b0001)->Id(), 2);
    EXPECT_EQ(RecruitFriendShown(rows, 1, 0b0011)->Id(), 4);
    EXPECT_EQ(RecruitFriendShown(rows, 1, 0b1111)->Id(), 4);  // all claimed: the line's last row
    EXPECT_EQ(RecruitFriendShown(rows, 2, 0b0100)->Id(), 3);
    EXPECT_EQ(RecruitFriendShown(rows, 3, 0), nullptr);
}

TEST(TaskRules, RewardEventRotation) {
    const auto& events = InlineTable<DREvent>("1|I|M|T|D|300|600|B\n2|I|M|T|D|300|600|B\n3|I|M|T|D|300|600|B\n");
    // The candidate is the id plus one, kept while it does not exceed the row count minus one.
    // With three rows, 1 gives 2, but 2 would give 3 and wraps to the first row.
    EXPECT_EQ(NextRewardEventId(events, 1), 2);
    EXPECT_EQ(NextRewardEventId(events, 2), 1);  // 3 exceeds the row count - 1
    const auto& withZero = InlineTable<DREvent>("0|I|M|T|D|1|1|B\n5|I|M|T|D|1|1|B\n");
    // The row count sets the limit, not the ids present: with two rows 0 + 1 is within it, so the
    // result is 1 although the ids are 0 and 5.
    EXPECT_EQ(NextRewardEventId(withZero, 0), 1);
    EXPECT_EQ(NextRewardEventId(withZero, 1), 5);  // the first row with an id above 0
    EXPECT_EQ(NextRewardEventId(InlineTable<DREvent>(""), 1), 0);
}

TEST(TaskRules, AdvertOffers) {
    const auto& ads = InlineTable<DRAD>(
        "1|1|I|T|D|E|V|2|R|60|10|30|0|5\n"
        "7|2|I|T|D|E|V|30|R|60|10|0|0|5\n");
    // The search key is the second cell, not the Id, so 2 finds row 7.
    const DRAD* giveCoin = FindAd(ads, 2);
    ASSERT_NE(giveCoin, nullptr);
    EXPECT_EQ(giveCoin->Id(), 7);
    // Both results fit 1800 coins per unit of income plus 100: 2.0 gives 3600 + 100 and 0.05 gives
    // 90 + 100.
    EXPECT_EQ(AdCoinReward(*giveCoin, 2.0), 3700);
    EXPECT_EQ(AdCoinReward(*giveCoin, 0.05), 190);
    // Past the 64-bit range (or no number): clamped, or nothing, with a logged error.
    const struct {
        double income;
        std::int64_t coins;
    } outside[] = {{1e300, std::numeric_limits<std::int64_t>::max()},
                   {std::numeric_limits<double>::infinity(), std::numeric_limits<std::int64_t>::max()},
                   {-1e300, std::numeric_limits<std::int64_t>::min()},
                   {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : outside) {
        Engine::Log::Memory().clear();
        EXPECT_EQ(AdCoinReward(*giveCoin, c.income), c.coins) << c.income;
        ASSERT_FALSE(Engine::Log::Memory().empty()) << c.income;
        EXPECT_NE(Engine::Log::Memory().back().text.find("Advert 7"), std::string::npos);
    }
    EXPECT_EQ(FindAd(ads, 3), nullptr);
}

TEST(TaskRules, TaskGoals) {
    EXPECT_TRUE(IsDoneOrNotTask(4));
    EXPECT_TRUE(IsDoneOrNotTask(18));
    EXPECT_FALSE(IsDoneOrNotTask(5));
    // Row 1 has Target 25 but a goal of 1, as its type is simply done or not; row 2 uses its
    // Target of 5000 as the goal.
    const auto& days = InlineTable<DR7DaysTask>("1|1|1|12|0|25|D|2|10|10\n2|1|2|2|1|5000|D|2|10|10\n");
    EXPECT_EQ(SevenDaysTaskGoal(*Find7DaysTask(days, 1, 1)), 1);  // FightLv: Target is a level id
    EXPECT_EQ(SevenDaysTaskGoal(*Find7DaysTask(days, 1, 2)), 5000);
    EXPECT_EQ(Find7DaysTask(days, 2, 1), nullptr);
}
