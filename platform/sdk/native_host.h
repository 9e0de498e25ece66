// The app's native (Android) layer as the game reaches it: numbered actions
// with a JSON text (none = no payload) go out; whole JSON messages come back
// through the receiver. The bridge (cloud/MobileSDKDriver) is the only user.
//
//   DesktopNativeHost   this desktop's stand-in: answers a rewarded-ad request
//                       (3001) with state 0 "watched" after the setting
//                       "Desktop.AdDelaySeconds" (default 1 s of unscaled time),
//                       or state 1 "cancelled" when "Desktop.AdCancelled" is true;
//                       ignores every other action.
//   RecordingNativeHost records what was sent (tests).
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Sdk {

class INativeHost {
public:
    using Receiver = std::function<void(const std::string& message)>;
    virtual ~INativeHost() = default;
    virtual void SendMessage(int action, const std::optional<std::string>& json) = 0;
    // Where incoming messages go (on the main thread); empty drops them.
    void SetReceiver(Receiver receiver) { receiver_ = std::move(receiver); }

protected:
    void Deliver(const std::string& message) const {
        if (receiver_) receiver_(message);
    }

private:
    Receiver receiver_;
};

class DesktopNativeHost final : public INativeHost {
public:
    static constexpr int ActionAdReward = 3001;
    static constexpr const char* AdDelaySetting = "Desktop.AdDelaySeconds";  // float, seconds, unscaled
    static constexpr const char* AdCancelledSetting = "Desktop.AdCancelled";  // bool
    static constexpr float DefaultAdDelay = 1.0f;                               // seconds, unscaled

    DesktopNativeHost();
    ~DesktopNativeHost() override;
    void SendMessage(int action, const std::optional<std::string>& json) override;

private:
    struct Life;
    std::shared_ptr<Life> life_;  // answers pending in routines stop when the host goes
};

class RecordingNativeHost final : public INativeHost {
public:
    struct Sent {
        int action;
        std::optional<std::string> json;
    };
    void SendMessage(int action, const std::optional<std::string>& json) override { sent.push_back({action, json}); }
    // As the native layer would answer.
    void Answer(const std::string& message) const { Deliver(message); }
    std::vector<Sent> sent;
};

}  // namespace Sdk
