// The app's side of the login road: the login server to use (--server, else
// the loopback game server started in-process on ephemeral ports), the
// channel login through the shell's driver, the forms of the road, and, in
// runs without a player (headless, or drawing a screenshot), a player's hand
// on them: accept the consent, and once the channel has logged the account in,
// tick the agreement and press login (again whenever the buttons come back).
#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "cloud/channel_sdk_driver.h"
#include "game/game_events.h"
#include "platform/framework/event_component.h"
#include "tools/loopback_server/loopback_server.h"

class LoginRoad {
public:
    // server: "HOST:PORT" of the notice board and server list, or empty for the
    // loopback server. It plays the saved world in saveFolder ("world.sqlite",
    // made from worldFile on the first run and migrated with its values); with
    // newGame a new game starts from worldFile and the previous save is kept
    // as a dated backup beside it. Nothing (logged) when it cannot be used.
    static std::unique_ptr<LoginRoad> Create(const std::string& server, const std::string& worldFile, bool newGame,
                                             const std::filesystem::path& saveFolder);

    // When a (new) start-up world is built: its forms and settings are set up afresh.
    void OnWorldBuilt();
    // After every frame.
    void OnFrame();
    // Before a frame of a run without a player at the window (and of every
    // unthrottled run): with the embedded server, waits
    // until it has answered what earlier frames sent (the connect, every
    // upstream byte, the HTTP requests) and its answers are in, so a run plays
    // the same at any machine load. The wait is bounded by bound of real time
    // and logged when the bound is hit. Against another server, until the main
    // game is reached, frames are paced to one each outsideFrame of real time,
    // so a loaded machine does not run a bounded run's frames out before the
    // login is answered.
    void AwaitServerBeforeFrame(std::chrono::milliseconds bound, std::chrono::milliseconds outsideFrame);
    // "Login: ..." once the main game was reached, else why not.
    std::string Report() const;
    bool ReachedMain() const { return reachedMain_; }
    // The game's channel SDK: the driver the current shell holds.
    OrvelGame::IChannelSDK& ChannelSDK() { return channelSDK_; }
    // Whether the hand acts (off: the player in the window does it).
    void SetPlayerHand(bool on) { playerHand_ = on; }

private:
    LoginRoad() = default;

    std::unique_ptr<Loopback::LoopbackServer> loopback_;
    OrvelGame::ChannelSDKLookup channelSDK_;
    bool playerHand_ = true;
    std::string host_;
    int port_ = 0;
    bool settingsWritten_ = false;
    bool formsRegistered_ = false;
    bool reachedMain_ = false;
    std::string login_;
    // Against another server, when the next frame before the main game may start.
    std::chrono::steady_clock::time_point paced_{};

    // Against --server, the hand tries a failed login again after a wait that
    // doubles each time (real time); the first failure is logged as an error.
    void OnLoginFailed(const OrvelGame::LoginFailedEventArgs& e);
    Framework::EventSubscriptions subscriptions_;
    bool subscribed_ = false;
    double retryWait_ = 0.0;    // seconds, real time; 0 before a failure
    double nextPressAt_ = 0.0;  // Engine::RealTime::Now() seconds
    bool failureLogged_ = false;
};
