// The event component: subscriptions by event id and the queue of fired events.
//
// Fire(sender, e) queues the event and returns at once (from any thread). The
// component's module runs first among the framework modules: it drains the
// queue oldest first, hands each event to the handlers subscribed for its id
// at that moment, then returns the event to the reference pool. An event fired
// by a handler joins the queue and is handled in the same pass, so an event
// fired during frame N reaches its handlers at the start of frame N+1, before
// the procedure and the network update. An event nobody listens to is dropped.
//
// No lock is held while handlers run: a handler may fire, subscribe and
// unsubscribe freely. A handler unsubscribed during a dispatch is not called
// for the rest of it; one subscribed during a dispatch first hears the next event.
// Subscribe, Unsubscribe, Check and FireNow belong to the main thread.
//
// Events given to Fire or FireNow must come from the reference pool
// (E::Acquire()); the component owns them from then on.
#pragma once
#include <cstddef>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/framework/any_ref.h"
#include "platform/framework/component.h"
#include "platform/framework/event_handler.h"
#include "platform/framework/game_event_args.h"
#include "platform/framework/module_priority.h"

namespace Framework {

class EventComponent final : public FrameworkComponent {
public:
    EventComponent() : FrameworkComponent(ModulePriority::Event) {}
    ~EventComponent() override;

    // Refused with a logged error (and false) when this handler is already
    // subscribed for id, or when it is empty.
    bool Subscribe(int id, EventHandler handler);
    // Refused with a logged error (and false) when this handler is not subscribed for id.
    bool Unsubscribe(int id, const EventHandler& handler);
    bool Check(int id, const EventHandler& handler) const;
    // Handlers subscribed for id.
    std::size_t Count(int id) const;

    template <typename E>
    bool Subscribe(EventHandler handler) { return Subscribe(E::EventId(), std::move(handler)); }
    template <typename E>
    bool Unsubscribe(const EventHandler& handler) { return Unsubscribe(E::EventId(), handler); }
    template <typename E>
    bool Check(const EventHandler& handler) const { return Check(E::EventId(), handler); }

    // Queues e (thread-safe). A null event is refused with a logged error.
    void Fire(AnyRef sender, GameEventArgs* e);
    // Dispatches e at once, then returns it to the pool. The game never uses this.
    void FireNow(AnyRef sender, GameEventArgs* e);
    // Events waiting in the queue.
    std::size_t QueuedCount() const;

protected:
    void ModuleUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnComponentDestroy() override;

private:
    struct Slot {
        EventHandler handler;
        bool alive = true;
    };
    struct HandlerList {
        std::vector<std::shared_ptr<Slot>> slots;
        int dispatching = 0;  // nested dispatches of this id under way
        bool dirty = false;   // slots removed while dispatching
    };
    struct Queued {
        AnyRef sender;
        GameEventArgs* event;
    };

    void Dispatch(const AnyRef& sender, GameEventArgs& e);
    static void Release(GameEventArgs* e);

    std::unordered_map<int, HandlerList> handlers_;
    mutable std::mutex queueMutex_;  // guards queue_ only; never held across a handler
    std::vector<Queued> queue_;
    std::vector<Queued> draining_;
    bool closed_ = false;  // shut down; written under queueMutex_
};

// A subscription that ends with its owner: unsubscribes when destroyed or
// reset, unless the event component is gone already.
class EventSubscription {
public:
    EventSubscription() = default;
    EventSubscription(EventComponent& component, int id, EventHandler handler);
    EventSubscription(EventSubscription&& other) noexcept;
    EventSubscription& operator=(EventSubscription&& other) noexcept;
    ~EventSubscription() { Reset(); }

    bool Active() const { return active_; }
    void Reset();

private:
    Engine::Ref<EventComponent> component_;
    int id_ = 0;
    EventHandler handler_;
    bool active_ = false;
};

// The subscriptions of one subscriber (a form, a procedure), dropped together
// in its close or leave step, or when it dies.
class EventSubscriptions {
public:
    // False (and nothing kept) when the component refuses the subscription.
    bool Add(EventComponent& component, int id, EventHandler handler);
    template <typename E>
    bool Add(EventComponent& component, EventHandler handler) { return Add(component, E::EventId(), std::move(handler)); }
    void Clear() { subscriptions_.clear(); }
    std::size_t Count() const { return subscriptions_.size(); }

private:
    std::vector<EventSubscription> subscriptions_;
};

}  // namespace Framework
