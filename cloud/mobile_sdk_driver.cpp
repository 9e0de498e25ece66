/*
 * Turns calls from the game into numbered messages for the native host, and the host's JSON
 * answers into account changes, events and advert rewards. An answer is parsed, logged with its
 * secrets masked, checked for "action" and "state", then passed by action number to one handler.
 * Login, logout and account switch work through ChannelAccount, while permission and network
 * states are only raised as events. A rewarded advert spans both directions: the request is
 * remembered in the driver until an answer settles it, so ShowRewardAdVideo has to come before
 * HandleRewardAdState.
 */
#include "cloud/mobile_sdk_driver.h"

#include <cstdint>
#include <optional>

#include "cloud/channel_records.h"
#include "cloud/channel_sdk_driver.h"
#include "cloud/cloud_services.h"
#include "config/data_rows.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "game/player.h"
#include "kit/game_instance.h"
#include "platform/engine/json_integer.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

namespace OrvelGame {

namespace {

constexpr const char* kDocument = "Native message";

// A missing key and a value that is not a text both give an empty text, so this suits only fields
// the caller can do without; the account id goes through AccountText, which reports the
// difference.
std::string Text(const nlohmann::json& json, const char* key) {
    const auto it = json.find(key);
    return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// An account id as text: a text as it is, a whole number as its decimal text;
// nothing for anything else or an empty text.
std::optional<std::string> AccountText(const nlohmann::json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end()) return std::nullopt;
    if (it->is_string()) {
        std::string text = it->get<std::string>();
        return text.empty() ? std::nullopt : std::optional(std::move(text));
    }
    // Unsigned is tested first because the library counts unsigned numbers as integers too. An id
    // of 18446744073709551615 keeps its digits here but would come out as -1 through the signed
    // branch. A number such as 12.0 is a float and matches neither test.
    if (it->is_number_unsigned()) return std::to_string(it->get<std::uint64_t>());
    if (it->is_number_integer()) return std::to_string(it->get<std::int64_t>());
    return std::nullopt;
}

// Changes the value in place and walks down through objects and arrays. A matching key has its
// whole value replaced, even an object or a list, so nothing beneath it is visited; plain values
// elsewhere end the recursion unchanged.
void Mask(nlohmann::json& value) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it.key() == "token" || it.key() == "access_token")
                it.value() = "***";
            else
                Mask(it.value());
        }
    } else if (value.is_array()) {
        for (auto& element : value) Mask(element);
    }
}

// "action" or "state" as an int: a JSON integer or a decimal text.
std::optional<int> ReadField(const nlohmann::json& message, const char* key) {
    const auto it = message.find(key);
    if (it == message.end()) return std::nullopt;
    return Engine::JsonInteger::From<int>(*it, Engine::JsonInteger::Accept::NumberOrText);
}

}  // namespace


// The receiver captures this driver by its address, so it must not outlive the driver; the
// destructor takes it away again.
MobileSDKDriver::MobileSDKDriver(std::unique_ptr<Sdk::INativeHost> host) : host_(std::move(host)) {
    host_->SetReceiver([this](const std::string& message) { OnReceiveMessageFromNative(message); });
}

// Runs while host_ still exists, since members are destroyed after the destructor body. From then
// on the host holds no callback into a dead driver.
MobileSDKDriver::~MobileSDKDriver() { host_->SetReceiver(nullptr); }

MobileSDKDriver& AddMobileSDKDriver(Engine::SceneObject& shell, std::unique_ptr<Sdk::INativeHost> host) {
    return shell.AddComponent<MobileSDKDriver>(std::move(host));
}

void MobileSDKDriver::OnComponentCreate() {
    Engine::Log::Info("[IsAndroidMobile:{0}]", IsAndroidMobile());
    Engine::Log::Info("[IsIOSMobile:{0}]", IsIOSMobile());
}

// ---- outgoing ----

void MobileSDKDriver::SendMessageToNative(int action, const std::string* jsonData) {
    // A null pointer goes out as "no data", which stays distinct from an empty text. The text is
    // copied here, so callers can pass the address of a local string.
    host_->SendMessage(action, jsonData ? std::optional<std::string>(*jsonData) : std::nullopt);
}

void MobileSDKDriver::ADSDKInit() {
    Engine::Log::Info("调用广告初始化");
    SendMessageToNative(ACTION_AD_SDK_INIT, nullptr);
}

void MobileSDKDriver::ShowRewardAdVideo(OrvelKit::AdSourceHandle source, OrvelKit::AdType type) {
    // The request is stored before either path below, because HandleRewardAdState ignores an
    // answer while m_AdPending is false. This covers the direct call for "no adverts" and also a
    // host that answers from within the send.
    m_AdSource = source;
    m_AdType = type;
    m_AdPending = true;
    const auto* noAd = CloudNode<DataNodePath::NoAD>();
    // A missing node counts as "not set", so the advert is then requested. When set, the normal
    // success path runs, with the same reward and task updates as a watched advert.
    if (noAd && noAd->Value()) {
        HandleRewardAdState(STATE_SUCCESS);
        return;
    }
    const std::string json = nlohmann::json{{"type", static_cast<std::int32_t>(type)}}.dump();
    SendMessageToNative(ACTION_AD_REWRAD, &json);
}

void MobileSDKDriver::CheckAndRequestPermissions() {
    RaiseEvent(this, CheckedAndRequestedPermissionsEventArgs::Create(STATE_SUCCESS));
}

void MobileSDKDriver::ChannelLogin() { SendMessageToNative(ACTION_CHANNEL_LOGIN, nullptr); }
void MobileSDKDriver::ChannelLogout() { SendMessageToNative(ACTION_CHANNEL_LOGOUT, nullptr); }

void MobileSDKDriver::ChannelTrackRole(int created) {
    const std::string json = NativeRoleRecord(created).dump();
    SendMessageToNative(ACTION_CHANNEL_TRACK_ROLE, &json);
}

void MobileSDKDriver::ChannelPurchase(const std::string& orderId, const OrvelKit::DRShop& row) {
    const std::string json = NativeOrderRecord(orderId, row).dump();
    SendMessageToNative(ACTION_CHANNEL_PURCHASE, &json);
}

void MobileSDKDriver::TrackCustomEvent(const std::string& name, const std::string& jsonData) {
    Engine::Log::Info("[TrackCustomEvent][Name:{0}][Data:{1}]", name, jsonData);
    SendMessageToNative(ACTION_TRACK_EVENT, &jsonData);
}

void MobileSDKDriver::CheckOfflineInterval() {
    const std::string json = nlohmann::json{{"interval", 10}}.dump();
    SendMessageToNative(ACTION_CHECK_OFFLINE_INTERVAL, &json);
}

// ---- incoming ----

std::string MobileSDKDriver::MaskedForLog(nlohmann::json message) {
    // The message was taken by value, so only this copy is masked and the handlers still read the
    // real token from their own.
    Mask(message);
    return message.dump();
}

void MobileSDKDriver::OnReceiveMessageFromNative(const std::string& jsonData) {
    // With exceptions switched off, a text that does not parse gives a discarded value instead of
    // throwing into the host's callback.
    nlohmann::json message = nlohmann::json::parse(jsonData, nullptr, false);
    if (message.is_discarded() || !message.is_object()) {
        // The text is not shown: it may hold a token.
        Engine::Log::Error("[OnReceiveMessageFromNative] dropped a message that is not a JSON object ({0} bytes).",
                           jsonData.size());
        return;
    }
    Engine::Log::Info("[OnReceiveMessageFromNative][jsonData:{0}]", MaskedForLog(message));
    const std::optional<int> action = ReadField(message, "action");
    const std::optional<int> state = ReadField(message, "state");
    // When both fields are unusable the log names only "action". State 0 is a valid value and
    // passes, since the test is for presence and not for zero.
    if (!action || !state) {
        Engine::Log::Error("[OnReceiveMessageFromNative] dropped a message whose {0} is missing or not an integer.",
                           action ? "\"state\"" : "\"action\"");
        return;
    }
    AnalysisMessageFromNative(*action, *state, message);
}

// Only the action picks the handler; the state is judged inside it. An action without a case is
// ignored without a log line.
void MobileSDKDriver::AnalysisMessageFromNative(int action, int state, const nlohmann::json& json) {
    switch (action) {
        case ACTION_CHECK_AND_REQUEST_PERMISSIONS: HandleCheckAndRequestPermissionsState(state); break;
        case ACTION_NET_STATE: HandleNetState(state); break;
        case ACTION_CHANNEL_LOGIN: HandleChannelLoginState(state, json); break;
        case ACTION_CHANNEL_LOGOUT: HandleChannelLogoutState(state); break;
        case ACTION_CHANNEL_SWICTH_ACCOUNT: HandleChannelSwitchAccountState(state, json); break;
        case ACTION_CHANNEL_PURCHASE: HandleChannelPurchaseState(); break;
        case ACTION_AD_REWRAD: HandleRewardAdState(state); break;
        default: break;
    }
}

void MobileSDKDriver::HandleCheckAndRequestPermissionsState(int state) {
    RaiseEvent(this, CheckedAndRequestedPermissionsEventArgs::Create(state));
}

void MobileSDKDriver::HandleNetState(int state) {
    RaiseEvent(this, OrvelKit::NetStateChangedEventArgs::Create(state));
}

void MobileSDKDriver::HandleChannelLoginState(int state, const nlohmann::json& json) {
    // Cancel, error and any unknown state are treated alike: the stored login is cleared.
    if (state != STATE_SUCCESS) {
        ChannelAccount::ClearLogin();
        return;
    }
    const std::optional<std::string> userId = AccountText(json, "userId");
    const std::string userName = Text(json, "userName");
    if (!userId) {
        // Never an empty account: the login fails as the channel's failure does.
        Engine::Log::Error("The channel's login names no account id (\"userId\" is missing, empty or no whole number); it fails.");
        ChannelAccount::ClearLogin();
        return;
    }
    Engine::Log::Info("[HandleChannelLoginState][userId:{0}][userName:{1}]", *userId, userName);
    // Only the account id is required. A missing name or token is stored as an empty text and does
    // not fail the login.
    ChannelAccount::StoreLogin(*userId, userName, Text(json, "token"));
}

void MobileSDKDriver::HandleChannelLogoutState(int state) {
    // Runs for every state and before the event is raised; the state itself only travels on to the
    // listeners.
    ChannelAccount::EndGame(true);
    RaiseEvent(this, ChannelLoggedOutEventArgs::Create(state));
}

void MobileSDKDriver::HandleChannelSwitchAccountState(int state, const nlohmann::json& json) {
    std::string userId, token, channelId;
    const std::optional<std::string> switchedId = AccountText(json, "userId");
    // Rewriting the state here sends a success without an account id down the failure branch, and
    // the event below then reports STATE_ERROR with empty texts.
    if (state == STATE_SUCCESS && !switchedId) {
        Engine::Log::Error("The channel's account switch names no account id; it is taken as failed.");
        state = STATE_ERROR;
    }
    if (state == STATE_SUCCESS) {
        userId = *switchedId;
        token = Text(json, "token");
        channelId = Text(json, "channelId");
        Engine::Log::Info("[HandleChannelSwitchAccountState][userId:{0}][userName:{1}]", userId,
                          Text(json, "userName"));
        // Without a data node component the account is not stored, but the game is still ended and
        // the event still carries the new id and token.
        if (Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode()) {
            nodes->SetData<DataNodePath::AccountID::Var>(DataNodePath::AccountID::Pattern_, userId);
            nodes->SetData<DataNodePath::Token::Var>(DataNodePath::Token::Pattern_, token);
        }
    } else {
        ChannelAccount::ClearLogin();
    }
    // Reached after success and failure alike, once the new account is stored or the old login
    // cleared.
    ChannelAccount::EndGame(false);
    RaiseEvent(this, ChannelSwitchedAccountEventArgs::Create(state, userId, token, channelId));
}

// The native layer names the product and the order; nothing follows from it.
void MobileSDKDriver::HandleChannelPurchaseState() {}

void MobileSDKDriver::HandleRewardAdState(int state) {
    // An unknown state leaves the request pending: after a 7, a later 0 is still paid.
    if (state != STATE_SUCCESS && state != STATE_CANCEL && state != STATE_ERROR) return;
    if (!m_AdPending) {
        Engine::Log::Warning("Rewarded-ad answer (state {0}) without a pending request: ignored.", state);
        return;
    }
    // Cleared first: whatever the source does, a second answer finds nothing.
    OrvelKit::IAdSource* source = m_AdSource.Get();
    // The type is copied because AdEvent may start a new request, which overwrites m_AdType while
    // TrackAdFrom below still needs the answered one.
    const OrvelKit::AdType type = m_AdType;
    m_AdSource.Reset();
    m_AdPending = false;
    if (source == nullptr) {
        Engine::Log::Warning("Rewarded-ad answer (state {0}): the asking feature is gone, nothing is paid.", state);
        return;
    }
    // Cancel and error both tell the source that the advert was not watched, and no task or
    // counter moves.
    if (state != STATE_SUCCESS) {
        source->AdEvent(false, type);
        return;
    }
    // The asking feature is told first, then the watch is counted, recorded and added to the
    // daily, seven-day and main tasks. All of this needs a source that still exists, so an advert
    // whose form has closed advances no task either.
    source->AdEvent(true, type);
    GameController::Instance().WatchAd();
    TrackAdFrom(type);
    Player& player = Player::Instance();
    player.UpdateDailyTaskInfo(static_cast<int>(DailyTaskQuality::VerySpecial), static_cast<int>(DailyTaskType::WatchAD), 1);
    player.Update7DaysTaskInfo();
    player.UpdateMainTask();
}

}  // namespace OrvelGame
