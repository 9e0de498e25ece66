/*
 * Delivers events to handlers by id, either at once through FireNow or from a queue that Fire
 * fills and ModuleUpdate drains. Both ways end in Dispatch, after which the event goes back to the
 * reference pool, so a caller must not touch an event it has handed over. The queue and closed_
 * are shared under queueMutex_, while subscribing, unsubscribing and FireNow are held to the main
 * thread. Unsubscribing only marks a handler dead; Compact removes it later, when no dispatch is
 * walking the list.
 */
#include "platform/framework/event_component.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "platform/engine/log.h"

namespace Framework {

namespace Detail {
// Ids start at 1, which leaves 0 free for a handler tied to no event, as Subscribe tests. Relaxed
// order is enough because only uniqueness matters.
int NextEventId() {
    static std::atomic<int> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace Detail

EventComponent::~EventComponent() {
    // Queued events go back to the pool even when OnDestroy never ran.
    for (const Queued& q : queue_) Release(q.event);
    queue_.clear();
}

bool EventComponent::OnMainThread(const char* what) const {
    if (std::this_thread::get_id() == mainThread_) return true;
    Engine::Log::Error("Event component: {0} is only allowed on the main thread.", what);
    return false;
}

bool EventComponent::Subscribe(int id, EventHandler handler) {
    if (!OnMainThread("Subscribe")) return false;
    if (!handler || closed_) {
        Engine::Log::Error("Event handler is invalid.");
        return false;
    }
    if (handler.EventId() != 0 && handler.EventId() != id) {
        Engine::Log::Error("Event '{0}' refuses a handler of event '{1}'.", id, handler.EventId());
        return false;
    }
    HandlerList& list = handlers_[id];
    if (list.Find(handler) >= 0) {
        Engine::Log::Error("Event '{0}' does not allow duplicate handler.", id);
        return false;
    }
    // The identity is read before the handler is moved into its slot below. ids and slots run in
    // parallel: index i must mean the same handler in both.
    list.ids.push_back({handler.IdentityOwner(), handler.IdentityKey(), true});
    if (list.spare.empty()) {
        list.slots.push_back(std::make_shared<Slot>(Slot{std::move(handler), true}));
    } else {
        // Reuses a slot that Compact set aside, which saves allocating a new one.
        std::shared_ptr<Slot> slot = std::move(list.spare.back());
        list.spare.pop_back();
        *slot = Slot{std::move(handler), true};
        list.slots.push_back(std::move(slot));
    }
    return true;
}

int EventComponent::HandlerList::Find(const EventHandler& h) const {
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i].Is(h)) return static_cast<int>(i);
    return -1;
}

// Slides live entries down in subscription order. With live, dead, live, the third moves to index
// 1 and both lists shrink to 2. Call it only while dispatching is 0, since it shifts the indexes
// Dispatch walks.
void EventComponent::HandlerList::Compact() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (ids[i].alive) {
            if (out != i) {
                slots[out] = std::move(slots[i]);
                ids[out] = ids[i];
            }
            ++out;
        } else if (slots[i].use_count() == 1) {
            // A slot is reused only when this list is its sole owner; otherwise another holder
            // would see a new handler appear in it.
            slots[i]->handler = EventHandler();  // lets go of what the callable holds
            spare.push_back(std::move(slots[i]));
        }
    }
    slots.resize(out);
    ids.resize(out);
    dead = 0;
}

bool EventComponent::Unsubscribe(int id, const EventHandler& handler) {
    if (!OnMainThread("Unsubscribe")) return false;
    if (closed_) return false;  // every handler went with the component
    auto it = handlers_.find(id);
    if (it != handlers_.end()) {
        HandlerList& list = it->second;
        if (const int i = list.Find(handler); i >= 0) {
            // Dispatch tests this flag before each call, so a handler removed during a dispatch
            // that has not reached it yet is skipped.
            list.slots[static_cast<std::size_t>(i)]->alive = false;
            list.ids[static_cast<std::size_t>(i)].alive = false;
            ++list.dead;
            // Removed in bulk once half are gone (or once a dispatch is over),
            // so one departure does not move every later slot.
            if (list.dispatching == 0 && list.dead * 2 > list.slots.size()) list.Compact();
            return true;
        }
    }
    Engine::Log::Error("Event '{0}' has no such handler to unsubscribe.", id);
    return false;
}

bool EventComponent::Check(int id, const EventHandler& handler) const {
    auto it = handlers_.find(id);
    if (it == handlers_.end()) return false;
    return it->second.Find(handler) >= 0;
}

std::size_t EventComponent::Count(int id) const {
    auto it = handlers_.find(id);
    if (it == handlers_.end()) return 0;
    // Dead slots stay in the list until Compact, so 5 slots with 2 dead count as 3.
    return it->second.slots.size() - it->second.dead;
}

void EventComponent::Fire(AnyRef sender, GameEventArgs* e) {
    if (!e) {
        Engine::Log::Error("Event is invalid.");
        return;
    }
    if (sender.TracksObject() && !OnMainThread("Fire with an engine-object sender")) {
        Release(e);
        return;
    }
    {
        std::lock_guard lock(queueMutex_);
        // closed_ is tested under the lock that OnComponentDestroy sets it under, so an event is
        // either queued in time to be released there or released below.
        if (!closed_) {
            queue_.push_back({std::move(sender), e});
            return;
        }
    }
    Release(e);  // shut down: nobody will hear it
}

void EventComponent::FireNow(AnyRef sender, GameEventArgs* e) {
    if (!e) {
        Engine::Log::Error("Event is invalid.");
        return;
    }
    if (!OnMainThread("FireNow")) {
        Release(e);
        return;
    }
    // Runs the handlers before returning, ahead of events still waiting in the queue.
    Dispatch(sender, *e);
    Release(e);
}

std::size_t EventComponent::QueuedCount() const {
    std::lock_guard lock(queueMutex_);
    return queue_.size();
}

void EventComponent::ModuleUpdate(float, float) {
    // Swap the queue out and dispatch without the lock; events fired meanwhile
    // wait in the fresh queue and are taken by the next round of this pass.
    for (;;) {
        {
            std::lock_guard lock(queueMutex_);
            if (queue_.empty()) break;
            // draining_ is empty here, so the swap leaves queue_ empty and lets the two buffers
            // keep their capacity. The pass ends once a round finds nothing queued.
            draining_.swap(queue_);
        }
        for (std::size_t i = 0; i < draining_.size(); ++i) {
            Queued q = std::move(draining_[i]);
            Dispatch(q.sender, *q.event);
            Release(q.event);
        }
        draining_.clear();
    }
}

void EventComponent::OnComponentDestroy() {
    std::vector<Queued> pending;
    {
        std::lock_guard lock(queueMutex_);
        closed_ = true;
        // Taken out under the lock but released after it, so other threads calling Fire wait only
        // for the swap.
        pending.swap(queue_);
    }
    for (const Queued& q : pending) Release(q.event);
    handlers_.clear();
}

void EventComponent::Dispatch(const AnyRef& sender, GameEventArgs& e) {
    auto it = handlers_.find(e.Id());
    if (it == handlers_.end()) return;  // map nodes stay put while handlers subscribe elsewhere
    HandlerList& list = it->second;
    const std::size_t count = list.slots.size();  // handlers subscribed from here on wait for the next event
    // A count rather than a flag, because a handler may call FireNow for the same id and nest
    // dispatches.
    ++list.dispatching;
    for (std::size_t i = 0; i < count && i < list.slots.size(); ++i) {
        std::shared_ptr<Slot> slot = list.slots[i];  // kept alive while it runs
        if (!slot->alive) continue;
        // A standard exception is logged and the loop goes on, so one failing handler does not
        // silence those after it.
        try {
            slot->handler(sender, e);
        } catch (const std::exception& ex) {
            Engine::Log::Error("Event '{0}' handler failed: {1}", e.Id(), ex.what());
        }
    }
    // Only the outermost dispatch may compact. With 4 slots, 2 dead are left in place (4 > 4 is
    // false), while 3 dead trigger it.
    if (--list.dispatching == 0 && list.dead * 2 > list.slots.size()) list.Compact();
}

void EventComponent::Release(GameEventArgs* e) {
    Engine::ReferencePool::Release(e);
}

EventSubscription::EventSubscription(EventComponent& component, int id, EventHandler handler)
    : component_(&component), id_(id), handler_(std::move(handler)) {
    // Subscribe gets a copy; handler_ stays here so Reset can find the same handler again. If
    // refused as a duplicate, active_ stays false and Reset leaves the earlier subscription alone.
    active_ = component.Subscribe(id_, handler_);
}

EventSubscription::EventSubscription(EventSubscription&& other) noexcept
    : component_(std::move(other.component_)),
      id_(other.id_),
      handler_(std::move(other.handler_)),
      active_(std::exchange(other.active_, false)) {}

EventSubscription& EventSubscription::operator=(EventSubscription&& other) noexcept {
    if (this != &other) {
        // Ends the subscription held so far before its component, id and handler are overwritten.
        Reset();
        component_ = std::move(other.component_);
        id_ = other.id_;
        handler_ = std::move(other.handler_);
        active_ = std::exchange(other.active_, false);
    }
    return *this;
}

void EventSubscription::Reset() {
    if (active_) {
        // Cleared first, so a repeated Reset does not unsubscribe twice.
        active_ = false;
        if (EventComponent* c = component_.Get()) c->Unsubscribe(id_, handler_);
    }
    component_.Reset();
}

bool EventSubscriptions::Add(EventComponent& component, int id, EventHandler handler) {
    EventSubscription s(component, id, std::move(handler));
    // A refused subscription is not stored, and the caller learns of it from the false.
    if (!s.Active()) return false;
    subscriptions_.push_back(std::move(s));
    return true;
}

}  // namespace Framework
