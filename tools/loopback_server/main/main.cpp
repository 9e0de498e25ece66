// The loopback game server as a program: serves the game on 127.0.0.1 until
// interrupted. With --save FILE it keeps the world in that saved world
// (made from --world when the file does not exist yet).
#include <csignal>
#include <cstdio>
#include <thread>

#include <CLI/CLI.hpp>

#include "tools/loopback_server/loopback_server.h"

namespace {
// A signal handler may portably do little more than write a flag of this type, so the actual stop
// happens in main, whose loop sees the flag within about 100 ms.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Loopback game server on 127.0.0.1"};
    std::string worldFile = ORVEL_LOOPBACK_WORLD;
    int gamePort = 10000;
    int httpPort = 7000;
    bool developer = false;
    std::string saveFile;
    app.add_option("--world", worldFile, "World state (JSON)");
    app.add_option("--save", saveFile, "Saved world (SQLite) to continue, made from --world when missing");
    app.add_option("--game-port", gamePort, "Game-server TCP port, 0 for any")->check(CLI::Range(0, 65535));
    app.add_option("--http-port", httpPort, "Notice-board and server-list HTTP port, 0 for any")
        ->check(CLI::Range(0, 65535));
    app.add_flag("--developer", developer, "Run the developer command \"addResource\" (otherwise logged only)");
    // The macro returns from main by itself when an option is wrong or --help was asked for.
    CLI11_PARSE(app, argc, argv);

    auto world = Loopback::World::Load(worldFile);
    if (!world) return 1;
    std::unique_ptr<Loopback::WorldStore> store;
    if (!saveFile.empty()) {
        store = Loopback::WorldStore::Open(saveFile, *world);
        if (!store) return 1;
        // The saved world takes over here. The one from --world was only the seed for tables that
        // Open had to create.
        world = store->Loaded();
    }
    Loopback::LoopbackServer server(std::move(*world));
    if (store && !server.KeepIn(std::move(store))) return 1;
    server.SetDeveloperCommands(developer);
    if (!server.Start(static_cast<std::uint16_t>(gamePort), static_cast<std::uint16_t>(httpPort))) return 1;
    // The ports come from the server and not from the options, since an option of 0 leaves the
    // choice to Start.
    std::printf("game 127.0.0.1:%u http %s\n", server.GamePort(), server.HttpBase().c_str());
    // Into a pipe stdout is buffered, so without the flush a program waiting for this line would
    // see nothing while the loop runs.
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));  // signal poll
    server.Stop();
    return 0;
}
