// The base of the game's scene entities. On show it takes the EntityData
// handed over as user data (names the object "[Entity <id>]" and places it,
// unless the data keeps the template's values); on hide it returns the data
// to the pool, and its own subscriptions (Subscribe, SubscribeFor) end, as
// they do when it dies. Derived steps call the base first.
#pragma once
#include "kit/entity_data.h"
#include "kit/subscriptions.h"
#include "platform/framework/entity_logic.h"

namespace OrvelKit {

class EntityBase : public Framework::EntityLogic, public Subscriber {
public:
    // The data of the current showing, or nullptr.
    EntityData* Data() const { return m_EntityData; }

protected:
    EntityBase() = default;
    // A copy (a template's instance) starts without data.
    EntityBase(const EntityBase& other) : Framework::EntityLogic(other), Subscriber(other) {}

    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutdown, const Framework::AnyRef& userData) override;

    EntityData* m_EntityData = nullptr;  // owned between OnShow and OnHide
};

}  // namespace OrvelKit
