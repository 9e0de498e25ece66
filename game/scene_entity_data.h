// The show records of the demon figures and of the battle-event enemy, which
// the game controller creates and the venue's entities read.
#pragma once
#include <string>

#include "kit/entity_data.h"

namespace OrvelGame {

class DemoData final : public OrvelKit::EntityData {
public:
    int Type = 0;  // 1 student form, 2 spirit form, 3 demon form
    int RoleId = 0;

    // A pooled record with a new serial id; the template's rotation is kept.
    static DemoData* Create(int roleId, int type, std::string assetName, float x, float y, float z);
    void Clear() override;
};

class EnemyData final : public OrvelKit::EntityData {
public:
    std::string Icon;
    int Ability = 0;

    static EnemyData* Create(std::string assetName, std::string icon, int ability, float x, float y, float z);
    void Clear() override;
};

}  // namespace OrvelGame
