/*
 * Starts entity shows and remembers, for each one under way, its callback and the data no entity
 * has taken yet. ShowEntityBase checks the request, works out the asset path, files the callback
 * and calls the entity component; the success handler then takes the callback out and runs it,
 * while the failure handler drops both entries and releases the data. Both maps sit in one
 * world-local object and are keyed by entity id.
 */
#include "kit/game_entity_extension.h"

#include "config/data_rows.h"
#include "kit/asset_utility.h"
#include "kit/entity_extension.h"
#include "kit/table_rows.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/framework/kept_nodes.h"

namespace OrvelKit {

namespace {
// The current world's shows. The data of a show that no entity has taken yet
// is still the request's: when the world goes (or the entity component drops
// the show unshown), it goes back to its pool with the world. The map nodes
// of finished shows and the path strings are kept for later shows.
struct PendingShows {
    using Callbacks = std::map<int, GameEntityExtension::ShowEntityCallback>;
    using Unshown = std::map<int, EntityData*>;
    Callbacks callbacks;
    Unshown unshown;
    Framework::KeptNodes<Callbacks> callbackNodes;
    Framework::KeptNodes<Unshown> unshownNodes;
    std::string assetName, assetPath;
    PendingShows() = default;
    PendingShows(const PendingShows&) = delete;
    PendingShows& operator=(const PendingShows&) = delete;
    ~PendingShows() {
        // An entity taking its data and a failed show both erase their entry, so only unclaimed
        // records are left here. A missed erase would release a record twice.
        for (const auto& [id, data] : unshown) Engine::ReferencePool::Release(data);
    }
};

PendingShows& Shows() { return Engine::World::CurrentLocal<PendingShows>(); }
}  // namespace

std::map<int, GameEntityExtension::ShowEntityCallback>& GameEntityExtension::Callbacks() { return Shows().callbacks; }

void GameEntityExtension::RemoveCallback(int serialId) {
    PendingShows& shows = Shows();
    shows.callbackNodes.Erase(shows.callbacks, serialId);
}

void GameEntityExtension::OnEntityTookData(int entityId) {
    PendingShows& shows = Shows();
    shows.unshownNodes.Erase(shows.unshown, entityId);
}

std::optional<int> GameEntityExtension::ShowEntityBase(Framework::EntityComponent& entity,
                                                       const Framework::EntityLogicType& logicType, std::string_view group,
                                                       EntityData* data, ShowEntityCallback callback) {
    if (!data) {
        Engine::Log::Warning("Data is invalid.");
        return std::nullopt;
    }
    const int entityId = data->EntityId;
    PendingShows& shows = Shows();
    // A second show under the same id would overwrite the first one's callback. Empty callbacks
    // are filed too, so this also catches shows started without one.
    if (shows.callbacks.contains(entityId)) {
        Engine::Log::Error("Entity '{0}' already has a pending show callback.", entityId);
        return std::nullopt;
    }
    std::string_view assetName = data->AssetName;
    if (assetName.empty()) {
        const DREntity* row = RowOf<DREntity>(data->DataId);
        if (!row) {
            Engine::Log::Warning("Can not load entity id '{0}' from data table.", data->DataId);
            return std::nullopt;
        }
        // The name is built in a string shared by the world's shows, so the view is good only
        // until the next show writes there.
        EntityExtension::RowAssetNameInto(shows.assetName, *row);
        assetName = shows.assetName;
    }
    AssetUtility::GetEntityAssetInto(shows.assetPath, assetName);
    // Filed before the call, so that a success reported from inside ShowEntity would already find
    // it; a refusal takes it out again.
    shows.callbackNodes.Assign(shows.callbacks, entityId, std::move(callback));
    if (!entity.ShowEntity(entityId, logicType, shows.assetPath, group, Preference::AssetPriority::EntityAsset, data)) {
        shows.callbackNodes.Erase(shows.callbacks, entityId);
        return std::nullopt;
    }
    // Listed only once the component has accepted the show. After a refusal the data is still the
    // caller's, and an entry here would release it with the world.
    shows.unshownNodes.Assign(shows.unshown, entityId, data);
    return entityId;
}

void GameEntityExtension::OnShowEntitySuccess(const Framework::ShowEntitySuccessEventArgs& e) {
    PendingShows& shows = Shows();
    const auto it = shows.callbacks.find(e.EntityId);
    if (it == shows.callbacks.end()) return;
    // Out of the map before it runs, so the callback can itself start a show under this id.
    ShowEntityCallback callback = shows.callbackNodes.Erase(shows.callbacks, it);
    // An entity whose logic is not an EntityBase gives null, and its callback is dropped without
    // being run.
    auto* shown = dynamic_cast<EntityBase*>(e.Entity.Get());
    if (callback && shown) callback(*shown);
}

void GameEntityExtension::OnShowEntityFailure(const Framework::ShowEntityFailureEventArgs& e) {
    if (EntityData* data = e.UserData.As<EntityData>()) Engine::ReferencePool::Release(data);
    PendingShows& shows = Shows();
    shows.callbackNodes.Erase(shows.callbacks, e.EntityId);
    shows.unshownNodes.Erase(shows.unshown, e.EntityId);
    Engine::Log::Warning("Show entity failure with error message '{0}'.", e.ErrorMessage);
}

}  // namespace OrvelKit
