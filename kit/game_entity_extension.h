// Showing the game's entities by entity group, with a callback run once the
// entity is shown. The entity id is the data's EntityId (a serial id from
// EntityExtension::GenerateSerialId); the asset is the data's AssetName or
// else the entity table's row of its DataId; the load priority is 80.
//
// The handlers of the framework's show events (the game controller's) call
// OnShowEntitySuccess / OnShowEntityFailure: success runs and drops the
// callback; failure drops it, returns the data to the pool and warns. The data
// of a show that no entity took (still loading when the world goes, or a
// loading entity hidden) returns to the pool when the world goes.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string_view>

#include "kit/entity_base.h"
#include "kit/entity_data.h"
#include "kit/preference.h"
#include "platform/framework/entity_component.h"
#include "platform/framework/entity_events.h"

namespace OrvelKit {

class GameEntityExtension {
public:
    using ShowEntityCallback = std::function<void(EntityBase& entity)>;

    template <typename T>
    static std::optional<int> ShowDefaultEntity(Framework::EntityComponent& entity, EntityData* data, ShowEntityCallback callback = {}) {
        return ShowEntityBase(entity, LogicType<T>(), Preference::EntityGroup::Default, data, std::move(callback));
    }
    template <typename T>
    static std::optional<int> ShowEffectEntity(Framework::EntityComponent& entity, EntityData* data, ShowEntityCallback callback = {}) {
        return ShowEntityBase(entity, LogicType<T>(), Preference::EntityGroup::Effect, data, std::move(callback));
    }
    template <typename T>
    static std::optional<int> ShowEnvironmentEntity(Framework::EntityComponent& entity, EntityData* data,
                                                    ShowEntityCallback callback = {}) {
        return ShowEntityBase(entity, LogicType<T>(), Preference::EntityGroup::Environment, data, std::move(callback));
    }
    template <typename T>
    static std::optional<int> ShowItemEntity(Framework::EntityComponent& entity, EntityData* data, ShowEntityCallback callback = {}) {
        return ShowEntityBase(entity, LogicType<T>(), Preference::EntityGroup::Item, data, std::move(callback));
    }
    template <typename T>
    static std::optional<int> ShowRoleEntity(Framework::EntityComponent& entity, EntityData* data, ShowEntityCallback callback = {}) {
        return ShowEntityBase(entity, LogicType<T>(), Preference::EntityGroup::Role, data, std::move(callback));
    }

    // The entity id, or nothing (logged) when the show could not start: no
    // data, no table row, an id with a pending callback, or a refusal of the
    // entity component. Then nothing is kept and the data is still the caller's.
    static std::optional<int> ShowEntityBase(Framework::EntityComponent& entity, const Framework::EntityLogicType& logicType,
                                             std::string_view group, EntityData* data, ShowEntityCallback callback);

    // Pending callbacks by entity id, of the current world: a world torn down
    // drops its own unrun, and a new one starts with none.
    static const std::map<int, ShowEntityCallback>& GetAllCallbacks() { return Callbacks(); }
    static void RemoveCallback(int serialId);
    static void ClearAllCallbacks() { Callbacks().clear(); }

    static void OnShowEntitySuccess(const Framework::ShowEntitySuccessEventArgs& e);
    static void OnShowEntityFailure(const Framework::ShowEntityFailureEventArgs& e);
    // The shown entity took its data (EntityBase::OnShow) and releases it from then on.
    static void OnEntityTookData(int entityId);

private:
    template <typename T>
        requires std::is_base_of_v<EntityBase, T>
    static Framework::EntityLogicType LogicType() {
        return Framework::EntityLogicType::Of<T>();
    }
    static std::map<int, ShowEntityCallback>& Callbacks();
};

}  // namespace OrvelKit
