// The game's executable.
#include <CLI/CLI.hpp>

#include "platform/engine/log.h"

int main(int argc, char** argv) {
    CLI::App app{"Orvel venue game"};
    int frames = 0;
    bool headless = false;
    app.add_option("--frames", frames, "Exit after this many frames (0 runs until a signal)");
    app.add_flag("--headless", headless, "Run without a window");
    CLI11_PARSE(app, argc, argv);
    Engine::Log::Info("Started (headless {0}, frames {1})", headless, frames);
    return 0;
}
