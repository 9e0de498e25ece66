/*
 * Stores a sprite's names and its cleaned-up size.
 */
#include "platform/engine/sprite_renderer.h"

namespace Engine {

void SpriteRenderer::SetSprite(std::string collection, std::string spriteName) {
    collection_ = std::move(collection);
    spriteName_ = std::move(spriteName);
}

void SpriteRenderer::SetSize(Vector2 size) {
    // NaN fails the comparison too, so it becomes 0.
    size_ = {size.x > 0.0f ? size.x : 0.0f, size.y > 0.0f ? size.y : 0.0f};
}

}  // namespace Engine
