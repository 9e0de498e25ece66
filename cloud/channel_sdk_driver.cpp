/*
 * Carries the game's account, payment and exit requests to a channel SDK and turns its callbacks
 * into stored login data and game events. Requests reach the driver directly or through
 * ChannelSDKLookup, which finds the shell's component on each call. The driver passes them to the
 * SDK object it owns and is itself that object's listener, so results arrive later in the callback
 * methods. A login is kept in two data nodes and one setting; a logout or account switch closes
 * the server connection and raises an event.
 */
#include "cloud/channel_sdk_driver.h"

#include "cloud/channel_records.h"
#include "config/data_rows.h"
#include "config/state/setting_extension.h"
#include "game/data_node_paths.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "kit/game_instance.h"
#include "kit/ui_extension.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/framework/base_component.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/ui_component.h"

namespace OrvelGame {

namespace {

// One console line: "title: {title}, message: {message}".
void showLog(std::string_view title, std::string_view message) {
    Engine::Log::Info("title: {0}, message: {1}", title, message);
}

// Does nothing when there is no base component.
void Quit() {
    if (Framework::BaseComponent* base = OrvelKit::GameInstance::Base())
        base->Shutdown(Framework::ShutdownType::Quit);
}

}  // namespace

namespace ChannelAccount {

// The data nodes and the setting are written independently: without a data-node component the
// error is logged and the user name is still saved.
void StoreLogin(const std::string& userId, const std::string& userName, const std::string& token) {
    if (Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode()) {
        nodes->SetData<DataNodePath::AccountID::Var>(DataNodePath::AccountID::Pattern_, userId);
        nodes->SetData<DataNodePath::Token::Var>(DataNodePath::Token::Pattern_, token);
    } else {
        Engine::Log::Error("Channel login of user {0}: there is no data-node component.", userId);
    }
    if (Framework::SettingComponent* settings = OrvelKit::GameInstance::Setting())
        settings->SetString(ChannelSDKDriver::UserNamePreference, userName);
}

// Undoes StoreLogin by removing both nodes and the setting, so that nothing is left rather than
// empty values.
void ClearLogin() {
    if (Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode()) {
        nodes->RemoveNode(DataNodePath::AccountID::Pattern_);
        nodes->RemoveNode(DataNodePath::Token::Pattern_);
    }
    if (Framework::SettingComponent* settings = OrvelKit::GameInstance::Setting())
        settings->RemoveSetting(ChannelSDKDriver::UserNamePreference);
}

// Ends the session but, unlike ClearLogin, leaves the account id and token nodes alone.
// onSwitchAccountSuccess depends on that.
void EndGame(bool closeSettingsForm) {
    // The main camera's background colour is left as it is: our cameras draw no clear colour.
    if (closeSettingsForm)
        if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
            OrvelKit::UIExtension::CloseUIFormByType(*ui, ChannelSDKDriver::SettingsFormId);
    if (Framework::SettingComponent* settings = OrvelKit::GameInstance::Setting())
        settings->RemoveSetting(ChannelSDKDriver::UserNamePreference);
    GameController::Instance().TryCloseConnectServer();
}

}  // namespace ChannelAccount

// Takes ownership of the SDK object, which must not be null because it is used at once. From here
// on its callbacks come to this driver.
ChannelSDKDriver::ChannelSDKDriver(std::unique_ptr<Sdk::IChannelSdk> sdk) : sdk_(std::move(sdk)) {
    sdk_->SetListener(this);
}

// Detaches the listener while sdk_ is still alive, so that the SDK does not keep a pointer to a
// destroyed driver.
ChannelSDKDriver::~ChannelSDKDriver() { sdk_->SetListener(nullptr); }

ChannelSDKDriver& AddChannelSDKDriver(Engine::SceneObject& shell, std::unique_ptr<Sdk::IChannelSdk> sdk) {
    return shell.AddComponent<ChannelSDKDriver>(std::move(sdk));
}

// ---- requests ----

void ChannelSDKDriver::onInit() {
    showLog("onInit", "onInit 方法已被调用");
    sdk_->Init();
}

void ChannelSDKDriver::onLogin() { sdk_->Login(); }
void ChannelSDKDriver::onLogout() { sdk_->Logout(); }

// Both records are built at the moment of the call, so the payment carries the player's current
// name and level.
void ChannelSDKDriver::onPay(const OrvelKit::DRShop& row) {
    sdk_->Pay(ChannelOrderRecord(row), ChannelRoleRecord(false));
}

void ChannelSDKDriver::onCreatRole() {
    showLog("createRole", "createRole 方法已被调用");
    sdk_->CreateRole(ChannelRoleRecord(true));
}

void ChannelSDKDriver::onEnterGame() {
    showLog("enterGame", "enterGame 方法已被调用");
    // The real-name function is requested before the role enters the game; its result is not
    // awaited here.
    sdk_->CallFunction(FunctionRealName);
    sdk_->EnterGame(ChannelRoleRecord(true));
}

void ChannelSDKDriver::onUpdateRoleInfo() {
    showLog("updateRole", "updateRole 方法已被调用");
    sdk_->UpdateRole(ChannelRoleRecord(true));
}

// Takes one of two routes and never quits by itself. Without a channel dialog the game's own exit
// form opens; with one the SDK is asked, and the quit follows in onExitSuccess. If there is no UI
// component for the form, only an error is logged and the game runs on.
void ChannelSDKDriver::onExit() {
    if (!sdk_->HasExitDialog()) {
        if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
            OrvelKit::UIExtension::OpenUIForm(*ui, ExitFormId);
        else
            Engine::Log::Error("Channel exit: there is no UI component for the exit form.");
        return;
    }
    showLog("isChannelHasExitDialog", "isChannelHasExitDialog 方法已被调用 渠道有退出框");
    sdk_->Exit();
}

void ChannelSDKDriver::onExitGame() { sdk_->ExitGame(); }

// ---- callbacks ----

void ChannelSDKDriver::onInitSuccess() { showLog("onInitSuccess", "初始化成功"); }
void ChannelSDKDriver::onInitFailed(const std::string& error) { showLog("onInitFailed", "msg: " + error); }

// The log line leaves out the token. This callback stores the login but raises no event.
void ChannelSDKDriver::onLoginSuccess(const Sdk::ChannelUser& user) {
    showLog("onLoginSuccess", "userId: " + user.userId + ", userName: " + user.userName);
    ChannelAccount::StoreLogin(user.userId, user.userName, user.token);
}

// The new account is stored first and survives EndGame, which does not touch these nodes, so
// whoever handles the event already finds the new id and token. The user name is not stored, since
// EndGame removes that setting.
void ChannelSDKDriver::onSwitchAccountSuccess(const Sdk::ChannelUser& user) {
    showLog("onSwitchAccountSuccess", "userId: " + user.userId + ", userName: " + user.userName);
    if (Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode()) {
        nodes->SetData<DataNodePath::AccountID::Var>(DataNodePath::AccountID::Pattern_, user.userId);
        nodes->SetData<DataNodePath::Token::Var>(DataNodePath::Token::Pattern_, user.token);
    }
    ChannelAccount::EndGame(false);
    RaiseEvent(this, ChannelLoggedOutEventArgs::Create(0));
}

void ChannelSDKDriver::onLoginFailed(const std::string& error) { showLog("onLoginFailed", "msg: " + error); }

// Raises the same event with the same 0 as an account switch, so handlers cannot tell the two
// apart from it. The difference is that the settings form is closed as well.
void ChannelSDKDriver::onLogoutSuccess() {
    showLog("onLogoutSuccess", "成功登出");
    ChannelAccount::EndGame(true);
    RaiseEvent(this, ChannelLoggedOutEventArgs::Create(0));
}

void ChannelSDKDriver::onSucceed(const std::string& infos) { showLog("onSucceed", infos); }
void ChannelSDKDriver::onFailed(const std::string& message) { showLog("onFailed", "msg: " + message); }

// Shared end of the three payment callbacks, which differ only in the state they pass: 0 for
// success, 1 for cancel, 2 for failure.
void ChannelSDKDriver::Purchased(int state, const Sdk::ChannelPayResult& result) {
    showLog("onPay", "orderNo: " + result.orderNo + ", clientOrderId: " + result.clientOrderId +
                         ", extra: " + result.extra);
    // The callbacks do not know the product; no handler reads it.
    RaiseEvent(this, ChannelPurchasedEventArgs::Create(state, result.clientOrderId, "orderId"));
}

void ChannelSDKDriver::onPaySuccess(const Sdk::ChannelPayResult& result) { Purchased(0, result); }
void ChannelSDKDriver::onPayCancel(const Sdk::ChannelPayResult& result) { Purchased(1, result); }
void ChannelSDKDriver::onPayFailed(const Sdk::ChannelPayResult& result) { Purchased(2, result); }

// The SDK is told to leave before the framework is asked to shut down, while both are still
// running.
void ChannelSDKDriver::onExitSuccess() {
    sdk_->ExitGame();
    Quit();
}

// The consent is saved before the event is raised, so a handler that reads the setting finds it
// confirmed. Without a setting component it is not saved, but the event still goes out.
void ChannelSDKDriver::onPrivaceAgree() {
    sdk_->InitImplementation();
    if (Framework::SettingComponent* settings = OrvelKit::GameInstance::Setting())
        SettingExtension::SetIsProtocolConfirmed(*settings, true);
    RaiseEvent(this, OnProtocolConfirmEventArgs::Fill());
}

// Leaves the consent setting untouched and ends the game.
void ChannelSDKDriver::onPrivaceRefuse() { Quit(); }

// ---- the game's interface ----

namespace {
// Looks the component up on every call, so callers hold no pointer that could go stale. On null it
// logs the operation's name and the caller then does nothing.
OrvelKit::ChannelSDKComponent* Current(std::string_view operation) {
    OrvelKit::ChannelSDKComponent* sdk = OrvelKit::GameInstance::ChannelSDK();
    if (sdk == nullptr) Engine::Log::Warning("Channel '{0}' not done: the shell has no channel SDK component.", operation);
    return sdk;
}
}  // namespace

// This method and the four below share one pattern: look up, then forward if found. The text
// passed to Current should match the method, since the warning prints it.
void ChannelSDKLookup::onInit() {
    if (auto* sdk = Current("onInit")) sdk->onInit();
}
void ChannelSDKLookup::onLogin() {
    if (auto* sdk = Current("onLogin")) sdk->onLogin();
}
void ChannelSDKLookup::onCreatRole() {
    if (auto* sdk = Current("onCreatRole")) sdk->onCreatRole();
}
void ChannelSDKLookup::onEnterGame() {
    if (auto* sdk = Current("onEnterGame")) sdk->onEnterGame();
}
void ChannelSDKLookup::onUpdateRoleInfo() {
    if (auto* sdk = Current("onUpdateRoleInfo")) sdk->onUpdateRoleInfo();
}

}  // namespace OrvelGame
