// One frame with N behaviours, each running a routine; reports ns per
// behaviour per frame and the heap allocations per frame (expected 0).
#include <atomic>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"

namespace {
// Counts the allocations of the whole process; the benchmark works with differences between two
// readings.
std::atomic<std::size_t> allocations{0};
}

// The replacements pair malloc with free; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhausted memory, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    // Forwarding to the single-object form counts an array allocation exactly once.
    return ::operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

class Ticker final : public Engine::Behaviour {
public:
    int updates = 0;
    int resumes = 0;

protected:
    void Start() override { StartRoutine(Tick()); }
    void Update() override { ++updates; }

private:
    Engine::Routine Tick() {
        // The loop has no exit, so each routine stays suspended between frames and remains in the
        // world's running count.
        for (;;) {
            ++resumes;
            co_await Engine::NextFrame{};
        }
    }
};

void FrameWithRoutines(benchmark::State& state) {
    Engine::Log::SetStderrEnabled(false);
    const auto count = static_cast<std::size_t>(state.range(0));
    std::size_t atSetup = allocations.load();
    Engine::World world;
    world.UseManualClock(1.0 / 30.0);
    for (std::size_t i = 0; i < count; ++i) world.CreateObject("Ticker").AddComponent<Ticker>();
    world.RunFrames(3);  // starts everything; the steady state begins here
    // Each Ticker needs at least one allocation. Fewer than count means the replaced operator is
    // not in use, and a later result of zero would prove nothing.
    if (allocations.load() - atSetup < count) state.SkipWithError("allocation counter not in place");

    std::size_t before = allocations.load();
    std::size_t frames = 0;
    for (auto _ : state) {
        world.RunFrame();
        ++frames;
    }
    std::size_t allocated = allocations.load() - before;
    // Routines that had ended would make the frame look cheaper than it is, so the run is marked
    // as an error.
    if (world.RunningRoutineCount() != count) state.SkipWithError("routines stopped");
    // The inverted rate gives time per item: 1000 behaviours over 200 frames in 0.02 s are 200000
    // updates, or 100 ns each.
    state.counters["ns_per_behaviour"] = benchmark::Counter(
        static_cast<double>(frames * count), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocated) / static_cast<double>(frames) : 0.0;
    if (allocated != 0) state.SkipWithError("heap allocation in the steady state");
}

}  // namespace

BENCHMARK(FrameWithRoutines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
