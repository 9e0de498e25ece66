/*
 * Resets a pooled record to the values its member initialisers give, so reuse carries nothing
 * over.
 */
#include "kit/entity_data.h"

namespace OrvelKit {

void EntityData::Clear() {
    DataId = 0;
    AssetName.clear();
    EntityId = 0;
    Position = Engine::Vectors::Zero;
    Rotation = Engine::IdentityRotation;
    Scale = Engine::Vectors::One;
    UseNativePosition = false;
    UseNativeRotation = false;
    UseNativeScale = false;
}

}  // namespace OrvelKit
