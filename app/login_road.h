// The app's side of the login road: the login server to use (--server, else
// the loopback game server started in-process on ephemeral ports), the
// desktop channel login, the forms of the road, and, in headless runs, a
// player's hand on them (accept the consent, tick the agreement, press login).
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "cloud/desktop_account.h"
#include "tools/loopback_server/loopback_server.h"

class LoginRoad {
public:
    // server: "HOST:PORT" of the notice board and server list, or empty for the
    // loopback server. Nothing (logged) when it cannot be used.
    static std::unique_ptr<LoginRoad> Create(const std::string& server);

    // When a (new) start-up world is built: its forms and settings are set up afresh.
    void OnWorldBuilt();
    // After every frame.
    void OnFrame();
    // "Login: ..." once the main game was reached, else why not.
    std::string Report() const;
    bool ReachedMain() const { return reachedMain_; }
    OrvelCloud::DesktopChannelSDK& ChannelSDK() { return channelSDK_; }

private:
    LoginRoad() = default;

    std::unique_ptr<Loopback::LoopbackServer> loopback_;
    OrvelCloud::DesktopChannelSDK channelSDK_;
    std::string host_;
    int port_ = 0;
    bool settingsWritten_ = false;
    bool formsRegistered_ = false;
    int pressedLoginForm_ = 0;  // serial id of the login form last pressed
    int framesSincePress_ = 0;
    bool reachedMain_ = false;
    std::string login_;
};
