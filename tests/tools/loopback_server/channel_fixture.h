// A world on a manual clock with the event, network and web request
// components, the game-server channel, and a loopback server on ephemeral
// ports. Frames run until a condition holds or a deadline passes.
#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/framework/event_component.h"
#include "platform/framework/network_component.h"
#include "platform/framework/network_events.h"
#include "platform/framework/web_request_component.h"
#include "platform/framework/web_request_events.h"
#include "protocol/messages.h"
#include "protocol/network_channel_helper.h"
#include "protocol/secret_text.h"
#include "tools/loopback_server/loopback_server.h"

namespace LoopbackTest {

namespace M = Network::Messages;

// Tests act through channel, server or web, pump frames with RunUntil, then compare the labels the
// callbacks left in dispatched and heard. Members are built in declaration order and destroyed in
// reverse: shell needs world, the components need shell, and subscriptions and server go away
// while the world still exists. Keep that order when adding members.
class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        M::MessageFactory::Initialize();
        // A failed ASSERT leaves SetUp at once, so an empty world is not dereferenced, and gtest
        // then skips the test body.
        auto world = Loopback::World::Load(ORVEL_LOOPBACK_WORLD);
        ASSERT_TRUE(world);
        server = std::make_unique<Loopback::LoopbackServer>(std::move(*world));
        ASSERT_TRUE(server->Start());

        auto helper = std::make_unique<OrvelKit::NetworkChannelHelper>(
            [this](M::BaseMessage& m) {
                dispatched.push_back(Describe(m));
                // A later report overwrites an earlier one and ids it leaves out keep their value.
                // An id that was not reported has no entry, which lets a test tell "no answer"
                // from a balance of 0.
                if (m.GetId() == M::MSG_GS2U_Resources)
                    for (const M::Resource& r : static_cast<const M::GS2U_Resources&>(m).m_resources) balances[r.m_id] = r.m_balance;
            },
            4 * 1024 * 1024);
        // The fixture keeps just the address of the channel; the helper passes to the network
        // component, with a frame length cap of 4 MiB as its last argument.
        channel = &network.CreateNetworkChannel("GameServer", Framework::ServiceType::Tcp, std::move(helper));
        Listen<Framework::NetworkConnectedEventArgs>([](const auto&) { return std::string("connected"); });
        Listen<Framework::NetworkClosedEventArgs>([](const auto&) { return std::string("closed"); });
        Listen<Framework::NetworkMissHeartBeatEventArgs>(
            [](const auto& e) { return "miss" + std::to_string(e.MissCount); });
        Listen<Framework::NetworkErrorEventArgs>(
            [](const auto& e) { return "error" + std::to_string(static_cast<int>(e.ErrorCode)); });
        Listen<Framework::NetworkCustomErrorEventArgs>([](const auto& e) {
            // The error data is untyped, so a null result, shown as "?", has to be handled. The
            // word template is needed because e has a deduced type here.
            const std::string* text = e.CustomErrorData.template As<std::string>();
            return "custom:" + (text ? *text : std::string("?"));
        });
        Listen<Framework::WebRequestSuccessEventArgs>([](const auto& e) {
            // The serial id in the label tells replies apart whatever order they finish in.
            return "web" + std::to_string(e.SerialId) + ":" + e.ResponseText();
        });
        Listen<Framework::WebRequestFailureEventArgs>(
            [](const auto& e) { return "webfail" + std::to_string(e.SerialId); });
    }

    // Subscribes to event type E and stores what describe makes of it in heard. The handler
    // outlives this call, so it holds describe by copy.
    template <typename E, typename F>
    void Listen(F describe) {
        subscriptions.Add<E>(events, Framework::EventHandler::WithToken(
                                         this, [this, describe](const Framework::AnyRef&, const Framework::GameEventArgs& e) {
                                             // The cast is unchecked: it relies on E being the
                                             // type subscribed to just above.
                                             heard.push_back(describe(static_cast<const E&>(e)));
                                             // And-ing makes the flag stick: one event handled on
                                             // another thread leaves it false for the rest of the
                                             // test.
                                             mainThreadEvents &= std::this_thread::get_id() == mainThread;
                                         }));
    }

    // Heartbeats and guides carry their value, so order and content can be checked in one
    // comparison: step 3 gives "guide3". Other messages give their type name alone.
    static std::string Describe(const M::BaseMessage& m) {
        if (m.GetId() == M::MSG_GS2U_HeartBeat)
            return "beat" + std::to_string(static_cast<const M::GS2U_HeartBeat&>(m).m_serverTime);
        if (m.GetId() == M::MSG_GS2U_Guide) return "guide" + std::to_string(static_cast<const M::GS2U_Guide&>(m).m_step);
        return std::string(M::MessageTypeName(m.GetId()));
    }

    // Frames until holds() or the deadline (real time); true when it held.
    bool RunUntil(const std::function<bool()>& holds, std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        // The condition is tested before the deadline and before the first frame, so one that
        // already holds runs no frame.
        while (!holds()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            world.RunFrame();
            std::this_thread::yield();
        }
        return true;
    }

    // Matches the whole label: "miss1" is not found in "miss10".
    bool Heard(const std::string& what) const { return std::find(heard.begin(), heard.end(), what) != heard.end(); }

    // Connected on both ends: the server has taken the connection too.
    void ConnectToServer() {
        // Taken before Connect, so a second connection in one test is not satisfied by the first.
        // An old "connected" in heard would still count, which is why tests that reconnect clear
        // heard first.
        const auto accepted = server->AcceptedCount();
        channel->Connect("127.0.0.1", server->GamePort());
        ASSERT_TRUE(RunUntil([&] { return Heard("connected") && server->AcceptedCount() > accepted; }));
        ASSERT_TRUE(channel->Connected());
    }

    Engine::ScopedLogCapture log;
    Engine::World world;
    // With a step of 0 the many frames of RunUntil bring no heartbeat due. A test that needs time
    // to pass sets a step for one frame and then puts it back to 0.
    Engine::ManualClock& clock = world.UseManualClock(0.0);  // seconds per frame, unscaled: time stands still
    Engine::SceneObject& shell = world.CreateObject("Shell");
    Framework::EventComponent& events = shell.AddComponent<Framework::EventComponent>();
    Framework::NetworkComponent& network = shell.AddComponent<Framework::NetworkComponent>();
    Framework::WebRequestComponent& web = shell.AddComponent<Framework::WebRequestComponent>();
    Framework::EventSubscriptions subscriptions;
    std::unique_ptr<Loopback::LoopbackServer> server;
    Framework::NetworkChannel* channel = nullptr;
    std::vector<std::string> dispatched;  // messages handed to the game, in order
    std::map<int, std::int64_t> balances;  // the last balance of each resource the server reported
    std::vector<std::string> heard;       // events as handled
    std::thread::id mainThread = std::this_thread::get_id();
    bool mainThreadEvents = true;
};

}  // namespace LoopbackTest
