// The start-up scene's components of the accounts and platform bridges: the
// Android message bridge, the backend-service client and the channel SDK
// driver. They live in the kit so the shell can gather them by type without
// depending on the layers above it. The cloud component's behaviour is the
// account layer's (ICloudService), attached by the app; without one attached
// Service() is nullptr.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/framework/component.h"
#include "platform/sdk/backend_client.h"

namespace OrvelKit {

class MobileSDKComponent : public Framework::FrameworkComponent {
public:
    MobileSDKComponent() = default;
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
};

}  // namespace OrvelKit
