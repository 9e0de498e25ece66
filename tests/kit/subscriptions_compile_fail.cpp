// Subscriptions that name the wrong event do not compile. Case 0 is the
// correct form of every case; each other case (ORVEL_CASE) writes one mistake.
#include "kit/subscriptions.h"
#include "platform/framework/load_events.h"

namespace {

class PingArgs final : public Framework::GameEvent<PingArgs> {};
class PongArgs final : public Framework::GameEvent<PongArgs> {};

class Form final : public OrvelKit::Subscriber {
public:
    void OnPing(const Framework::AnyRef&, const PingArgs&) {}
    void OnAny(const Framework::AnyRef&, const Framework::GameEventArgs&) {}
    void OnLoaded(const Framework::AnyRef&, const Framework::LoadSceneSuccessEventArgs&) {}
    void OnNumber(const Framework::AnyRef&, const int&) {}

    void Open() {
#if ORVEL_CASE == 0
        Subscribe<&Form::OnPing>(this);
        SubscribeFor<&Form::OnLoaded>(this);
#elif ORVEL_CASE == 1
        SubscribeFor<&Form::OnPing>(this);  // PingArgs carries no user data
#elif ORVEL_CASE == 2
        Subscribe<&Form::OnAny>(this);  // the base class names no event
#elif ORVEL_CASE == 3
        Subscribe<&Form::OnNumber>(this);  // not an event class
#endif
    }
};

[[maybe_unused]] void Subscribe(Framework::EventComponent& events, Framework::EventSubscriptions& list, Form& form) {
#if ORVEL_CASE == 0
    events.Subscribe<&Form::OnPing>(&form);
    list.SubscribeFor<&Form::OnLoaded>(events, &form);
    events.Subscribe<PingArgs>(Framework::EventHandler::WithToken<PingArgs>(&form, [](const Framework::AnyRef&, const PingArgs&) {}));
    events.Subscribe<PingArgs>(Framework::EventHandler::Bind<&Form::OnAny>(&form));  // a base-class handler hears any class
    list.Add<PingArgs>(events, Framework::EventHandler::Bind<&Form::OnPing>(&form));
#elif ORVEL_CASE == 4
    events.Subscribe<PingArgs>(Framework::EventHandler::WithToken<PingArgs>(&form, [](const Framework::AnyRef&, const PongArgs&) {}));
#elif ORVEL_CASE == 5
    list.SubscribeFor<&Form::OnPing>(events, &form);
#elif ORVEL_CASE == 6
    events.Subscribe<&Form::OnAny>(&form);
#elif ORVEL_CASE == 7
    events.Subscribe<PongArgs>(Framework::EventHandler::Bind<&Form::OnPing>(&form));  // named twice, differently
#elif ORVEL_CASE == 8
    list.Add<PongArgs>(events, Framework::EventHandler::Bind<&Form::OnPing>(&form));
#endif
    form.Open();
}

}  // namespace
