/*
 * Keeps one process-wide client pointer and, while none is installed, answers requests with an
 * error from a coroutine that waits a frame before running the callback.
 */
#include "platform/sdk/backend_client.h"

#include "platform/engine/routine.h"
#include "platform/engine/world.h"

namespace Sdk {

namespace {

IBackendClient* installed = nullptr;

// Taken by value so the coroutine's frame owns the action across the wait; a reference would
// dangle by then.
Engine::Routine RunNextFrame(std::function<void()> action) {
    co_await Engine::NextFrame{};
    action();
}

void OnNextFrame(std::function<void()> action) {
    if (Engine::World* world = Engine::World::Current()) {
        world->StartSharedRoutine(RunNextFrame(std::move(action)));
        return;
    }
    action();
}

}  // namespace

IBackendClient& IBackendClient::Current() {
    static UninitialisedBackendClient uninitialised;
    return installed ? *installed : uninitialised;
}

void IBackendClient::Install(IBackendClient* client) { installed = client; }

void UninitialisedBackendClient::Fetch(const BackendObjectPtr&, std::vector<std::string>, FetchDone done) {
    OnNextFrame([done = std::move(done)] {
        // A caller may pass an empty callback; it is skipped.
        if (done) done(Error());
    });
}

void UninitialisedBackendClient::Call(const std::string&, BackendParams, CallDone done) {
    OnNextFrame([done = std::move(done)] {
        if (done) done(BackendResult{Error(), {}});
    });
}

}  // namespace Sdk
