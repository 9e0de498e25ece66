// The show record of a plain scene entity: the venue map, the guide hand,
// the battle scene's entities.
#pragma once
#include <string>

#include "kit/entity_data.h"

namespace OrvelGame {

class NormalEntityData : public OrvelKit::EntityData {
public:
    // A pooled record with a new serial id, the row and position, keeping the template's rotation.
    static NormalEntityData* Create(int dataId, Engine::Vector3 position);
    // The same with an asset name in place of a row.
    static NormalEntityData* Create(std::string assetName, Engine::Vector3 position);
    // Only a new serial id.
    static NormalEntityData* Create();

protected:
    // Fills a record of a derived kind the way Create does.
    static void Fill(NormalEntityData& data, int dataId, Engine::Vector3 position);
};

}  // namespace OrvelGame
