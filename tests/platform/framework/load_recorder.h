// Records the queued load events of one kind (success and failure) in tests.
#pragma once
#include <string>
#include <vector>

#include "platform/framework/event_component.h"
#include "platform/framework/load_events.h"

namespace FrameworkTest {

// Subscribes on construction to the success and failure events of one Kind and appends a row to
// heard for each one delivered, so tests can check outcomes in the order they arrived. The
// handlers capture this, so a recorder must stay at its address while subscribed.
template <typename Kind>
struct LoadRecorder {
    struct Heard {
        bool success = false;
        std::string assetName;
        std::string errorMessage;
        const void* userData = nullptr;
    };
    std::vector<Heard> heard;
    // Declared after heard so that it is destroyed first, while the vector its handlers write to
    // still exists.
    Framework::EventSubscriptions subscriptions;

    explicit LoadRecorder(Framework::EventComponent& events) {
        using Success = Framework::LoadSuccessEventArgs<Kind>;
        using Failure = Framework::LoadFailureEventArgs<Kind>;
        subscriptions.Add<Success>(events, Framework::EventHandler::WithToken(this, [this](const auto&, const auto& e) {
            const auto& s = static_cast<const Success&>(e);
            heard.push_back({true, s.AssetName, {}, s.UserData.Get()});
        }));
        subscriptions.Add<Failure>(events, Framework::EventHandler::WithToken(this, [this](const auto&, const auto& e) {
            const auto& f = static_cast<const Failure&>(e);
            // A failure row carries the error text, which a success row leaves empty.
            heard.push_back({false, f.AssetName, f.ErrorMessage, f.UserData.Get()});
        }));
    }
};

}  // namespace FrameworkTest
