// The sample equipment, battle, task and shop tables: they load in both forms, satisfy
// the cross-table rules, and a broken copy fails with the rule it breaks.
#include "config/battle_rules.h"
#include "config/equipment_rules.h"
#include "config/param_utility.h"
#include "config/shop_extension.h"
#include "config/table_set.h"
#include "config/task_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <iterator>

using namespace OrvelKit;

namespace {

// Text tables come from the source tree, binary ones from under ORVEL_BINARY_DIR, so the tests
// that load the binary form need those files in place before they run.
const std::filesystem::path kTextDir = std::filesystem::path(ORVEL_SOURCE_DIR) / "data/DataTables";
const std::filesystem::path kBinaryDir = std::filesystem::path(ORVEL_BINARY_DIR) / "data/DataTables";

// Puts all errors into one string, one per line, so that a failed assertion can print them and a
// single find() can search them. No errors give an empty string.
std::string Joined(const std::vector<std::string>& errors) {
    std::string out;
    for (const auto& e : errors) out += e + "\n";
    return out;
}

// The text set with one file's content replaced by edit(content).
TableSetLoad LoadEdited(const std::string& fileName, const std::function<std::string(std::string)>& edit) {
    return LoadTableSet(
        [&](const std::string& name) -> std::optional<std::vector<std::uint8_t>> {
            // The loader asks for each file by name, and only the one equal to fileName is edited.
            // The rest stay as they are, so references between tables still resolve and the
            // reported error comes from the edit. A file that cannot be read is passed on as
            // nullopt before anything dereferences it.
            auto bytes = ReadWholeFile(kTextDir / name);
            if (!bytes || name != fileName) return bytes;
            const std::string edited = edit(std::string(bytes->begin(), bytes->end()));
            return std::vector<std::uint8_t>(edited.begin(), edited.end());
        },
        DataTableForm::Text);
}

// Changes the first match only. A pattern that is not found fails the test and leaves the text
// alone, so a change to the sample data that makes a pattern stale is reported here by its text
// instead of only as a load that unexpectedly succeeds.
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
    // Stops the test here on failure, with the loader's errors as the message, because the
    // comparisons below mean nothing on a partly loaded set.
    ASSERT_TRUE(text.Ok()) << Joined(text.errors);
    const TableSetLoad binary = LoadTableSet(kBinaryDir, DataTableForm::Binary);
    ASSERT_TRUE(binary.Ok()) << Joined(binary.errors);
    // Equal counts together with the lookup by name below show that neither form has a table the
    // other lacks.
    ASSERT_EQ(text.tables.Tables().size(), binary.tables.Tables().size());
    for (const auto& table : text.tables.Tables()) {
        const IDataTableLoader* other = binary.tables.Find(table->Name());
        ASSERT_NE(other, nullptr) << table->Name();
        EXPECT_TRUE(table->SameRows(*other)) << table->Name();
        // Two empty tables would also compare equal, so each one must have rows.
        EXPECT_GT(table->Count(), 0u) << table->Name();
    }
    // The loop above only sees tables that are in the set. One missing from both forms would pass
    // it unnoticed, so these are asked for by name.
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
    // Goes both ways: the product id built for the level 20 gift must lead back to the row that
    // sells it.
    EXPECT_EQ(DRShopExtension::GetDRShop(shop, DRShopExtension::GetLevelGiftProductId(20))->Id(), 29);
    EXPECT_EQ(DRShopExtension::GetCount(*shop.GetDataRow(4)), 680);
    EXPECT_EQ(shop.Rows().front()->Type(), 1);  // the game pass's product comes first
    // The rows the game names by id.
    const auto kind = [&](int id) { return std::pair{shop.GetDataRow(id)->Type(), shop.GetDataRow(id)->SubType()}; };
    EXPECT_EQ(kind(OrvelGame::DRShop2::FirstRechargeItemId), std::pair(4, 1));
    EXPECT_EQ(kind(OrvelGame::DRShop2::FreeBoxItemId), std::pair(1, 4));
    EXPECT_EQ(kind(OrvelGame::DRShop2::FreeGemItemId), std::pair(1, 1));
    EXPECT_EQ(shop.GetDataRow(OrvelGame::DRShop2::FreeBoxItemId)->Cost(), 0.0f);
    for (const auto& row : shop.Rows()) EXPECT_FALSE(DRShopExtension::GetStringValues(*row).empty()) << row->Id();

    const auto& boxes = *t.Get<DRBoxQuality>();
    EXPECT_EQ(BoxStageRows(boxes, 1).size(), 5u);
    // Level 1 has five stages, so stage 7 lies in level 2 and the lookup needs that level's rows
    // as well.
    EXPECT_NE(FindBoxUpgrade(boxes, 1, 7), nullptr);

    const auto& levels = *t.Get<DRLevel>();
    const DRLevel* boss = FindLevel(levels, 2, 10);
    ASSERT_NE(boss, nullptr);
    EXPECT_TRUE(HasChapterRewards(*boss));
    // The level row holds two ids, one into each enemy table. The stats need both rows: the enemy
    // itself and the base values for its level.
    const auto* enemy = t.Get<DRLevelEnemy>()->GetDataRow(boss->Enemy());
    const auto* stats = t.Get<DREnemyLevel>()->GetDataRow(boss->Enemylevel());
    // Both pointers are dereferenced on the next line, so a null one has to end the test here.
    ASSERT_TRUE(enemy && stats);
    // The computed hp must exceed the base value, which shows that the enemy row contributes and
    // the base is not just passed through.
    EXPECT_GT(ComputeEnemyStats(*enemy, *stats).hp, stats->Hp());
    EXPECT_EQ(SeasonSections(*t.Get<DRSeasonReward>(), SeasonRewardType(1)).size(), 3u);
    EXPECT_EQ(NextRewardEventId(*t.Get<DREvent>(), 2), 1);
    EXPECT_FLOAT_EQ(GamePassFill(*t.Get<DRGamePass>(), 40), 1.0f);
}

TEST(GameTablesSample, ABrokenCopyFailsNamingTheRule) {
    struct Case {
        const char* file;
        std::function<std::string(std::string)> edit;
        // A fragment of the expected error, searched for in the joined errors, so it needs only
        // enough text to identify the rule and the row.
        const char* message;
    };
    // DropRow matches the id with its tabs, so dropping 3 cannot hit 13 or 30, and the line then
    // starts with '#'. The Replace patterns span several neighbouring cells to single out one row.
    // In the free-row case Id 5 gets CostType 2 and cost 0, so the cost half of the rule holds and
    // only its SubType 2 breaks it.
    const Case cases[] = {
        {"Draw.txt", [](std::string s) { return DropRow(std::move(s), 10); }, "'Draw' must have exactly 10 rows"},
        {"7Days.txt", [](std::string s) { return DropRow(std::move(s), 3); }, "'7Days' must have exactly 7 rows"},
        {"Event.txt", [](std::string s) { return DropRow(std::move(s), 2); }, "'Event' lacks row 2"},
        {"Refining.txt", [](std::string s) { return DropRow(std::move(s), 45); }, "slot 4 with 5 locked has 0"},
        {"BoxRate.txt", [](std::string s) { return DropRow(std::move(s), 3); }, "'BoxRate' must have exactly 3 rows"},
        {"BoxQuality.txt", [](std::string s) { return DropRow(std::move(s), 52); }, "level 5 must have the five stages"},
        {"Shop.txt", [](std::string s) { return DropRow(std::move(s), 13); }, "'Shop' lacks row 13"},
        {"Shop.txt", [](std::string s) { return Replace(std::move(s), "\t28\t4\t1\t", "\t28\t3\t4\t"); },
         "Id 28: the first-recharge product must be Type 4, SubType 1"},
        {"Shop.txt", [](std::string s) { return Replace(std::move(s), "pack3discount", "pack4"); }, "ID_GP 'pack3discount'"},
        {"Shop.txt", [](std::string s) { return Replace(std::move(s), "\t2,680\t", "\t2;680\t"); }, "Value '2;680'"},
        {"Shop.txt", [](std::string s) { return Replace(std::move(s), "\t1,5000\t3\t50\t", "\t1,5000\t5\t50\t"); },
         "Id 5: CostType 5 is no payment kind"},
        {"Shop.txt", [](std::string s) { return Replace(std::move(s), "\t1,5000\t3\t50\t", "\t1,5000\t2\t0\t"); },
         "Id 5: a free row costs 0 and is a jade or box row; it costs 0 and is SubType 2"},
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
        // A file name the loader never asks for would leave the set unedited, and the case would
        // fail here.
        EXPECT_FALSE(set.Ok()) << c.message;
        // Looks among all errors instead of expecting exactly one, so an edit may break further
        // rules without failing the case.
        EXPECT_NE(Joined(set.errors).find(c.message), std::string::npos) << c.message << "\n" << Joined(set.errors);
    }
}

TEST(GameTablesSample, TuningParametersLoadFromTheSampleRows) {
    const TableSetLoad set = LoadTableSet(kBinaryDir, DataTableForm::Binary);
    ASSERT_TRUE(set.Ok()) << Joined(set.errors);
    using OrvelGame::ParamUtility;
    // LoadData returns the number of rows it could not find or read, so 0 means that each one it
    // needs was present and well formed. It fills static fields, which keep these values after the
    // test ends.
    EXPECT_EQ(ParamUtility::LoadData(OrvelGame::ParamTables(set.tables.Get<DRParam>(), set.tables.Get<DRAD>())), 0);

    // The binary sample rows reach the fields: values as written in Param.txt and
    // AD.txt. Which row fills which field is checked with a distinct value per row
    // in param_utility_test.cpp; the sample repeats values, so it cannot.
    EXPECT_EQ(ParamUtility::DefaultResources, (std::vector<int>{1000, 10, 0, 0}));
    // Decimals such as 0.6 have no exact binary form, so single floats are compared with a small
    // tolerance.
    EXPECT_FLOAT_EQ(ParamUtility::DefaultMoveSpeed, 2.5f);
    EXPECT_FLOAT_EQ(ParamUtility::DefaultStage2ExerciseRate, 0.6f);
    EXPECT_EQ(ParamUtility::DefaultDoubleIncomeLast, 1800);
    EXPECT_EQ(ParamUtility::DefaultADGaps, (std::vector<int>{60, 120}));
    EXPECT_EQ(ParamUtility::DefaultEvolutionLevel, (std::vector<int>{1, 10, 20}));
    EXPECT_FLOAT_EQ(ParamUtility::DefaultRewardEventInterval, 300.0f);
    EXPECT_FLOAT_EQ(ParamUtility::DefaultRewardEvent3Interval, 600.0f);
    EXPECT_EQ(ParamUtility::DefaultEventAbilityRatio1, (std::vector<float>{0.8f, 1.2f}));
    EXPECT_EQ(ParamUtility::OreLimit, 500);
    EXPECT_EQ(ParamUtility::LotusCoinRewards, (std::vector<float>{100, 200, 300}));  // the first group only
    EXPECT_EQ(ParamUtility::LotusCD, 60);
    // A two-number cell becomes a vector, the first number as x and the second as y.
    EXPECT_EQ(ParamUtility::BasicInterval, Vector2(1, 3));
    EXPECT_EQ(ParamUtility::SpecialInterval, Vector2(5, 10));
    EXPECT_FLOAT_EQ(ParamUtility::CriticalDamage, 1.5f);
    EXPECT_FLOAT_EQ(ParamUtility::CritTriggerRate, 0.5f);
    EXPECT_EQ(ParamUtility::UpLvAttay, (std::vector<int>{5, 10, 15, 20, 25, 30}));
    EXPECT_EQ(ParamUtility::RecruitFriend, (std::vector<float>{0.05f, 0.1f, 0.15f, 0.2f}));
    EXPECT_EQ(ParamUtility::NameLong, 12);
    EXPECT_EQ(ParamUtility::ChangeNameCost, 100);
    // Gathers the six separate fields so that one comparison covers them in order. The values are
    // ids of 'Task' rows, which is why the broken copy with Function2 set to 500 is refused above.
    const int gates[] = {ParamUtility::taskOpen1, ParamUtility::taskOpen2, ParamUtility::taskOpen3,
                         ParamUtility::taskOpen4, ParamUtility::taskOpen5, ParamUtility::taskOpen6};
    EXPECT_EQ(std::vector<int>(std::begin(gates), std::end(gates)), (std::vector<int>{3, 5, 8, 10, 12, 15}));
    EXPECT_EQ(ParamUtility::MonthCardNum, 300);
    EXPECT_EQ(ParamUtility::sevenDaysTaskTarget, (std::vector<int>{20, 40, 60, 80, 100}));
    // Ends the test before the indexing below if the list is shorter than expected.
    ASSERT_EQ(ParamUtility::sevenDaysTaskRewards.size(), 5u);
    // Entries are optionals, and an empty one never equals a value, so this also proves that the
    // group was readable.
    EXPECT_EQ(ParamUtility::sevenDaysTaskRewards[2], (std::array<int, 2>{11, 1}));
    EXPECT_EQ(ParamUtility::sevenDaysTaskRewards[4], (std::array<int, 2>{11, 2}));
    EXPECT_EQ(ParamUtility::LotusTime, 3);
    EXPECT_EQ(ParamUtility::AdRewardValue1, 2);
    EXPECT_EQ(ParamUtility::AdRewardValue2, 30);
    EXPECT_EQ(ParamUtility::AdRewardValue3, 2);
    EXPECT_EQ(ParamUtility::AdRewardValue4, 5);
}
