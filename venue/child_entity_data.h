// The show record of an entity attached under a part of a parent entity
// (the map's scene decorations, the battle's floating texts).
#pragma once
#include <string>

#include "kit/entity_data.h"

namespace OrvelGame {

class ChildEntityData : public OrvelKit::EntityData {
public:
    int ParentEntityId = 0;
    std::string ParentPath;  // path of the part under the parent to attach to

    // A pooled record with a new serial id; scale 1, 1, 1.
    static ChildEntityData* Create(int dataId, std::string assetName, int parentEntityId, std::string parentPath,
                                   Engine::Vector3 position, bool useNativePosition);
    // What Create sets, on a record of a derived kind: a new serial id and these values.
    static void Fill(ChildEntityData& data, int dataId, std::string assetName, int parentEntityId, std::string parentPath,
                     Engine::Vector3 position, bool useNativePosition);
    void Clear() override;
};

}  // namespace OrvelGame
