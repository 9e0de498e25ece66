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
// A handler's second parameter may be the base or one event class; a bound
// handler for one class ignores (with a logged error) events of another class.
#pragma once
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/engine/log.h"
#include "platform/framework/any_ref.h"
#include "platform/framework/game_event_args.h"

namespace Framework {

class EventHandler {
public:
    using Callback = std::function<void(const AnyRef& sender, const GameEventArgs& e)>;

    EventHandler() = default;

    template <auto Method, typename C>
        requires std::is_member_function_pointer_v<decltype(Method)>
    static EventHandler Bind(C* object) {
        return EventHandler(object, &Key<Method>::tag, [object](const AnyRef& sender, const GameEventArgs& e) {
            CallMember<Method>(object, sender, e);
        });
    }

    template <auto Function>
        requires(!std::is_member_function_pointer_v<decltype(Function)>)
    static EventHandler Bind() {
        return EventHandler(nullptr, &Key<Function>::tag,
                            [](const AnyRef& sender, const GameEventArgs& e) { CallFree<Function>(sender, e); });
    }

    // One handler per token and id: a second callable under the same token is a duplicate.
    static EventHandler WithToken(const void* token, Callback callback) {
        return EventHandler(token, nullptr, std::move(callback));
    }

    void operator()(const AnyRef& sender, const GameEventArgs& e) const {
        if (call_) call_(sender, e);
    }
    explicit operator bool() const { return static_cast<bool>(call_); }
    // Same identity (not the same callable).
    friend bool operator==(const EventHandler& a, const EventHandler& b) {
        return a.owner_ == b.owner_ && a.key_ == b.key_;
    }

private:
    template <auto>
    struct Key {
        static inline char tag = 0;  // writable, so no linker folds two keys into one
    };

    template <typename F>
    struct Args;
    template <typename R, typename C, typename S, typename A>
    struct Args<R (C::*)(S, A)> {
        using Event = std::remove_cvref_t<A>;
    };
    template <typename R, typename C, typename S, typename A>
    struct Args<R (C::*)(S, A) const> {
        using Event = std::remove_cvref_t<A>;
    };
    template <typename R, typename S, typename A>
    struct Args<R (*)(S, A)> {
        using Event = std::remove_cvref_t<A>;
    };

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
        using E = typename Args<decltype(Method)>::Event;
        if (const E* typed = Cast<E>(e)) (object->*Method)(sender, *typed);
    }

    template <auto Function>
    static void CallFree(const AnyRef& sender, const GameEventArgs& e) {
        using E = typename Args<decltype(Function)>::Event;
        if (const E* typed = Cast<E>(e)) Function(sender, *typed);
    }

    EventHandler(const void* owner, const void* key, Callback call)
        : owner_(owner), key_(key), call_(std::move(call)) {}

    const void* owner_ = nullptr;
    const void* key_ = nullptr;  // the method or function; nullptr for a token
    Callback call_;
};

}  // namespace Framework
