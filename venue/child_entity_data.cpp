/*
 * Builds the record that describes an entity to be shown under a parent. Create takes a record
 * from the reference pool and passes it to Fill, which derived kinds can call on their own
 * records. Clear resets it for reuse.
 */
#include "venue/child_entity_data.h"

#include "kit/entity_extension.h"

namespace OrvelGame {

ChildEntityData* ChildEntityData::Create(int dataId, std::string assetName, int parentEntityId, std::string parentPath,
                                         Engine::Vector3 position, bool useNativePosition) {
    auto* data = Engine::ReferencePool::Acquire<ChildEntityData>();
    Fill(*data, dataId, std::move(assetName), parentEntityId, std::move(parentPath), position, useNativePosition);
    return data;
}

void ChildEntityData::Fill(ChildEntityData& data, int dataId, std::string assetName, int parentEntityId, std::string parentPath,
                           Engine::Vector3 position, bool useNativePosition) {
    // Each Fill draws a fresh id, so refilling a record also changes its identity.
    data.EntityId = OrvelKit::EntityExtension::GenerateSerialId();
    data.DataId = dataId;
    data.AssetName = std::move(assetName);
    data.ParentEntityId = parentEntityId;
    data.ParentPath = std::move(parentPath);
    data.Position = position;
    data.UseNativePosition = useNativePosition;
    data.Scale = Engine::Vectors::One;
}

void ChildEntityData::Clear() {
    // The base resets its own fields; the parent link added here must be reset separately, or it
    // would stay in the reused record.
    EntityData::Clear();
    ParentEntityId = 0;
    ParentPath.clear();
}

}  // namespace OrvelGame
