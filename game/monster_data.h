// The show record of a visitor: its role row, whether an advert brought it,
// its birth mode and the room a restored visitor belongs to.
#pragma once
#include "config/data_rows.h"
#include "game/normal_entity_data.h"

namespace OrvelGame {

class MonsterData final : public NormalEntityData {
public:
    const OrvelKit::DRRole* RoleData = nullptr;  // borrowed from the Role table
    bool Ad = false;                   // an advert visitor
    int Flag = 0;                      // birth mode 1 to 8
    int RoomIndex = 0;                 // room of a restored visitor

    // A pooled record with a new serial id, the row, position, advert flag
    // and birth mode; the template's rotation is kept.
    static MonsterData* Create(int dataId, Engine::Vector3 position, bool ad, int flag);

    // Also forgets the visitor's own fields, so that a reused record never
    // carries the role or room of the visitor before.
    void Clear() override;
};

}  // namespace OrvelGame
