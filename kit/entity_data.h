// The pooled show record of a scene entity: which entity-table row, which
// asset, which serial id, and where. Every kind of entity data of the game
// derives from it; the entity owns it while shown and releases it on hide.
#pragma once
#include <string>

#include "platform/engine/math.h"
#include "platform/engine/reference_pool.h"

namespace OrvelKit {

class EntityData : public Engine::IReference {
public:
    int DataId = 0;         // row id of the entity table
    std::string AssetName;  // empty: the asset comes from the entity table
    int EntityId = 0;       // the serial id the entity is shown under
    Engine::Vector3 Position = Engine::Vectors::Zero;
    Engine::Quaternion Rotation = Engine::IdentityRotation;
    Engine::Vector3 Scale = Engine::Vectors::One;
    // Keep the template's own local value instead of the data's.
    bool UseNativePosition = false;
    bool UseNativeRotation = false;
    bool UseNativeScale = false;

    // Back to a fresh record (every field, scale and flags included).
    void Clear() override;
};

}  // namespace OrvelKit
