#include "platform/render/placeholder_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/engine/log.h"

namespace Render {

namespace {

constexpr int kSide = 128;  // pixels of a sprite's or effect's art; figures are 128 x 192

std::uint32_t Fnv1a(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

// Inside the shape (coordinates 0 to 1 across the surface), with an edge band for the border.
float Coverage(ArtKind kind, float x, float y, float w, float h, bool& border) {
    const float edge = 4.0f / w;
    float d = 0.0f;  // signed distance in surface fractions, negative inside
    switch (kind) {
    case ArtKind::Sprite: {
        const float r = 0.18f;
        const float qx = std::max(std::abs(x - 0.5f) - (0.5f - r - edge), 0.0f);
        const float qy = std::max(std::abs(y - 0.5f) - (0.5f - r - edge), 0.0f);
        d = std::sqrt(qx * qx + qy * qy) - r;
        break;
    }
    case ArtKind::Figure: {
        const float aspect = h / w;  // work in units of the width
        const float px = x - 0.5f, py = (y - 0.5f) * aspect;
        const float half = aspect * 0.5f - 0.5f;
        const float cy = std::clamp(py, -half, half);
        d = std::sqrt(px * px + (py - cy) * (py - cy)) - (0.5f - edge);
        break;
    }
    case ArtKind::Effect:
        d = (std::abs(x - 0.5f) + std::abs(y - 0.5f)) - (0.5f - edge);
        break;
    }
    border = d > -edge;
    return d <= 0.0f ? 1.0f : 0.0f;
}

SDL_Texture* ToTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (!texture) Engine::Log::Error("Placeholder art: cannot make a texture: {0}", SDL_GetError());
    else SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

}  // namespace

SDL_Color ColorOfName(std::string_view name) {
    const std::uint32_t h = Fnv1a(name);
    // Hue from the hash, saturation and value kept in a band that reads well under a label.
    const float hue = static_cast<float>(h % 360u);
    const float s = 0.45f + static_cast<float>((h >> 9) % 30u) / 100.0f;
    const float v = 0.55f + static_cast<float>((h >> 17) % 35u) / 100.0f;
    const float c = v * s;
    const float hp = hue / 60.0f;
    const float x = c * (1.0f - std::abs(std::fmod(hp, 2.0f) - 1.0f));
    float r = 0, g = 0, b = 0;
    if (hp < 1) r = c, g = x;
    else if (hp < 2) r = x, g = c;
    else if (hp < 3) g = c, b = x;
    else if (hp < 4) g = x, b = c;
    else if (hp < 5) r = x, b = c;
    else r = c, b = x;
    const float m = v - c;
    auto byte = [](float f) { return static_cast<Uint8>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    return {byte(r + m), byte(g + m), byte(b + m), 255};
}

std::string ShortName(std::string_view name) {
    if (auto slash = name.find_last_of("/\\"); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    if (auto dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

PlaceholderArt::~PlaceholderArt() {
    for (auto& [name, texture] : textures_) SDL_DestroyTexture(texture);
    if (dot_) SDL_DestroyTexture(dot_);
}

SDL_Texture* PlaceholderArt::Get(ArtKind kind, std::string_view name) {
    std::string key = std::to_string(static_cast<int>(kind)) + ":" + std::string(name);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;

    const int w = kSide, h = kind == ArtKind::Figure ? kSide * 3 / 2 : kSide;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Engine::Log::Error("Placeholder art: cannot make a surface: {0}", SDL_GetError());
        return nullptr;
    }
    const SDL_Color fill = ColorOfName(name);
    const SDL_Color line{static_cast<Uint8>(fill.r / 2), static_cast<Uint8>(fill.g / 2), static_cast<Uint8>(fill.b / 2), 255};
    SDL_LockSurface(surface);
    for (int py = 0; py < h; ++py) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + py * surface->pitch);
        for (int px = 0; px < w; ++px) {
            bool border = false;
            const float inside = Coverage(kind, (px + 0.5f) / w, (py + 0.5f) / h, static_cast<float>(w), static_cast<float>(h), border);
            const SDL_Color c = border ? line : fill;
            row[px] = SDL_MapRGBA(surface->format, c.r, c.g, c.b, inside > 0.0f ? 255 : 0);
        }
    }
    SDL_UnlockSurface(surface);

    const std::string label = ShortName(name);
    if (SDL_Surface* text = texts_->RenderSurface(label, 20, w - 12, TextAlign::Center)) {
        // Dark letters on light colours, light ones on dark.
        const bool light = fill.r * 299 + fill.g * 587 + fill.b * 114 > 150000;
        SDL_SetSurfaceColorMod(text, light ? 20 : 250, light ? 20 : 250, light ? 20 : 250);
        SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
        SDL_Rect at{(w - text->w) / 2, (h - text->h) / 2, text->w, text->h};
        SDL_BlitSurface(text, nullptr, surface, &at);
        SDL_FreeSurface(text);
    }
    SDL_Texture* texture = ToTexture(renderer_, surface);
    SDL_FreeSurface(surface);
    textures_.emplace(std::move(key), texture);
    return texture;
}

SDL_Texture* PlaceholderArt::Dot() {
    if (dot_) return dot_;
    constexpr int side = 32;  // pixels
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    SDL_LockSurface(surface);
    for (int py = 0; py < side; ++py) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + py * surface->pitch);
        for (int px = 0; px < side; ++px) {
            const float dx = (px + 0.5f) / side - 0.5f, dy = (py + 0.5f) / side - 0.5f;
            const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy) * 2.0f, 0.0f, 1.0f);
            row[px] = SDL_MapRGBA(surface->format, 255, 255, 255, static_cast<Uint8>(a * 255.0f));
        }
    }
    SDL_UnlockSurface(surface);
    dot_ = ToTexture(renderer_, surface);
    SDL_FreeSurface(surface);
    return dot_;
}

}  // namespace Render
