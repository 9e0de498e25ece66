// The whole game headless on a manual clock (1/30 s a frame by default): the account
// layer and the venue installed as the app installs them, the start-up scene,
// and the loopback game server in-process on real loopback sockets. A
// player's hand walks the login road to the main game. The visitors' class
// and figures are installed here when the venue's installer has none yet.
// One rig at a time; main thread only.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "game/scene_services.h"
#include "platform/engine/engine.h"
#include "tools/loopback_server/loopback_server.h"

namespace OrvelGame {
class BuildingMap;
class Monster;
class VenueInstallation;
}  // namespace OrvelGame

namespace VenueRig {

// The sample world with every building of the sample "Build" table unlocked
// at level 3 (seats and time 2), three reception and fitting-room lines at
// level 3, and coins, jade and fame to spare. Nothing when the world or the
// tables cannot be read (logged).
std::optional<Loopback::World> DevelopedWorld();

class GameRig {
public:
    static constexpr double kFrame = 1.0 / 30.0;  // s of game time per frame

    // Starts the server on world and builds the start-up scene, on a manual
    // clock of frameSeconds (s of game time) a frame; Ok() tells whether both worked.
    explicit GameRig(Loopback::World world, double frameSeconds = kFrame);
    ~GameRig();
    GameRig(const GameRig&) = delete;
    GameRig& operator=(const GameRig&) = delete;

    bool Ok() const { return ok_; }
    Loopback::LoopbackServer& Server() { return *server_; }

    // Frames until holds(), within a wall-clock deadline (the server answers
    // on its own threads); whether it held.
    bool RunUntil(const std::function<bool()>& holds, std::chrono::milliseconds deadline = std::chrono::seconds(20));
    // Consent, agreement and the login press (again whenever the login form
    // shows its buttons), until the main game runs and the map is shown and ready.
    bool WalkToMain(std::chrono::milliseconds deadline = std::chrono::seconds(20));
    // Consent accepted, until the login form shows its buttons.
    bool WalkToLoginForm(std::chrono::milliseconds deadline = std::chrono::seconds(20));
    // Whether the login procedure shows its form with the buttons and the
    // channel has logged the account in (the press can be made).
    static bool LoginPressable();

    static OrvelGame::BuildingMap* Map();
    // The visitors shown.
    static std::vector<OrvelGame::Monster*> Visitors();
    // Shows n visitors of birth mode 1 through the game controller.
    static void ShowVisitors(int n);

    Engine::World world;

private:
    void InstallVisitors();

    std::unique_ptr<Loopback::LoopbackServer> server_;
    std::unique_ptr<struct Installed> installed_;
    OrvelGame::SceneEntityKinds kinds_;
    bool ownKinds_ = false;
    bool ok_ = false;
};

}  // namespace VenueRig
