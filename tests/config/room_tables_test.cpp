#include "config/room_tables.h"

#include "venue_test_util.h"

#include <gtest/gtest.h>

namespace OrvelKit {
namespace {

using Testing::InlineTable;

// Decorate columns: Id Room Index Icon Name Effect1 Effect2 Effect3 Des Prefab Type Scale Position
const DataTableRows<DRDecorate>& Decorations() {
    return InlineTable<DRDecorate>(
    "400\t4\t0\ti\tn\t0\t0\t0\td\tFacility/A\t1\t1,1\t0,0\n"
    "401\t4\t1\ti\tn\t3\t5\t0.01\td\tDeco1\t2\t1,1\t0,0\n"
    "500\t5\t0\ti\tn\t9\t9\t0\td\tFacility/B\t1\t1,1\t0,0\n"
    "402\t4\t2\ti\tn\t6\t10\t-0.05\td\tDeco2\t2\t1,1\t0,0\n"
    "403\t4\t3\ti\tn\t9\t15\t0\td\tFacility/C\t1\t1,1\t0,0\n");
}

// FunctionCard columns: Id Room Icon Name Des Power
const DataTableRows<DRFunctionCard>& Cards() {
    return InlineTable<DRFunctionCard>(
    "41\t4\ti\tn\td\t6\n"
    "42\t4\ti\tn\td\t11\n"
    "51\t5\ti\tn\td\t100\n"
    "43\t4\ti\tn\td\t16\n");
}

// Exercise columns: Id Room Type Lv Effect Type2 Cost Item Income Fame FameAdd
const DataTableRows<DRExercise>& Steps() {
    return InlineTable<DRExercise>(
    "1\t4\t1\t1\t5\t1\t0\t0\t5\t0\t1\n"
    "2\t4\t1\t2\t7\t1\t60\t0\t7\t1\t1\n"
    "3\t4\t2\t1\t1\t1\t0\t0\t2\t0\t2\n"
    "4\t4\t2\t2\t2\t1\t600\t0\t4\t3\t2\n"
    "5\t4\t3\t1\t10\t1\t0\t0\t0\t0\t1\n"
    "6\t23\t1\t1\t0\t1\t0\t0\t30\t0\t0\n"
    "7\t4\t1\t3\t9\t1\t80\t0\t9\t2\t1\n");
}

TEST(RoomTables, DecorationsAndCardsReachedByLevel) {
    const auto& kDecorate = Decorations();
    const auto& kCards = Cards();
    struct Case {
        int level;
        std::vector<int> decorations;
        std::vector<int> cards;
    };
    const Case cases[] = {
        {0, {400}, {}},
        {9, {400}, {}},
        {25, {400, 401, 402}, {41}},  // decorations 0 to 2
        {30, {400, 401, 402, 403}, {41}},
        {59, {400, 401, 402, 403}, {41, 42}},  // only four rows exist
        {60, {400, 401, 402, 403}, {41, 42, 43}},
    };
    for (const Case& c : cases) {
        std::vector<int> decorations, cards;
        for (const DRDecorate* d : DecorationsReached(kDecorate, 4, c.level)) decorations.push_back(d->Id());
        for (const DRFunctionCard* f : FunctionCardsReached(kCards, 4, c.level)) cards.push_back(f->Id());
        EXPECT_EQ(decorations, c.decorations) << "level " << c.level;
        EXPECT_EQ(cards, c.cards) << "level " << c.level;
    }
    EXPECT_EQ(DecorationCountAt(25), 3);
    EXPECT_EQ(FunctionCardCountAt(59), 2);
    EXPECT_EQ(FunctionCardCountAt(60), 3);
    EXPECT_EQ(DecorationGainedAt(30), 3);
    EXPECT_EQ(DecorationGainedAt(31), -1);
    EXPECT_EQ(DecorationGainedAt(0), -1);
    // Success-rate change colours: red only when the rate is lowered.
    EXPECT_EQ(SuccessRateColor(kDecorate.GetDataRow(402)->Effect3()), "#ED5A5A");
    EXPECT_EQ(SuccessRateColor(kDecorate.GetDataRow(401)->Effect3()), "#7EF146");
    EXPECT_EQ(SuccessRateColor(0.0f), "#7EF146");
}

TEST(RoomTables, StepsAndMaximumLevels) {
    const auto& kExercise = Steps();
    EXPECT_EQ(MaxExerciseLevel(kExercise, 4, kTrackLevel), 3);
    EXPECT_EQ(MaxExerciseLevel(kExercise, 4, kTrackSeats), 2);
    EXPECT_EQ(MaxExerciseLevel(kExercise, 9, kTrackLevel), 0);
    ASSERT_NE(FindExerciseStep(kExercise, 4, kTrackLevel, 2), nullptr);
    EXPECT_EQ(FindExerciseStep(kExercise, 4, kTrackLevel, 2)->Cost(), 60);
    // At the maximum the next level has no row.
    EXPECT_EQ(FindExerciseStep(kExercise, 4, kTrackLevel, 4), nullptr);
    EXPECT_EQ(BoothBaseIncome(kExercise), 30);
}

TEST(RoomTables, IncomeAndTrainingPower) {
    const auto& kExercise = Steps();
    const auto& kDecorate = Decorations();
    const auto& kCards = Cards();
    // Level 2 income 7, seat level 2 income 4, decoration 0 adds 0.
    EXPECT_EQ(ExerciseIncomePerVisitor(kExercise, kDecorate, 4, 2, 2), 11);
    // Level 3 has no decoration 1 yet (that needs level 10).
    EXPECT_EQ(ExerciseIncomePerVisitor(kExercise, kDecorate, 4, 3, 1), 9 + 2);

    // Build: Id Type Subtype Fame FameAdd Resources Cost OutputID Icon Name Des Queue Power ...
    const auto& build = InlineTable<DRBuild>(
        "4\t4\t1\t0\t5\t1\t200\t1\ti\tn\td\t5\t10\t0\t0\t1\t0\t0\tRooms/E1\tFacility/E1_0\tDecorate/E1\t0\n");
    // CoachUpgrade: Id CoachID Lv Item Cost IncomeRate SuccessRate PowerAdd SpeedupRate Fame
    const auto& coach = InlineTable<DRCoachUpgrade>("105\t1\t5\t0\t50\t0.05\t0.025\t1\t0\t15\n");
    EXPECT_EQ(TrainingPower(*build.Rows()[0], kCards, 45, nullptr), 10 + 6 + 11);
    EXPECT_EQ(TrainingPower(*build.Rows()[0], kCards, 45, coach.Rows()[0].get()), 10 + 6 + 11 + 1);
}

TEST(RoomTables, LineServiceTime) {
    EXPECT_FLOAT_EQ(LineServiceSeconds(12.0f), 5.0f);
    EXPECT_FLOAT_EQ(LineServiceSeconds(6.0f), 10.0f);
    EXPECT_FLOAT_EQ(LineServiceSeconds(0.0f), 0.0f);
}

TEST(RoomTables, NextBoothItem) {
    // Idle: Id Room ItemID Lv Icon Name Des Item1 Cost Item2 Income Stockpile Fame FameAdd Scale Position
    const auto& idle = InlineTable<DRIdle>(
        "101\t23\t1\t1\ti\tn\td\t1\t10\t1\t5\t0\t0\t1\t1,1\t0,0\n"
        "102\t23\t1\t2\ti\tn\td\t1\t20\t1\t6\t0\t0\t1\t1,1\t0,0\n"
        "201\t23\t2\t1\ti\tn\td\t1\t10\t1\t5\t0\t0\t1\t1,1\t0,0\n");
    auto levels = [](int first, int second) {
        return [=](int item) { return item == 1 ? first : second; };
    };
    EXPECT_EQ(NextBoothItem(idle, 23, levels(0, 0))->ItemID(), 1);
    EXPECT_EQ(NextBoothItem(idle, 23, levels(9, 0))->ItemID(), 1);
    EXPECT_EQ(NextBoothItem(idle, 23, levels(10, 0))->ItemID(), 2);
    EXPECT_EQ(NextBoothItem(idle, 23, levels(12, 10)), nullptr);
    EXPECT_EQ(MaxIdleLevel(idle, 23, 1), 2);
}

}  // namespace
}  // namespace OrvelKit
