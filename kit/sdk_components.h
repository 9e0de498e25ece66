// The start-up scene's components of the accounts and platform bridges: the
// Android message bridge, the backend-service client and the channel SDK
// driver. The kit declares them so the shell can gather them by type without
// depending on the layers above it. cloud/ derives the drivers that give the
// Android bridge and the channel SDK their behaviour (MobileSDKDriver,
// ChannelSDKDriver), which the start-up scene adds in their place
// (StartupSceneOptions); added without a driver, every request is logged once
// as a warning and does nothing. The cloud component's behaviour is the account
// layer's (ICloudService), attached by the app; without one Service() is nullptr.
#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/object.h"
#include "platform/framework/component.h"
#include "platform/sdk/backend_client.h"

namespace OrvelKit {

class DRShop;

// The purposes of a rewarded advert.
enum AdType : std::int32_t {
    DoubleIncome = 1,
    GiveCoin = 2,
    TranningSpeedUp = 3,
    MoreStudent = 4,
    GiveGem = 5,
    FreeCoin = 6,
    DoubleTaskReward = 7,
    AccelerationOfRecruit = 8,
    DoubleBattleReward = 10,
    Event1DoubleReward = 11,
    Event2DoubleReward = 12,
    Event3AdReward = 13,
    FinishBuffUpgrade = 14,
    DoubleLotusReward = 15,
    ReduceDrawCD = 16,
    ContinueDraw = 17,
    DoubleDrawBonus = 18,
    ShopADItem = 19,
};
// The enumerator's name ("DoubleIncome"), or the number as text for another value.
std::string AdTypeName(AdType type);

// The feature that asked for a rewarded advert; told once whether it was played.
class IAdSource {
public:
    virtual ~IAdSource() = default;
    virtual void AdEvent(bool played, AdType adType) = 0;
};

// An asking feature held so that it can tell when its object is gone.
class AdSourceHandle {
public:
    AdSourceHandle() = default;
    template <typename Source>
        requires std::derived_from<Source, Engine::Object> && std::derived_from<Source, IAdSource>
    AdSourceHandle(Source* source) : life_(source), source_(source) {}
    // nullptr when none was given or its object has been destroyed.
    IAdSource* Get() const { return life_ ? source_ : nullptr; }
    void Reset() {
        life_.Reset();
        source_ = nullptr;
    }

private:
    Engine::Ref<Engine::Object> life_;
    IAdSource* source_ = nullptr;  // read only while life_ lives
};

class MobileSDKComponent : public Framework::FrameworkComponent {
public:
    MobileSDKComponent() = default;

    // jsonData nullptr: no payload.
    virtual void SendMessageToNative(int /*action*/, const std::string* /*jsonData*/) { Missing("SendMessageToNative"); }
    virtual void ADSDKInit() { Missing("ADSDKInit"); }
    virtual void ShowRewardAdVideo(AdSourceHandle /*source*/, AdType /*type*/) { Missing("ShowRewardAdVideo"); }
    virtual void CheckAndRequestPermissions() { Missing("CheckAndRequestPermissions"); }
    // A whole message from the native layer (JSON with "action" and "state").
    virtual void OnReceiveMessageFromNative(const std::string& /*jsonData*/) { Missing("OnReceiveMessageFromNative"); }

protected:
    void Missing(std::string_view operation);

private:
    bool warned_ = false;
};

// The entry points of the cloud component. done runs on the main thread once
// the operation ends; the outcome of a login is its CloudLoggedInEventArgs.
class ICloudService {
public:
    static constexpr int STATE_SUCCESS = 0, STATE_CANCEL = 1, STATE_ERROR = 2;
    static constexpr int OpCode_NameExist = Sdk::BackendError::NameExist;
    static constexpr int OpCode_UserNotExist = Sdk::BackendError::UserNotExist;
    using Done = std::function<void()>;

    virtual ~ICloudService() = default;
    virtual void Init(const std::string& masterKey) = 0;
    virtual void CheckAndLoginAsync(Done done) = 0;
    virtual void RegisterOrLoginAsync(const std::string& username, const std::string& password, Done done) = 0;
    virtual void Register(const std::string& username, const std::string& password, Done done) = 0;
    virtual void Login(const std::string& username, const std::string& password, Done done) = 0;
    virtual void SDKLogin(const std::string& uid, const std::string& token, const std::string& channelId,
                          Done done) = 0;
    virtual void LoginWithAuthData(Sdk::BackendMap authData, const std::string& channelId, Done done) = 0;
    virtual void Logout(bool clear) = 0;
    virtual void TestAsync(std::function<void(Sdk::BackendUserPtr)> done) = 0;
    virtual Sdk::BackendUserPtr User() const = 0;
};

class CloudComponent : public Framework::FrameworkComponent {
public:
    CloudComponent() = default;
    void Attach(std::unique_ptr<ICloudService> service) { service_ = std::move(service); }
    ICloudService* Service() const { return service_.get(); }

private:
    std::unique_ptr<ICloudService> service_;
};

class ChannelSDKComponent : public Framework::FrameworkComponent {
public:
    ChannelSDKComponent() = default;

    virtual void onInit() { Missing("onInit"); }
    virtual void onLogin() { Missing("onLogin"); }
    virtual void onLogout() { Missing("onLogout"); }
    virtual void onPay(const DRShop& /*row*/) { Missing("onPay"); }
    virtual void onCreatRole() { Missing("onCreatRole"); }
    virtual void onEnterGame() { Missing("onEnterGame"); }
    virtual void onUpdateRoleInfo() { Missing("onUpdateRoleInfo"); }
    virtual void onExit() { Missing("onExit"); }
    // Ends the game on the channel's side after the player confirmed the exit.
    virtual void onExitGame() { Missing("onExitGame"); }

protected:
    void Missing(std::string_view operation);

private:
    bool warned_ = false;
};

}  // namespace OrvelKit
