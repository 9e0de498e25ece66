// Placeholder art: until art assets exist, every sprite, figure and effect a
// table or template names is drawn as a simple shape in a colour derived from
// its name, with its short name written on it, so a screenshot tells which
// sprite stands where. Textures are made on first use and kept.
#pragma once
#include <SDL.h>

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/text_cache.h"

namespace Render {

enum class ArtKind {
    Sprite,  // a rounded square
    Figure,  // an upright capsule (skeletal figures)
    Effect,  // a diamond (effects); their particles are soft dots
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

    // The texture standing for a named item (nullptr only when SDL fails, logged).
    SDL_Texture* Get(ArtKind kind, std::string_view name);
    // A white soft dot, for particles tinted by their effect's colour.
    SDL_Texture* Dot();
    std::size_t Count() const { return textures_.size(); }

private:
    SDL_Renderer* renderer_;
    TextCache* texts_;
    std::unordered_map<std::string, SDL_Texture*> textures_;
    SDL_Texture* dot_ = nullptr;
};

}  // namespace Render
