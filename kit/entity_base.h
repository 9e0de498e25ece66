// The base of the game's scene entities. On show it takes the EntityData
// handed over as user data (names the object "[Entity <id>]" and places it,
// unless the data keeps the template's values); on hide it returns the data
// to the pool. Derived steps call the base first.
#pragma once
#include "kit/entity_data.h"
#include "platform/framework/entity_logic.h"

namespace OrvelKit {

class EntityBase : public Framework::EntityLogic {
public:
    // The data of the current showing, or nullptr.
    EntityData* Data() const { return m_EntityData; }

protected:
    EntityBase() = default;
    // A copy (a template's instance) starts without data.
    EntityBase(const EntityBase& other) : Framework::EntityLogic(other) {}

    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutdown, const Framework::AnyRef& userData) override;

    EntityData* m_EntityData = nullptr;  // owned between OnShow and OnHide
};

}  // namespace OrvelKit
