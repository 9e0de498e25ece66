// The sample equipment, battle, task and shop tables: they load in both forms, satisfy
// the cross-table rules, and a broken copy fails with the rule it breaks.
#include "config/battle_rules.h"
#include "config/equipment_rules.h"
#include "config/param_utility.h"
#include "config/shop_extension.h"
#include "config/table_set.h"
#include "config/task_rules.h"
#include "config/uconvert.h"

#include <gtest/gtest.h>

#include <functional>

using namespace OrvelKit;

namespace {

const std::filesystem::path kTextDir = std::filesystem::path(ORVEL_SOURCE_DIR) / "data/DataTables";
const std::filesystem::path kBinaryDir = std::filesystem::path(ORVEL_BINARY_DIR) / "data/DataTables";

std::string Joined(const std::vector<std::string>& errors) {
    std::string out;
    for (const auto& e : errors) out += e + "\n";
    return out;
}

// The text set with one file's content replaced by edit(content).
TableSetLoad LoadEdited(const std::string& fileName, const std::function<std::string(std::string)>& edit) {
    return LoadTableSet(
        [&](const std::string& name) -> std::optional<std::vector<std::uint8_t>> {
            auto bytes = ReadWholeFile(kTextDir / name);
            if (!bytes || name != fileName) return bytes;
            const std::string edited = edit(std::string(bytes->begin(), bytes->end()));
            return std::vector<std::uint8_t>(edited.begin(), edited.end());
        },
        DataTableForm::Text);
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Drops the data line whose Id cell is id.
std::string DropRow(std::string text, int id) { return Replace(std::move(text), "\n\t" + std::to_string(id) + "\t", "\n#\t"); }

}  // namespace

TEST(GameTablesSample, LoadsInBothFormsWithEqualRows) {
    const TableSetLoad text = LoadTableSet(kTextDir, DataTableForm::Text);
    ASSERT_TRUE(text.Ok()) << Joined(text.errors);
    const TableSetLoad binary = LoadTableSet(kBinaryDir, DataTableForm::Binary);
    ASSERT_TRUE(binary.Ok()) << Joined(binary.errors);
    ASSERT_EQ(text.tables.Tables().size(), binary.tables.Tables().size());
    for (const auto& table : text.tables.Tables()) {
        const IDataTableLoader* other = binary.tables.Find(table->Name());
        ASSERT_NE(other, nullptr) << table->Name();
        EXPECT_TRUE(table->SameRows(*other)) << table->Name();
        EXPECT_GT(table->Count(), 0u) << table->Name();
    }
    for (const char* name : {"Equip", "BoxQuality", "Level", "LevelEnemy", "Task", "7DaysTask", "AD", "Draw", "Shop",
                             "GamePass", "Exchange", "Playerlevel"}) {
        EXPECT_NE(text.tables.Find(name), nullptr) << name;
    }
}

TEST(GameTablesSample, RulesReadTheSampleRows) {
    const TableSetLoad set = LoadTableSet(kTextDir, DataTableForm::Text);
    ASSERT_TRUE(set.Ok()) << Joined(set.errors);
    const auto& t = set.tables;

    EXPECT_EQ(t.Get<DRDraw>()->Count(), 10u);
    EXPECT_EQ(t.Get<DR7Days>()->Count(), 7u);
    EXPECT_EQ(t.Get<DRRefining>()->Count(), 36u);
    for (const auto& round : t.Get<DRDraw>()->Rows()) EXPECT_FALSE(DrawRewards(*round).empty()) << round->Id();

    const auto& shop = *t.Get<DRShop>();
    EXPECT_EQ(DRShopExtension::GetDRShop(shop, DRShopExtension::GetLevelGiftProductId(20))->Id(), 29);
    EXPECT_EQ(DRShopExtension::GetCount(*shop.GetDataRow(4)), 680);
    EXPECT_EQ(shop.Rows().front()->Type(), 1);  // the game pass's product comes first
    for (const auto& row : shop.Rows()) EXPECT_FALSE(DRShopExtension::GetStringValues(*row).empty()) << row->Id();

    const auto& boxes = *t.Get<DRBoxQuality>();
    EXPECT_EQ(BoxStageRows(boxes, 1).size(), 5u);
    EXPECT_NE(FindBoxUpgrade(boxes, 1, 7), nullptr);

    const auto& levels = *t.Get<DRLevel>();
    const DRLevel* boss = FindLevel(levels, 2, 10);
    ASSERT_NE(boss, nullptr);
    EXPECT_TRUE(HasChapterRewards(*boss));
    const auto* enemy = t.Get<DRLevelEnemy>()->GetDataRow(boss->Enemy());
    const auto* stats = t.Get<DREnemyLevel>()->GetDataRow(boss->Enemylevel());
    ASSERT_TRUE(enemy && stats);
    EXPECT_GT(ComputeEnemyStats(*enemy, *stats).hp, stats->Hp());
    EXPECT_EQ(SeasonSections(*t.Get<DRSeasonReward>(), SeasonRewardType(1)).size(), 3u);
    EXPECT_EQ(NextRewardEventId(*t.Get<DREvent>(), 2), 1);
    EXPECT_FLOAT_EQ(GamePassFill(*t.Get<DRGamePass>(), 40), 1.0f);
}

TEST(GameTablesSample, ABrokenCopyFailsNamingTheRule) {
    struct Case {
        const char* file;
        std::function<std::string(std::string)> edit;
        const char* message;
    };
    const Case cases[] = {
        {"Draw.txt", [](std::string s) { return DropRow(std::move(s), 10); }, "'Draw' must have exactly 10 rows"},
        {"7Days.txt", [](std::string s) { return DropRow(std::move(s), 3); }, "'7Days' must have exactly 7 rows"},
        {"Event.txt", [](std::string s) { return DropRow(std::move(s), 2); }, "'Event' lacks row 2"},
        {"Refining.txt", [](std::string s) { return DropRow(std::move(s), 45); }, "slot 4 with 5 locked has 0"},
        {"BoxRate.txt", [](std::string s) { return DropRow(std::move(s), 3); }, "'BoxRate' must have exactly 3 rows"},
        {"BoxQuality.txt", [](std::string s) { return DropRow(std::move(s), 52); }, "level 5 must have the five stages"},
        {"Shop.txt", [](std::string s) { return DropRow(std::move(s), 13); }, "'Shop' lacks row 13"},
        {"Shop.txt", [](std::string s) { return Replace(std::move(s), "pack3discount", "pack4"); }, "ID_GP 'pack3discount'"},
        {"Shop.txt", [](std::string s) { return Replace(std::move(s), "\t2,680\t", "\t2;680\t"); }, "Value '2;680'"},
        {"Level.txt", [](std::string s) { return Replace(std::move(s), "\t12\t2\t2\t12\t3\t", "\t12\t2\t2\t12\t99\t"); },
         "Enemy 99 is not a row of 'LevelEnemy'"},
        {"LevelEnemy.txt", [](std::string s) { return Replace(std::move(s), "\t1\t29\t", "\t1\t999\t"); },
         "EntityID 999 is not a row of 'Entity'"},
        {"AD.txt", [](std::string s) { return DropRow(std::move(s), 4); }, "'AD' lacks a row of Type 4"},
        {"Param.txt", [](std::string s) { return Replace(std::move(s), "\tFunction2\t5\n", "\tFunction2\t500\n"); },
         "Function2 '500' is not a row of 'Task'"},
        {"GamePass.txt", [](std::string s) { return Replace(std::move(s), "\t2\t10\t", "\t2\t3\t"); },
         "'GamePass' Id 2: Lv 3 is not above"},
    };
    for (const Case& c : cases) {
        const TableSetLoad set = LoadEdited(c.file, c.edit);
        EXPECT_FALSE(set.Ok()) << c.message;
        EXPECT_NE(Joined(set.errors).find(c.message), std::string::npos) << c.message << "\n" << Joined(set.errors);
    }
}

TEST(GameTablesSample, TuningParametersLoadFromTheSampleRows) {
    const TableSetLoad set = LoadTableSet(kBinaryDir, DataTableForm::Binary);
    ASSERT_TRUE(set.Ok()) << Joined(set.errors);
    using OrvelGame::ParamUtility;
    EXPECT_EQ(ParamUtility::LoadData(OrvelGame::ParamTables(set.tables.Get<DRParam>(), set.tables.Get<DRAD>())), 0);

    // Every field checked against its sample row.
    const auto& params = *set.tables.Get<DRParam>();
    const auto text = [&](std::string_view name) -> std::string {
        for (const auto& row : params.Rows()) {
            if (row->Name() == name) return row->Value();
        }
        ADD_FAILURE() << "no sample row " << name;
        return {};
    };
    EXPECT_EQ(ParamUtility::DefaultResources, UConvert::ParseIntArray(text("Defalut_Resource")));
    EXPECT_FLOAT_EQ(ParamUtility::DefaultMoveSpeed, UConvert::ParseFloat(text("MoveSpeed")));
    EXPECT_EQ(ParamUtility::DefaultADGaps, UConvert::ParseIntArray(text("AD_Gap")));
    EXPECT_EQ(ParamUtility::DefaultEvolutionLevel, UConvert::ParseIntArray(text("EvolutionLv")));
    EXPECT_EQ(ParamUtility::DefaultEventAbilityRatio1, UConvert::ParseFloatArray(text("Event1_PowerRatio")));
    EXPECT_EQ(ParamUtility::LotusUnlock, UConvert::ParseInt(text("LotusUnlock")));
    EXPECT_EQ(ParamUtility::LotusCoinRewards, UConvert::ParseFloatArray(text("LotusReward").substr(0, text("LotusReward").find(';'))));
    EXPECT_EQ(ParamUtility::LotusCD, UConvert::ParseInt(text("LotusCD")));
    EXPECT_EQ(ParamUtility::BasicInterval, UConvert::ParseV2(text("BasicInterval")));
    EXPECT_EQ(ParamUtility::SpecialInterval, UConvert::ParseV2(text("SpecialInterval")));
    EXPECT_FLOAT_EQ(ParamUtility::CritTriggerRate, UConvert::ParseFloat(text("CriticalFactorMax")));
    EXPECT_EQ(ParamUtility::UpLvAttay, UConvert::ParseIntArray(text("RefiningLevel")));
    EXPECT_EQ(ParamUtility::RecruitFriend, UConvert::ParseFloatArray(text("RecruitFriend")));
    EXPECT_EQ(ParamUtility::NameLong, UConvert::ParseInt(text("namelong")));
    EXPECT_EQ(ParamUtility::ChangeNameCost, UConvert::ParseInt(text("ReviseName")));
    const int gates[] = {ParamUtility::taskOpen1, ParamUtility::taskOpen2, ParamUtility::taskOpen3,
                         ParamUtility::taskOpen4, ParamUtility::taskOpen5, ParamUtility::taskOpen6};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(gates[i], UConvert::ParseInt(text("Function" + std::to_string(i + 1))));
    EXPECT_EQ(ParamUtility::sevenDaysTaskTarget, UConvert::ParseIntArray(text("SevenDaysTask_RewardTarget")));
    EXPECT_EQ(ParamUtility::sevenDaysTaskRewards, UConvert::ParseInt2d(text("SevenDaysTask_RewardNum")));
    EXPECT_EQ(ParamUtility::LotusTime, UConvert::ParseInt(text("LotusNum")));
    const auto* ads = set.tables.Get<DRAD>();
    EXPECT_EQ(ParamUtility::AdRewardValue1, FindAd(*ads, 1)->Value());
    EXPECT_EQ(ParamUtility::AdRewardValue2, FindAd(*ads, 2)->Value());
    EXPECT_EQ(ParamUtility::AdRewardValue3, FindAd(*ads, 3)->Value());
    EXPECT_EQ(ParamUtility::AdRewardValue4, FindAd(*ads, 4)->Value());
    // A parsed value is not the neutral one, so a field left unread would show.
    EXPECT_GT(ParamUtility::DefaultMoveSpeed, 0.0f);
    EXPECT_FALSE(ParamUtility::sevenDaysTaskRewards.empty());
}
