#include "kit/game_entity_extension.h"

#include "config/data_rows.h"
#include "kit/asset_utility.h"
#include "kit/entity_extension.h"
#include "kit/table_rows.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace OrvelKit {

namespace {
// The current world's shows. The data of a show that no entity has taken yet
// is still the request's: when the world goes (or the entity component drops
// the show unshown), it goes back to its pool with the world.
struct PendingShows {
    std::map<int, GameEntityExtension::ShowEntityCallback> callbacks;
    std::map<int, EntityData*> unshown;
    PendingShows() = default;
    PendingShows(const PendingShows&) = delete;
    PendingShows& operator=(const PendingShows&) = delete;
    ~PendingShows() {
        for (const auto& [id, data] : unshown) Engine::ReferencePool::Release(data);
    }
};

PendingShows& Shows() { return Engine::World::CurrentLocal<PendingShows>(); }
}  // namespace

std::map<int, GameEntityExtension::ShowEntityCallback>& GameEntityExtension::Callbacks() { return Shows().callbacks; }

void GameEntityExtension::OnEntityTookData(int entityId) { Shows().unshown.erase(entityId); }

std::optional<int> GameEntityExtension::ShowEntityBase(Framework::EntityComponent& entity,
                                                       const Framework::EntityLogicType& logicType, std::string_view group,
                                                       EntityData* data, ShowEntityCallback callback) {
    if (!data) {
        Engine::Log::Warning("Data is invalid.");
        return std::nullopt;
    }
    const int entityId = data->EntityId;
    if (Callbacks().contains(entityId)) {
        Engine::Log::Error("Entity '{0}' already has a pending show callback.", entityId);
        return std::nullopt;
    }
    std::string assetName = data->AssetName;
    if (assetName.empty()) {
        const DREntity* row = RowOf<DREntity>(data->DataId);
        if (!row) {
            Engine::Log::Warning("Can not load entity id '{0}' from data table.", data->DataId);
            return std::nullopt;
        }
        assetName = EntityExtension::RowAssetName(*row);
    }
    Callbacks().emplace(entityId, std::move(callback));
    if (!entity.ShowEntity(entityId, logicType, AssetUtility::GetEntityAsset(assetName), group,
                           Preference::AssetPriority::EntityAsset, data)) {
        Callbacks().erase(entityId);
        return std::nullopt;
    }
    Shows().unshown[entityId] = data;
    return entityId;
}

void GameEntityExtension::OnShowEntitySuccess(const Framework::ShowEntitySuccessEventArgs& e) {
    const auto it = Callbacks().find(e.EntityId);
    if (it == Callbacks().end()) return;
    ShowEntityCallback callback = std::move(it->second);
    Callbacks().erase(it);
    auto* shown = dynamic_cast<EntityBase*>(e.Entity.Get());
    if (callback && shown) callback(*shown);
}

void GameEntityExtension::OnShowEntityFailure(const Framework::ShowEntityFailureEventArgs& e) {
    if (EntityData* data = e.UserData.As<EntityData>()) Engine::ReferencePool::Release(data);
    Callbacks().erase(e.EntityId);
    Shows().unshown.erase(e.EntityId);
    Engine::Log::Warning("Show entity failure with error message '{0}'.", e.ErrorMessage);
}

}  // namespace OrvelKit
