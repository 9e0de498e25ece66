// Tables for the venue tests: a table's text (the tables' text form), a file
// of data/DataTables, and the sample set the headless venue plays on. A load
// that fails is a test failure naming the table and the reason.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "config/data_rows.h"
#include "platform/framework/data_table_component.h"

namespace VenueTest {

inline std::string ReadSourceFile(const std::string& relative) {
    std::ifstream file(std::string(ORVEL_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

template <typename T>
void LoadTableText(Framework::DataTableComponent& tables, std::string_view text, std::string_view what = "table") {
    auto& table = tables.CreateDataTable<T>();
    std::string error;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (!table.Load(bytes, Framework::DataTableForm::Text, nullptr, error)) ADD_FAILURE() << what << ": " << error;
}

// A file of the source tree, e.g. "data/DataTables/Build.txt".
template <typename T>
void LoadTableFile(Framework::DataTableComponent& tables, const std::string& relative) {
    LoadTableText<T>(tables, ReadSourceFile(relative), relative);
}

// The sample tables of data/DataTables that the venue map, its rooms and visitors read.
inline void LoadVenueSampleTables(Framework::DataTableComponent& tables) {
    auto load = [&tables](auto tag, const char* file) {
        LoadTableFile<typename decltype(tag)::type>(tables, std::string("data/DataTables/") + file);
    };
    load(std::type_identity<OrvelKit::DRUIForm>{}, "UIForm.txt");
    load(std::type_identity<OrvelKit::DRBuild>{}, "Build.txt");
    load(std::type_identity<OrvelKit::DRCounter>{}, "Counter.txt");
    load(std::type_identity<OrvelKit::DRFittingRoom>{}, "FittingRoom.txt");
    load(std::type_identity<OrvelKit::DRRole>{}, "Role.txt");
    load(std::type_identity<OrvelKit::DRStudentRate>{}, "StudentRate.txt");
    load(std::type_identity<OrvelKit::DREntity>{}, "Entity.txt");
    load(std::type_identity<OrvelKit::DRExercise>{}, "Exercise.txt");
    load(std::type_identity<OrvelKit::DRDecorate>{}, "Decorate.txt");
    load(std::type_identity<OrvelKit::DRFunctionCard>{}, "FunctionCard.txt");
    load(std::type_identity<OrvelKit::DRCoach>{}, "Coach.txt");
    load(std::type_identity<OrvelKit::DRCoachUpgrade>{}, "CoachUpgrade.txt");
    load(std::type_identity<OrvelKit::DRTest>{}, "Test.txt");
    load(std::type_identity<OrvelKit::DRLevel>{}, "Level.txt");
    load(std::type_identity<OrvelKit::DRBuff>{}, "Buff.txt");
    load(std::type_identity<OrvelKit::DRLeisure>{}, "Leisure.txt");
    load(std::type_identity<OrvelKit::DRItem>{}, "Item.txt");
    load(std::type_identity<OrvelKit::DRIdle>{}, "Idle.txt");
    load(std::type_identity<OrvelKit::DRShow>{}, "Show.txt");
    load(std::type_identity<OrvelKit::DRShowDecorate>{}, "ShowDecorate.txt");
    load(std::type_identity<OrvelKit::DRBubble>{}, "Bubble.txt");
    load(std::type_identity<OrvelKit::DRRecruit>{}, "Recruit.txt");
    load(std::type_identity<OrvelKit::DRRecruitAccelerate>{}, "RecruitAccelerate.txt");
}

}  // namespace VenueTest
