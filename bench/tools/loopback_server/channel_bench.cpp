// The game-server channel against the loopback server: one server write to
// its main-thread dispatch, and a burst of 1,000 frames in one write.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/framework/event_component.h"
#include "platform/framework/network_component.h"
#include "protocol/messages.h"
#include "protocol/network_channel_helper.h"
#include "tools/loopback_server/loopback_server.h"

namespace {

namespace M = Network::Messages;

// A whole client and server in one process. Member order matters: shell, events and network are
// references to objects made through world, and server is built from emptyWorld, so each must
// follow what it uses. Destruction runs the other way, server first.
struct Rig {
    Engine::World world;
    Engine::SceneObject& shell = world.CreateObject("Shell");
    Framework::EventComponent& events = shell.AddComponent<Framework::EventComponent>();
    Framework::NetworkComponent& network = shell.AddComponent<Framework::NetworkComponent>();
    // A named empty world: GCC 12 at -O3 takes a temporary one's strings for uninitialised.
    Loopback::World emptyWorld{};
    Loopback::LoopbackServer server{emptyWorld};
    Framework::NetworkChannel* channel = nullptr;
    // Counts messages of every type that reach the handler; the benchmarks wait on it to know that
    // a frame has come through.
    std::size_t dispatched = 0;

    Rig() {
        world.UseManualClock(0.0);
        M::MessageFactory::Initialize();
        server.Start();
        // The handler captures this, so the rig must stay where it was built and must not be
        // copied or moved.
        channel = &network.CreateNetworkChannel(
            "GameServer", Framework::ServiceType::Tcp,
            std::make_unique<OrvelKit::NetworkChannelHelper>([this](M::BaseMessage&) { ++dispatched; }));
        // Read before Connect. Read afterwards, it could already include this connection, and the
        // wait below would then run to its timeout.
        const auto accepted = server.AcceptedCount();
        channel->Connect("127.0.0.1", server.GamePort());
        RunUntil([&] { return channel->Connected() && server.AcceptedCount() > accepted; });
    }

    // Runs frames without sleeping until the condition holds, and gives up after 10 seconds of
    // real time. The condition is tested first, so one that already holds returns true without
    // running a frame.
    bool RunUntil(const std::function<bool()>& holds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!holds()) {
            if (std::chrono::steady_clock::now() > end) return false;
            world.RunFrame();
        }
        return true;
    }
};

void BM_ServerWriteToDispatch(benchmark::State& state) {
    Rig rig;
    M::GS2U_Guide guide;
    guide.m_step = 7;
    // Encoded once outside the loop, so the measurement starts at the write.
    const auto frame = Loopback::LoopbackServer::Frame(guide);
    for (auto _ : state) {
        // Relative to the count so far, so the rig can be reused between passes: after 41
        // dispatches the wait is for the 42nd.
        const std::size_t target = rig.dispatched + 1;
        rig.server.SendRaw(frame);
        if (!rig.RunUntil([&] { return rig.dispatched >= target; })) state.SkipWithError("no dispatch");
    }
}
BENCHMARK(BM_ServerWriteToDispatch)->Unit(benchmark::kMicrosecond);

// The 1,000 frames are built up front with steps 0 to 999. A pass ends only when all of them have
// been dispatched, not when the first arrives.
void BM_BurstOf1000MergedFrames(benchmark::State& state) {
    Rig rig;
    std::vector<Loopback::Bytes> frames;
    for (int i = 0; i < 1000; ++i) {
        M::GS2U_Guide guide;
        guide.m_step = static_cast<std::int16_t>(i);
        frames.push_back(Loopback::LoopbackServer::Frame(guide));
    }
    for (auto _ : state) {
        const std::size_t target = rig.dispatched + frames.size();
        rig.server.SendMerged(frames);
        if (!rig.RunUntil([&] { return rig.dispatched >= target; })) state.SkipWithError("burst lost");
    }
    // The factor must match the number of frames built above, so that items per second means
    // messages per second.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1000);
}
BENCHMARK(BM_BurstOf1000MergedFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
