// Entity show helpers by logic class: serial ids for the whole run, look-up,
// hide and attach, and a show from the entity table at the default priority.
// The game shows its entities through GameEntityExtension instead.
#pragma once
#include <string>
#include <string_view>

#include "config/data_rows.h"
#include "kit/entity_base.h"
#include "kit/entity_data.h"
#include "platform/framework/any_ref.h"
#include "platform/framework/entity_component.h"

namespace OrvelKit {

class EntityExtension {
public:
    // -1, -2, -3 ... for the whole run of the current world (a world built
    // again starts at -1 as the first one did).
    static int GenerateSerialId();

    // The shown entity's logic as an EntityBase, or nullptr.
    static EntityBase* GetGameEntity(Framework::EntityComponent& entity, int entityId);
    static bool HideEntity(Framework::EntityComponent& entity, EntityBase& target);
    // Attaches target under the owner entity's part at parentTransformPath ("" the root).
    static bool AttachEntity(Framework::EntityComponent& entity, EntityBase& target, int ownerId,
                             std::string_view parentTransformPath = {}, Framework::AnyRef userData = {});

    // Shows the entity-table row data->DataId under data->EntityId. A missing
    // data or row is warned about and shows nothing (the data stays the caller's).
    static bool ShowEntity(Framework::EntityComponent& entity, const Framework::EntityLogicType& logicType,
                           std::string_view group, EntityData* data);
    template <typename T>
        requires std::is_base_of_v<EntityBase, T>
    static bool ShowEntity(Framework::EntityComponent& entity, std::string_view group, EntityData* data) {
        return ShowEntity(entity, Framework::EntityLogicType::Of<T>(), group, data);
    }

    // The template name of a row: "Path/AssetName", or AssetName when Path is empty.
    static std::string RowAssetName(const DREntity& row);
    // The same written into out, whose storage is reused.
    static void RowAssetNameInto(std::string& out, const DREntity& row);
};

}  // namespace OrvelKit
