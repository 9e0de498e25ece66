// The backend-service client: fetching an object, and named cloud functions
// called with ordered parameters. Results resume on the main thread.
//
// The installed client is the uninitialised one unless something installs
// another (the game never initialises the service): every call then completes
// on the next frame with the "not initialised" error.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/backend_object.h"

namespace Sdk {

struct BackendError {
    static constexpr int NotInitialised = 1;  // the client was never initialised
    int code = 0;
    std::string message;
    std::string ToString() const { return "BackendError " + std::to_string(code) + ": " + message; }
};

// Parameters of a cloud function, in the order they are sent.
using BackendParams = std::vector<std::pair<std::string, BackendValue>>;

// A completed call: an error, or the function's decoded value (null when it returned nothing).
struct BackendResult {
    std::optional<BackendError> error;
    BackendValue value;
};

class IBackendClient {
public:
    using FetchDone = std::function<void(std::optional<BackendError> error)>;
    using CallDone = std::function<void(BackendResult result)>;

    virtual ~IBackendClient() = default;
    // Refreshes object from the service; includeKeys name nested keys to include.
    virtual void Fetch(const BackendObjectPtr& object, std::vector<std::string> includeKeys, FetchDone done) = 0;
    // A decoded call of a cloud function.
    virtual void Call(const std::string& function, BackendParams params, CallDone done) = 0;

    // The installed client (borrowed); the uninitialised one when none is.
    static IBackendClient& Current();
    static void Install(IBackendClient* client);
};

// Not initialised: every call fails on the next frame (done runs at once when
// no world runs frames).
class UninitialisedBackendClient final : public IBackendClient {
public:
    void Fetch(const BackendObjectPtr& object, std::vector<std::string> includeKeys, FetchDone done) override;
    void Call(const std::string& function, BackendParams params, CallDone done) override;
    static BackendError Error() { return {BackendError::NotInitialised, "The backend client is not initialised."}; }
};

}  // namespace Sdk
