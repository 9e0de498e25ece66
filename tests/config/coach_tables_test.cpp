#include "config/coach_tables.h"

#include "platform/engine/log.h"

#include "venue_test_util.h"

#include <gtest/gtest.h>

#include <cmath>

namespace OrvelKit {
namespace {

using Testing::InlineTable;

TEST(CoachTables, AttributeLockedUntilFirstNonZeroLevel) {
    // CoachUpgrade: Id CoachID Lv Item Cost IncomeRate SuccessRate PowerAdd SpeedupRate Fame
    const auto& rows = InlineTable<DRCoachUpgrade>(
        "101\t1\t1\t0\t10\t0\t0.01\t0\t0\t0\n"
        "201\t2\t1\t0\t10\t0.5\t0\t0\t0\t0\n"
        "102\t1\t2\t0\t20\t0\t0.02\t0\t0\t0\n"
        "103\t1\t3\t0\t30\t0.05\t0.03\t1\t0\t0\n");
    EXPECT_EQ(CoachAttributeUnlockLevel(rows, 1, CoachAttribute::IncomeRate), 3);
    EXPECT_TRUE(IsCoachAttributeLocked(rows, 1, CoachAttribute::IncomeRate, 2));
    EXPECT_FALSE(IsCoachAttributeLocked(rows, 1, CoachAttribute::IncomeRate, 3));
    EXPECT_FALSE(IsCoachAttributeLocked(rows, 1, CoachAttribute::SuccessRate, 1));
    // Never non-zero: locked at every level.
    EXPECT_EQ(CoachAttributeUnlockLevel(rows, 1, CoachAttribute::SpeedupRate), std::nullopt);
    EXPECT_TRUE(IsCoachAttributeLocked(rows, 1, CoachAttribute::SpeedupRate, 99));
    EXPECT_EQ(MaxCoachLevel(rows, 1), 3);
    EXPECT_EQ(FindCoachStep(rows, 1, 2)->Cost(), 20);
}

TEST(CoachTables, RecruitingRateAndAccelerationPrice) {
    EXPECT_FLOAT_EQ(RecruitIntervalSeconds(2.0f, 1.0f), 15.0f);
    EXPECT_FLOAT_EQ(RecruitIntervalSeconds(2.0f), 30.0f);
    EXPECT_FLOAT_EQ(RecruitIntervalSeconds(0.0f), 0.0f);

    // RecruitAccelerate: Id CostType Cost Duration Speed
    const auto& acc = InlineTable<DRRecruitAccelerate>(
        "1\t1\t5\t1800\t1\n"
        "2\t2\t20.7\t3600\t1\n"
        "3\t3\t0\t900\t0.5\n");
    EXPECT_EQ(AccelerationPrice(*FindAcceleration(acc, 1), 10.0), 3100);  // 10/s x 60 x 5 + 100
    EXPECT_EQ(AccelerationPrice(*FindAcceleration(acc, 2), 10.0), 20);
    EXPECT_EQ(AccelerationPrice(*FindAcceleration(acc, 3), 10.0), 0);
    EXPECT_EQ(FindAcceleration(acc, 4), nullptr);
    // Beyond int's range the price holds at its ends: 1e12/s x 60 x 5 + 100 and a jade price of 4e9.
    EXPECT_EQ(AccelerationPrice(*FindAcceleration(acc, 1), 1e12), 2147483647);
    EXPECT_EQ(AccelerationPrice(*FindAcceleration(acc, 1), -1e12), -2147483647 - 1);
    EXPECT_EQ(AccelerationPrice(*FindAcceleration(acc, 1), std::nan("")), 0);
    const auto& dear = InlineTable<DRRecruitAccelerate>("1\t2\t4000000000\t3600\t1\n");
    EXPECT_EQ(AccelerationPrice(*FindAcceleration(dear, 2), 0.0), 2147483647);

    // Recruit: Id Duration Type Cost; the largest Id is the maximum.
    const auto& recruit = InlineTable<DRRecruit>("1\t2\t1\t0\n3\t3\t1\t50\n2\t2.5\t1\t20\n");
    EXPECT_EQ(MaxRecruitLevel(recruit), 3);
}

TEST(CoachTables, RoleDrawWalksTheRates) {
    const float rates[] = {0.5f, 0.3f, 0.2f};
    EXPECT_EQ(DrawRole(rates, 0.6f), 2);
    EXPECT_EQ(DrawRole(rates, 0.0f), 1);
    EXPECT_EQ(DrawRole(rates, 0.5f), 1);  // 0.5 - 0.5 is below 1e-9
    EXPECT_EQ(DrawRole(rates, 0.99f), 3);
    const float short_rates[] = {0.5f, 0.4f};  // adding up to 0.9
    EXPECT_EQ(DrawRole(short_rates, 0.95f), 1);

    // StudentRate: Id Rates; Demon: Id RoleID Lv Ability Cost Fame
    const auto& table = InlineTable<DRStudentRate>("1\t1\n3\t0.5,0.3,0.2\n2\t0.5,x\n");
    const auto& demons = InlineTable<DRDemon>(
        "101\t1\t1\t5\t10\t0\n102\t1\t2\t10\t20\t10\n201\t2\t1\t10\t20\t50\n301\t3\t1\t15\t30\t150\n");
    EXPECT_EQ(UnlockedRoleCount(demons, 0), 1);
    EXPECT_EQ(UnlockedRoleCount(demons, 149), 2);
    EXPECT_EQ(UnlockedRoleCount(demons, 150), 3);
    EXPECT_EQ(DrawRole(table, UnlockedRoleCount(demons, 150), 0.6f), 2);
    // A malformed or missing row logs and falls back to role 1.
    Engine::Log::Memory().clear();
    EXPECT_EQ(DrawRole(table, 2, 0.9f), 1);
    EXPECT_EQ(DrawRole(table, 7, 0.9f), 1);
    EXPECT_EQ(Engine::Log::Memory().size(), 2u);
}

TEST(CoachTables, RolePhasesAndForms) {
    // Role: Id EntityID AnimalIcon SpiritIcon DemonIcon AnimalName SpiritName DemonName AnimalDes SpiritDes
    //       DemonDes InitialPower TargetPower Target RewardCoin RewardGem HumanIcon EntityID2 EntityID3
    const auto& roles = InlineTable<DRRole>(
        "1\t2\ta\ts\td\tan\tsn\tdn\tad\tsd\tdd\t20\t80\t100,300,600\t500,2000,8000\t5,10,20\th\t8\t14\n"
        "2\t3\ta\ts\td\tan\tsn\tdn\tad\tsd\tdd\t20\t80\t100,x,600\t500\t5\th\t0\t0\n");
    const DRRole& role = *roles.Rows()[0];
    EXPECT_EQ(RolePhase(role, 99), 0);
    EXPECT_EQ(RolePhase(role, 100), 1);
    EXPECT_EQ(RolePhase(role, 350), 2);
    EXPECT_EQ(RolePhase(role, 600), 3);
    EXPECT_FLOAT_EQ(RoleProgress(role, 350), 350.0f / 600.0f);
    EXPECT_EQ(RolePhase(*roles.Rows()[1], 1000), 0);  // strict list: one bad part fails it

    const int evolution[] = {1, 10, 20};
    EXPECT_EQ(RoleFormAt(9, evolution), RoleForm::Animal);
    EXPECT_EQ(RoleFormAt(10, evolution), RoleForm::Spirit);
    EXPECT_EQ(RoleFormAt(19, evolution), RoleForm::Spirit);
    EXPECT_EQ(RoleFormAt(20, evolution), RoleForm::Demon);
    EXPECT_EQ(RoleFormAt(50, std::span<const int>{}), RoleForm::Animal);
}

TEST(CoachTables, DemonLevelsAndBubbles) {
    const auto& demons = InlineTable<DRDemon>("101\t1\t1\t5\t10\t0\n102\t1\t2\t10\t25\t10\n201\t2\t1\t7\t20\t50\n");
    const int levels[] = {2, 0, 1};  // role 3 has no rows: counts nothing
    EXPECT_EQ(DemonAbility(demons, levels), 10);
    EXPECT_EQ(MaxDemonLevel(demons, 1), 2);
    EXPECT_EQ(DemonUpgradePrice(*FindDemonStep(demons, 1, 2), -0.2f), 20);  // (1 - 0.2) x 25
    EXPECT_EQ(DemonUpgradePrice(*FindDemonStep(demons, 1, 2), 0.0f), 25);

    // Bubble: Id Type Area Emoji Text
    const auto& bubbles = InlineTable<DRBubble>("1\t9\t0\t0\ta\n2\t1\t1\t0\tb\n3\t9\t0\t4\tc\n");
    EXPECT_EQ(BubbleCandidates(bubbles, 9, 0).size(), 2u);
    EXPECT_EQ(PickBubble(bubbles, 9, 0, 0.0f)->Id(), 1);
    EXPECT_EQ(PickBubble(bubbles, 9, 0, 0.99f)->Id(), 3);
    EXPECT_EQ(PickBubble(bubbles, 9, 0, 1.0f)->Id(), 3);
    EXPECT_EQ(PickBubble(bubbles, 9, 1, 0.5f), nullptr);
}

}  // namespace
}  // namespace OrvelKit
