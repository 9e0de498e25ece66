// ChannelSDKDriver: the channel SDK driver, the behaviour of the shell's
// ChannelSDKComponent (found by type as GameInstance::ChannelSDK()). It
// forwards the game's requests to the channel SDK host (Sdk::IChannelSdk) and
// turns the SDK's callbacks into data-node writes, preferences and events.
//
// Wiring: the start-up scene adds it through StartupSceneOptions::addChannelSDK
// (AddChannelSDKDriver below, with the desktop SDK in the app, a recording one
// in tests); AccountServices takes ChannelSDKLookup, which reaches whichever
// driver the current shell holds.
#pragma once
#include <memory>
#include <string>

#include "game/account_interfaces.h"
#include "kit/sdk_components.h"
#include "platform/sdk/channel_sdk.h"

namespace Engine {
class SceneObject;
}

namespace OrvelGame {

class ChannelSDKDriver final : public OrvelKit::ChannelSDKComponent, public Sdk::IChannelListener {
public:
    static constexpr int FunctionRealName = 105;   // real-name registration
    static constexpr int SettingsFormId = 6;       // U_Settings
    static constexpr int ExitFormId = 82;          // U_Exit
    static constexpr const char* UserNamePreference = "player";

    explicit ChannelSDKDriver(std::unique_ptr<Sdk::IChannelSdk> sdk);
    ~ChannelSDKDriver() override;

    Sdk::IChannelSdk& Sdk() const { return *sdk_; }

    // ---- requests ----
    void onInit() override;
    void onLogin() override;
    void onLogout() override;
    void onPay(const OrvelKit::DRShop& row) override;
    void onCreatRole() override;
    void onEnterGame() override;
    void onUpdateRoleInfo() override;
    void onExit() override;
    void onExitGame() override;

    // ---- the SDK's callbacks ----
    void onInitSuccess() override;
    void onInitFailed(const std::string& error) override;
    void onLoginSuccess(const Sdk::ChannelUser& user) override;
    void onSwitchAccountSuccess(const Sdk::ChannelUser& user) override;
    void onLoginFailed(const std::string& error) override;
    void onLogoutSuccess() override;
    void onSucceed(const std::string& infos) override;
    void onFailed(const std::string& message) override;
    void onPaySuccess(const Sdk::ChannelPayResult& result) override;
    void onPayFailed(const Sdk::ChannelPayResult& result) override;
    void onPayCancel(const Sdk::ChannelPayResult& result) override;
    void onExitSuccess() override;
    void onPrivaceAgree() override;
    void onPrivaceRefuse() override;

private:
    void Purchased(int state, const Sdk::ChannelPayResult& result);
    std::unique_ptr<Sdk::IChannelSdk> sdk_;
};

// Adds the driver over sdk to the shell.
ChannelSDKDriver& AddChannelSDKDriver(Engine::SceneObject& shell, std::unique_ptr<Sdk::IChannelSdk> sdk);

// The game's IChannelSDK over GameInstance::ChannelSDK(); logs a warning and
// does nothing while no shell holds one.
class ChannelSDKLookup final : public IChannelSDK {
public:
    void onInit() override;
    void onLogin() override;
    void onCreatRole() override;
    void onEnterGame() override;
    void onUpdateRoleInfo() override;
};

// What the channel login, switch and logout notices do, shared by the driver
// and the Android bridge.
namespace ChannelAccount {
// "player.accountID" and "player.token" set; the user name stored under the
// preference "player".
void StoreLogin(const std::string& userId, const std::string& userName, const std::string& token);
// The two nodes and the preference removed.
void ClearLogin();
// Ends the current game: closes the settings form when asked, removes the
// preference "player" and closes the game-server connection.
void EndGame(bool closeSettingsForm);
}  // namespace ChannelAccount

}  // namespace OrvelGame
