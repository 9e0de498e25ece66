// The event component: subscriptions by event id and the queue of fired events.
//
// Fire(sender, e) queues the event and returns at once. The component's
// module runs first among the framework modules: it drains the queue oldest
// first, hands each event to the handlers subscribed for its id at that
// moment, then returns the event to the reference pool. An event fired by a
// handler joins the queue and is handled in the same pass, so an event fired
// during frame N reaches its handlers at the start of frame N+1, before the
// procedure and the network update. An event nobody listens to is dropped.
//
// No lock is held while handlers run: a handler may fire, subscribe and
// unsubscribe freely. A handler unsubscribed during a dispatch is not called
// for the rest of it; one subscribed during a dispatch first hears the next event.
//
// Threads: the main thread is the one that made the component. Only Fire may
// be called from another thread, and only with a sender that is not an engine
// object (nullptr, or a plain pointer such as a worker's own state) and an
// event whose fields hold no engine object: engine-object handles belong to
// the main thread. Fire refuses (logged error, event dropped) an engine-object
// sender off the main thread; Subscribe, Unsubscribe and FireNow refuse any
// call off the main thread (logged error, false or the event dropped); Check,
// Count and the subscription objects below are main-thread only as well.
//
//   events.Subscribe<&RoomForm::OnResourceChanged>(this);      // the event class is the handler's parameter
//   events.SubscribeFor<&ProcedurePreload::OnLoadConfigSuccess>(this);  // only loads asked with UserData == this
//   events.Unsubscribe<&RoomForm::OnResourceChanged>(this);
//
// Events given to Fire or FireNow must come from the reference pool
// (E::Acquire()); the component owns them from then on.
#pragma once
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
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

    // A handler of one class is refused (logged error, false) for another class's id.
    template <EventClass E>
    bool Subscribe(EventHandler handler) { return Subscribe(E::EventId(), std::move(handler)); }
    // A handler bound for one class, subscribed by name for another.
    template <EventClass E, EventClass F>
        requires(!std::same_as<E, F>)
    bool Subscribe(const BoundHandler<F>& handler) = delete;
    template <EventClass E>
    bool Unsubscribe(const EventHandler& handler) { return Unsubscribe(E::EventId(), handler); }
    template <EventClass E>
    bool Check(const EventHandler& handler) const { return Check(E::EventId(), handler); }

    // The member handler of object, for the event class its parameter names.
    template <auto Method, typename C>
        requires EventClass<HandlerEvent<Method>>
    bool Subscribe(C* object) { return Subscribe(HandlerEvent<Method>::EventId(), EventHandler::Bind<Method>(object)); }
    // As Subscribe, passing on only events whose UserData is owner (object by default).
    template <auto Method, typename C>
        requires UserDataEvent<HandlerEvent<Method>>
    bool SubscribeFor(C* object, const void* owner) {
        return Subscribe(HandlerEvent<Method>::EventId(), EventHandler::BindFor<Method>(object, owner));
    }
    template <auto Method, typename C>
        requires UserDataEvent<HandlerEvent<Method>>
    bool SubscribeFor(C* object) { return SubscribeFor<Method>(object, static_cast<const void*>(object)); }
    template <auto Method, typename C>
        requires EventClass<HandlerEvent<Method>>
    bool Unsubscribe(C* object) { return Unsubscribe(HandlerEvent<Method>::EventId(), EventHandler::Bind<Method>(object)); }
    template <auto Method, typename C>
        requires EventClass<HandlerEvent<Method>>
    bool Check(C* object) const { return Check(HandlerEvent<Method>::EventId(), EventHandler::Bind<Method>(object)); }

    // Queues e (see Threads above). A null event is refused with a logged error.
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
    // A handler's identity beside its slot: subscribing and unsubscribing
    // compare every handler of the id (thousands of visitors listen to one),
    // so the comparison reads one contiguous list instead of every slot.
    struct Identity {
        const void* owner;
        const void* key;
        bool alive;
        bool Is(const EventHandler& h) const { return alive && owner == h.IdentityOwner() && key == h.IdentityKey(); }
    };
    struct HandlerList {
        std::vector<std::shared_ptr<Slot>> slots;
        std::vector<Identity> ids;  // one for each of slots
        std::size_t dead = 0;       // slots unsubscribed, not yet removed
        int dispatching = 0;        // nested dispatches of this id under way
        std::vector<std::shared_ptr<Slot>> spare;  // removed slots nobody holds, for reuse
        int Find(const EventHandler& h) const;
        // Drops the unsubscribed slots, keeping the order of the rest.
        void Compact();
    };
    struct Queued {
        AnyRef sender;
        GameEventArgs* event;
    };

    void Dispatch(const AnyRef& sender, GameEventArgs& e);
    static void Release(GameEventArgs* e);
    // False, with a logged error naming what, off the main thread.
    bool OnMainThread(const char* what) const;

    std::unordered_map<int, HandlerList> handlers_;
    mutable std::mutex queueMutex_;  // guards queue_ only; never held across a handler
    std::vector<Queued> queue_;
    std::vector<Queued> draining_;
    bool closed_ = false;  // shut down; written under queueMutex_
    const std::thread::id mainThread_ = std::this_thread::get_id();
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
//
//   subscriptions_.Subscribe<&ResourceUpdater::OnWebSuccess>(events, this);
//   subscriptions_.SubscribeFor<&ResourceUpdater::OnWebSuccess>(events, this);  // UserData == this only
class EventSubscriptions {
public:
    // False (and nothing kept) when the component refuses the subscription.
    bool Add(EventComponent& component, int id, EventHandler handler);
    template <EventClass E>
    bool Add(EventComponent& component, EventHandler handler) { return Add(component, E::EventId(), std::move(handler)); }
    template <EventClass E, EventClass F>
        requires(!std::same_as<E, F>)
    bool Add(EventComponent& component, const BoundHandler<F>& handler) = delete;

    template <auto Method, typename C>
        requires EventClass<HandlerEvent<Method>>
    bool Subscribe(EventComponent& component, C* object) {
        return Add(component, HandlerEvent<Method>::EventId(), EventHandler::Bind<Method>(object));
    }
    template <auto Method, typename C>
        requires UserDataEvent<HandlerEvent<Method>>
    bool SubscribeFor(EventComponent& component, C* object, const void* owner) {
        return Add(component, HandlerEvent<Method>::EventId(), EventHandler::BindFor<Method>(object, owner));
    }
    template <auto Method, typename C>
        requires UserDataEvent<HandlerEvent<Method>>
    bool SubscribeFor(EventComponent& component, C* object) {
        return SubscribeFor<Method>(component, object, static_cast<const void*>(object));
    }
    void Clear() { subscriptions_.clear(); }
    std::size_t Count() const { return subscriptions_.size(); }

private:
    std::vector<EventSubscription> subscriptions_;
};

}  // namespace Framework
