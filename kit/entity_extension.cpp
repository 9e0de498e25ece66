/*
 * Hands out serial ids and turns an entity-table row into the asset path of a show, while look-up,
 * hide and attach pass straight to the entity component. ShowEntity finds the row by DataId, joins
 * its path and name, and has the component show the result under EntityId.
 */
#include "kit/entity_extension.h"

#include "kit/asset_utility.h"
#include "kit/table_rows.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace OrvelKit {

namespace {
// Counts for the whole run, across restarts of the world, so an id handed out
// by an old world is never handed out again.
int s_SerialId = 0;
}  // namespace

// Decrements before returning, so the first id is -1 and a fresh record's EntityId of 0 is not
// handed out.
int EntityExtension::GenerateSerialId() { return --s_SerialId; }

EntityBase* EntityExtension::GetGameEntity(Framework::EntityComponent& entity, int entityId) {
    return entity.GetEntity<EntityBase>(entityId);
}

bool EntityExtension::HideEntity(Framework::EntityComponent& entity, EntityBase& target) { return entity.HideEntity(target); }

bool EntityExtension::AttachEntity(Framework::EntityComponent& entity, EntityBase& target, int ownerId,
                                   std::string_view parentTransformPath, Framework::AnyRef userData) {
    return entity.AttachEntity(target.Id(), ownerId, parentTransformPath, std::move(userData));
}

bool EntityExtension::ShowEntity(Framework::EntityComponent& entity, const Framework::EntityLogicType& logicType,
                                 std::string_view group, EntityData* data) {
    if (!data) {
        Engine::Log::Warning("Data is invalid.");
        return false;
    }
    const DREntity* row = RowOf<DREntity>(data->DataId);
    if (!row) {
        Engine::Log::Warning("Can not load entity id '{0}' from data table.", data->DataId);
        return false;
    }
    // The name comes from the row alone; data->AssetName is not consulted on this route.
    return entity.ShowEntity(data->EntityId, logicType, AssetUtility::GetEntityAsset(RowAssetName(*row)), group, 0, data);
}

std::string EntityExtension::RowAssetName(const DREntity& row) {
    std::string name;
    RowAssetNameInto(name, row);
    return name;
}

void EntityExtension::RowAssetNameInto(std::string& out, const DREntity& row) {
    // For example, "Role" and "Hero" give "Role/Hero", and an empty path gives "Hero" without a
    // leading slash.
    out.assign(row.Path());
    if (!out.empty()) out += '/';
    out += row.AssetName();
}

}  // namespace OrvelKit
