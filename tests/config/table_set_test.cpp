/*
 * Loads whole table sets and checks which tables come out, under which names, and which errors are
 * reported. Most tests fill a Folder with tab-separated text and pass its Reader() to
 * LoadTableSet, which reads the Directory table and then the tables it lists. The last test uses
 * the overload that takes a path and reads the sample folders from disk.
 */
#include "config/table_set.h"

#include "config/data_rows.h"

#include <gtest/gtest.h>

#include <map>

namespace OrvelKit {
namespace {

// A tables folder in memory: file name to text.
struct Folder {
    std::map<std::string, std::string> files;
    // The returned callback captures this, so the Folder must outlive it. A missing name gives
    // nullopt, which differs from an empty file: that would give an empty vector.
    ReadTableFile Reader() const {
        return [this](const std::string& name) -> std::optional<std::vector<std::uint8_t>> {
            auto it = files.find(name);
            if (it == files.end()) return std::nullopt;
            return std::vector<std::uint8_t>(it->second.begin(), it->second.end());
        };
    }
};

TEST(TableSets, DirectoryAndListedTablesLoadInListOrder) {
    // Each row starts with a tab, so cell 0 is empty, cell 1 is the Id and the data begins at cell
    // 2. Scene row 4 therefore has asset name "Main" and music id 1, which exists in Music.
    Folder folder{{{"Directory.txt", "#\tTables\n\t1\tMusic\n\t2\tScene\n\t3\tScene_Test\n"},
                   {"Music.txt", "\t1\tMain\n"},
                   {"Scene.txt", "\t4\tMain\t1\n"},
                   {"Scene_Test.txt", "\t9\tTest\t0\n"}}};
    TableSetLoad set = LoadTableSet(folder.Reader(), DataTableForm::Text);
    ASSERT_TRUE(set.Ok()) << set.errors.front();
    std::vector<std::string> names;
    for (const auto& table : set.tables.Tables()) names.push_back(table->Name());
    // A variant's table is named by its variant; the set finds it by its listed name.
    EXPECT_EQ(names, (std::vector<std::string>{"Directory", "Music", "Scene", "Test"}));
    EXPECT_EQ(set.tables.Get<DRScene>()->GetDataRow(4)->BackgroundMusicId(), 1);
    EXPECT_EQ(set.tables.Get<DRScene>("Scene_Test")->GetDataRow(9)->AssetName(), "Test");
}

TEST(TableSets, AnEmptyDirectoryIsAValidSet) {
    Folder folder{{{"Directory.txt", "#\tno tables\n"}}};
    TableSetLoad set = LoadTableSet(folder.Reader(), DataTableForm::Text);
    EXPECT_TRUE(set.Ok());
    // The one table is the Directory itself, which belongs to the set it describes.
    EXPECT_EQ(set.tables.Tables().size(), 1u);
}

TEST(TableSets, EveryProblemIsReportedInOneRun) {
    // One problem per listed Id: a repeated row Id in Scene, an unknown class, a second listing, a
    // path, a missing file, a row that is too short and the Directory listing itself.
    Folder folder{{{"Directory.txt",
                    "\t1\tScene\n\t2\tNowhere\n\t3\tScene\n\t4\t../Secrets\n\t5\tMusic\n\t6\tSound\n\t7\tDirectory\n"},
                   {"Scene.txt", "\t1\tA\t0\n\t1\tB\t0\n"},
                   {"Sound.txt", "\t1\tA\n"}}};
    TableSetLoad set = LoadTableSet(folder.Reader(), DataTableForm::Text);
    // Comparing the whole vector pins the order too: errors follow the Directory rows, and one
    // failure does not stop the later tables. Scene's repeated Id appears once, so its second
    // listing is not loaded again. Sound's row splits into "", "1" and "A", which leaves cell 3
    // missing.
    EXPECT_EQ(set.errors, (std::vector<std::string>{
                              "Data table 'Scene' line 2: Id 1 is repeated (first at line 1).",
                              "Data table 'Nowhere' listed in 'Directory' (Id 2): Can not get data row type with class "
                              "name 'OrvelKit.DRNowhere'.",
                              "Data table 'Scene' is listed twice in 'Directory' (Ids 1 and 3).",
                              "Data table '../Secrets' listed in 'Directory' (Id 4): Data table name '../Secrets' is "
                              "invalid: it must not hold a path.",
                              "Data table 'Music': file 'Music.txt' is missing.",
                              "Data table 'Sound' line 1: column 'Priority' (cell 3) is missing: the row has 3 cells.",
                              "Data table 'Directory' lists itself (Id 7).",
                          }));
}

TEST(TableSets, MissingDirectoryFails) {
    Folder folder;
    // The binary form decides the extension in the message. With no list to follow, this is the
    // only error.
    TableSetLoad set = LoadTableSet(folder.Reader(), DataTableForm::Binary);
    EXPECT_EQ(set.errors, (std::vector<std::string>{"Data table 'Directory': file 'Directory.bytes' is missing."}));
}

TEST(TableSets, CrossTableRulesRunOnceTheTablesLoad) {
    // Scene comes before Music in the list, so its music ids can be checked only after both have
    // loaded. Id 5 names music 2, which Music lacks; the 0 of Id 1 is accepted although Music has
    // no row 0.
    Folder folder{{{"Directory.txt", "\t1\tScene\n\t2\tMusic\n"},
                   {"Music.txt", "\t1\tMain\n"},
                   {"Scene.txt", "\t1\tSplash\t0\n\t4\tMain\t1\n\t5\tBattle\t2\n"}}};
    TableSetLoad set = LoadTableSet(folder.Reader(), DataTableForm::Text);
    EXPECT_EQ(set.errors,
              (std::vector<std::string>{"Data table 'Scene' Id 5: BackgroundMusicId 2 is not a row of 'Music'."}));
}

TEST(TableSets, SampleFolderLoadsInBothForms) {
    for (auto [folder, form] : {std::pair{std::filesystem::path(ORVEL_SOURCE_DIR) / "data/DataTables", DataTableForm::Text},
                                std::pair{std::filesystem::path(ORVEL_BINARY_DIR) / "data/DataTables", DataTableForm::Binary}}) {
        TableSetLoad set = LoadTableSet(folder, form);
        ASSERT_TRUE(set.Ok()) << set.errors.front();
        // The Directory has a row for each other table but none for itself, hence the minus one.
        EXPECT_EQ(set.tables.Get<DRDirectory>()->Count(), set.tables.Tables().size() - 1);
    }
}

}  // namespace
}  // namespace OrvelKit
