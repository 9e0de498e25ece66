/*
 * Stands in for the backend service with data held in memory. Requests are logged in calls_, then
 * answered from the user table, the object tables or the replies scripted per function. The
 * outcome and any state change are settled during the call itself, and only the callback is left
 * to RunOnNextFrame. Tests therefore need to queue replies and failures before making the request
 * that should use them.
 */
#include "platform/sdk/fake_backend_client.h"

#include <algorithm>

namespace Sdk {

namespace {

// Ascending by key; rows without the key, or of a type other than a number or text, sort last.
bool Before(const BackendObjectPtr& a, const BackendObjectPtr& b, const std::string& key) {
    // Brings the four numeric types to double so that rows of mixed types can be compared. Text,
    // other types and a missing key give no number.
    auto number = [&](const BackendObjectPtr& o) -> std::optional<double> {
        const BackendValue* v = o->Get(key);
        if (!v) return std::nullopt;
        if (auto* i = std::get_if<std::int32_t>(v)) return *i;
        if (auto* l = std::get_if<std::int64_t>(v)) return static_cast<double>(*l);
        if (auto* d = std::get_if<double>(v)) return *d;
        if (auto* f = std::get_if<float>(v)) return *f;
        return std::nullopt;
    };
    auto x = number(a), y = number(b);
    // An integer 2 sorts before a double 2.5. When only one side is a number, that side goes
    // first.
    if (x && y) return *x < *y;
    if (x || y) return x.has_value();
    return a->Read<std::string>(key, "") < b->Read<std::string>(key, "");
}

}  // namespace

// Replies queue up per function and are used in the order scripted, one for each Call.
void FakeBackendClient::ScriptCall(const std::string& function, BackendValue value) {
    scripted_[function].push_back(BackendResult{std::nullopt, std::move(value)});
}

void FakeBackendClient::ScriptCallError(const std::string& function, BackendError error) {
    scripted_[function].push_back(BackendResult{std::move(error), {}});
}

// Raw replies have their own queues, so a reply scripted here is seen by CallRaw and not by Call.
// An empty optional scripts an answer with neither error nor map.
void FakeBackendClient::ScriptRaw(const std::string& function, std::optional<BackendMap> reply) {
    scriptedRaw_[function].push_back(BackendRawResult{std::nullopt, std::move(reply)});
}

void FakeBackendClient::ScriptRawError(const std::string& function, BackendError error) {
    scriptedRaw_[function].push_back(BackendRawResult{std::move(error), std::nullopt});
}

// op is matched against the name a method passes to TakeFailure, such as "Find" or "Login". Call
// and CallRaw do not look here; their errors come from the scripted queues.
void FakeBackendClient::FailNext(const std::string& op, BackendError error) { failures_[op].push_back(std::move(error)); }

// Removes the oldest failure queued for op, so each one spoils a single request. A used-up queue
// stays in the map, hence the test for empty as well as for absent.
std::optional<BackendError> FakeBackendClient::TakeFailure(const std::string& op) {
    auto it = failures_.find(op);
    if (it == failures_.end() || it->second.empty()) return std::nullopt;
    BackendError e = std::move(it->second.front());
    it->second.pop_front();
    return e;
}

BackendUserPtr FakeBackendClient::NewUser(const std::string& username) {
    auto user = std::make_shared<BackendUser>();
    user->objectId = "user-" + std::to_string(nextId_);
    user->username = username;
    // The counter moves on only here, so both ids share a number: at 7 the user gets "user-7" and
    // "session-7", and the next id is 8. Live query ids come from the same counter.
    user->sessionToken = "session-" + std::to_string(nextId_++);
    return user;
}

void FakeBackendClient::AddUser(const std::string& username, const std::string& password) {
    // Adding a name again replaces the stored user, and the earlier session token no longer
    // matches anyone.
    users_[username] = StoredUser{password, NewUser(username)};
}

void FakeBackendClient::Answer(UserDone done, std::optional<BackendError> error, BackendUserPtr user) {
    // The user becomes current at once, before done runs, so a GetCurrentUser made right after a
    // login already sees them. A failed request leaves the previous user signed in.
    if (!error && user) current_ = user;
    RunOnNextFrame([done = std::move(done), error = std::move(error), user = std::move(user)] {
        if (done) done(error, user);
    });
}

void FakeBackendClient::Initialize(const BackendSettings& settings) {
    settings_ = settings;
    initialised_ = true;
}

void FakeBackendClient::Fetch(const BackendObjectPtr& object, std::vector<std::string> includeKeys, FetchDone done) {
    BackendParams keys;
    // The include keys are logged as parameter names with null values. The object itself is not
    // changed; done only learns whether the fetch failed.
    for (auto& k : includeKeys) keys.emplace_back(std::move(k), BackendValue{});
    calls_.push_back({"Fetch", object ? object->ClassName() : std::string(), std::move(keys), std::nullopt});
    auto error = TakeFailure("Fetch");
    RunOnNextFrame([done = std::move(done), error] {
        if (done) done(error);
    });
}

void FakeBackendClient::Call(const std::string& function, BackendParams params, CallDone done) {
    calls_.push_back({"Call", function, std::move(params), std::nullopt});
    BackendResult result;
    // A function with nothing left in its queue is answered with a default-made result.
    if (auto it = scripted_.find(function); it != scripted_.end() && !it->second.empty()) {
        result = std::move(it->second.front());
        it->second.pop_front();
    }
    // The lambda is mutable so that the captured result can be moved into done.
    RunOnNextFrame([done = std::move(done), result = std::move(result)]() mutable {
        if (done) done(std::move(result));
    });
}

void FakeBackendClient::CallRaw(const std::string& function, BackendParams params, RawDone done) {
    calls_.push_back({"CallRaw", function, std::move(params), std::nullopt});
    BackendRawResult result;
    if (auto it = scriptedRaw_.find(function); it != scriptedRaw_.end() && !it->second.empty()) {
        result = std::move(it->second.front());
        it->second.pop_front();
    }
    RunOnNextFrame([done = std::move(done), result = std::move(result)]() mutable {
        if (done) done(std::move(result));
    });
}

void FakeBackendClient::Find(const BackendQuery& query, FindDone done) {
    calls_.push_back({"Find", query.ClassName(), {}, query});
    std::vector<BackendObjectPtr> rows;
    // The rows share the stored objects, so a change made through a result also changes the table.
    for (const auto& row : tables_[query.ClassName()])
        if (query.Matches(*row)) rows.push_back(row);
    // Sorting comes before the limit, so the limit keeps the first rows in key order. The stable
    // sort leaves rows with equal keys in table order.
    if (!query.OrderBy().empty())
        std::stable_sort(rows.begin(), rows.end(),
                         [&](const auto& a, const auto& b) { return Before(a, b, query.OrderBy()); });
    // A negative limit counts as 0 and gives no rows, while no limit keeps them all. With five
    // matches and a limit of 3, the first three remain.
    if (query.Limit() && rows.size() > static_cast<std::size_t>(std::max(0, *query.Limit())))
        rows.resize(static_cast<std::size_t>(std::max(0, *query.Limit())));
    auto error = TakeFailure("Find");
    if (error) rows.clear();
    RunOnNextFrame([done = std::move(done), error, rows = std::move(rows)]() mutable {
        if (done) done(error, std::move(rows));
    });
}

void FakeBackendClient::SignUp(const std::string& username, const std::string& password, UserDone done) {
    calls_.push_back({"SignUp", username, {}, std::nullopt});
    std::optional<BackendError> error = TakeFailure("SignUp");
    BackendUserPtr user;
    // A queued failure wins over the name check, and in both cases users_ stays as it was.
    if (!error && users_.count(username)) error = BackendError{BackendError::NameExist, "The user name is taken."};
    if (!error) {
        users_[username] = StoredUser{password, NewUser(username)};
        user = users_[username].user;
    }
    Answer(std::move(done), std::move(error), std::move(user));
}

void FakeBackendClient::Login(const std::string& username, const std::string& password, UserDone done) {
    calls_.push_back({"Login", username, {}, std::nullopt});
    std::optional<BackendError> error = TakeFailure("Login");
    BackendUserPtr user;
    auto it = users_.find(username);
    if (!error && it == users_.end()) error = BackendError{BackendError::UserNotExist, "No such user."};
    // An unknown name has already set error by now, so the iterator is read only when it points at
    // a user.
    if (!error && it->second.password != password) error = BackendError{210, "The name and password do not match."};
    if (!error) user = it->second.user;
    Answer(std::move(done), std::move(error), std::move(user));
}

void FakeBackendClient::BecomeWithSessionToken(const std::string& token, UserDone done) {
    calls_.push_back({"BecomeWithSessionToken", "", {}, std::nullopt});
    std::optional<BackendError> error = TakeFailure("BecomeWithSessionToken");
    BackendUserPtr user;
    for (const auto& [name, stored] : users_)
        if (stored.user->sessionToken == token) user = stored.user;
    if (!error && !user) error = BackendError{BackendError::UserNotExist, "The session is not valid."};
    // A queued failure hides a matching user. The test on error holds whichever argument is
    // evaluated first, because a moved-from optional still counts as filled.
    Answer(std::move(done), std::move(error), error ? nullptr : user);
}

void FakeBackendClient::LoginWithAuthData(BackendMap authData, const std::string& platform, UserDone done) {
    BackendParams params;
    for (auto& [k, v] : authData) params.emplace_back(k, std::move(v));
    calls_.push_back({"LoginWithAuthData", platform, std::move(params), std::nullopt});
    std::optional<BackendError> error = TakeFailure("LoginWithAuthData");
    BackendUserPtr user;
    if (!error) {
        // The parameters were moved into the log, so they are read back from there. The account
        // name joins the platform and the first key in map order: "demo" with keys "id" and
        // "token" gives "demo:id". The first login under a name creates the user and later ones
        // reuse it.
        const std::string name = platform + ":" + (calls_.back().params.empty() ? "" : calls_.back().params.front().first);
        if (!users_.count(name)) users_[name] = StoredUser{"", NewUser(name)};
        user = users_[name].user;
    }
    Answer(std::move(done), std::move(error), std::move(user));
}

void FakeBackendClient::Logout(FetchDone done) {
    calls_.push_back({"Logout", "", {}, std::nullopt});
    std::optional<BackendError> error = TakeFailure("Logout");
    // The user is dropped right away, not when done runs; a failed logout keeps them.
    if (!error) current_ = nullptr;
    RunOnNextFrame([done = std::move(done), error] {
        if (done) done(error);
    });
}

void FakeBackendClient::GetCurrentUser(UserDone done) {
    calls_.push_back({"GetCurrentUser", "", {}, std::nullopt});
    // Captures the user as of this call, so a later login or logout does not alter the answer.
    // With nobody signed in, done gets a null user and no error.
    RunOnNextFrame([done = std::move(done), user = current_] {
        if (done) done(std::nullopt, user);
    });
}

int FakeBackendClient::SubscribeLiveQuery(const BackendQuery& query, LiveQueryPush push, FetchDone subscribed) {
    calls_.push_back({"SubscribeLiveQuery", query.ClassName(), {}, query});
    const int id = nextId_++;
    // The query is live from here on, so a Push made before subscribed has run is already matched
    // against it.
    live_.emplace(id, std::make_pair(query, std::move(push)));
    RunOnNextFrame([subscribed = std::move(subscribed)] {
        if (subscribed) subscribed(std::nullopt);
    });
    return id;
}

// Sends object to each live query it matches, without storing it in a table. The object must not
// be null. Callbacks are copied out, so their delivery does not depend on the entries in live_,
// and all of them receive the same shared object.
void FakeBackendClient::Push(const BackendObjectPtr& object) {
    std::vector<LiveQueryPush> pushes;
    for (const auto& [id, entry] : live_)
        if (entry.first.Matches(*object)) pushes.push_back(entry.second);
    for (auto& push : pushes)
        RunOnNextFrame([push, object] { push(object); });
}

}  // namespace Sdk
