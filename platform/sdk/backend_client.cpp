#include "platform/sdk/backend_client.h"

#include "platform/engine/routine.h"
#include "platform/engine/world.h"

namespace Sdk {

namespace {

IBackendClient* installed = nullptr;

Engine::Routine RunNextFrame(std::function<void()> action) {
    co_await Engine::NextFrame{};
    action();
}

}  // namespace

void RunOnNextFrame(std::function<void()> action) {
    if (Engine::World* world = Engine::World::Current()) {
        world->StartSharedRoutine(RunNextFrame(std::move(action)));
        return;
    }
    action();
}

BackendQuery BackendQuery::Or(std::vector<BackendQuery> queries) {
    BackendQuery q(queries.empty() ? std::string() : queries.front().ClassName());
    q.or_ = std::move(queries);
    return q;
}

bool BackendQuery::Matches(const BackendObject& object) const {
    if (object.ClassName() != className_) return false;
    for (const auto& [key, value] : conditions_) {
        const BackendValue* v = object.Get(key);
        if (v == nullptr || static_cast<const BackendValue::variant&>(*v) != value) return false;
    }
    if (or_.empty()) return true;
    for (const BackendQuery& alternative : or_)
        if (alternative.Matches(object)) return true;
    return false;
}

void IBackendClient::First(BackendQuery query,
                           std::function<void(std::optional<BackendError>, BackendObjectPtr)> done) {
    query.limit(1);
    Find(query, [done = std::move(done)](std::optional<BackendError> error, std::vector<BackendObjectPtr> rows) {
        if (done) done(std::move(error), rows.empty() ? nullptr : rows.front());
    });
}

IBackendClient& IBackendClient::Current() {
    static UninitialisedBackendClient uninitialised;
    return installed ? *installed : uninitialised;
}

void IBackendClient::Install(IBackendClient* client) { installed = client; }

void UninitialisedBackendClient::Fetch(const BackendObjectPtr&, std::vector<std::string>, FetchDone done) {
    RunOnNextFrame([done = std::move(done)] {
        if (done) done(Error());
    });
}

void UninitialisedBackendClient::Call(const std::string&, BackendParams, CallDone done) {
    RunOnNextFrame([done = std::move(done)] {
        if (done) done(BackendResult{Error(), {}});
    });
}

void UninitialisedBackendClient::CallRaw(const std::string&, BackendParams, RawDone done) {
    RunOnNextFrame([done = std::move(done)] {
        if (done) done(BackendRawResult{Error(), std::nullopt});
    });
}

void UninitialisedBackendClient::Find(const BackendQuery&, FindDone done) {
    RunOnNextFrame([done = std::move(done)] {
        if (done) done(Error(), {});
    });
}

namespace {
void FailUser(IBackendClient::UserDone done) {
    RunOnNextFrame([done = std::move(done)] {
        if (done) done(UninitialisedBackendClient::Error(), nullptr);
    });
}
}  // namespace

void UninitialisedBackendClient::SignUp(const std::string&, const std::string&, UserDone done) { FailUser(std::move(done)); }
void UninitialisedBackendClient::Login(const std::string&, const std::string&, UserDone done) { FailUser(std::move(done)); }
void UninitialisedBackendClient::BecomeWithSessionToken(const std::string&, UserDone done) { FailUser(std::move(done)); }
void UninitialisedBackendClient::LoginWithAuthData(BackendMap, const std::string&, UserDone done) {
    FailUser(std::move(done));
}
void UninitialisedBackendClient::GetCurrentUser(UserDone done) { FailUser(std::move(done)); }

void UninitialisedBackendClient::Logout(FetchDone done) { Fetch(nullptr, {}, std::move(done)); }

int UninitialisedBackendClient::SubscribeLiveQuery(const BackendQuery&, LiveQueryPush, FetchDone subscribed) {
    Fetch(nullptr, {}, std::move(subscribed));
    return 0;
}

}  // namespace Sdk
