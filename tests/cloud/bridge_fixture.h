// A world on a manual clock whose shell carries what the bridges read and
// write (data nodes, events, settings, the UI-less shell), the two drivers
// over recording hosts, and the channel events they raise, written as lines.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cloud/channel_sdk_driver.h"
#include "cloud/mobile_sdk_driver.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "kit/game_instance.h"
#include "platform/engine/engine.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/event_component.h"
#include "platform/framework/setting_component.h"
#include "platform/sdk/channel_sdk.h"
#include "platform/sdk/native_host.h"

namespace CloudTest {

// Puts both SDK drivers on one shell over hosts that tests can reach through native and
// channelSdk. Events raised by the drivers go through the event component to the private handlers,
// each of which appends one line of text to heard. A test acts on a host or driver, then calls
// Heard, which runs a frame and hands over the lines. The member initialisers build the shell and
// its components in declaration order before the constructor body runs.
class BridgeFixture : public ::testing::Test {
protected:
    BridgeFixture() {
        // Added last, once the components and drivers are already on the shell.
        shell.AddComponent<OrvelKit::GameInstance>();
        world.RunFrame();  // the shell gathers its services (the missing ones are logged)
        // Drops the messages logged during set-up, so a test sees only what it causes itself.
        Engine::Log::Clear();
        using Self = BridgeFixture;
        subscriptions.Subscribe<&Self::OnLoggedOut>(events, this);
        subscriptions.Subscribe<&Self::OnSwitched>(events, this);
        subscriptions.Subscribe<&Self::OnPermissions>(events, this);
        subscriptions.Subscribe<&Self::OnNetState>(events, this);
        subscriptions.Subscribe<&Self::OnPurchased>(events, this);
        subscriptions.Subscribe<&Self::OnProtocolConfirm>(events, this);
    }

    // One frame: the events raised so far reach the lines.
    std::vector<std::string> Heard() {
        world.RunFrame();
        // Empties the list as it returns it: after one LoggedOut event with State 1, the first
        // call gives "LoggedOut(1)" and the next gives nothing.
        return std::exchange(heard, {});
    }
    std::string Node(const char* path) const {
        const auto* v = nodes.GetData<Framework::VarString>(path);
        return v ? v->Value() : "<none>";
    }

    // Declared first, so it is destroyed last and outlives the world.
    Engine::ScopedLogCapture log;
    Engine::World world;
    // Four frames make one second.
    Engine::ManualClock& clock = world.UseManualClock(0.25);  // seconds per frame, unscaled
    Engine::SceneObject& shell = world.CreateObject("Shell");
    Framework::DataNodeComponent& nodes = shell.AddComponent<Framework::DataNodeComponent>();
    Framework::EventComponent& events = shell.AddComponent<Framework::EventComponent>();
    Framework::SettingComponent& settings = shell.AddComponent<Framework::SettingComponent>();
    // The driver's unique_ptr takes ownership below; this raw pointer is only for tests to look
    // through and must not be deleted. It has to be declared before bridge, whose initialiser uses
    // it.
    Sdk::RecordingNativeHost* native = new Sdk::RecordingNativeHost;
    OrvelGame::MobileSDKDriver& bridge =
        OrvelGame::AddMobileSDKDriver(shell, std::unique_ptr<Sdk::INativeHost>(native));
    // Owned by the channel driver in the same way, and likewise declared before it.
    Sdk::RecordingChannelSdk* channelSdk = new Sdk::RecordingChannelSdk;
    OrvelGame::ChannelSDKDriver& channel =
        OrvelGame::AddChannelSDKDriver(shell, std::unique_ptr<Sdk::IChannelSdk>(channelSdk));

private:
    void OnLoggedOut(const Framework::AnyRef&, const OrvelGame::ChannelLoggedOutEventArgs& e) {
        heard.push_back("LoggedOut(" + std::to_string(e.State) + ")");
    }
    void OnSwitched(const Framework::AnyRef&, const OrvelGame::ChannelSwitchedAccountEventArgs& e) {
        heard.push_back("Switched(" + std::to_string(e.State) + "," + e.UserId + "," + e.Token + "," + e.ChannelId + ")");
    }
    void OnPermissions(const Framework::AnyRef&, const OrvelGame::CheckedAndRequestedPermissionsEventArgs& e) {
        heard.push_back("Permissions(" + std::to_string(e.State) + ")");
    }
    void OnNetState(const Framework::AnyRef&, const OrvelKit::NetStateChangedEventArgs& e) {
        heard.push_back("NetState(" + std::to_string(e.State) + ")");
    }
    void OnPurchased(const Framework::AnyRef&, const OrvelGame::ChannelPurchasedEventArgs& e) {
        heard.push_back("Purchased(" + std::to_string(e.State) + "," + e.OrderId + "," + e.ProductId + ")");
    }
    void OnProtocolConfirm(const Framework::AnyRef&, const OrvelGame::OnProtocolConfirmEventArgs&) {
        heard.push_back("ProtocolConfirm");
    }

    std::vector<std::string> heard;
    // Declared last, so it is destroyed first, while heard and the event component still exist.
    Framework::EventSubscriptions subscriptions;
};

}  // namespace CloudTest
