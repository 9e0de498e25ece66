/*
 * Checks the rules that span the venue tables by loading the sample set whole and then loading
 * copies with one thing changed. ReadSampleText reads the text tables into a map from file name to
 * content, EditLine and SetCell alter a copy of that map, and LoadFiles runs it through
 * LoadTableSet without touching the disk. Broken copies must give an error that carries the rule's
 * bracketed tag. Copies that are merely unusual must load, with at most one warning. The edits
 * name concrete rows and cells, so changing the sample tables can require changing the cases here.
 */
#include "config/venue_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace OrvelKit {
namespace {

namespace fs = std::filesystem;

const fs::path kTextTables = fs::path(ORVEL_SOURCE_DIR) / "data" / "DataTables";
const fs::path kBinaryTables = fs::path(ORVEL_BINARY_DIR) / "data" / "DataTables";

using Files = std::map<std::string, std::string>;

// Only .txt files are taken, keyed by bare file name, because that is the name LoadTableSet asks
// its reader for.
Files ReadSampleText() {
    Files files;
    for (const auto& entry : fs::directory_iterator(kTextTables)) {
        if (entry.path().extension() != ".txt") continue;
        auto bytes = ReadWholeFile(entry.path());
        files[entry.path().filename().string()] = std::string(bytes->begin(), bytes->end());
    }
    return files;
}

TableSetLoad LoadFiles(const Files& files) {
    return LoadTableSet(
        [&](const std::string& name) -> std::optional<std::vector<std::uint8_t>> {
            auto it = files.find(name);
            // nullopt reports the file as missing, so a case could also break a set by leaving a
            // file out of the map.
            if (it == files.end()) return std::nullopt;
            return std::vector<std::uint8_t>(it->second.begin(), it->second.end());
        },
        DataTableForm::Text);
}

// Replaces the first line of a file that starts with `prefix` (a whole line when
// `with` is empty: the line is removed).
void EditLine(Files& files, const std::string& file, const std::string& prefix, const std::string& with) {
    // at() throws for an unknown file name, so a mistyped name cannot add an empty file to the
    // map.
    std::string& text = files.at(file);
    // The newline in front ties the prefix to the start of a line, so "\t3\t" cannot match in the
    // middle of a row. It also means the very first line of a file is never found.
    std::size_t at = text.find("\n" + prefix);
    ASSERT_NE(at, std::string::npos) << file << ": no line " << prefix;
    std::size_t end = text.find('\n', at + 1);
    // The replaced range runs from the line's first character through its newline, which is end -
    // at characters: with at = 10 and end = 20 it covers 11 to 20. The new text therefore brings
    // its own newline, and an empty one leaves no blank line behind.
    text.replace(at + 1, end - at, with.empty() ? "" : with + "\n");
}

// Sets cell `cell` (0 is the ignored first cell, 1 the Id) of the row with that Id.
void SetCell(Files& files, const std::string& file, int id, std::size_t cell, const std::string& value) {
    std::string& text = files.at(file);
    // The tab after the number keeps Id 1 from matching row 10 or 100.
    const std::string prefix = "\n\t" + std::to_string(id) + "\t";
    std::size_t at = text.find(prefix);
    ASSERT_NE(at, std::string::npos) << file << ": no row " << id;
    std::size_t start = at + 1;
    // Each pass moves just beyond the next tab. For cell 2 of "\t3\tabc" the first pass stops at
    // the Id and the second at "abc"; with cell 0 the loop does not run.
    for (std::size_t i = 0; i < cell; ++i) start = text.find('\t', start) + 1;
    // A tab or the line's end closes the cell. For an empty cell end equals start, and the value
    // is simply inserted.
    const std::size_t end = text.find_first_of("\t\n", start);
    text.replace(start, end - start, value);
}

TEST(VenueRules, SampleSetHoldsEveryRuleInBothForms) {
    for (DataTableForm form : {DataTableForm::Text, DataTableForm::Binary}) {
        TableSetLoad load = LoadTableSet(form == DataTableForm::Text ? kTextTables : kBinaryTables, form);
        EXPECT_TRUE(load.Ok()) << (load.errors.empty() ? "" : load.errors.front());
        // The unedited sample must be free of warnings as well as errors; the later test that
        // counts warnings relies on that.
        EXPECT_TRUE(load.warnings.empty()) << load.warnings.front();
        ASSERT_NE(load.tables.Get<DRBuild>(), nullptr);
        EXPECT_EQ(load.tables.Get<DRBuild>()->GetDataRow(3)->Type(), 3);  // the recruiting place
        EXPECT_NE(load.tables.Get<DRParam>(), nullptr);
    }
}

TEST(VenueRules, TextAndBinarySampleRowsAreEqual) {
    TableSetLoad text = LoadTableSet(kTextTables, DataTableForm::Text);
    TableSetLoad binary = LoadTableSet(kBinaryTables, DataTableForm::Binary);
    ASSERT_TRUE(text.Ok() && binary.Ok());
    for (const char* name : {"Build", "Exercise", "Counter", "FittingRoom", "Leisure", "Item", "Idle", "Show", "Test",
                             "Decorate", "ShowDecorate", "Coach", "CoachUpgrade", "Recruit", "RecruitAccelerate",
                             "StudentRate", "Role", "Demon", "Bubble", "Buff", "Treasure", "Resources",
                             "FunctionCard", "SceneConfig", "Guide", "Param"}) {
        const IDataTableLoader* a = text.tables.Find(name);
        const IDataTableLoader* b = binary.tables.Find(name);
        // Fatal, because both pointers are dereferenced next.
        ASSERT_TRUE(a != nullptr && b != nullptr) << name;
        // Guards the comparison below, which two empty tables would pass.
        EXPECT_GT(a->Count(), 0u) << name;
        EXPECT_TRUE(a->SameRows(*b)) << name;
    }
}

TEST(VenueRules, BrokenCopiesFailNamingTheRule) {
    struct Case {
        const char* rule;
        std::function<void(Files&)> breakIt;
    };
    // Each edit is meant to violate the rule named beside it, by removing a row, replacing a whole
    // line or changing one cell.
    const Case cases[] = {
        {"[decorations]", [](Files& f) { EditLine(f, "Decorate.txt", "\t406\t", ""); }},
        {"[function-cards]", [](Files& f) { EditLine(f, "FunctionCard.txt", "\t53\t", ""); }},
        {"[level-steps]", [](Files& f) { EditLine(f, "CoachUpgrade.txt", "\t305\t", ""); }},
        // A rate for role 4 while three roles are unlocked: a visitor of a locked role.
        {"[student-rate]", [](Files& f) { EditLine(f, "StudentRate.txt", "\t3\t", "\t3\t0.5,0.3,0.1,0.1"); }},
        {"[recruit-accelerate]", [](Files& f) { SetCell(f, "RecruitAccelerate.txt", 2, 5, "-1"); }},
        {"[params]", [](Files& f) { EditLine(f, "Param.txt", "\t39\tLotusCD\t", "\t39\tLotusCD\tsixty"); }},
        {"[bubbles]", [](Files& f) {
             // Both rows go in this case. The prefixes reach past the Id, so the edit fails
             // visibly if the sample cells behind it change.
             EditLine(f, "Bubble.txt", "\t9\t5\t6\t0\t", "");
             EditLine(f, "Bubble.txt", "\t10\t5\t6\t5\t", "");
         }},
        {"[coaches]", [](Files& f) { EditLine(f, "Coach.txt", "\t8\t11\t", "\t8\t10\tCoach_8\tn\td\tCoach8"); }},
        {"[resources]", [](Files& f) { EditLine(f, "Resources.txt", "\t109\t", ""); }},
        // The recruit level is read from building 3.
        {"[build-kinds]", [](Files& f) { SetCell(f, "Build.txt", 3, 2, "5"); }},
        {"[protocol-ids]", [](Files& f) { EditLine(f, "Coach.txt", "\t8\t11\t", "\t128\t11\tCoach_8\tn\td\tCoach8"); }},
        {"[leisure-tracks-agree]", [](Files& f) {
             // Replaces the whole row but repeats its first three cells, so only the cells after
             // them can differ.
             EditLine(f, "Leisure.txt", "\t8\t12\t2\t", "\t8\t12\t2\t0\t5\t4\t1\t4000\t0\t0\t26\t2");
         }},
        {"[entity-refs]", [](Files& f) { EditLine(f, "SceneConfig.txt", "\t4\t", "\t4\t999\tDecoration/Hills"); }},
        {"[venue-tables]", [](Files& f) { EditLine(f, "Directory.txt", "\t126\tParam", ""); }},
    };
    const Files sample = ReadSampleText();
    // Without a clean baseline, an error already present in the sample could pass for the one a
    // case provokes.
    ASSERT_TRUE(LoadFiles(sample).Ok());
    for (const Case& c : cases) {
        // Each case starts from a new copy, so edits do not pile up.
        Files broken = sample;
        c.breakIt(broken);
        TableSetLoad load = LoadFiles(broken);
        bool named = false;
        // Other errors may appear beside the expected one, since one edit can upset several rules;
        // a single message with the tag is enough.
        for (const std::string& e : load.errors) named = named || e.find(c.rule) != std::string::npos;
        EXPECT_TRUE(named) << c.rule << ": " << (load.errors.empty() ? "no error" : load.errors.front());
    }
}

// Data the Parts allow loads; where it is likely a mistake the set says so in a warning.
TEST(VenueRules, DataTheGameHandlesLoadsWithAtMostAWarning) {
    struct Case {
        const char* what;
        std::function<void(Files&)> edit;
        const char* warning;  // nullptr: no warning either
    };
    // The Equip cases mark the limit: 3000 passes silently, while 40000 warns because it is above
    // 32767, the largest signed 16-bit number. The rates 0.5, 0.3 and 0.1 add up to 0.9 and only
    // warn.
    const Case cases[] = {
        // Draws past 0.9 give role 1.
        {"rates adding up to 0.9", [](Files& f) { SetCell(f, "StudentRate.txt", 3, 2, "0.5,0.3,0.1"); },
         "[student-rate] StudentRate: row 3 Rates '0.5,0.3,0.1' add up to 0.9"},
        {"no rewarded-ad acceleration", [](Files& f) { EditLine(f, "RecruitAccelerate.txt", "\t3\t3\t", ""); },
         "[recruit-accelerate] RecruitAccelerate: no row of cost type 3"},
        {"an equipment id above 127", [](Files& f) { f.at("Equip.txt") += "\t3000\tEquip_1\tEquip_Name_1\t1\t1\t1,1\t0,0\n"; },
         nullptr},
        {"an equipment id beyond 16 bits", [](Files& f) { f.at("Equip.txt") += "\t40000\tEquip_1\tEquip_Name_1\t1\t1\t1,1\t0,0\n"; },
         "Data table 'Equip' Id 40000: show ids travel in 16-bit fields"},
        // Rooms are found by position; their ids and the order of positions are free.
        {"exercise rooms with swapped positions", [](Files& f) {
             // Cell 17 holds the room position. Writing both rows exchanges the two values, so no
             // position is used twice.
             SetCell(f, "Build.txt", 4, 17, "1");
             SetCell(f, "Build.txt", 5, 17, "0");
         }, nullptr},
        {"two exam places of one subtype", [](Files& f) { SetCell(f, "Build.txt", 20, 3, "2"); },
         "[build-kinds] Build: expected two exam places"},
    };
    const Files sample = ReadSampleText();
    for (const Case& c : cases) {
        Files edited = sample;
        c.edit(edited);
        TableSetLoad load = LoadFiles(edited);
        // Checked for every case, including those with a warning: a warning must not make the set
        // fail.
        EXPECT_TRUE(load.Ok()) << c.what << ": " << (load.errors.empty() ? "" : load.errors.front());
        if (c.warning == nullptr) {
            EXPECT_TRUE(load.warnings.empty()) << c.what << ": " << load.warnings.front();
            continue;
        }
        // Exactly one, so an edit that sets off a second warning is noticed; fatal because the
        // entry is read next.
        ASSERT_EQ(load.warnings.size(), 1u) << c.what;
        // A find result of 0 means the warning starts with the expected text; whatever follows is
        // left open.
        EXPECT_EQ(load.warnings[0].find(c.warning), 0u) << c.what << ": " << load.warnings[0];
    }
}

}  // namespace
}  // namespace OrvelKit
