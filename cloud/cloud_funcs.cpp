/*
 * Calls server functions by name and converts their loosely typed replies into the types the game
 * expects. Arguments go into a parameter map, and the continuation checks the error and the type
 * of the value before it passes a result or a default to done. Functions that return a record
 * share CallForRecord; the others decode the reply themselves. No state is kept between calls, and
 * done may be empty.
 */
#include "cloud/cloud_funcs.h"

#include "platform/engine/log.h"
#include "platform/sdk/backend_client.h"

namespace OrvelGame {

namespace {

Sdk::BackendList IntList(const std::vector<int>& values) {
    Sdk::BackendList list;
    // The explicit 32-bit type decides which alternative each list element holds.
    for (int v : values) list.emplace_back(std::int32_t{v});
    return list;
}

// A decoded call whose value is a record of class R; a backend error is logged at Warning.
template <typename R>
void CallForRecord(const std::string& name, Sdk::BackendParams params, std::function<void(std::shared_ptr<R>)> done) {
    // A backend error, a value that is not an object and an object of another class all give done
    // a null record, but only the first is logged. The caller cannot tell them apart.
    Sdk::IBackendClient::Current().Call(name, std::move(params), [done = std::move(done)](Sdk::BackendResult r) {
        std::shared_ptr<R> record;
        if (r.error) {
            Engine::Log::Warning("{0}", r.error->ToString());
        } else if (const auto* object = std::get_if<Sdk::BackendObjectPtr>(&r.value)) {
            record = std::dynamic_pointer_cast<R>(*object);
        }
        if (done) done(std::move(record));
    });
}

}  // namespace

void CloudFuncs::ChangeShowEquip(int equipIndex, int equipId,
                                 std::function<void(std::shared_ptr<CloudPlayerEquip>)> done) {
    CallForRecord<CloudPlayerEquip>(
        "ChangeShowEquip", {{"equipId", std::int32_t{equipId}}, {"equipIndex", std::int32_t{equipIndex}}},
        std::move(done));
}

void CloudFuncs::UnlockEquips(std::vector<int> equipIds, std::function<void(int)> done) {
    if (equipIds.empty()) {
        // The callback runs inside this call, before it returns, so callers must be ready for
        // that.
        if (done) done(-1);
        return;
    }
    Sdk::IBackendClient::Current().Call("UnlockEquips", {{"equipIds", IntList(equipIds)}},
                                        [done = std::move(done)](Sdk::BackendResult r) {
                                            // Only a 32-bit integer matches; the same number held
                                            // as another type gives a null pointer and counts as a
                                            // failure.
                                            const auto* code = std::get_if<std::int32_t>(&r.value);
                                            if (r.error || code == nullptr) {
                                                Engine::Log::Error("UnlockEquips failed: {0}",
                                                                   r.error ? r.error->ToString() : "no integer result");
                                                if (done) done(-1);
                                                return;
                                            }
                                            // The server's code is passed on unchanged, so a -1
                                            // sent by the server looks the same to the caller as a
                                            // failure but leaves no log line.
                                            if (done) done(*code);
                                        });
}

void CloudFuncs::DeleteMails(std::vector<std::string> mailIds, std::function<void(bool)> done) {
    Sdk::BackendList ids;
    // The vector is taken by value, so its strings can be moved out. An empty list is still sent,
    // unlike in UnlockEquips.
    for (auto& id : mailIds) ids.emplace_back(std::move(id));
    Sdk::IBackendClient::Current().Call("DeleteMails", {{"mailIds", std::move(ids)}},
                                        [done = std::move(done)](Sdk::BackendResult r) {
                                            if (r.error) {
                                                Engine::Log::Error("Delete mails exception: {0}", r.error->message);
                                                if (done) done(false);
                                                return;
                                            }
                                            const auto* result = std::get_if<Sdk::BackendObjectPtr>(&r.value);
                                            // Success needs an object, a non-null pointer and a
                                            // code of 0. The default of -1 makes a missing code
                                            // fail: a reply with code 0 gives true, one without
                                            // the key gives false. Neither kind of false is logged
                                            // here.
                                            const bool ok = result && *result &&
                                                            (*result)->Read<std::int32_t>("code", -1) == 0;
                                            if (done) done(ok);
                                        });
}

void CloudFuncs::GetBoughtGifts(std::function<void(Sdk::BackendList)> done) {
    Sdk::IBackendClient::Current().Call("GetBoughtGifts", {}, [done = std::move(done)](Sdk::BackendResult r) {
        Sdk::BackendList list;
        // An error or a value of another type leaves the list empty, so the caller sees the same
        // result as for a player with no gifts.
        if (r.error) Engine::Log::Warning("{0}", r.error->ToString());
        else if (const auto* l = std::get_if<Sdk::BackendList>(&r.value)) list = *l;
        else Engine::Log::Warning("GetBoughtGifts: the result is not a list.");
        if (done) done(std::move(list));
    });
}

void CloudFuncs::ClaimGamePass(int v, std::function<void(std::shared_ptr<CloudPlayer>)> done) {
    CallForRecord<CloudPlayer>("ClaimGamePass", {{"lv", std::int32_t{v}}}, std::move(done));
}

void CloudFuncs::ClaimAllGamePass(std::vector<int> lvs, std::function<void(std::shared_ptr<CloudPlayer>)> done) {
    // Uses the same key as ClaimGamePass but with a list as its value, so levels 3 and 4 travel in
    // one request. An empty list is sent too.
    CallForRecord<CloudPlayer>("ClaimAllGamePass", {{"lv", IntList(lvs)}}, std::move(done));
}

}  // namespace OrvelGame
