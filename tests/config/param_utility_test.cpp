#include "config/param_utility.h"

#include "config/row_io.h"
#include "inline_table.h"
#include "platform/engine/log.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

using OrvelGame::IParamSource;
using OrvelGame::ParamUtility;

namespace {

// Parameter rows in table order, and ad values by purpose.
struct FakeParams : IParamSource {
    std::vector<std::pair<std::string, std::string>> rows;
    std::map<int, int> ads{{1, 2}, {2, 30}, {3, 3}, {4, 5}};

    std::optional<std::string_view> FindParam(std::string_view name) const override {
        for (const auto& [n, v] : rows) {
            if (n == name) return v;
        }
        return std::nullopt;
    }
    std::optional<int> FindAdValue(int adType) const override {
        auto it = ads.find(adType);
        return it == ads.end() ? std::nullopt : std::optional<int>(it->second);
    }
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

// Every row name LoadData reads, with a well-formed value.
FakeParams Complete() {
    FakeParams p;
    const char* ints[] = {"CounterIncome", "FittingRoomIncome", "OnlineIncome_Limit", "DoubleIncome_Last",
                          "CoinIncome_Para", "ComingStudent_Num", "SpeedUp_Multiple", "Jade_Num", "SpiritAbsorb_Last",
                          "SleepLast", "Bubble_CD", "Offline_TriggerTime", "Offline_LimitTime", "Wait_Time",
                          "Event_Unlock", "Event3_RewardDiamond", "Event3_RewardADDiamond", "OreGain", "OreLimit",
                          "LotusUnlock", "LotusCD", "DrawChance", "PlayerLvPara", "DailyTask_RewardTarget",
                          "DailyTask_RewardNum", "Build_LimitTime", "ChapterRankSeasonTime", "PlayerBaseHit",
                          "namelong", "ReviseName", "Function1", "Function2", "Function3", "Function4", "Function5",
                          "Function6", "BoxCard", "MonthCard", "SevenDaysTask_EndTime", "LotusNum"};
    for (const char* n : ints) p.Set(n, "7");
    const char* floats[] = {"MoveSpeed", "Stage2_ExerciseRate", "Offline_Para", "SleepRate", "BattleReward",
                            "BattleGap", "Event_IntervalTime", "Event3_IntervalTime", "Event1_RewardGoldRatio",
                            "Event2_RewardGoldRatio", "Event2_JoinFee", "Event3_RewardGoldRatio", "DrawCD", "DefPara",
                            "HpPara", "DamagePara", "CriticalDamage", "HitTriggerRate", "VertigoTriggerRate",
                            "CriticalFactorMax", "CriticalFactor", "VertigoFactor", "HitFactor", "Build_TriggerTime"};
    for (const char* n : floats) p.Set(n, "0.5");
    for (const char* n : {"Defalut_Resource", "AD_Gap", "EvolutionLv", "RefiningLevel", "SevenDaysTask_RewardTarget"}) {
        p.Set(n, "5,10");
    }
    for (const char* n : {"Event1_PowerRatio", "Event2_FameRatio", "RecruitFriend"}) p.Set(n, "0.8,1.2");
    p.Set("LotusReward", "1,2,3");
    p.Set("BasicInterval", "1,2");
    p.Set("SpecialInterval", "3,4");
    p.Set("SevenDaysTask_RewardNum", "2,50;1,100");
    return p;
}

int ErrorCount() {
    int n = 0;
    for (const auto& line : Engine::Log::Memory()) n += line.level == Engine::LogLevel::Error;
    return n;
}

bool Logged(std::string_view text) {
    for (const auto& line : Engine::Log::Memory()) {
        if (line.text.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

TEST(ParamUtility, FillsEveryFieldOfACompleteTable) {
    FakeParams p = Complete();
    p.Set("MoveSpeed", "1.25");
    p.Set("CriticalFactorMax", "1.75");  // the row name differs from the field
    p.Set("namelong", "12");
    Engine::Log::Memory().clear();
    EXPECT_EQ(ParamUtility::LoadData(p), 0);
    EXPECT_EQ(ErrorCount(), 0);

    EXPECT_FLOAT_EQ(ParamUtility::DefaultMoveSpeed, 1.25f);
    EXPECT_FLOAT_EQ(ParamUtility::CritTriggerRate, 1.75f);
    EXPECT_EQ(ParamUtility::NameLong, 12);
    EXPECT_EQ(ParamUtility::LotusTime, 7);
    EXPECT_EQ(ParamUtility::DefaultADGaps, (std::vector<int>{5, 10}));
    EXPECT_EQ(ParamUtility::RecruitFriend, (std::vector<float>{0.8f, 1.2f}));
    EXPECT_EQ(ParamUtility::LotusCoinRewards, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(ParamUtility::BasicInterval, OrvelKit::Vector2(1, 2));
    EXPECT_EQ(ParamUtility::SpecialInterval, OrvelKit::Vector2(3, 4));
    ASSERT_EQ(ParamUtility::sevenDaysTaskRewards.size(), 2u);
    EXPECT_EQ(ParamUtility::sevenDaysTaskRewards[1], (std::array<int, 2>{1, 100}));
    EXPECT_EQ(ParamUtility::AdRewardValue1, 2);
    EXPECT_EQ(ParamUtility::AdRewardValue2, 30);
    EXPECT_EQ(ParamUtility::AdRewardValue3, 3);
    EXPECT_EQ(ParamUtility::AdRewardValue4, 5);
    EXPECT_EQ(ParamUtility::taskOpen6, 7);
    // No row fills these.
    EXPECT_EQ(ParamUtility::days, 0);
    EXPECT_TRUE(ParamUtility::LotusGemRewards.empty());
}

TEST(ParamUtility, TheFirstRowOfANameWins) {
    FakeParams p = Complete();
    p.rows.insert(p.rows.begin(), {"OreGain", "40"});
    ParamUtility::LoadData(p);
    EXPECT_EQ(ParamUtility::OreGain, 40);
}

TEST(ParamUtility, LenientParsersKeepTheirResults) {
    FakeParams p = Complete();
    p.Set("OreLimit", "lots");
    p.Set("EvolutionLv", "3,x,5");
    p.Set("RefiningLevel", "");
    p.Set("SevenDaysTask_RewardNum", "2,50;1,x");
    p.Set("LotusReward", "1,2,3;9,9");
    Engine::Log::Memory().clear();
    EXPECT_EQ(ParamUtility::LoadData(p), 0);
    EXPECT_EQ(ParamUtility::OreLimit, 0);
    EXPECT_EQ(ParamUtility::DefaultEvolutionLevel, (std::vector<int>{3, 0, 5}));
    EXPECT_EQ(ParamUtility::UpLvAttay, (std::vector<int>{0}));
    ASSERT_EQ(ParamUtility::sevenDaysTaskRewards.size(), 2u);
    EXPECT_EQ(ParamUtility::sevenDaysTaskRewards[0], (std::array<int, 2>{2, 50}));
    EXPECT_FALSE(ParamUtility::sevenDaysTaskRewards[1].has_value());
    EXPECT_EQ(ParamUtility::LotusCoinRewards, (std::vector<float>{1, 2, 3}));  // later groups ignored
}

TEST(ParamUtility, MissingAndUnreadableRowsAreReportedAndLoadingGoesOn) {
    FakeParams p = Complete();
    ParamUtility::LoadData(p);
    ASSERT_EQ(ParamUtility::LotusCD, 7);

    std::erase_if(p.rows, [](const auto& r) { return r.first == "MoveSpeed"; });
    p.Set("LotusCD", "ten");
    p.Set("LotusReward", "1,x");
    p.ads.erase(3);
    Engine::Log::Memory().clear();
    EXPECT_EQ(ParamUtility::LoadData(p), 4);
    EXPECT_EQ(ErrorCount(), 4);
    EXPECT_TRUE(Logged("no \"Param\" row named 'MoveSpeed'"));
    EXPECT_TRUE(Logged("'LotusCD' has the malformed value 'ten'"));
    EXPECT_TRUE(Logged("'LotusReward' has the malformed value '1,x'"));
    EXPECT_TRUE(Logged("no \"AD\" row of Type 3"));
    // The fields of those rows are neutral; the rows after them still load.
    EXPECT_EQ(ParamUtility::DefaultMoveSpeed, 0.0f);
    EXPECT_EQ(ParamUtility::LotusCD, 0);
    EXPECT_TRUE(ParamUtility::LotusCoinRewards.empty());
    EXPECT_EQ(ParamUtility::AdRewardValue3, 0);
    EXPECT_EQ(ParamUtility::AdRewardValue4, 5);
    EXPECT_EQ(ParamUtility::LotusTime, 7);
}

TEST(ParamUtility, ASecondLoadTakesTheNewValues) {
    FakeParams p = Complete();
    ParamUtility::LoadData(p);
    p.Set("AD_Gap", "1,2,3");
    p.Set("Function3", "12");
    p.ads[1] = 4;
    ParamUtility::LoadData(p);
    EXPECT_EQ(ParamUtility::DefaultADGaps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ParamUtility::taskOpen3, 12);
    EXPECT_EQ(ParamUtility::AdRewardValue1, 4);
}

namespace {

// A parameter row with the table's columns Id, Name and Value.
class TestParamRow : public OrvelKit::DataRowBase {
public:
    static constexpr std::string_view kTableName = "Param";
    int Id() const override { return id_; }
    const std::string& Name() const { return name_; }
    const std::string& Value() const { return value_; }
    bool ParseDataRow(std::string_view text, void*) override {
        OrvelKit::TextCellReader r(text);
        r.ReadInt(id_);
        r.ReadString(name_);
        r.ReadString(value_);
        return r.Finish(nullptr);
    }
    bool ParseDataRow(std::span<const std::uint8_t>, void*) override { return false; }

private:
    int id_ = 0;
    std::string name_;
    std::string value_;
};

}  // namespace

TEST(ParamUtility, ReadsTheLoadedTables) {
    const auto& params = OrvelKit::Testing::InlineTable<TestParamRow>(
        "1|MoveSpeed|2.5\n2|AD_Gap|5,10\n3|MoveSpeed|9\n4|LotusCD|\"30\"\n");
    const auto& ads = OrvelKit::Testing::InlineTable<OrvelKit::DRAD>(
        "1|1|I|T|D|E|V|2|R|60|10|30|0|5\n2|3|I|T|D|E|V|3|R|60|10|30|0|5\n3|1|I|T|D|E|V|9|R|60|10|30|0|5\n");
    const OrvelGame::ParamTableSource<TestParamRow> source(&params, &ads);
    EXPECT_EQ(source.FindParam("MoveSpeed"), "2.5");  // the first row of a name
    EXPECT_EQ(source.FindParam("movespeed"), std::nullopt);  // exact letter case
    EXPECT_EQ(source.FindAdValue(1), 2);
    EXPECT_EQ(source.FindAdValue(2), std::nullopt);

    Engine::Log::Memory().clear();
    ParamUtility::LoadData(source);
    EXPECT_FLOAT_EQ(ParamUtility::DefaultMoveSpeed, 2.5f);
    EXPECT_EQ(ParamUtility::DefaultADGaps, (std::vector<int>{5, 10}));
    EXPECT_EQ(ParamUtility::LotusCD, 30);
    EXPECT_EQ(ParamUtility::AdRewardValue3, 3);
    EXPECT_TRUE(Logged("no \"AD\" row of Type 2"));

    const OrvelGame::ParamTableSource<TestParamRow> empty(nullptr, nullptr);
    EXPECT_GT(ParamUtility::LoadData(empty), 70);  // every row is missing, and nothing crashes
}
