// Placeholder art: until art assets exist, every sprite, figure and effect a table
// or template names is drawn from its look in the art manifest (see art_manifest.h):
// panels, buttons and tabs as rounded, bordered, shaded shapes that stretch by
// nine-slice, bars as fills, icons as simple symbols, floors and walls as tiles,
// figures as small monsters. Nothing shows its name unless names are switched on
// (a developer setting, for those who build screens). Textures are made on first
// use and kept, with the surfaces they came from: the software renderer's
// fast blends copy a texture as it is, and every stretched or tinted draw
// takes a slow path many times dearer, so such a draw uses a copy made once at
// its drawn size in its colour (Prepared), released when undrawn for a second.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/art_manifest.h"
#include "platform/render/text_cache.h"

namespace Render {

enum class ArtKind {
    Sprite,  // by its look in the manifest
    Figure,  // a small monster (skeletal figures), tinted by its name
    Effect,  // a soft diamond (effects); their particles are soft dots
};

// The same name always gives the same colour; different names mostly differ.
SDL_Color ColorOfName(std::string_view name);
// What is written on the art: the last step of a path, without an extension.
std::string ShortName(std::string_view name);

class PlaceholderArt {
public:
    PlaceholderArt(SDL_Renderer* renderer, TextCache& texts) : renderer_(renderer), texts_(&texts) {}
    ~PlaceholderArt();
    PlaceholderArt(const PlaceholderArt&) = delete;
    PlaceholderArt& operator=(const PlaceholderArt&) = delete;

    // Looks for the sprites from now on (textures made earlier are dropped).
    void SetManifest(ArtManifest manifest);
    // Writes each item's short name over its art.
    void SetDrawNames(bool on);
    bool DrawNames() const { return drawNames_; }

    // The texture standing for a named item ("collection/sprite" for sprites);
    // nullptr only when SDL fails (logged).
    SDL_Texture* Get(ArtKind kind, std::string_view name);
    // The art as a new surface the caller frees (what Get makes its texture from).
    SDL_Surface* MakeSurface(ArtKind kind, std::string_view name) const;
    // The nine-slice border of a sprite's art in its texture's pixels; 0 to stretch it whole.
    int SliceBorder(std::string_view name) const;
    // A white soft dot, for particles tinted by their effect's colour.
    SDL_Texture* Dot();
    // A white pixel, for large translucent fills (the software renderer blends
    // a texture faster than it fills a rectangle).
    SDL_Texture* White();
    std::size_t Count() const { return textures_.size(); }

    // One of this art's textures, the src part of it stretched to w x h pixels
    // and multiplied by the colour, to be drawn untinted; nullptr for a
    // texture that is not this art's (a text, a render target).
    SDL_Texture* Prepared(SDL_Texture* texture, const SDL_Rect& src, int w, int h, SDL_Color color);
    std::size_t PreparedCount() const { return prepared_.size(); }
    // After each drawn frame: releases the prepared copies undrawn for kPreparedUnusedFrames.
    void EndFrame();
    static constexpr std::uint64_t kPreparedUnusedFrames = 30;

private:
    std::optional<ArtLook> LookOf(std::string_view name) const;
    void Clear();
    SDL_Texture* Keep(SDL_Surface* surface);

    struct PreparedKey {
        SDL_Texture* texture;
        int x, y, w, h, outW, outH;
        std::uint32_t color;  // RGBA, a byte each
        bool operator==(const PreparedKey&) const = default;
    };
    struct PreparedKeyHash {
        std::size_t operator()(const PreparedKey& k) const;
    };
    struct Copy {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
    };

    SDL_Renderer* renderer_;
    TextCache* texts_;
    std::optional<ArtManifest> manifest_;
    bool drawNames_ = false;
    std::unordered_map<std::string, SDL_Texture*> textures_;
    SDL_Texture* dot_ = nullptr;
    SDL_Texture* white_ = nullptr;
    std::unordered_map<SDL_Texture*, SDL_Surface*> sources_;  // each texture's surface
    std::unordered_map<PreparedKey, Copy, PreparedKeyHash> prepared_;
    std::uint64_t frame_ = 0;
};

}  // namespace Render
