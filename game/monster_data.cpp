/*
 * Builds visitor records from the reference pool and resets them for reuse.
 */
#include "game/monster_data.h"

namespace OrvelGame {

// RoleData and RoomIndex are not set here; the caller fills them when needed.
MonsterData* MonsterData::Create(int dataId, Engine::Vector3 position, bool ad, int flag) {
    auto* data = Engine::ReferencePool::Acquire<MonsterData>();
    Fill(*data, dataId, position);
    data->Ad = ad;
    data->Flag = flag;
    return data;
}

void MonsterData::Clear() {
    NormalEntityData::Clear();
    RoleData = nullptr;
    Ad = false;
    Flag = 0;
    RoomIndex = 0;
}

}  // namespace OrvelGame
