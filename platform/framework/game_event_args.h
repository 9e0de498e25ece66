// The base of every event class, framework and game alike.
//
//   class ResourceChangedEventArgs final : public Framework::GameEvent<ResourceChangedEventArgs> {
//   public:
//       int ResourceType = 0;
//       double Coin = 0.0;
//   };
//   auto* e = ResourceChangedEventArgs::Acquire();   // from the reference pool
//   e->Coin = 12.7;
//   event.Fire(this, e);                              // back to the pool after dispatch
//
// Id() is the class's EventId(): an integer of its own for the whole run, given
// when the class is first used. It differs between runs: never store, send or
// compare it with a constant. Clear() (called when the instance goes back to
// the pool) resets every field to its initial value; override it to keep some.
#pragma once
#include "platform/engine/reference_pool.h"

namespace Framework {

class GameEventArgs : public Engine::IReference {
public:
    virtual int Id() const = 0;
};

namespace Detail {
int NextEventId();  // thread-safe
}

template <typename E>
class GameEvent : public GameEventArgs {
public:
    static int EventId() {
        static const int id = Detail::NextEventId();
        return id;
    }
    int Id() const final { return EventId(); }
    void Clear() override { static_cast<E&>(*this) = E{}; }

    // An instance from the reference pool (made when the pool holds none).
    static E* Acquire() { return Engine::ReferencePool::Acquire<E>(); }
};

}  // namespace Framework
