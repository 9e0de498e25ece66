// Arbitrary text as an account's stored client state: restored into a new
// record or refused with a log line, never a crash, an exception or undefined
// behaviour.
#include <cstdint>
#include <string_view>

#include "cloud/cloud_player.h"
#include "cloud/user_manager.h"
#include "kit/game_instance.h"
#include "platform/engine/engine.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/event_component.h"
#include "platform/framework/setting_component.h"

namespace {

struct Rig {
    Rig() {
        Engine::Log::SetStderrEnabled(false);
        world.UseManualClock(0.25);
        shell.AddComponent<Framework::DataNodeComponent>();
        shell.AddComponent<Framework::DataTableComponent>();
        shell.AddComponent<Framework::EventComponent>();
        shell.AddComponent<Framework::SettingComponent>();
        shell.AddComponent<OrvelKit::GameInstance>();
        world.RunFrame();
    }
    Engine::World world;
    Engine::SceneObject& shell = world.CreateObject("Shell");
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Rig rig;
    auto record = OrvelGame::CloudPlayer::CreateAndInit("acct-1");
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    OrvelGame::UserManager::RestoreClientStateText(text, "acct-1", *record);
    Engine::Log::Clear();
    return 0;
}
