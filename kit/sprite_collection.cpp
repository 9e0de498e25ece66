/*
 * Copies a loaded asset's sprites into a map keyed by name and answers lookups from that copy.
 */
#include "kit/sprite_collection.h"

namespace OrvelKit {

SpriteCollection SpriteCollection::FromAsset(const Framework::SpriteCollection& asset) {
    StringSpriteDictionary sprites;
    for (const Framework::Sprite& s : asset.Sprites()) sprites.emplace(s.Name, s);
    return SpriteCollection(std::move(sprites));
}

const Framework::Sprite* SpriteCollection::GetSprite(std::string_view path) const {
    auto it = m_Sprites.find(path);
    // Points into the map, so it must not be used after the collection is gone.
    return it == m_Sprites.end() ? nullptr : &it->second;
}

}  // namespace OrvelKit
