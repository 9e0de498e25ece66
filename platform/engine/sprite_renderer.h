// Sprites and texts placed in the world (the venue's rooms, props and labels),
// as data that a window draws through the scene's camera: which sprite of
// which collection, its colour and size, and the order it sorts in. Headless
// nothing draws.
#pragma once
#include <string>
#include <string_view>

#include "platform/engine/behaviour.h"
#include "platform/engine/math.h"

namespace Engine {

class SpriteRenderer final : public Behaviour {
public:
    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer&) = default;

    // The collection as the loader names it ("Venue/Rooms") and the sprite's name in it.
    const std::string& Collection() const { return collection_; }
    const std::string& SpriteName() const { return spriteName_; }
    void SetSprite(std::string collection, std::string spriteName);
    void ClearSprite() { collection_.clear(); spriteName_.clear(); }
    bool HasSprite() const { return !spriteName_.empty(); }

    Color GetColor() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    // World units, before the object's scale; centred on the object's position.
    Vector2 Size() const { return size_; }
    void SetSize(Vector2 size);  // negative sides become 0
    bool FlipX() const { return flipX_; }
    void SetFlipX(bool v) { flipX_ = v; }
    bool FlipY() const { return flipY_; }
    void SetFlipY(bool v) { flipY_ = v; }

    // Higher orders draw over lower ones.
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

private:
    std::string collection_;
    std::string spriteName_;
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    Vector2 size_{1.0f, 1.0f};
    bool flipX_ = false;
    bool flipY_ = false;
    int sortingOrder_ = 0;
};

// A text in the world, centred on its object (a room's name, a floating number).
class WorldText final : public Behaviour {
public:
    WorldText() = default;
    WorldText(const WorldText&) = default;

    const std::string& Text() const { return text_; }  // UTF-8
    void SetText(std::string text) { text_ = std::move(text); }
    // Copies into the text's own storage, which a shorter text reuses.
    void AssignText(std::string_view text) { text_.assign(text); }
    Color GetColor() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    // Height of a line in world units, before the object's scale.
    float Size() const { return size_; }
    void SetSize(float size) { size_ = size > 0.0f ? size : 0.0f; }
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

private:
    std::string text_;
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    float size_ = 0.5f;  // world units
    int sortingOrder_ = 0;
};

}  // namespace Engine
