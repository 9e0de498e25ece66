/*
 * Fills the pooled show records of two entity kinds. Each Create acquires a record, gives it
 * identity and placement through one shared helper, then sets its own fields; Clear puts those
 * fields back to their defaults.
 */
#include "game/scene_entity_data.h"

#include "kit/entity_extension.h"

namespace OrvelGame {

namespace {
void Place(OrvelKit::EntityData& data, std::string assetName, float x, float y, float z) {
    data.EntityId = OrvelKit::EntityExtension::GenerateSerialId();
    data.AssetName = std::move(assetName);
    data.Position = {x, y, z};
    data.UseNativeRotation = true;
}
}  // namespace

DemoData* DemoData::Create(int roleId, int type, std::string assetName, float x, float y, float z) {
    auto* data = Engine::ReferencePool::Acquire<DemoData>();
    Place(*data, std::move(assetName), x, y, z);
    data->Type = type;
    data->RoleId = roleId;
    return data;
}

// Records are reused from the pool, so a field added to the class must be reset here too, or its
// old value can reach the next user.
void DemoData::Clear() {
    EntityData::Clear();
    Type = 0;
    RoleId = 0;
}

EnemyData* EnemyData::Create(std::string assetName, std::string icon, int ability, float x, float y, float z) {
    auto* data = Engine::ReferencePool::Acquire<EnemyData>();
    Place(*data, std::move(assetName), x, y, z);
    data->Icon = std::move(icon);
    data->Ability = ability;
    return data;
}

void EnemyData::Clear() {
    EntityData::Clear();
    Icon.clear();
    Ability = 0;
}

}  // namespace OrvelGame
