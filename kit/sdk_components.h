// The start-up scene's components of the accounts and platform bridges: the
// Android message bridge, the backend-service client and the channel SDK
// driver. The kit declares them so the shell can gather them by type without
// depending on the layers above it; cloud/ derives the drivers that give them
// their behaviour (MobileSDKDriver, ChannelSDKDriver), which the start-up
// scene adds in their place (StartupSceneOptions). Added without a driver,
// every request is logged once as a warning and does nothing.
#pragma once
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/object.h"
#include "platform/framework/component.h"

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
    AccelerationOfRecruit = 8,
    Event1DoubleReward = 11,
    Event2DoubleReward = 12,
    Event3AdReward = 13,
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

class CloudComponent : public Framework::FrameworkComponent {
public:
    CloudComponent() = default;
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

protected:
    void Missing(std::string_view operation);

private:
    bool warned_ = false;
};

}  // namespace OrvelKit
