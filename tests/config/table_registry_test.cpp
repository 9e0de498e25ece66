/*
 * Checks how table names resolve to row classes, whether the registry of row classes agrees with
 * the visitor that maps a name to a C++ type, and whether the sample rows survive a trip through
 * the binary form. The name tests compare either the resolved parts or the exact error text. The
 * registry tests walk AllRowClasses() and call the functions each entry carries, so a newly
 * registered class is covered without touching them. The sample tests read real folders: text
 * tables from the source tree and binary tables from the build tree, so the build must have
 * written the latter first.
 */
#include "config/table_registry.h"

#include "config/data_rows.h"
#include "config/table_set.h"
#include "platform/engine/engine.h"
#include "platform/framework/data_table_component.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <set>
#include <typeindex>

namespace OrvelKit {
namespace {

TEST(TableNames, SplitIntoClassAndVariant) {
    std::string error;
    auto plain = ResolveDataTableName("Scene", error);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->rowClass->className, "DRScene");
    EXPECT_EQ(plain->variant, "");
    EXPECT_EQ(plain->tableName, "Scene");
    auto variant = ResolveDataTableName("Scene_Test", error);
    ASSERT_TRUE(variant);
    // The suffix does not select another class: both names must lead to the same registry entry.
    EXPECT_EQ(variant->rowClass, plain->rowClass);
    EXPECT_EQ(variant->listedName, "Scene_Test");
    EXPECT_EQ(variant->variant, "Test");
    // For a variant the table name is only the part after the underscore, while listedName keeps
    // the whole. The file name is built from the listed name, so "Scene_Test" gives a table called
    // "Test" read from Scene_Test.bytes.
    EXPECT_EQ(variant->tableName, "Test");
    EXPECT_EQ(DataTableFileName(variant->listedName, DataTableForm::Binary), "Scene_Test.bytes");
}

TEST(TableNames, BadNamesAreRefusedWithAMessage) {
    struct Case {
        const char* name;
        const char* error;
    };
    // Three kinds of refusal: a wrong shape (empty, two underscores, nothing after the
    // underscore), a well-formed name without a row class, and a name holding path parts. "scene"
    // shows that the lookup is case-sensitive, and "../Scene" that the path message wins over the
    // one about a missing class.
    const Case cases[] = {
        {"", "Data table name is invalid."},
        {"A_B_C", "Data table name is invalid."},
        {"Scene_", "Data table name is invalid."},
        {"scene", "Can not get data row type with class name 'OrvelKit.DRscene'."},
        {"Nowhere", "Can not get data row type with class name 'OrvelKit.DRNowhere'."},
        {"../Scene", "Data table name '../Scene' is invalid: it must not hold a path."},
        {"Scene_..", "Data table name 'Scene_..' is invalid: it must not hold a path."},
        {"Scene_a/b", "Data table name 'Scene_a/b' is invalid: it must not hold a path."},
        {"Scene_a\\b", "Data table name 'Scene_a\\b' is invalid: it must not hold a path."},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a message left by the previous name cannot satisfy the
        // comparison.
        std::string error;
        EXPECT_FALSE(ResolveDataTableName(c.name, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST(Registry, VisitorAndRegistryAgree) {
    for (const RowClassInfo& info : AllRowClasses()) {
        std::string_view visited;
        // The visitor turns a runtime name into a template argument. If it matched a name but
        // never ran the callback, visited would stay empty and the next check would fail.
        ASSERT_TRUE(VisitRowClass(info.tableName, [&]<typename T>() { visited = T::kTableName; }));
        EXPECT_EQ(visited, info.tableName);
        EXPECT_EQ(info.className, "DR" + std::string(info.tableName));
        auto table = info.createLoader(std::string(info.tableName));
        EXPECT_EQ(table->Name(), info.tableName);
    }
    EXPECT_FALSE(VisitRowClass("Nope", []<typename T>() {}));
}

TEST(Registry, GetOrCreateTableMakesOneTablePerNameOfTheRightRowClass) {
    Engine::World world;
    auto& tables = world.CreateObject("Shell").AddComponent<Framework::DataTableComponent>();
    for (const RowClassInfo& info : AllRowClasses()) {
        // std::type_index has no default constructor, so void stands in until the visitor assigns
        // the real row type.
        std::type_index rowType = typeid(void);
        ASSERT_TRUE(VisitRowClass(info.tableName, [&]<typename T>() { rowType = typeid(T); }));
        // A variant's table is named by its variant alone: one "Test" per row class.
        for (const std::string_view name : {info.tableName, std::string_view("Test")}) {
            Framework::DataTableBase& table = info.getOrCreateTable(tables, name);
            EXPECT_EQ(table.Name(), name);
            EXPECT_EQ(table.RowType(), rowType) << name;
            EXPECT_FALSE(table.Loaded());
            // Asking again must return the same object, hence the comparison of addresses rather
            // than of names.
            EXPECT_EQ(&info.getOrCreateTable(tables, name), &table) << name;
        }
    }
    // The exam table is itself named "Test", so its variant is the same table.
    const auto namedTest = std::count_if(AllRowClasses().begin(), AllRowClasses().end(),
                                         [](const RowClassInfo& info) { return info.tableName == "Test"; });
    // The total below subtracts one for this overlap, so it holds only while exactly one row class
    // is named "Test".
    EXPECT_EQ(namedTest, 1);
    // Every class asks for two names, and the class named "Test" asks for the same one twice. Ten
    // classes would give 2 * 10 - 1 = 19 tables.
    EXPECT_EQ(tables.Count(), 2 * AllRowClasses().size() - 1);
    ASSERT_NE(tables.GetDataTable<DRScene>("Test"), nullptr);
}

TEST(Registry, ColumnsOfARowClass) {
    EXPECT_EQ(FindRowClass("Sound")->columns.size(), 7u);
    EXPECT_EQ(FindRowClass("Sound")->columns[2].name, "Loop");
    EXPECT_EQ(FindRowClass("Sound")->columns[2].type, ColumnType::Bool);
}

const std::filesystem::path kTextTables = std::filesystem::path(ORVEL_SOURCE_DIR) / "data/DataTables";
const std::filesystem::path kBinaryTables = std::filesystem::path(ORVEL_BINARY_DIR) / "data/DataTables";

// Every row class of the schema has sample rows, is listed once, and reads back
// equal from its binary form, both converted here and as the build wrote it.
TEST(SampleSet, EveryClassRoundTripsThroughTheBinaryForm) {
    TableSetLoad text = LoadTableSet(kTextTables, DataTableForm::Text);
    // gtest evaluates the streamed message only on failure, so errors.front() is not reached after
    // a good load.
    ASSERT_TRUE(text.Ok()) << text.errors.front();
    TableSetLoad binary = LoadTableSet(kBinaryTables, DataTableForm::Binary);
    ASSERT_TRUE(binary.Ok()) << binary.errors.front();

    std::set<std::string_view> listed;
    for (const auto& table : text.tables.Tables()) listed.insert(table->Name());
    for (const RowClassInfo& info : AllRowClasses()) {
        ASSERT_TRUE(listed.contains(info.tableName)) << info.tableName << " has no sample table";
        const IDataTableLoader* fromText = text.tables.Find(info.tableName);
        // Two empty tables would compare equal without proving anything, so each sample needs at
        // least one row.
        EXPECT_GT(fromText->Count(), 0u) << info.tableName;
        auto converted = info.createLoader(std::string(info.tableName));
        std::string error;
        ASSERT_TRUE(converted->Load(fromText->ToBinary(), DataTableForm::Binary, nullptr, error)) << error;
        // This comparison covers ToBinary and the binary loader within this process; the next one
        // covers the file the build wrote, which may differ if it is out of date.
        EXPECT_TRUE(converted->SameRows(*fromText)) << info.tableName;
        EXPECT_TRUE(binary.tables.Find(info.tableName)->SameRows(*fromText)) << info.tableName;
    }
    // Every class was found above, so equal counts mean the set holds no further table, such as a
    // variant.
    EXPECT_EQ(text.tables.Tables().size(), AllRowClasses().size());
}

TEST(SampleSet, KitRowsReadAsTheKitExpects) {
    TableSetLoad set = LoadTableSet(kBinaryTables, DataTableForm::Binary);
    ASSERT_TRUE(set.Ok());
    const auto* forms = set.tables.Get<DRUIForm>();
    ASSERT_NE(forms, nullptr);
    EXPECT_EQ(forms->Count(), 83u);  // form ids 1..82 and 999
    EXPECT_EQ(forms->GetDataRow(1)->UIGroupName(), "Guide");
    // Rows are looked up by Id, not by position: 999 is found although the table has only 83 rows.
    EXPECT_NE(forms->GetDataRow(999), nullptr);
    EXPECT_EQ(set.tables.Get<DRScene>()->GetDataRow(3)->AssetName(), "Login");
    EXPECT_EQ(set.tables.Get<DRSound>()->Count(), 31u);
    EXPECT_EQ(set.tables.Get<DREntity>()->Count(), 46u);
    // Without an argument Get uses the class's own table name, so both calls must give the same
    // pointer.
    EXPECT_EQ(set.tables.Get<DRMusic>(), set.tables.Get<DRMusic>("Music"));
    EXPECT_EQ(set.tables.Get<DRMusic>("Sound"), nullptr);  // another row class
}

}  // namespace
}  // namespace OrvelKit
