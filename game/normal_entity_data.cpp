/*
 * Makes pooled entity records, each with a fresh serial id. The shared Fill also serves derived
 * kinds, which acquire their own type first.
 */
#include "game/normal_entity_data.h"

#include "kit/entity_extension.h"

namespace OrvelGame {

void NormalEntityData::Fill(NormalEntityData& data, int dataId, Engine::Vector3 position) {
    data.EntityId = OrvelKit::EntityExtension::GenerateSerialId();
    data.DataId = dataId;
    data.Position = position;
    // Position is given but no rotation is, so the template's own is used.
    data.UseNativeRotation = true;
}

NormalEntityData* NormalEntityData::Create(int dataId, Engine::Vector3 position) {
    auto* data = Engine::ReferencePool::Acquire<NormalEntityData>();
    Fill(*data, dataId, position);
    return data;
}

NormalEntityData* NormalEntityData::Create(std::string assetName, Engine::Vector3 position) {
    auto* data = Engine::ReferencePool::Acquire<NormalEntityData>();
    // Row 0 stands in here because the asset name identifies the entity.
    Fill(*data, 0, position);
    data->AssetName = std::move(assetName);
    return data;
}

// Skips Fill, so row, position and the rotation flag stay as the pool delivered them.
NormalEntityData* NormalEntityData::Create() {
    auto* data = Engine::ReferencePool::Acquire<NormalEntityData>();
    data->EntityId = OrvelKit::EntityExtension::GenerateSerialId();
    return data;
}

}  // namespace OrvelGame
