// The show record of a walking 2D entity: camp, levels and base speed. No
// kind of the game derives from it yet.
#pragma once
#include "kit/entity_data.h"

namespace OrvelGame {

class AIEntityData : public OrvelKit::EntityData {
public:
    int Camp = 0;  // 1 ally, 2 enemy
    int BaseLevel = 0;
    int MaxLevel = 0;
    float BaseMoveSpeed = 0.0f;  // units per second

    void Clear() override {
        EntityData::Clear();
        Camp = 0;
        BaseLevel = 0;
        MaxLevel = 0;
        BaseMoveSpeed = 0.0f;
    }

protected:
    AIEntityData() = default;
};

}  // namespace OrvelGame
