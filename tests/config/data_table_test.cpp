/*
 * Checks how a table is read from bytes in its text and binary forms, and the exact error when it
 * cannot be. Each case makes a new table, loads it once and then looks at the rows or the message.
 * A bad row fails the whole load and leaves the table empty, even if earlier rows were good. The
 * last tests cover empty files, choosing the form from the asset name and a row type written by
 * hand.
 */
#include "config/data_table_loader.h"

#include "config/data_rows.h"
#include "config/row_io.h"
#include "config/table_registry.h"

#include <gtest/gtest.h>

namespace OrvelKit {
namespace {

// Only a view: the text must outlive it, which the string literals used here do.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Gives the ids in stored order, so comparing with 1, 2, 3 checks the order of the rows as well as
// their presence.
std::vector<int> Ids(const DataTableRows<DRScene>& table) {
    std::vector<int> ids;
    for (const auto& row : table.Rows()) ids.push_back(row->Id());
    return ids;
}

TEST(TextTables, HeadersBlankLinesAndLineEnds) {
    struct Case {
        const char* name;
        std::string_view file;
    };
    // The same three scenes with different line ends. Lines beginning with # and blank lines are
    // skipped wherever they stand, and the last row counts even without a line end. Data lines
    // start with a tab, so cell 0 is empty and the Id is cell 1.
    const Case cases[] = {
        {"LF, unterminated last line", "#\tScenes\n#\tId\n\t1\tA\t0\n\n\t2\tB\t0\n# end\n\t3\tC\t1"},
        {"CRLF", "#\tScenes\r\n\t1\tA\t0\r\n\r\n\t2\tB\t0\r\n\t3\tC\t1\r\n"},
        {"CR", "\t1\tA\t0\r\r\t2\tB\t0\r#x\r\t3\tC\t1\r"},
        {"byte-order mark", "\xEF\xBB\xBF#\tScenes\n\t1\tA\t0\n\t2\tB\t0\n\t3\tC\t1\n"},
    };
    for (const auto& c : cases) {
        DataTableRows<DRScene> table("Scene");
        std::string error;
        ASSERT_TRUE(table.Load(AsBytes(c.file), DataTableForm::Text, nullptr, error)) << c.name << ": " << error;
        EXPECT_EQ(Ids(table), (std::vector<int>{1, 2, 3})) << c.name;
        EXPECT_EQ(table.GetDataRow(3)->AssetName(), "C") << c.name;
        EXPECT_EQ(table.GetDataRow(3)->BackgroundMusicId(), 1) << c.name;
    }
}

TEST(TextTables, BadRowsFailTheTableAndNameTheLine) {
    struct Case {
        std::string_view file;
        const char* error;
    };
    const Case cases[] = {
        {"#\n\t1\tA\t0\n\t2\tB\n",
         "Data table 'Scene' line 3: column 'BackgroundMusicId' (cell 3) is missing: the row has 3 cells."},
        {"\t1\tA\t0\n\tx\tB\t0\n", "Data table 'Scene' line 2: column 'Id' (cell 1): 'x' is not an int."},
        {"\t1\tA\t0\n\t1\tB\t0\n", "Data table 'Scene' line 2: Id 1 is repeated (first at line 1)."},
        // Without the mark's removal the first cell would be a stray cell 0: a mark elsewhere stays.
        {"\t1\tA\t0\n\xEF\xBB\xBF", "Data table 'Scene' line 2: column 'Id' (cell 1) is missing: the row has 1 cells."},
    };
    for (const auto& c : cases) {
        DataTableRows<DRScene> table("Scene");
        std::string error;
        EXPECT_FALSE(table.Load(AsBytes(c.file), DataTableForm::Text, nullptr, error));
        EXPECT_EQ(error, c.error);
        // The first row of each case is valid, yet none of it is kept.
        EXPECT_EQ(table.Count(), 0u);
        EXPECT_FALSE(table.Loaded());
    }
}

TEST(BinaryTables, LengthPrefixLargerThanTheFieldsSkipsTheRest) {
    // Row 1: length 9 for 7 bytes of fields and two spare bytes; row 2 starts after them.
    const std::vector<std::uint8_t> file = {0x09, 0x01, 0x05, 'B', 'u', 'i', 'l', 'd', 0xFF, 0xFF,
                                            0x04, 0x02, 0x02, 'U', 'I'};
    DataTableRows<DRDirectory> table("Directory");
    std::string error;
    ASSERT_TRUE(table.Load(file, DataTableForm::Binary, nullptr, error)) << error;
    ASSERT_EQ(table.Count(), 2u);
    EXPECT_EQ(table.GetDataRow(1)->TableName(), "Build");
    EXPECT_EQ(table.GetDataRow(2)->TableName(), "UI");
    EXPECT_EQ(table.GetDataRow(3), nullptr);
}

TEST(BinaryTables, BadFilesFailWithTheRowAndByte) {
    struct Case {
        std::vector<std::uint8_t> file;
        const char* error;
    };
    // In the first case row 1 fills bytes 0 to 2, so row 2 starts at byte 3 and asks for 5 bytes
    // where none are left. A length byte of 0x80 says that another follows: one alone ends too
    // early, and five in a row are more than a 32-bit number can take. In the last case the string
    // asks for 3 bytes, but the row's length of 2 is used up.
    const Case cases[] = {
        {{0x02, 0x01, 0x00, 0x05}, "Data table 'Directory' row 2 at byte 3: length 5 runs past the end of the file (0 bytes left)"},
        {{0x80}, "Data table 'Directory' row 1 at byte 0: the file ends inside the row length"},
        {{0x80, 0x80, 0x80, 0x80, 0x80}, "Data table 'Directory' row 1 at byte 0: 7 bit encoded int is invalid."},
        {{0x02, 0x01, 0x00, 0x02, 0x01, 0x00},
         "Data table 'Directory' row 2: Id 1 is repeated (first at row 1)."},
        {{0x02, 0x01, 0x03}, "Data table 'Directory' row 1 (byte 0): column 'TableName': string of 3 bytes runs past "
                             "the end of the row (0 bytes left)."},
    };
    for (const auto& c : cases) {
        DataTableRows<DRDirectory> table("Directory");
        std::string error;
        EXPECT_FALSE(table.Load(c.file, DataTableForm::Binary, nullptr, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(table.Count(), 0u);
    }
}

TEST(DataTables, EmptyFilesLoadEmptyAndATableLoadsOnce) {
    DataTableRows<DRScene> table("Scene");
    std::string error;
    // An empty file is a successful load with no rows. It still counts as the table's one load, so
    // the next call is refused even though it brings a valid row in the other form.
    ASSERT_TRUE(table.Load({}, DataTableForm::Binary, nullptr, error));
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_FALSE(table.Load(AsBytes("\t1\tA\t0"), DataTableForm::Text, nullptr, error));
    EXPECT_EQ(error, "Data table 'Scene' is already loaded.");
}

TEST(DataTables, FormComesFromTheAssetName) {
    EXPECT_EQ(DataTableFormOf("Assets/GameMain/DataTables/Build.bytes"), DataTableForm::Binary);
    EXPECT_EQ(DataTableFormOf("Assets/GameMain/DataTables/Build.txt"), DataTableForm::Text);
    // The extension is matched with its case, so capitals do not select the binary form.
    EXPECT_EQ(DataTableFormOf("Build.BYTES"), DataTableForm::Text);  // ordinal comparison
}

// Any type of the row concept loads, without the generated classes' error reasons.
struct PlainRow {
    int id = 0;
    int Id() const { return id; }
    // Passing null to Finish means no reason for a failure is handed back, so the loader can say
    // only that the row does not parse.
    bool ParseDataRow(std::string_view text, void* userData) {
        // Kept so the test can see that the pointer given to Load reaches the row unchanged.
        seen = userData;
        TextCellReader r(text);
        r.ReadInt(id);
        return r.Finish(nullptr);
    }
    bool ParseDataRow(std::span<const std::uint8_t> bytes, void*) {
        BinaryRowReader r(bytes);
        r.ReadInt(id);
        return r.Finish(nullptr);
    }
    void* seen = nullptr;
};
// Stops the build, with the cause in plain sight, if the row type no longer meets the concept.
static_assert(DataRow<PlainRow>);

TEST(DataTables, AnyRowTypeLoadsAndGetsTheUserData) {
    DataTableRows<PlainRow> table("Plain");
    int marker = 0;
    std::string error;
    ASSERT_TRUE(table.Load(AsBytes("\t4\n\t5\n"), DataTableForm::Text, &marker, error));
    EXPECT_EQ(table.GetDataRow(5)->seen, &marker);
    DataTableRows<PlainRow> bad("Plain");
    EXPECT_FALSE(bad.Load(AsBytes("\t4\n\tz\n"), DataTableForm::Text, nullptr, error));
    EXPECT_EQ(error, "Data table 'Plain' line 2: the row does not parse.");
}

}  // namespace
}  // namespace OrvelKit
