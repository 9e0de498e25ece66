// MobileSDKDriver: the Android message bridge, the behaviour of the shell's
// MobileSDKComponent (found by type as GameInstance::MobileSDK()). Messages
// go to the native layer through an Sdk::INativeHost as an action number and
// a JSON text; the host's answers come back to OnReceiveMessageFromNative.
//
// Wiring: the start-up scene adds it through StartupSceneOptions::addMobileSDK
// (AddMobileSDKDriver below, with the desktop host in the app, a recording
// one in tests).
//
// Incoming messages are logged with the values of "token" and "access_token"
// shown as "***"; a message that is not a JSON object, or whose "action" or
// "state" is missing or not an integer (a number or a decimal text), is logged
// and dropped.
#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "kit/sdk_components.h"
#include "platform/sdk/native_host.h"

namespace Engine {
class SceneObject;
}

namespace OrvelGame {

class MobileSDKDriver final : public OrvelKit::MobileSDKComponent {
public:
    static constexpr int STATE_SUCCESS = 0;
    static constexpr int STATE_CANCEL = 1;
    static constexpr int STATE_ERROR = 2;

    static constexpr int ACTION_VIBRATE = 101;
    static constexpr int ACTION_CHECK_AND_REQUEST_PERMISSIONS = 201;
    static constexpr int ACTION_NET_STATE = 301;
    static constexpr int ACTION_CHANNEL_LOGIN = 1001;
    static constexpr int ACTION_CHANNEL_LOGOUT = 1002;
    static constexpr int ACTION_CHANNEL_SWICTH_ACCOUNT = 1003;
    static constexpr int ACTION_CHANNEL_TRACK_ROLE = 1004;
    static constexpr int ACTION_CHANNEL_PURCHASE = 1005;
    static constexpr int ACTION_TRACK_EVENT = 2001;
    static constexpr int ACTION_AD_REWRAD = 3001;
    static constexpr int ACTION_CHECK_OFFLINE_INTERVAL = 3002;
    static constexpr int ACTION_AD_SDK_INIT = 4001;

    explicit MobileSDKDriver(std::unique_ptr<Sdk::INativeHost> host);
    ~MobileSDKDriver() override;

    Sdk::INativeHost& Host() const { return *host_; }
    bool IsAndroidMobile() const { return false; }  // this build has no Android layer
    bool IsIOSMobile() const { return false; }

    // ---- outgoing ----
    void SendMessageToNative(int action, const std::string* jsonData) override;
    void ADSDKInit() override;
    // With "player.noAD" set the advert counts as watched at once; else 3001
    // {"type": type} goes out and the answer is awaited. A new request replaces
    // the pending one.
    void ShowRewardAdVideo(OrvelKit::AdSourceHandle source, OrvelKit::AdType type) override;
    // Answered here at once: CheckedAndRequestedPermissionsEventArgs(0).
    void CheckAndRequestPermissions() override;
    // Nothing in the game calls these.
    void ChannelLogin();
    void ChannelLogout();
    void ChannelTrackRole(int created);
    void ChannelPurchase(const std::string& orderId, const OrvelKit::DRShop& row);
    void TrackCustomEvent(const std::string& name, const std::string& jsonData);
    void CheckOfflineInterval();

    // ---- incoming ----
    void OnReceiveMessageFromNative(const std::string& jsonData) override;
    void AnalysisMessageFromNative(int action, int state, const nlohmann::json& json);

    // ---- analytics and vibration: records assembled, never sent ----
    static constexpr const char* KEY_QV_Guide = "QV_Guide";
    static constexpr const char* KEY_QV_EnterLogo = "QV_EnterLogo";
    static constexpr const char* KEY_QV_LoadingStart = "QV_LoadingStart";
    static constexpr const char* KEY_QV_LoadingEnd = "QV_LoadingEnd";
    static constexpr const char* KEY_QV_GuideTalk = "QV_GuideTalk";
    static constexpr const char* KEY_QV_AD = "QV_AD";
    static constexpr const char* KEY_QV_PlayTime = "QV_PlayTime";
    static constexpr const char* KEY_QV_MainTask = "QV_MainTask";
    static constexpr const char* KEY_QV_RoomBuild = "QV_RoomBuild";
    static constexpr const char* PARAM_QV_Status = "QV_Status";
    static constexpr const char* PARAM_QV_Desc = "QV_Desc";
    static constexpr const char* PARAM_QV_RegDate = "QV_RegDate";
    static constexpr const char* PARAM_QV_From = "QV_From";
    static constexpr const char* PARAM_QV_Time = "QV_Time";
    static constexpr const char* PARAM_QV_ID = "QV_ID";
    static constexpr const char* PARAM_QV_BuildID = "QV_BuildID";
    static constexpr const char* PARAM_QV_RoomStauts = "QV_RoomStatus";
    static constexpr const char* PARAM_QV_Num = "QV_Num";
    static constexpr const char* PARAM_QV_Lv = "QV_Lv";
    static constexpr const char* PARAM_QV_RoleID = "QV_RoleID";
    static constexpr const char* PARAM_QV_Fame = "QV_Fame";
    static constexpr const char* PARAM_QV_ItemID = "QV_ItemID";
    static constexpr const char* PARAM_QV_RoleSpirit = "QV_RoleSpirit";
    static constexpr const char* PARAM_QV_TreasureID = "QV_TreasureID";
    static constexpr const char* PARAM_QV_BattleChapterID = "QV_BattleChapterID";
    static constexpr const char* PARAM_QV_Reward = "QV_Reward";
    static constexpr const char* PARAM_QV_MapID = "QV_MapID";

    void TrackGuide(int status);
    void TrackGuideTalk(int status);
    void TrackAdFrom(OrvelKit::AdType type);
    void TrackEnterLogo(int status);
    void TrackLoadingStart(int status);
    void TrackLoadingEnd(int status);
    void TrackMainTask(int taskId, int mapId);
    void TrackRoomBuild(int buildId, int status);
    void TrackProductBought(const std::string& productId, int state);
    void ShortVibrate();
    void LongVibrate();
    void Vibrate(float seconds);
    // The last record serialised (analytics or vibration); nothing sends it.
    const std::string& LastRecord() const { return m_LastRecord; }

    // The message as the log shows it: "token" and "access_token" values, at
    // any depth, replaced by "***".
    static std::string MaskedForLog(nlohmann::json message);

protected:
    void OnComponentCreate() override;

private:
    void HandleCheckAndRequestPermissionsState(int state);
    void HandleNetState(int state);
    void HandleChannelLoginState(int state, const nlohmann::json& json);
    void HandleChannelLogoutState(int state);
    void HandleChannelSwitchAccountState(int state, const nlohmann::json& json);
    void HandleChannelPurchaseState();
    void HandleRewardAdState(int state);

    void PushData(const char* param, const std::string& value) { m_JsonData[param] = value; }
    void PushData(const char* param, float value) { m_JsonData[param] = value; }
    void PushData(const char* param, int value) { m_JsonData[param] = value; }
    void SendData(const char* key, bool firstRunOnly);
    void VibrateRecord(int time);

    std::unique_ptr<Sdk::INativeHost> host_;
    nlohmann::ordered_json m_JsonData = nlohmann::ordered_json::object();
    std::string m_LastRecord;
    // The pending advert. Cleared when its answer is handled, so a second
    // answer pays nothing; the handle tells when the asking form is gone.
    OrvelKit::AdSourceHandle m_AdSource;
    OrvelKit::AdType m_AdType = OrvelKit::AdType{0};
    bool m_AdPending = false;
};

MobileSDKDriver& AddMobileSDKDriver(Engine::SceneObject& shell, std::unique_ptr<Sdk::INativeHost> host);

}  // namespace OrvelGame
