// The global multipliers from the sample "Buff" rows and from inline rows: one
// kind alone, all kinds, the reset between two accounts, and the sign of the
// counter and fitting-room rate.
#include <cmath>

#include "config/buff_tables.h"
#include "config/data_rows.h"
#include "state_fixture.h"

using OrvelGame::BuffType;
using OrvelGame::DRBuff2;

namespace StateTest {
namespace {

// The expectations below fill this by position, in this order. All members are floats, so a
// swapped pair would compile and only show as a wrong value.
struct Rates {
    float exercise, leisure, counter, success, produce, cap;
};

Rates Current() {
    return {DRBuff2::GetExerciseIncomeRate(), DRBuff2::GetLeisureIncomeRate(), DRBuff2::GetCounterFittingTimeRate(),
            DRBuff2::GetExerciseSuccessRate(), DRBuff2::GetBuffProduceRate(), DRBuff2::GetBuffMaxCapRate()};
}

// Compares all six rates each time, so a test of one kind also proves that the other five stayed
// as they were.
void ExpectRates(const Rates& want) {
    const Rates got = Current();
    EXPECT_FLOAT_EQ(got.exercise, want.exercise);
    EXPECT_FLOAT_EQ(got.leisure, want.leisure);
    EXPECT_FLOAT_EQ(got.counter, want.counter);
    EXPECT_FLOAT_EQ(got.success, want.success);
    EXPECT_FLOAT_EQ(got.produce, want.produce);
    EXPECT_FLOAT_EQ(got.cap, want.cap);
}

// The success rate starts at 0 because its buff value stands alone; the others start at 1 and the
// buff value is added to that.
constexpr Rates kInitial{1, 1, 1, 0, 1, 1};

class SampleBuffTest : public StateFixture {
protected:
    SampleBuffTest() { LoadSampleTable<OrvelKit::DRBuff>("Buff"); }
};

TEST_F(SampleBuffTest, AllKindsFromTheSampleRowsAtSeveralLevels) {
    // The rates are static members of DRBuff2 and outlive a single test, so this needs them back
    // at their initial values when a test starts.
    ExpectRates(kInitial);
    // Sample rows: (3,2) 0.1, (5,1) -0.03; kind 4 at level 0 keeps its value.
    record.buffs = {{3, 2}, {4, 0}, {5, 1}};
    DRBuff2::UpdateGlobalConst(BuffType::AllTypes);
    ExpectRates({1.1f, 1, 0.97f, 0, 1, 1});

    // (3,10) 0.5, (4,1) 0.05, (5,10) -0.3, (7,3) 0.03, (8,10) 1.0, (9,1) 0.1.
    record.buffs = {{3, 10}, {4, 1}, {5, 10}, {7, 3}, {8, 10}, {9, 1}};
    DRBuff2::UpdateGlobalConst(BuffType::AllTypes);
    // Each rate is computed from its initial value and not on top of the previous pass: exercise
    // is 1 + 0.5 = 1.5, although it stood at 1.1 before.
    ExpectRates({1.5f, 1.05f, 0.7f, 0.03f, 2.0f, 1.1f});
    EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Error, ""));
}

TEST_F(SampleBuffTest, OneKindIsUpdatedAlone) {
    record.buffs = {{3, 2}, {4, 2}, {8, 1}};
    DRBuff2::UpdateGlobalConst(BuffType::LeisureIncome);
    // Kind 3 has level 2 in the record, yet exercise stays at 1, because only the requested kind
    // is looked at.
    ExpectRates({1, 1.1f, 1, 0, 1, 1});
    DRBuff2::UpdateGlobalConst(BuffType::BuffProduce);
    ExpectRates({1, 1.1f, 1, 0, 1.1f, 1});
    // Kinds without a multiplier change nothing.
    record.buffs[6] = 5;
    record.buffs[1] = 5;
    // Kinds 1 and 6 were given levels so that a wrong update would have something to apply. The
    // casts 0 and 14 stand for values without a multiplier, which must fall through without
    // effect.
    for (BuffType kind : {BuffType::MonsterSpeed, BuffType::SpeedUpDuration, BuffType::OfflineIncome,
                          BuffType::OfflineMaxDuration, static_cast<BuffType>(0), static_cast<BuffType>(14)}) {
        DRBuff2::UpdateGlobalConst(kind);
        ExpectRates({1, 1.1f, 1, 0, 1.1f, 1});
    }
    // A single kind at level 0 keeps its earlier value.
    record.buffs[4] = 0;
    // Updating one kind does not reset it first, so level 0 leaves the 1.1 in place. Only the
    // update of all kinds goes back to the initial value.
    DRBuff2::UpdateGlobalConst(BuffType::LeisureIncome);
    EXPECT_FLOAT_EQ(DRBuff2::LeisureIncomeRate, 1.1f);
}

TEST_F(SampleBuffTest, AllKindsStartFromTheInitialValuesForTheNextAccount) {
    record.buffs = {{3, 5}, {5, 4}, {7, 2}, {9, 10}};
    DRBuff2::UpdateGlobalConst(BuffType::AllTypes);
    ExpectRates({1.25f, 1, 0.88f, 0.02f, 1, 2.0f});

    record.buffs = {{4, 1}};  // the next account has only a leisure treasure
    // Kinds 3, 5, 7 and 9 are absent from the new record. Without the reset at the start of this
    // pass, the previous account's 1.25, 0.88, 0.02 and 2.0 would carry over.
    DRBuff2::UpdateGlobalConst(BuffType::AllTypes);
    ExpectRates({1, 1.05f, 1, 0, 1, 1});
}

TEST_F(SampleBuffTest, SetBuffLevelRecomputesOnlyTheKindsWithAMultiplier) {
    // Kind 6 has no multiplier: the level is stored and the rates stay put.
    SE::SetBuffLevel(setting, 6, 3);
    EXPECT_EQ(record.buffs[6], 3);
    ExpectRates(kInitial);
    SE::SetBuffLevel(setting, 3, 2);
    EXPECT_EQ(SE::GetBuffLevel(setting, 3), 2);
    ExpectRates({1.1f, 1, 1, 0, 1, 1});
    for (int kind : {4, 5, 7, 8, 9}) SE::SetBuffLevel(setting, kind, 1);
    ExpectRates({1.1f, 1.05f, 0.97f, 0.01f, 1.1f, 1.1f});
}

TEST_F(SampleBuffTest, FasterServiceTreasureLowersTheServiceTime) {
    // Service time of the counter and the fitting room: 60 / Efficiency x rate (s).
    const auto& rows = tables.GetDataTable<OrvelKit::DRBuff>()->Rows();
    // Starting from the initial rate makes level 1 prove a reduction as well, not only the later
    // levels against each other.
    float previous = DRBuff2::InitialCounterFittingTimeRate;
    const int maxLevel = OrvelKit::MaxBuffLevel(rows, 5);
    // With fewer than two levels the loop would never compare one level with another.
    ASSERT_GE(maxLevel, 2);
    for (int lv = 1; lv <= maxLevel; ++lv) {
        record.buffs[5] = lv;
        DRBuff2::UpdateGlobalConst(BuffType::CounterFittingTime);
        const float rate = DRBuff2::CounterFittingTimeRate;
        EXPECT_LT(rate, previous) << lv;
        // The rate multiplies the service time, so at 0 or below the time would vanish or turn
        // negative.
        EXPECT_GT(rate, 0.0f) << lv;
        // The treasure's effect text shows the same reduction, as a negative percentage.
        const OrvelKit::DRBuff* step = OrvelKit::FindBuffStep(rows, 5, lv);
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(OrvelKit::TreasureEffectText(5, step->Buff()).front(), '-') << lv;
        previous = rate;
    }
}

class InlineBuffTest : public StateFixture {};

TEST_F(InlineBuffTest, AQuarterIsAddedToOneOrStandsAloneForTheSuccessRate) {
    LoadTable<OrvelKit::DRBuff>(
        "\t301\t3\t1\t0.25\t0\t0\n\t401\t4\t1\t0.25\t0\t0\n\t501\t5\t1\t0.25\t0\t0\n"
        "\t701\t7\t1\t0.25\t0\t0\n\t801\t8\t1\t0.25\t0\t0\n\t901\t9\t1\t0.25\t0\t0\n"
        "\t902\t9\t1\t0.75\t0\t0\n");  // a second row of (9, 1): the first one counts
    record.buffs = {{3, 1}, {4, 1}, {5, 1}, {7, 1}, {8, 1}, {9, 1}};
    DRBuff2::UpdateGlobalConst(BuffType::AllTypes);
    // Kind 5 rises to 1.25 here, which shows that the code adds the value as it is and that the
    // reduction comes from the negative numbers in the sample rows. Kind 9 would read 1.75 if the
    // second row counted.
    ExpectRates({1.25f, 1.25f, 1.25f, 0.25f, 1.25f, 1.25f});
}

TEST_F(InlineBuffTest, AMissingRowIsLoggedAndKeepsTheValue) {
    LoadTable<OrvelKit::DRBuff>("\t301\t3\t1\t0.25\t0\t0\n");
    record.buffs = {{3, 1}};
    // Sets the rate to 1.25 first, so that the failed lookup at level 2 can be told apart from a
    // reset to 1.
    DRBuff2::UpdateGlobalConst(BuffType::AllTypes);
    record.buffs = {{3, 2}, {8, 1}};
    DRBuff2::UpdateGlobalConst(BuffType::ExerciseIncome);
    EXPECT_FLOAT_EQ(DRBuff2::ExerciseIncomeRate, 1.25f);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "no row of kind 3 at level 2"));
    DRBuff2::UpdateGlobalConst(BuffType::AllTypes);  // the reset, then no row for either
    ExpectRates(kInitial);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "no row of kind 8 at level 1"));
}

TEST_F(InlineBuffTest, WithoutATableOrARecordNothingChanges) {
    record.buffs = {{3, 1}};
    DRBuff2::UpdateGlobalConst(BuffType::AllTypes);  // no "Buff" table
    ExpectRates(kInitial);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "no row of kind 3 at level 1"));
    record.buffs.clear();
    // The pass before logged an error, which would make the next check fail if it stayed in the
    // log.
    Engine::Log::Clear();
    DRBuff2::UpdateGlobalConst(BuffType::AllTypes);  // levels of 0 need no table
    EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Error, ""));
    // With the sources gone there are no levels to read, so the update only warns and the rates
    // remain at their initial values.
    OrvelGame::StateSources::Uninstall();
    DRBuff2::UpdateGlobalConst(BuffType::AllTypes);
    ExpectRates(kInitial);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "no player record"));
}

}  // namespace
}  // namespace StateTest
