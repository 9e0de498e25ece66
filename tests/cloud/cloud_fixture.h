// A world on a manual clock with the shell's settings, events and tables and
// the scripted backend client installed (the uninitialised one comes back at
// the end). Replies arrive on the next frame: Settle runs it.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/game_instance.h"
#include "kit/subscriptions.h"
#include "platform/engine/engine.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/event_component.h"
#include "platform/framework/setting_component.h"
#include "platform/sdk/fake_backend_client.h"

namespace CloudTest {

class CloudFixture : public ::testing::Test {
protected:
    CloudFixture() {
        shell.AddComponent<OrvelKit::GameInstance>();
        world.RunFrame();
        Engine::Log::Clear();
        Sdk::IBackendClient::Install(&fake);
    }
    ~CloudFixture() override { Sdk::IBackendClient::Install(nullptr); }

    void Settle() { world.RunFrames(3); }
    // The keys of the last recorded call, in the order sent.
    std::vector<std::string> LastKeys() const {
        std::vector<std::string> keys;
        if (!fake.Calls().empty())
            for (const auto& [k, v] : fake.Calls().back().params) keys.push_back(k);
        return keys;
    }

    Engine::ScopedLogCapture log;
    Engine::World world;
    Engine::ManualClock& clock = world.UseManualClock(0.25);  // seconds per frame
    Engine::SceneObject& shell = world.CreateObject("Shell");
    Framework::EventComponent& events = shell.AddComponent<Framework::EventComponent>();
    Framework::DataTableComponent& tables = shell.AddComponent<Framework::DataTableComponent>();
    Framework::SettingComponent& settings = shell.AddComponent<Framework::SettingComponent>();
    Sdk::FakeBackendClient fake;
};

}  // namespace CloudTest
