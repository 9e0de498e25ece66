// EventHandler: a handler with an identity, so the same handler cannot be
// subscribed twice for one id and the right one is removed.
//
// The identity is (object, method) for a bound member function, the function
// for a free one, and (token, nothing) for a callable given with a token:
//
//   EventHandler::Bind<&RoomForm::OnResourceChanged>(this)
//   EventHandler::Bind<&OnAnyEvent>()
//   EventHandler::WithToken(this, [this](const AnyRef& sender, const GameEventArgs& e) { ... })
//
// A handler's second parameter may be the base or one event class. A handler
// bound for one class knows it (EventId()), and the event component refuses to
// subscribe it for another id; the typed forms of the event component and the
// subscription lists (Subscribe<&RoomForm::OnBuildingUpdate>(this)) take the
// id from the handler itself, so a mismatch cannot be written.
//
// BindFor<&Method>(object, owner) only passes on events whose UserData is
// owner (the user data a load was asked with); it has Bind's identity.
#pragma once
#include <concepts>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/engine/log.h"
#include "platform/framework/any_ref.h"
#include "platform/framework/game_event_args.h"

namespace Framework {

namespace Detail {
template <typename F>
struct HandlerArgs;
template <typename R, typename C, typename S, typename A>
struct HandlerArgs<R (C::*)(S, A)> {
    using Event = std::remove_cvref_t<A>;
};
template <typename R, typename C, typename S, typename A>
struct HandlerArgs<R (C::*)(S, A) const> {
    using Event = std::remove_cvref_t<A>;
};
template <typename R, typename S, typename A>
struct HandlerArgs<R (*)(S, A)> {
    using Event = std::remove_cvref_t<A>;
};
}  // namespace Detail

// One event class: derived from GameEventArgs with an id of its own (GameEvent<E>).
template <typename E>
concept EventClass = std::is_base_of_v<GameEventArgs, E> && requires {
    { E::EventId() } -> std::same_as<int>;
};

// An event class that carries the user data of the request that raised it.
template <typename E>
concept UserDataEvent = EventClass<E> && std::same_as<std::remove_cv_t<decltype(E::UserData)>, AnyRef>;

// The event class a handler (member or free function) takes as its second parameter.
template <auto Handler>
using HandlerEvent = typename Detail::HandlerArgs<decltype(Handler)>::Event;

template <typename E>
class BoundHandler;

class EventHandler {
public:
    using Callback = std::function<void(const AnyRef& sender, const GameEventArgs& e)>;

    EventHandler() = default;

    template <auto Method, typename C>
        requires std::is_member_function_pointer_v<decltype(Method)>
    static auto Bind(C* object) {
        return Typed<HandlerEvent<Method>>(
            EventHandler(object, &Key<Method>::tag, IdOf<HandlerEvent<Method>>(),
                         [object](const AnyRef& sender, const GameEventArgs& e) { CallMember<Method>(object, sender, e); }));
    }

    template <auto Method, typename C>
        requires std::is_member_function_pointer_v<decltype(Method)> && UserDataEvent<HandlerEvent<Method>>
    static auto BindFor(C* object, const void* owner) {
        using E = HandlerEvent<Method>;
        return Typed<E>(EventHandler(object, &Key<Method>::tag, E::EventId(),
                                     [object, owner](const AnyRef& sender, const GameEventArgs& e) {
                                         const E* typed = Cast<E>(e);
                                         if (typed && typed->UserData.Is(owner)) (object->*Method)(sender, *typed);
                                     }));
    }

    template <auto Function>
        requires(!std::is_member_function_pointer_v<decltype(Function)>)
    static auto Bind() {
        return Typed<HandlerEvent<Function>>(
            EventHandler(nullptr, &Key<Function>::tag, IdOf<HandlerEvent<Function>>(),
                         [](const AnyRef& sender, const GameEventArgs& e) { CallFree<Function>(sender, e); }));
    }

    // One handler per token and id: a second callable under the same token is a duplicate.
    static EventHandler WithToken(const void* token, Callback callback) {
        return EventHandler(token, nullptr, 0, std::move(callback));
    }

    // As WithToken, for a callable taking one event class (const AnyRef&, const E&).
    template <EventClass E, typename F>
        requires std::invocable<F&, const AnyRef&, const E&>
    static auto WithToken(const void* token, F callable) {
        return Typed<E>(EventHandler(token, nullptr, E::EventId(),
                                     [f = std::move(callable)](const AnyRef& sender, const GameEventArgs& e) mutable {
                                         if (const E* typed = Cast<E>(e)) f(sender, *typed);
                                     }));
    }

    void operator()(const AnyRef& sender, const GameEventArgs& e) const {
        if (call_) call_(sender, e);
    }
    explicit operator bool() const { return static_cast<bool>(call_); }
    // The id of the one event class the handler takes, or 0 when it takes any.
    int EventId() const { return eventId_; }
    // Same identity (not the same callable).
    friend bool operator==(const EventHandler& a, const EventHandler& b) {
        return a.owner_ == b.owner_ && a.key_ == b.key_;
    }
    // What the identity is made of, for lists that compare many handlers.
    const void* IdentityOwner() const { return owner_; }
    const void* IdentityKey() const { return key_; }

private:
    template <auto>
    struct Key {
        static inline char tag = 0;  // writable, so no linker folds two keys into one
    };

    // A handler of one event class keeps the class in its type (BoundHandler<E>).
    template <typename E>
    static auto Typed(EventHandler handler) {
        if constexpr (EventClass<E>)
            return BoundHandler<E>(std::move(handler));
        else
            return handler;
    }

    template <typename E>
    static int IdOf() {
        if constexpr (EventClass<E>)
            return E::EventId();
        else
            return 0;
    }

    template <typename E>
    static const E* Cast(const GameEventArgs& e) {
        if constexpr (std::is_same_v<E, GameEventArgs>) {
            return &e;
        } else {
            const E* typed = dynamic_cast<const E*>(&e);
            if (!typed) Engine::Log::Error("Event handler for '{0}' got an event of another class.", typeid(E).name());
            return typed;
        }
    }

    template <auto Method, typename C>
    static void CallMember(C* object, const AnyRef& sender, const GameEventArgs& e) {
        using E = HandlerEvent<Method>;
        if (const E* typed = Cast<E>(e)) (object->*Method)(sender, *typed);
    }

    template <auto Function>
    static void CallFree(const AnyRef& sender, const GameEventArgs& e) {
        using E = HandlerEvent<Function>;
        if (const E* typed = Cast<E>(e)) Function(sender, *typed);
    }

    EventHandler(const void* owner, const void* key, int eventId, Callback call)
        : owner_(owner), key_(key), eventId_(eventId), call_(std::move(call)) {}

    const void* owner_ = nullptr;
    const void* key_ = nullptr;  // the method or function; nullptr for a token
    int eventId_ = 0;
    Callback call_;
};

// A handler of the one event class E, as Bind and the typed WithToken make it:
// subscribing it for another class by name (Subscribe<OtherArgs>(handler)) does not compile.
template <typename E>
class BoundHandler final : public EventHandler {
public:
    explicit BoundHandler(EventHandler handler) : EventHandler(std::move(handler)) {}
};

}  // namespace Framework
