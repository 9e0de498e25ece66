// The kit's subscription list, on the shell's event component
// (GameInstance::Event()), and Subscriber, the list a procedure, form, entity
// or behaviour holds for itself. The handler is named once and its parameter
// gives the event class, so a handler cannot be subscribed to another event:
//
//   void RoomForm::OnOpen(const Framework::AnyRef& userData) {
//       CanvasForm::OnOpen(userData);
//       Subscribe<&RoomForm::OnResourceChanged>(this);
//   }
//   void ProcedurePreload::OnEnter(ProcedureOwner& owner) {
//       ProcedureBase::OnEnter(owner);
//       SubscribeFor<&ProcedurePreload::OnLoadConfigSuccess>(this);  // only loads asked with this as user data
//   }
//
// ProcedureBase drops them all on leave, CanvasForm on close, EntityBase on
// hide and SubscriberBehaviour on destroy; every owner drops them when it dies.
#pragma once
#include <cstddef>

#include "platform/framework/event_component.h"

namespace OrvelKit {

class Subscriptions {
public:
    Subscriptions() = default;
    // A copy (a template's instance) starts with none.
    Subscriptions(const Subscriptions&) {}
    Subscriptions& operator=(const Subscriptions&) {
        Clear();
        return *this;
    }

    // False with a logged error without an event component, or when the
    // component refuses (the same handler twice).
    template <auto Method, typename C>
        requires Framework::EventClass<Framework::HandlerEvent<Method>>
    bool Subscribe(C* object) {
        Framework::EventComponent* events = Events();
        return events && list_.Subscribe<Method>(*events, object);
    }
    // As Subscribe, passing on only events whose UserData is owner (object by default).
    template <auto Method, typename C>
        requires Framework::UserDataEvent<Framework::HandlerEvent<Method>>
    bool SubscribeFor(C* object, const void* owner) {
        Framework::EventComponent* events = Events();
        return events && list_.SubscribeFor<Method>(*events, object, owner);
    }
    template <auto Method, typename C>
        requires Framework::UserDataEvent<Framework::HandlerEvent<Method>>
    bool SubscribeFor(C* object) {
        return SubscribeFor<Method>(object, static_cast<const void*>(object));
    }

    void Clear() { list_.Clear(); }
    std::size_t Count() const { return list_.Count(); }

private:
    static Framework::EventComponent* Events();  // logs an error when missing

    Framework::EventSubscriptions list_;
};

// A base for the classes that subscribe for themselves.
class Subscriber {
public:
    // Subscriptions held now.
    std::size_t SubscriptionCount() const { return m_Subscriptions.Count(); }

protected:
    template <auto Method, typename C>
        requires Framework::EventClass<Framework::HandlerEvent<Method>>
    bool Subscribe(C* self) {
        return m_Subscriptions.Subscribe<Method>(self);
    }
    template <auto Method, typename C>
        requires Framework::UserDataEvent<Framework::HandlerEvent<Method>>
    bool SubscribeFor(C* self) {
        return m_Subscriptions.SubscribeFor<Method>(self);
    }
    template <auto Method, typename C>
        requires Framework::UserDataEvent<Framework::HandlerEvent<Method>>
    bool SubscribeFor(C* self, const void* owner) {
        return m_Subscriptions.SubscribeFor<Method>(self, owner);
    }
    void UnsubscribeAll() { m_Subscriptions.Clear(); }

private:
    Subscriptions m_Subscriptions;
};

// A behaviour whose subscriptions end when it is destroyed. Derived
// OnDestroy steps call the base.
class SubscriberBehaviour : public Engine::Behaviour, public Subscriber {
protected:
    void OnDestroy() override {
        UnsubscribeAll();
        Engine::Behaviour::OnDestroy();
    }
};

}  // namespace OrvelKit
