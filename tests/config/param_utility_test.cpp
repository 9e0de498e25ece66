/*
 * Checks how ParamUtility::LoadData turns named parameter rows and ad values into its static
 * fields. Most tests start from Complete(), a fake source with a well-formed value for each row,
 * change a few rows, load, and look at the fields, the returned failure count and the log. The
 * last test reads through ParamTableSource from parsed tables instead. The fields and the log
 * memory are shared by all tests, so each test loads before it reads fields and clears the log
 * before it counts or searches lines.
 */
#include "config/param_utility.h"

#include "config/row_io.h"
#include "inline_table.h"
#include "platform/engine/log.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

using OrvelGame::IParamSource;
using OrvelGame::ParamUtility;

namespace {

// Parameter rows in table order, and ad values by purpose.
struct FakeParams : IParamSource {
    // A vector, not a map, because row order matters and one name may occur twice.
    std::vector<std::pair<std::string, std::string>> rows;
    std::map<int, int> ads{{1, 2}, {2, 30}, {3, 3}, {4, 5}};

    // Returns the first row with the name, as the table source does. The view points into rows and
    // is valid only until that row changes or the vector grows.
    std::optional<std::string_view> FindParam(std::string_view name) const override {
        for (const auto& [n, v] : rows) {
            if (n == name) return v;
        }
        return std::nullopt;
    }
    // An absent type gives nullopt, which LoadData reports as a missing row.
    std::optional<int> FindAdValue(int adType) const override {
        auto it = ads.find(adType);
        return it == ads.end() ? std::nullopt : std::optional<int>(it->second);
    }
    // Overwrites the first row of that name or appends a new one, so it never creates a duplicate.
    // A test that wants one has to insert into rows itself.
    void Set(const std::string& name, const std::string& value) {
        for (auto& [n, v] : rows) {
            if (n == name) {
                v = value;
                return;
            }
        }
        rows.emplace_back(name, value);
    }
};

using P = ParamUtility;

// Each scalar row with the field it fills and a value no other row has, so that a
// row read into another row's field shows.
struct IntRow {
    const char* row;
    int* field;
    int value;
};
// The values run from 101 to 140 without a repeat. If two rows were swapped, both fields would
// show a value belonging to the other row.
const IntRow kIntRows[] = {
    {"CounterIncome", &P::DefaultCounterIncome, 101},
    {"FittingRoomIncome", &P::DefaultFittingRoomIncome, 102},
    {"OnlineIncome_Limit", &P::DefaultOnlineIncomeLimit, 103},
    {"DoubleIncome_Last", &P::DefaultDoubleIncomeLast, 104},
    {"CoinIncome_Para", &P::DefaultCoinIncomePara, 105},
    {"ComingStudent_Num", &P::DefaultComingStudentNum, 106},
    {"SpeedUp_Multiple", &P::DefaultSpeedUpMultiple, 107},
    {"Jade_Num", &P::DefaultJadeNum, 108},
    {"SpiritAbsorb_Last", &P::DefaultSpiritAbsorbLast, 109},
    {"SleepLast", &P::DefaultSleepLast, 110},
    {"Bubble_CD", &P::DefaultBubbleCD, 111},
    {"Offline_TriggerTime", &P::DefaultOfflineTriggerTime, 112},
    {"Offline_LimitTime", &P::DefaultOfflineLimitTime, 113},
    {"Wait_Time", &P::DefaultTimeOfWaittingForRecruitEntry, 114},
    {"Event_Unlock", &P::DefaultEventConditionValue, 115},
    {"Event3_RewardDiamond", &P::DefaultEventGem3, 116},
    {"Event3_RewardADDiamond", &P::DefaultEventAdGem3, 117},
    {"OreGain", &P::OreGain, 118},
    {"OreLimit", &P::OreLimit, 119},
    {"LotusUnlock", &P::LotusUnlock, 120},
    {"LotusCD", &P::LotusCD, 121},
    {"DrawChance", &P::DefaultDrawChance, 122},
    {"PlayerLvPara", &P::PlayerLvPara, 123},
    {"DailyTask_RewardTarget", &P::DailyTask_RewardTarget, 124},
    {"DailyTask_RewardNum", &P::DailyTask_RewardNum, 125},
    {"Build_LimitTime", &P::Build_LimitTime, 126},
    {"ChapterRankSeasonTime", &P::ChapterRankSeasonTime, 127},
    {"PlayerBaseHit", &P::PlayerBaseHit, 128},
    {"namelong", &P::NameLong, 129},
    {"ReviseName", &P::ChangeNameCost, 130},
    {"Function1", &P::taskOpen1, 131},
    {"Function2", &P::taskOpen2, 132},
    {"Function3", &P::taskOpen3, 133},
    {"Function4", &P::taskOpen4, 134},
    {"Function5", &P::taskOpen5, 135},
    {"Function6", &P::taskOpen6, 136},
    {"BoxCard", &P::BoxCardNum, 137},
    {"MonthCard", &P::MonthCardNum, 138},
    {"SevenDaysTask_EndTime", &P::sevenDaysTaskEndTime, 139},
    {"LotusNum", &P::LotusTime, 140},
};
struct FloatRow {
    const char* row;
    float* field;
    float value;  // exact in binary
};
// The values are distinct and written out by fmt in the shortest text that reads back to the same
// float, so the test can compare with plain equality.
const FloatRow kFloatRows[] = {
    {"MoveSpeed", &P::DefaultMoveSpeed, 1.25f},
    {"Stage2_ExerciseRate", &P::DefaultStage2ExerciseRate, 0.375f},
    {"Offline_Para", &P::DefaultOfflinePara, 2.5f},
    {"SleepRate", &P::DefaultSleepRate, 0.125f},
    {"BattleReward", &P::DefaultBattleRewardRatio, 3.5f},
    {"BattleGap", &P::DefaultBattleEventInterval, 4.5f},
    {"Event_IntervalTime", &P::DefaultRewardEventInterval, 5.5f},
    {"Event3_IntervalTime", &P::DefaultRewardEvent3Interval, 6.5f},
    {"Event1_RewardGoldRatio", &P::DefaultEventGoldRatio1, 7.5f},
    {"Event2_RewardGoldRatio", &P::DefaultEventGoldRatio2, 8.5f},
    {"Event2_JoinFee", &P::DefaultEventJoinFee2, 9.5f},
    {"Event3_RewardGoldRatio", &P::DefaultEventGoldRatio3, 10.5f},
    {"DrawCD", &P::DefaultDrawCD, 11.5f},
    {"DefPara", &P::DefPara, 12.5f},
    {"HpPara", &P::HpPara, 13.5f},
    {"DamagePara", &P::DamagePara, 14.5f},
    {"CriticalDamage", &P::CriticalDamage, 15.5f},
    {"HitTriggerRate", &P::HitTriggerRate, 16.5f},
    {"VertigoTriggerRate", &P::VertigoTriggerRate, 17.5f},
    {"CriticalFactorMax", &P::CritTriggerRate, 18.5f},  // the row name differs from the field
    {"CriticalFactor", &P::CriticalFactor, 19.5f},
    {"VertigoFactor", &P::VertigoFactor, 20.5f},
    {"HitFactor", &P::HitFactor, 21.5f},
    {"Build_TriggerTime", &P::Build_TriggerTime, 22.5f},
};

// Every row name LoadData reads, each with its own well-formed value.
FakeParams Complete() {
    FakeParams p;
    for (const IntRow& r : kIntRows) p.Set(r.row, std::to_string(r.value));
    for (const FloatRow& r : kFloatRows) p.Set(r.row, fmt::format("{}", r.value));
    // Names are matched letter by letter, so 'Defalut_Resource' must stay as spelled; any other
    // spelling would count as a missing row.
    p.Set("Defalut_Resource", "1,2");
    p.Set("AD_Gap", "5,10");
    p.Set("EvolutionLv", "1,20,40");
    p.Set("RefiningLevel", "3,6,9,12,15");
    p.Set("SevenDaysTask_RewardTarget", "30,60,90");
    p.Set("Event1_PowerRatio", "0.5,1.5");
    p.Set("Event2_FameRatio", "0.25,1.75");
    p.Set("RecruitFriend", "0.8,1.2");
    p.Set("LotusReward", "1,2,3");
    p.Set("BasicInterval", "1,2");
    p.Set("SpecialInterval", "3,4");
    // Groups are separated by ';' and the two numbers of a group by ','.
    p.Set("SevenDaysTask_RewardNum", "2,50;1,100");
    return p;
}

int ErrorCount() {
    int n = 0;
    // The comparison adds 1 for an error line and 0 for any other.
    for (const auto& line : Engine::Log::Memory()) n += line.level == Engine::LogLevel::Error;
    return n;
}

// Searches everything in the log memory, so lines from before the last clear() are gone but all
// later ones count.
bool Logged(std::string_view text) {
    for (const auto& line : Engine::Log::Memory()) {
        if (line.text.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

TEST(ParamUtility, FillsEveryFieldOfACompleteTable) {
    FakeParams p = Complete();
    Engine::Log::Memory().clear();
    EXPECT_EQ(ParamUtility::LoadData(p), 0);
    EXPECT_EQ(ErrorCount(), 0);

    // Fields are compared only after the whole load, so a later row that overwrote an earlier
    // row's field is caught too.
    for (const IntRow& r : kIntRows) EXPECT_EQ(*r.field, r.value) << r.row;
    for (const FloatRow& r : kFloatRows) EXPECT_EQ(*r.field, r.value) << r.row;
    EXPECT_EQ(ParamUtility::DefaultResources, (std::vector<int>{1, 2}));
    EXPECT_EQ(ParamUtility::DefaultADGaps, (std::vector<int>{5, 10}));
    EXPECT_EQ(ParamUtility::DefaultEvolutionLevel, (std::vector<int>{1, 20, 40}));
    EXPECT_EQ(ParamUtility::UpLvAttay, (std::vector<int>{3, 6, 9, 12, 15}));
    EXPECT_EQ(ParamUtility::sevenDaysTaskTarget, (std::vector<int>{30, 60, 90}));
    EXPECT_EQ(ParamUtility::DefaultEventAbilityRatio1, (std::vector<float>{0.5f, 1.5f}));
    EXPECT_EQ(ParamUtility::DefaultEventFameRatio2, (std::vector<float>{0.25f, 1.75f}));
    EXPECT_EQ(ParamUtility::RecruitFriend, (std::vector<float>{0.8f, 1.2f}));
    EXPECT_EQ(ParamUtility::LotusCoinRewards, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(ParamUtility::BasicInterval, OrvelKit::Vector2(1, 2));
    EXPECT_EQ(ParamUtility::SpecialInterval, OrvelKit::Vector2(3, 4));
    ASSERT_EQ(ParamUtility::sevenDaysTaskRewards.size(), 2u);
    EXPECT_EQ(ParamUtility::sevenDaysTaskRewards[0], (std::array<int, 2>{2, 50}));
    EXPECT_EQ(ParamUtility::sevenDaysTaskRewards[1], (std::array<int, 2>{1, 100}));
    EXPECT_EQ(ParamUtility::AdRewardValue1, 2);
    EXPECT_EQ(ParamUtility::AdRewardValue2, 30);
    EXPECT_EQ(ParamUtility::AdRewardValue3, 3);
    EXPECT_EQ(ParamUtility::AdRewardValue4, 5);
    // No row fills these.
    EXPECT_EQ(ParamUtility::days, 0);
    EXPECT_TRUE(ParamUtility::LotusGemRewards.empty());
}

TEST(ParamUtility, TheFirstRowOfANameWins) {
    FakeParams p = Complete();
    // Leaves two OreGain rows, 40 and then 118. Set() would have replaced the value and left only
    // one.
    p.rows.insert(p.rows.begin(), {"OreGain", "40"});
    ParamUtility::LoadData(p);
    EXPECT_EQ(ParamUtility::OreGain, 40);
}

TEST(ParamUtility, LenientParsersKeepTheirResults) {
    FakeParams p = Complete();
    // These rows go through parsers that replace what they cannot read instead of reporting it, so
    // the load still returns 0. Compare 'LotusCD' in the next test, where similar text counts as a
    // failure.
    p.Set("OreLimit", "lots");
    p.Set("EvolutionLv", "3,x,5");
    p.Set("RefiningLevel", "");
    p.Set("SevenDaysTask_RewardNum", "2,50;1,x");
    p.Set("LotusReward", "1,2,3;9,9");
    Engine::Log::Memory().clear();
    EXPECT_EQ(ParamUtility::LoadData(p), 0);
    EXPECT_EQ(ParamUtility::OreLimit, 0);
    // The unreadable element becomes 0 and keeps its place, so 5 stays at index 2.
    EXPECT_EQ(ParamUtility::DefaultEvolutionLevel, (std::vector<int>{3, 0, 5}));
    // An empty cell splits into one empty element, which reads as 0, so the list has one entry and
    // is not empty.
    EXPECT_EQ(ParamUtility::UpLvAttay, (std::vector<int>{0}));
    ASSERT_EQ(ParamUtility::sevenDaysTaskRewards.size(), 2u);
    EXPECT_EQ(ParamUtility::sevenDaysTaskRewards[0], (std::array<int, 2>{2, 50}));
    // A bad group leaves an empty optional at its index, so later groups would not move up.
    // Callers must check an entry before they use it.
    EXPECT_FALSE(ParamUtility::sevenDaysTaskRewards[1].has_value());
    EXPECT_EQ(ParamUtility::LotusCoinRewards, (std::vector<float>{1, 2, 3}));  // later groups ignored
}

TEST(ParamUtility, MissingAndUnreadableRowsAreReportedAndLoadingGoesOn) {
    FakeParams p = Complete();
    ParamUtility::LoadData(p);
    // Makes sure the field is non-zero first, so the 0 expected below proves that the failed load
    // reset it.
    ASSERT_EQ(ParamUtility::LotusCD, 121);

    // Set() cannot remove a row, so the missing one is erased directly.
    std::erase_if(p.rows, [](const auto& r) { return r.first == "MoveSpeed"; });
    p.Set("LotusCD", "ten");
    p.Set("LotusReward", "1,x");
    p.ads.erase(3);
    Engine::Log::Memory().clear();
    // One failure each for the missing MoveSpeed, the malformed LotusCD and LotusReward, and the
    // missing ad type 3.
    EXPECT_EQ(ParamUtility::LoadData(p), 4);
    EXPECT_EQ(ErrorCount(), 4);
    EXPECT_TRUE(Logged("no \"Param\" row named 'MoveSpeed'"));
    EXPECT_TRUE(Logged("'LotusCD' has the malformed value 'ten'"));
    EXPECT_TRUE(Logged("'LotusReward' has the malformed value '1,x'"));
    EXPECT_TRUE(Logged("no \"AD\" row of Type 3"));
    // The fields of those rows are neutral; the rows after them still load.
    EXPECT_EQ(ParamUtility::DefaultMoveSpeed, 0.0f);
    EXPECT_EQ(ParamUtility::LotusCD, 0);
    // The readable 1 in '1,x' is dropped as well: this list is taken whole or left empty.
    EXPECT_TRUE(ParamUtility::LotusCoinRewards.empty());
    EXPECT_EQ(ParamUtility::AdRewardValue3, 0);
    EXPECT_EQ(ParamUtility::AdRewardValue4, 5);
    EXPECT_EQ(ParamUtility::LotusTime, 140);
}

TEST(ParamUtility, ASecondLoadTakesTheNewValues) {
    FakeParams p = Complete();
    ParamUtility::LoadData(p);
    p.Set("AD_Gap", "1,2,3");
    p.Set("Function3", "12");
    p.ads[1] = 4;
    ParamUtility::LoadData(p);
    // The new list replaces the old one. Appending would give 5, 10, 1, 2, 3.
    EXPECT_EQ(ParamUtility::DefaultADGaps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ParamUtility::taskOpen3, 12);
    EXPECT_EQ(ParamUtility::AdRewardValue1, 4);
}

namespace {

// A parameter row with the table's columns Id, Name and Value.
class TestParamRow : public OrvelKit::DataRowBase {
public:
    // InlineTable names the table it builds after this constant, so a row type without it would
    // not compile there.
    static constexpr std::string_view kTableName = "Param";
    int Id() const override { return id_; }
    const std::string& Name() const { return name_; }
    const std::string& Value() const { return value_; }
    // Cells must be read in column order, because the reader moves on by one cell per call.
    bool ParseDataRow(std::string_view text, void*) override {
        OrvelKit::TextCellReader r(text);
        r.ReadInt(id_);
        r.ReadString(name_);
        r.ReadString(value_);
        return r.Finish(nullptr);
    }
    // InlineTable loads text only, so this row type refuses the binary form.
    bool ParseDataRow(std::span<const std::uint8_t>, void*) override { return false; }

private:
    int id_ = 0;
    std::string name_;
    std::string value_;
};

}  // namespace

TEST(ParamUtility, ReadsTheLoadedTables) {
    // MoveSpeed occurs twice to show that the first row wins, and the quoted 30 shows that the
    // quotes do not reach the number.
    const auto& params = OrvelKit::Testing::InlineTable<TestParamRow>(
        "1|MoveSpeed|2.5\n2|AD_Gap|5,10\n3|MoveSpeed|9\n4|LotusCD|\"30\"\n");
    // The second cell is the type and the eighth the value. Type 1 occurs twice, with 2 and then
    // 9, and types 2 and 4 are absent.
    const auto& ads = OrvelKit::Testing::InlineTable<OrvelKit::DRAD>(
        "1|1|I|T|D|E|V|2|R|60|10|30|0|5\n2|3|I|T|D|E|V|3|R|60|10|30|0|5\n3|1|I|T|D|E|V|9|R|60|10|30|0|5\n");
    const OrvelGame::ParamTableSource<TestParamRow> source(&params, &ads);
    EXPECT_EQ(source.FindParam("MoveSpeed"), "2.5");  // the first row of a name
    EXPECT_EQ(source.FindParam("movespeed"), std::nullopt);  // exact letter case
    EXPECT_EQ(source.FindAdValue(1), 2);
    EXPECT_EQ(source.FindAdValue(2), std::nullopt);

    Engine::Log::Memory().clear();
    // The count is not checked, because most parameter rows are missing from these small tables.
    ParamUtility::LoadData(source);
    EXPECT_FLOAT_EQ(ParamUtility::DefaultMoveSpeed, 2.5f);
    EXPECT_EQ(ParamUtility::DefaultADGaps, (std::vector<int>{5, 10}));
    EXPECT_EQ(ParamUtility::LotusCD, 30);
    EXPECT_EQ(ParamUtility::AdRewardValue3, 3);
    EXPECT_TRUE(Logged("no \"AD\" row of Type 2"));

    const OrvelGame::ParamTableSource<TestParamRow> empty(nullptr, nullptr);
    // Complete() lists 40 integer, 24 float and 12 list rows, and there are 4 ad types: 80 lookups
    // that find nothing. The bound of 70 leaves room for a few rows to be removed.
    EXPECT_GT(ParamUtility::LoadData(empty), 70);  // every row is missing, and nothing crashes
}
