// A world on a manual clock whose shell carries the services the game state
// reads through GameInstance: data nodes, events, tables, the timers and the
// settings (in memory) and the network component (with no game-server channel).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "config/param_utility.h"
#include "game/game_controller.h"
#include "kit/game_instance.h"
#include "kit/timer_component.h"
#include "platform/engine/engine.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/event_component.h"
#include "platform/framework/memory_setting_helper.h"
#include "platform/framework/network_component.h"
#include "platform/framework/setting_component.h"

namespace GameTest {

class GameFixture : public ::testing::Test {
protected:
    GameFixture() {
        setting.SetHelper(std::make_unique<Framework::MemorySettingHelper>());
        shell.AddComponent<OrvelKit::GameInstance>();
        world.RunFrame();  // the shell gathers its services (the missing ones are logged)
        Engine::Log::Clear();
        controller.ClearBuildingMap();
        controller.RefreshUnlockedMonsterCount();
        OrvelGame::ParamUtility::Build_LimitTime = 120;  // minutes
    }
    ~GameFixture() override { controller.ClearBuildingMap(); }

    // Creates T's table from text rows ("\t1\tCoin\n"; the first cell is skipped).
    template <typename T>
    void LoadTable(std::string_view text) {
        auto& table = tables.CreateDataTable<T>();
        std::string error;
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        ASSERT_TRUE(table.Load(bytes, Framework::DataTableForm::Text, nullptr, error)) << error;
    }

    Engine::ScopedLogCapture log;
    Engine::World world;
    Engine::ManualClock& clock = world.UseManualClock(0.25);  // seconds per frame
    Engine::SceneObject& shell = world.CreateObject("Shell");
    Framework::DataNodeComponent& nodes = shell.AddComponent<Framework::DataNodeComponent>();
    Framework::EventComponent& events = shell.AddComponent<Framework::EventComponent>();
    Framework::DataTableComponent& tables = shell.AddComponent<Framework::DataTableComponent>();
    OrvelKit::TimerComponent& timers = shell.AddComponent<OrvelKit::TimerComponent>();
    Framework::SettingComponent& setting = shell.AddComponent<Framework::SettingComponent>();
    Framework::NetworkComponent& network = shell.AddComponent<Framework::NetworkComponent>();
    OrvelGame::GameController& controller = OrvelGame::GameController::Instance();
};

}  // namespace GameTest
