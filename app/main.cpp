// The game's executable: runs the engine loop over the start-up scene.
#include <csignal>
#include <cstdlib>

#include <CLI/CLI.hpp>

#include "platform/engine/engine.h"

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void OnSignal(int signal) {
    stopSignal = signal;
}

void InstallSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Orvel venue game"};
    int frames = 0;
    bool headless = false;
    bool unthrottled = false;
    app.add_option("--frames", frames, "Exit after this many frames (0 runs until a signal)")->check(CLI::NonNegativeNumber);
    app.add_flag("--headless", headless, "Run without a window");
    app.add_flag("--unthrottled", unthrottled, "Run frames back to back instead of at 30 per second");
    CLI11_PARSE(app, argc, argv);

    if (!headless) Engine::Log::Info("No renderer yet: running headless");
    InstallSignalHandlers();

    Engine::World world("Startup");
    world.SetFrameClock(std::make_unique<Engine::RealClock>());
    Engine::Time::SetTargetFrameRate(unthrottled ? 0 : 30);
    Engine::Log::Info("Start-up scene '{0}' built with {1} objects", world.ActiveScene().Name(),
                      world.ActiveScene().Roots().size());
    Engine::Log::Info("Engine loop started: {0}, {1}", unthrottled ? "unthrottled" : "30 fps",
                      frames > 0 ? fmt::format("{} frames", frames) : std::string("until a signal"));

    while (stopSignal == 0 && !world.StopRequested() && (frames == 0 || Engine::Time::FrameCount() < static_cast<std::uint64_t>(frames)))
        world.RunFrame();

    if (stopSignal != 0)
        Engine::Log::Info("Stopped by signal {0} after {1} frames ({2:.2f} s)", static_cast<int>(stopSignal),
                          Engine::Time::FrameCount(), Engine::Time::UnscaledNow());
    else
        Engine::Log::Info("Stopped after {0} frames ({1:.2f} s)", Engine::Time::FrameCount(), Engine::Time::UnscaledNow());
    return EXIT_SUCCESS;
}
