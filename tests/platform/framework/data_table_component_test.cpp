/*
 * Loads made-up item tables from text and binary assets through DataTableComponent and checks
 * rows, look-ups and events. A table is created first and is known by its row class together with
 * its name. Its ReadData queues a request with the component, which loads it in an update, has
 * ParseDataRow read the rows and raises an event that the recorder hears a frame later. A failed
 * load leaves the table empty, and a loaded table refuses a second load.
 */
#include "platform/framework/data_table_component.h"

#include <gtest/gtest.h>

#include "platform/framework/framework_exception.h"
#include "tests/platform/framework/asset_folder.h"
#include "tests/platform/framework/framework_fixture.h"
#include "tests/platform/framework/load_recorder.h"

namespace {

using Framework::DataTableComponent;
using Framework::EventComponent;
using Framework::LoadKind::DataTable;

// A row of a made-up table: Id, then a name (text: TAB cells; binary: 7-bit Id, one
// byte of name length, the name).
struct ItemRow {
    // Serves as the table's name when CreateDataTable or GetDataTable is given none.
    static constexpr std::string_view kTableName = "Item";
    int id = 0;
    std::string name;

    int Id() const { return id; }
    bool ParseDataRow(std::string_view text, void*) {
        const auto first = text.find('\t');
        // If first is npos, first + 1 wraps to 0 and this search finds nothing either, so one
        // check below covers both.
        const auto second = text.find('\t', first + 1);
        if (first == std::string_view::npos || second == std::string_view::npos) return false;
        // For a row of TAB, 3, TAB, Sword, first is 0 and second is 2, so the cell is the one
        // character at 1 and the name is the rest from 3 on.
        const std::string cell(text.substr(first + 1, second - first - 1));
        // stoi throws on text that does not start as a number, so a cell such as "x" is turned
        // away here and reported as a row that does not parse.
        if (cell.empty() || cell.find_first_not_of("-0123456789") != std::string::npos) return false;
        id = std::stoi(cell);
        name = std::string(text.substr(second + 1));
        return true;
    }
    bool ParseDataRow(std::span<const std::uint8_t> bytes, void*) {
        std::size_t pos = 0;
        // Moves pos past the Id and writes it to id. For the bytes 02 05 "Lance" pos becomes 1,
        // where the name's length 5 stands.
        if (Framework::Decode7BitEncodedInt(bytes, pos, id) != Framework::SevenBitResult::Ok) return false;
        // The first test makes sure there is a length byte to read, and it also keeps the
        // subtraction in the second from wrapping below 0. With 7 bytes and pos 1, 7 - 1 - 1 = 5
        // bytes are left, just enough for a name of 5.
        if (pos >= bytes.size() || bytes.size() - pos - 1 < bytes[pos]) return false;
        name.assign(reinterpret_cast<const char*>(bytes.data()) + pos + 1, bytes[pos]);
        return true;
    }
};

// Another row class, so that one name can serve two row classes.
struct OtherRow : ItemRow {
    static constexpr std::string_view kTableName = "Item";
};

class DataTableComponentTest : public FrameworkTest::FrameworkTest {
protected:
    DataTableComponentTest() {
        // A header marked with #, an empty line, a CR before a line end and a last line without
        // one: none of these may add a row or alter a name, so three rows remain.
        assets.Write("DataTables/Item.txt", "#\tId\tName\n\t3\tSword\n\n\t1\tShield\r\n\t7\tBow");
        assets.Write("DataTables/Item.bytes", std::string("\x07\x02\x05Lance\x03\x09\x01X", 12));
        assets.Write("DataTables/Repeated.txt", "\t1\tA\n\t2\tB\n\t1\tC\n");
        assets.Write("DataTables/BadRow.txt", "\t1\tA\n#\n\tx\tB\n");
        tables.SetAssetStore(std::make_shared<Framework::AssetStore>(std::vector{assets.Path()}));
    }

    ::FrameworkTest::AssetFolder assets;
    EventComponent& events = shell.AddComponent<EventComponent>();
    DataTableComponent& tables = shell.AddComponent<DataTableComponent>();
    ::FrameworkTest::LoadRecorder<DataTable> recorder{events};
};

TEST_F(DataTableComponentTest, LoadsInTheNextUpdateAndReportsAtTheStartOfTheFrameAfter) {
    auto& items = tables.CreateDataTable<ItemRow>();
    EXPECT_EQ(items.Name(), "Item");
    int asker = 0;
    items.ReadData("Assets/GameMain/DataTables/Item.txt", 100, &asker);
    EXPECT_EQ(tables.PendingLoadCount(), 1u);
    EXPECT_FALSE(items.Loaded());

    world.RunFrame();  // the component loads; the event waits in the queue
    EXPECT_TRUE(items.Loaded());
    // The rows are in place a frame before the event is heard, so a listener can read the table at
    // once.
    EXPECT_TRUE(recorder.heard.empty());
    world.RunFrame();
    ASSERT_EQ(recorder.heard.size(), 1u);
    EXPECT_TRUE(recorder.heard[0].success);
    EXPECT_EQ(recorder.heard[0].assetName, "Assets/GameMain/DataTables/Item.txt");
    EXPECT_EQ(recorder.heard[0].userData, &asker);

    // Look-ups.
    const auto* table = tables.GetDataTable<ItemRow>();
    ASSERT_EQ(table, &items);
    EXPECT_EQ(table->Count(), 3u);
    EXPECT_TRUE(table->HasDataRow(7));
    EXPECT_FALSE(table->HasDataRow(2));
    EXPECT_EQ(table->GetDataRow(1)->name, "Shield");
    EXPECT_EQ(table->GetDataRow(2), nullptr);
    EXPECT_EQ(table->GetDataRow([](const ItemRow& r) { return r.name.size() == 3; })->id, 7);
    EXPECT_EQ(table->GetDataRow([](const ItemRow& r) { return r.name == "Axe"; }), nullptr);
    const auto longNames = table->GetDataRows([](const ItemRow& r) { return r.name.size() > 3; });
    ASSERT_EQ(longNames.size(), 2u);
    EXPECT_EQ(longNames[0]->id, 3);  // file order
    EXPECT_EQ(longNames[1]->id, 1);
    const auto all = table->GetAllDataRows();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2]->name, "Bow");
    EXPECT_EQ(table->MaxIdDataRow()->id, 7);
}

TEST_F(DataTableComponentTest, BinaryFormAndVariantTables) {
    auto& main = tables.CreateDataTable<ItemRow>();
    auto& variant = tables.CreateDataTable<ItemRow>("Item_Test");
    auto& other = tables.CreateDataTable<OtherRow>();  // same name, other row class
    // The .bytes asset goes to the span overload of ParseDataRow, the .txt assets below to the
    // string_view one.
    main.ReadData("Assets/GameMain/DataTables/Item.bytes");
    variant.ReadData("Assets/GameMain/DataTables/Item.txt");
    other.ReadData("Assets/GameMain/DataTables/Item.txt");
    world.RunFrames(2);
    ASSERT_EQ(recorder.heard.size(), 3u);
    for (const auto& h : recorder.heard) EXPECT_TRUE(h.success) << h.errorMessage;
    EXPECT_EQ(main.Count(), 2u);
    EXPECT_EQ(main.GetDataRow(2)->name, "Lance");
    EXPECT_EQ(main.GetDataRow(9)->name, "X");
    EXPECT_EQ(tables.GetDataTable<ItemRow>("Item_Test")->Count(), 3u);
    EXPECT_EQ(tables.GetDataTable<OtherRow>(), &other);
    EXPECT_EQ(tables.Count(), 3u);
    EXPECT_EQ(tables.GetDataTable<ItemRow>("Nope"), nullptr);
    EXPECT_EQ(main.MaxIdDataRow()->id, 9);
}

TEST_F(DataTableComponentTest, FailuresNameTheTableAndTheRowAndKeepNoRows) {
    struct Case {
        const char* name;
        const char* asset;
        const char* message;
    };
    const Case cases[] = {
        {"Repeated", "Assets/GameMain/DataTables/Repeated.txt",
         "Data table 'Repeated' line 3: Id 1 is repeated (first at line 1)."},
        {"BadRow", "Assets/GameMain/DataTables/BadRow.txt", "Data table 'BadRow' line 3: the row does not parse."},
        {"Missing", "Assets/GameMain/DataTables/Missing.txt",
         "Data table 'Missing': Asset 'Assets/GameMain/DataTables/Missing.txt' does not exist."},
        {"Escape", "Assets/GameMain/../Item.txt",
         "Data table 'Escape': Asset path 'Assets/GameMain/../Item.txt' is invalid: it has a '.' or '..' segment."},
    };
    // The requests have equal priority, so they are answered in the order of cases, and the loop
    // below can match them by index.
    for (const Case& c : cases) tables.CreateDataTable<ItemRow>(c.name).ReadData(c.asset, 0, this);
    world.RunFrames(2);
    ASSERT_EQ(recorder.heard.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_FALSE(recorder.heard[i].success) << cases[i].name;
        EXPECT_EQ(recorder.heard[i].assetName, cases[i].asset);
        EXPECT_EQ(recorder.heard[i].errorMessage, cases[i].message);
        EXPECT_EQ(recorder.heard[i].userData, this);
        const auto* table = tables.GetDataTable<ItemRow>(cases[i].name);
        // In Repeated and BadRow the rows before the bad line did parse, yet none of them may
        // remain.
        EXPECT_EQ(table->Count(), 0u);
        EXPECT_FALSE(table->Loaded());
        EXPECT_EQ(table->MaxIdDataRow(), nullptr);
    }
}

TEST_F(DataTableComponentTest, ASecondLoadOrCreationIsRefused) {
    auto& items = tables.CreateDataTable<ItemRow>();
    EXPECT_THROW(tables.CreateDataTable<ItemRow>(), Framework::FrameworkException);
    EXPECT_THROW(tables.CreateDataTable<ItemRow>(""), Framework::FrameworkException);
    items.ReadData("Assets/GameMain/DataTables/Item.txt", 0);
    // Accepted at this point, since nothing has loaded yet; it fails when its turn comes, through
    // the event and not by throwing.
    items.ReadData("Assets/GameMain/DataTables/Item.bytes", 0);
    world.RunFrames(2);
    ASSERT_EQ(recorder.heard.size(), 2u);
    EXPECT_TRUE(recorder.heard[0].success);
    EXPECT_FALSE(recorder.heard[1].success);
    EXPECT_EQ(recorder.heard[1].errorMessage, "Data table 'Item' is already loaded.");
    EXPECT_EQ(items.Count(), 3u) << "the loaded rows stay";

    // Built directly and not by a component, so it has nowhere to queue a load.
    Framework::DataTable<ItemRow> loose("Loose");
    EXPECT_THROW(loose.ReadData("Assets/GameMain/DataTables/Item.txt"), Framework::FrameworkException);
}

TEST_F(DataTableComponentTest, HigherPriorityLoadsFirstAndADestroyedTableFails) {
    tables.CreateDataTable<ItemRow>("Low").ReadData("Assets/GameMain/DataTables/Item.txt", 0);
    tables.CreateDataTable<ItemRow>("High").ReadData("Assets/GameMain/DataTables/Item.bytes", 100);
    tables.CreateDataTable<ItemRow>("Gone").ReadData("Assets/GameMain/DataTables/Item.txt", 50);
    // The queued request outlives the table and is answered with a failure in its own place,
    // between priorities 100 and 0.
    EXPECT_TRUE(tables.DestroyDataTable<ItemRow>("Gone"));
    EXPECT_FALSE(tables.DestroyDataTable<ItemRow>("Gone"));
    world.RunFrames(2);
    ASSERT_EQ(recorder.heard.size(), 3u);
    EXPECT_EQ(recorder.heard[0].assetName, "Assets/GameMain/DataTables/Item.bytes");
    EXPECT_EQ(recorder.heard[1].errorMessage, "Data table 'Gone' was destroyed before it loaded.");
    EXPECT_EQ(recorder.heard[2].assetName, "Assets/GameMain/DataTables/Item.txt");
}

}  // namespace
