// A world on a manual clock with the framework services the kit's asset,
// entity and sound helpers reach: events, resources over a temporary asset
// folder, and data tables filled from inline text.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/event_component.h"
#include "platform/framework/resource_component.h"
#include "tests/platform/framework/asset_folder.h"

namespace KitTest {

class KitFixture : public ::testing::Test {
protected:
    FrameworkTest::AssetFolder assets;  // the part below "Assets/GameMain/"
    Engine::ScopedLogCapture log;
    Engine::World world;
    Engine::ManualClock& clock = world.UseManualClock(0.25);  // seconds per frame
    Engine::SceneObject& shell = world.CreateObject("Shell");
    Framework::EventComponent& events = shell.AddComponent<Framework::EventComponent>();
    Framework::ResourceComponent& resource =
        shell.AddComponent<Framework::ResourceComponent>(std::vector<std::filesystem::path>{assets.Path()});
    Framework::DataTableComponent& tables = shell.AddComponent<Framework::DataTableComponent>();

    // Creates T's table from text rows ("\t1\tMain\n"; the first cell is skipped).
    template <typename T>
    void LoadTable(std::string_view text) {
        auto& table = tables.CreateDataTable<T>();
        std::string error;
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        ASSERT_TRUE(table.Load(bytes, Framework::DataTableForm::Text, nullptr, error)) << error;
    }
};

}  // namespace KitTest
