// The backend-service client: initialisation, fetching an object, named cloud
// functions called with ordered parameters (decoded or raw), queries on server
// classes, users and live queries. Every result resumes on the main thread.
//
// The installed client is the uninitialised one unless something installs
// another (the game never initialises the service): every call then completes
// on the next frame with the "not initialised" error.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/backend_object.h"

namespace Sdk {

struct BackendError {
    static constexpr int NotInitialised = 1;  // the client was never initialised
    static constexpr int NameExist = 202;      // sign-up: the user name is taken
    static constexpr int UserNotExist = 211;   // no such user (or session)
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

// A completed raw call: an error, or the whole reply (the value under "result").
struct BackendRawResult {
    std::optional<BackendError> error;
    std::optional<BackendMap> reply;  // none: the service sent no reply
};

// A query on a server class: equality conditions (all must hold), or-combined
// with other queries, ascending order by one key and a row limit.
class BackendQuery {
public:
    explicit BackendQuery(std::string className) : className_(std::move(className)) {}
    BackendQuery& equalTo(std::string key, BackendValue value) {
        conditions_.emplace_back(std::move(key), std::move(value));
        return *this;
    }
    // The rows matching either query (both on one class).
    static BackendQuery Or(std::vector<BackendQuery> queries);
    BackendQuery& orderByAscending(std::string key) {
        orderBy_ = std::move(key);
        return *this;
    }
    BackendQuery& limit(int rows) {
        limit_ = rows;
        return *this;
    }

    const std::string& ClassName() const { return className_; }
    const BackendParams& Conditions() const { return conditions_; }
    const std::vector<BackendQuery>& Alternatives() const { return or_; }
    const std::string& OrderBy() const { return orderBy_; }
    std::optional<int> Limit() const { return limit_; }
    // Whether object meets the conditions (of one alternative, for an or-query).
    bool Matches(const BackendObject& object) const;

private:
    std::string className_;
    BackendParams conditions_;
    std::vector<BackendQuery> or_;
    std::string orderBy_;
    std::optional<int> limit_;
};

// A signed-in user; the session token is a secret and is never logged.
struct BackendUser {
    std::string objectId;
    std::string username;
    std::string sessionToken;
};
using BackendUserPtr = std::shared_ptr<BackendUser>;

struct BackendSettings {
    std::string appId, appKey, serverUrl, masterKey;
};

enum class BackendLogLevel { Debug, Info, Warning, Error };

class IBackendClient {
public:
    using FetchDone = std::function<void(std::optional<BackendError> error)>;
    using CallDone = std::function<void(BackendResult result)>;
    using RawDone = std::function<void(BackendRawResult result)>;
    using FindDone = std::function<void(std::optional<BackendError> error, std::vector<BackendObjectPtr> rows)>;
    using UserDone = std::function<void(std::optional<BackendError> error, BackendUserPtr user)>;
    using LiveQueryPush = std::function<void(BackendObjectPtr object)>;
    using LogSink = std::function<void(BackendLogLevel level, const std::string& text)>;

    virtual ~IBackendClient() = default;

    virtual void Initialize(const BackendSettings& settings) = 0;
    virtual void UseMasterKey(bool use) = 0;
    virtual void SetLogSink(LogSink sink) = 0;

    // Refreshes object from the service; includeKeys name nested keys to include.
    virtual void Fetch(const BackendObjectPtr& object, std::vector<std::string> includeKeys, FetchDone done) = 0;
    // A decoded call of a cloud function.
    virtual void Call(const std::string& function, BackendParams params, CallDone done) = 0;
    // A raw call: the whole reply as a map.
    virtual void CallRaw(const std::string& function, BackendParams params, RawDone done) = 0;
    // All matching rows, in the query's order.
    virtual void Find(const BackendQuery& query, FindDone done) = 0;
    // The first matching row, or none (as an empty list).
    void First(BackendQuery query, std::function<void(std::optional<BackendError>, BackendObjectPtr)> done);

    virtual void SignUp(const std::string& username, const std::string& password, UserDone done) = 0;
    virtual void Login(const std::string& username, const std::string& password, UserDone done) = 0;
    virtual void BecomeWithSessionToken(const std::string& token, UserDone done) = 0;
    virtual void LoginWithAuthData(BackendMap authData, const std::string& platform, UserDone done) = 0;
    virtual void Logout(FetchDone done) = 0;
    // The cached current user (none without one).
    virtual void GetCurrentUser(UserDone done) = 0;

    // Pushes every object of the class that the query matches once it is
    // created or updated; the id ends the subscription. 0: not subscribed.
    virtual int SubscribeLiveQuery(const BackendQuery& query, LiveQueryPush push, FetchDone subscribed) = 0;
    virtual void UnsubscribeLiveQuery(int id) = 0;

    // The installed client (borrowed); the uninitialised one when none is.
    static IBackendClient& Current();
    static void Install(IBackendClient* client);
};

// Runs action on the next frame of the current world (at once when no world runs frames).
void RunOnNextFrame(std::function<void()> action);

// Not initialised: every call fails on the next frame (done runs at once when
// no world runs frames). Initialize is never called by the game.
class UninitialisedBackendClient final : public IBackendClient {
public:
    void Initialize(const BackendSettings&) override {}
    void UseMasterKey(bool) override {}
    void SetLogSink(LogSink) override {}
    void Fetch(const BackendObjectPtr& object, std::vector<std::string> includeKeys, FetchDone done) override;
    void Call(const std::string& function, BackendParams params, CallDone done) override;
    void CallRaw(const std::string& function, BackendParams params, RawDone done) override;
    void Find(const BackendQuery& query, FindDone done) override;
    void SignUp(const std::string& username, const std::string& password, UserDone done) override;
    void Login(const std::string& username, const std::string& password, UserDone done) override;
    void BecomeWithSessionToken(const std::string& token, UserDone done) override;
    void LoginWithAuthData(BackendMap authData, const std::string& platform, UserDone done) override;
    void Logout(FetchDone done) override;
    void GetCurrentUser(UserDone done) override;
    int SubscribeLiveQuery(const BackendQuery& query, LiveQueryPush push, FetchDone subscribed) override;
    void UnsubscribeLiveQuery(int) override {}
    static BackendError Error() { return {BackendError::NotInitialised, "The backend client is not initialised."}; }
};

}  // namespace Sdk
