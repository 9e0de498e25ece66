// Feeds arbitrary text to the Android bridge as a message from the native
// layer: each must be handled or dropped, never crash.
#include <cstdint>
#include <memory>
#include <string>

#include "cloud/mobile_sdk_driver.h"
#include "kit/game_instance.h"
#include "platform/engine/engine.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/event_component.h"
#include "platform/framework/setting_component.h"
#include "platform/sdk/native_host.h"

namespace {

struct Rig {
    Rig() {
        Engine::Log::SetStderrEnabled(false);
        world.UseManualClock(0.25);
        shell.AddComponent<Framework::DataNodeComponent>();
        shell.AddComponent<Framework::EventComponent>();
        shell.AddComponent<Framework::SettingComponent>();
        shell.AddComponent<OrvelKit::GameInstance>();
        bridge = &OrvelGame::AddMobileSDKDriver(shell, std::make_unique<Sdk::RecordingNativeHost>());
        world.RunFrame();
    }
    Engine::World world;
    Engine::SceneObject& shell = world.CreateObject("Shell");
    OrvelGame::MobileSDKDriver* bridge = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Rig rig;
    Engine::Log::Clear();
    rig.bridge->OnReceiveMessageFromNative(std::string(reinterpret_cast<const char*>(data), size));
    rig.world.RunFrame();  // the raised events are handled and go back to their pool
    return 0;
}
