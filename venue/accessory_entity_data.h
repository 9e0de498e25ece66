// The show record of an entity that follows a parent entity (base of the
// bubble effects' data).
#pragma once
#include "kit/entity_data.h"

namespace OrvelGame {

class AccessoryEntityData : public OrvelKit::EntityData {
public:
    int ParentEntityId = 0;

    void Clear() override {
        EntityData::Clear();
        ParentEntityId = 0;
    }
};

}  // namespace OrvelGame
