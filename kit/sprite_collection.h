// A collection of sprites by name, made from a loaded sprite-collection asset;
// the kit's sprite loading reads sprites from it.
#pragma once
#include <map>
#include <string>
#include <string_view>

#include "platform/framework/asset.h"

namespace OrvelKit {

using StringSpriteDictionary = std::map<std::string, Framework::Sprite, std::less<>>;

class SpriteCollection {
public:
    SpriteCollection() = default;
    explicit SpriteCollection(StringSpriteDictionary sprites) : m_Sprites(std::move(sprites)) {}
    // Every sprite of the asset under its name (the first of a repeated name wins).
    static SpriteCollection FromAsset(const Framework::SpriteCollection& asset);

    // The sprite of that name, or nullptr.
    const Framework::Sprite* GetSprite(std::string_view path) const;
    const StringSpriteDictionary& Sprites() const { return m_Sprites; }

private:
    StringSpriteDictionary m_Sprites;
};

}  // namespace OrvelKit
