// The venue in the game against the in-process loopback server, on the
// developed world (every sample room unlocked): one frame with N visitors
// (event dispatch, every room's per-frame hook, every visitor's walk,
// routines and bubbles), and the login from the press to the main game.
//
// VenueFrame/N reports ns per frame (the time column), ns per visitor, and
// per frame the events dispatched, the path requests answered and the heap
// allocations (of every thread, and of the frame's thread alone), in the
// steady state after a minute of game time: the crowd is kept at N, as many
// arriving as the venue sends off, and `visitors` is its mean over the
// measured frames. Its iterations are fixed: one run builds the whole game.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/protocol/allocation_counter.h"
#include "game/game_procedures.h"
#include "kit/game_instance.h"
#include "platform/engine/grid_path_finder.h"
#include "platform/engine/log.h"
#include "platform/framework/event_component.h"
#include "platform/framework/procedure_component.h"
#include "tools/venue_rig/venue_rig.h"
#include "venue/building_map.h"

namespace {

using VenueRig::GameRig;

constexpr int kWarmUpFrames = 1800;  // 60 s of game time at 1/30 s a frame
constexpr int kMeasuredFrames = 300;

void VenueFrame(benchmark::State& state) {
    Engine::Log::SetStderrEnabled(false);
    const int target = static_cast<int>(state.range(0));
    auto world = VenueRig::DevelopedWorld();
    if (!world) return state.SkipWithError("no developed world");
    GameRig rig(std::move(*world));
    if (!rig.WalkToMain()) return state.SkipWithError("the main game was not reached");
    Engine::SceneObject* walkable = GameRig::Map()->Owner().Find("Walkable");
    Engine::PathFinder* finder = walkable ? walkable->GetComponent<Engine::PathFinder>() : nullptr;
    Framework::EventComponent* events = OrvelKit::GameInstance::Event();
    if (finder == nullptr || events == nullptr) return state.SkipWithError("no path finder or event component");

    // Arrivals up to the target, a share a frame, so the visitors spread over
    // the rooms' lines and walks (the first minute fills the venue).
    const auto arrive = [target](int present) {
        if (present < target) GameRig::ShowVisitors(std::min(target - present, std::max(1, target / 300)));
    };
    for (int f = 0; f < kWarmUpFrames; ++f) {
        arrive(static_cast<int>(GameRig::Visitors().size()));
        rig.world.RunFrame();
    }
    if (static_cast<int>(GameRig::Visitors().size()) < target * 9 / 10)
        return state.SkipWithError("the venue did not fill up");

    std::size_t allocations = 0, onFrame = 0, dispatched = 0, requests = 0, frames = 0, present = 0;
    for (auto _ : state) {
        // Counting the crowd lists it, which is not the frame's work.
        state.PauseTiming();
        const int crowd = static_cast<int>(GameRig::Visitors().size());
        state.ResumeTiming();
        present += static_cast<std::size_t>(crowd);
        dispatched += events->QueuedCount();  // every queued event is dispatched in the frame
        requests += finder->PendingCount();   // every earlier request is answered in the frame
        const std::size_t before = AllocationCount();
        const std::size_t beforeOnFrame = ThreadAllocationCount();
        arrive(crowd);
        rig.world.RunFrame();
        allocations += AllocationCount() - before;
        onFrame += ThreadAllocationCount() - beforeOnFrame;
        ++frames;
    }
    const double n = static_cast<double>(frames);
    state.counters["visitors"] = static_cast<double>(present) / n;
    state.counters["ns_per_visitor"] =
        benchmark::Counter(static_cast<double>(present), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["events_per_frame"] = static_cast<double>(dispatched) / n;
    state.counters["paths_per_frame"] = static_cast<double>(requests) / n;
    // Every thread's (the loopback server's and the save worker's too), and the frame's own thread.
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["frame_thread_allocs"] = static_cast<double>(onFrame) / n;
}
BENCHMARK(VenueFrame)->Arg(100)->Arg(1000)->Arg(5000)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

// From the login press to the main game, in wall time on the fixed-step clock.
void LoginToMain(benchmark::State& state) {
    Engine::Log::SetStderrEnabled(false);
    std::size_t frames = 0;
    for (auto _ : state) {
        auto world = Loopback::World::Load(ORVEL_LOOPBACK_WORLD);
        if (!world) return state.SkipWithError("no world");
        GameRig rig(std::move(*world));
        if (!rig.WalkToLoginForm()) return state.SkipWithError("the login form was not reached");
        const auto start = std::chrono::steady_clock::now();
        const std::uint64_t first = Engine::Time::FrameCount();
        if (!rig.WalkToMain()) return state.SkipWithError("the main game was not reached");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        frames += Engine::Time::FrameCount() - first;
    }
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(LoginToMain)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
