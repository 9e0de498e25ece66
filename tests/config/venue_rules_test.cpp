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
            if (it == files.end()) return std::nullopt;
            return std::vector<std::uint8_t>(it->second.begin(), it->second.end());
        },
        DataTableForm::Text);
}

// Replaces the first line of a file that starts with `prefix` (a whole line when
// `with` is empty: the line is removed).
void EditLine(Files& files, const std::string& file, const std::string& prefix, const std::string& with) {
    std::string& text = files.at(file);
    std::size_t at = text.find("\n" + prefix);
    ASSERT_NE(at, std::string::npos) << file << ": no line " << prefix;
    std::size_t end = text.find('\n', at + 1);
    text.replace(at + 1, end - at, with.empty() ? "" : with + "\n");
}

TEST(VenueRules, SampleSetHoldsEveryRuleInBothForms) {
    for (DataTableForm form : {DataTableForm::Text, DataTableForm::Binary}) {
        TableSetLoad load = LoadTableSet(form == DataTableForm::Text ? kTextTables : kBinaryTables, form);
        EXPECT_TRUE(load.Ok()) << (load.errors.empty() ? "" : load.errors.front());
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
        ASSERT_TRUE(a != nullptr && b != nullptr) << name;
        EXPECT_GT(a->Count(), 0u) << name;
        EXPECT_TRUE(a->SameRows(*b)) << name;
    }
}

TEST(VenueRules, BrokenCopiesFailNamingTheRule) {
    struct Case {
        const char* rule;
        std::function<void(Files&)> breakIt;
    };
    const Case cases[] = {
        {"[decorations]", [](Files& f) { EditLine(f, "Decorate.txt", "\t406\t", ""); }},
        {"[function-cards]", [](Files& f) { EditLine(f, "FunctionCard.txt", "\t53\t", ""); }},
        {"[level-steps]", [](Files& f) { EditLine(f, "CoachUpgrade.txt", "\t305\t", ""); }},
        {"[student-rate]", [](Files& f) { EditLine(f, "StudentRate.txt", "\t3\t", "\t3\t0.5,0.3,0.3"); }},
        {"[params]", [](Files& f) { EditLine(f, "Param.txt", "\t39\tLotusCD\t", "\t39\tLotusCD\tsixty"); }},
        {"[bubbles]", [](Files& f) {
             EditLine(f, "Bubble.txt", "\t9\t5\t6\t0\t", "");
             EditLine(f, "Bubble.txt", "\t10\t5\t6\t5\t", "");
         }},
        {"[coaches]", [](Files& f) { EditLine(f, "Coach.txt", "\t8\t11\t", "\t8\t10\tCoach_8\tn\td\tCoach8"); }},
        {"[resources]", [](Files& f) { EditLine(f, "Resources.txt", "\t109\t", ""); }},
        {"[build-kinds]", [](Files& f) {
             EditLine(f, "Build.txt", "\t20\t6\t1\t", "\t20\t6\t2\t40\t20\t1\t5000\t1\ti\tn\td\t5\t0\t7\t0\t1\t8\t0\tR\tF\t\t0");
         }},
        {"[protocol-ids]", [](Files& f) { EditLine(f, "Coach.txt", "\t8\t11\t", "\t128\t11\tCoach_8\tn\td\tCoach8"); }},
        {"[leisure-tracks-agree]", [](Files& f) {
             EditLine(f, "Leisure.txt", "\t8\t12\t2\t", "\t8\t12\t2\t0\t5\t4\t1\t4000\t0\t0\t26\t2");
         }},
        {"[entity-refs]", [](Files& f) { EditLine(f, "SceneConfig.txt", "\t4\t", "\t4\t999\tDecoration/Hills"); }},
        {"[venue-tables]", [](Files& f) { EditLine(f, "Directory.txt", "\t126\tParam", ""); }},
    };
    const Files sample = ReadSampleText();
    ASSERT_TRUE(LoadFiles(sample).Ok());
    for (const Case& c : cases) {
        Files broken = sample;
        c.breakIt(broken);
        TableSetLoad load = LoadFiles(broken);
        bool named = false;
        for (const std::string& e : load.errors) named = named || e.find(c.rule) != std::string::npos;
        EXPECT_TRUE(named) << c.rule << ": " << (load.errors.empty() ? "no error" : load.errors.front());
    }
}

}  // namespace
}  // namespace OrvelKit
