// A scripted backend client for tests: records every call with its ordered
// parameters, answers cloud functions with scripted values or errors, keeps an
// in-memory user store and class tables for queries, and completes every call
// on the next frame as the service would.
#pragma once
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/backend_client.h"

namespace Sdk {

class FakeBackendClient final : public IBackendClient {
public:
    struct Recorded {
        std::string op;        // "Call", "CallRaw", "Find", "SignUp", "Login", ...
        std::string name;      // function, class or user name
        BackendParams params;  // in the order sent
        std::optional<BackendQuery> query;
    };

    // The next decoded call of function answers value (or error); unscripted calls answer null.
    void ScriptCall(const std::string& function, BackendValue value);
    void ScriptCallError(const std::string& function, BackendError error);
    void ScriptRaw(const std::string& function, std::optional<BackendMap> reply);
    void ScriptRawError(const std::string& function, BackendError error);
    // The next user operation op ("SignUp", "Login", ...) fails with error.
    void FailNext(const std::string& op, BackendError error);

    void AddRow(BackendObjectPtr row) { tables_[row->ClassName()].push_back(std::move(row)); }
    void AddUser(const std::string& username, const std::string& password);
    // The cached current user, as a previous run would have left it.
    void SetCurrentUser(BackendUserPtr user) { current_ = std::move(user); }
    BackendUserPtr CurrentUser() const { return current_; }
    // Pushes object to every live query it matches.
    void Push(const BackendObjectPtr& object);

    const std::vector<Recorded>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    const BackendSettings& Settings() const { return settings_; }
    bool MasterKeyUsed() const { return masterKey_; }
    bool Initialised() const { return initialised_; }
    void Log(BackendLogLevel level, const std::string& text) {
        if (sink_) sink_(level, text);
    }

    void Initialize(const BackendSettings& settings) override;
    void UseMasterKey(bool use) override { masterKey_ = use; }
    void SetLogSink(LogSink sink) override { sink_ = std::move(sink); }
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
    void UnsubscribeLiveQuery(int id) override { live_.erase(id); }

private:
    struct StoredUser {
        std::string password;
        BackendUserPtr user;
    };
    std::optional<BackendError> TakeFailure(const std::string& op);
    BackendUserPtr NewUser(const std::string& username);
    void Answer(UserDone done, std::optional<BackendError> error, BackendUserPtr user);

    std::vector<Recorded> calls_;
    std::map<std::string, std::deque<BackendResult>> scripted_;
    std::map<std::string, std::deque<BackendRawResult>> scriptedRaw_;
    std::map<std::string, std::deque<BackendError>> failures_;
    std::map<std::string, std::vector<BackendObjectPtr>> tables_;
    std::map<std::string, StoredUser> users_;
    std::map<int, std::pair<BackendQuery, LiveQueryPush>> live_;
    BackendUserPtr current_;
    BackendSettings settings_;
    LogSink sink_;
    bool masterKey_ = false, initialised_ = false;
    int nextId_ = 1;
};

}  // namespace Sdk
