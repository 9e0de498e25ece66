// The account layer's side of the shell's CloudComponent: initialises the
// backend client from the settings, registers the eleven record classes, logs
// the device account or a channel account in and out, and reports each outcome
// as CloudLoggedInEventArgs / CloudLoggedOutEventArgs with the component as
// sender. Nothing in the game calls Init or a login, so the client stays
// uninitialised. Passwords and session tokens are never logged.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "kit/sdk_components.h"

namespace OrvelGame {

class CloudService final : public OrvelKit::ICloudService {
public:
    // Settings of the backend client, empty by default; never logged.
    static constexpr std::string_view kAppId = "CloudAppId", kAppKey = "CloudAppKey",
                                      kServerUri = "CloudServerUri";
    // The device account's password, generated per device on first use.
    static constexpr std::string_view kDevicePassword = "CloudDevicePassword";
    // The eleven record classes, in registration order.
    static void RegisterRecordClasses();

    explicit CloudService(OrvelKit::CloudComponent* owner) : owner_(owner) {}
    // Attaches a new service to component.
    static void AttachTo(OrvelKit::CloudComponent& component);

    // A non-empty masterKey is refused (logged) unless the developer setting is on.
    void Init(const std::string& masterKey) override;
    void CheckAndLoginAsync(Done done) override;
    void RegisterOrLoginAsync(const std::string& username, const std::string& password, Done done) override;
    void Register(const std::string& username, const std::string& password, Done done) override;
    void Login(const std::string& username, const std::string& password, Done done) override;
    void SDKLogin(const std::string& uid, const std::string& token, const std::string& channelId,
                  Done done) override;
    void LoginWithAuthData(Sdk::BackendMap authData, const std::string& channelId, Done done) override;
    // Clears the current user; clear also empties the stored account name.
    void Logout(bool clear) override;
    void TestAsync(std::function<void(Sdk::BackendUserPtr)> done) override;
    Sdk::BackendUserPtr User() const override { return mUser; }

    // The device account's password: read from the settings store, or made
    // from the OS random source and stored there on first use.
    static std::string DevicePassword();

private:
    void OnLogin(int state, const std::string& message);
    void SetUser(Sdk::BackendUserPtr user);
    void Fail(const std::string& message);
    // Wraps a continuation so that it does nothing once this service is gone.
    template <typename F>
    auto Guard(F f);

    OrvelKit::CloudComponent* owner_;
    Sdk::BackendUserPtr mUser;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace OrvelGame
