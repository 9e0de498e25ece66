// The pending asset loads of one component: requested at any time on the main
// thread, completed in the component's next update, higher priority first and in
// request order among equals. Also raises the load's queued event.
#pragma once
#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/reference_pool.h"
#include "platform/engine/time.h"
#include "platform/framework/any_ref.h"
#include "platform/framework/component.h"
#include "platform/framework/event_component.h"

namespace Framework {

template <typename Extra = std::nullptr_t>
class AssetLoadQueue {
public:
    struct Request {
        std::string assetPath;
        int priority = 0;
        AnyRef userData;
        double requestTime = 0.0;  // seconds, unscaled
        Extra extra{};
    };

    void Add(std::string assetPath, int priority, AnyRef userData, Extra extra = {}) {
        pending_.push_back({std::move(assetPath), priority, std::move(userData), Engine::Time::UnscaledNow(),
                            std::move(extra)});
    }
    // Every pending request in completion order; requests added meanwhile wait.
    std::vector<Request> TakeAll() {
        std::vector<Request> out;
        out.swap(pending_);
        std::stable_sort(out.begin(), out.end(),
                         [](const Request& a, const Request& b) { return a.priority > b.priority; });
        return out;
    }
    std::size_t Count() const { return pending_.size(); }
    const std::vector<Request>& Pending() const { return pending_; }

private:
    std::vector<Request> pending_;
};

// Fires e through the registered event component; without one the event is dropped
// with an error naming what it reported.
inline void FireLoadEvent(AnyRef sender, GameEventArgs* e, const std::string& what) {
    if (EventComponent* events = ComponentRegistry::Get<EventComponent>()) {
        events->Fire(std::move(sender), e);
        return;
    }
    Engine::Log::Error("No event component to report: {0}", what);
    Engine::ReferencePool::Release(e);
}

template <typename SuccessArgs>
void FireLoadSuccess(AnyRef sender, std::string assetPath, double requestTime, AnyRef userData) {
    auto* e = SuccessArgs::Acquire();
    e->AssetName = std::move(assetPath);
    e->Duration = static_cast<float>(Engine::Time::UnscaledNow() - requestTime);
    e->UserData = std::move(userData);
    const std::string what = "loaded '" + e->AssetName + "'";
    FireLoadEvent(std::move(sender), e, what);
}

template <typename FailureArgs>
void FireLoadFailure(AnyRef sender, std::string assetPath, std::string errorMessage, AnyRef userData) {
    auto* e = FailureArgs::Acquire();
    e->AssetName = std::move(assetPath);
    e->ErrorMessage = std::move(errorMessage);
    e->UserData = std::move(userData);
    const std::string what = "failed to load '" + e->AssetName + "': " + e->ErrorMessage;
    FireLoadEvent(std::move(sender), e, what);
}

}  // namespace Framework
