// The app's side of the login road: the login server to use (--server, else
// the loopback game server started in-process on ephemeral ports), the
// channel login through the shell's driver, the forms of the road, and, in
// runs without a player (headless, or drawing a screenshot), a player's hand
// on them: accept the consent, and once the channel has logged the account in,
// tick the agreement and press login (again whenever the buttons come back).
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "cloud/channel_sdk_driver.h"
#include "tools/loopback_server/loopback_server.h"

class LoginRoad {
public:
    // server: "HOST:PORT" of the notice board and server list, or empty for the
    // loopback server, which plays worldFile. Nothing (logged) when it cannot be used.
    static std::unique_ptr<LoginRoad> Create(const std::string& server, const std::string& worldFile);

    // When a (new) start-up world is built: its forms and settings are set up afresh.
    void OnWorldBuilt();
    // After every frame.
    void OnFrame();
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
};
