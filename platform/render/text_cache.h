// Fonts and rendered texts. Fonts are the system's own, found through
// fontconfig (a CJK face for texts beyond ASCII, a Latin face for the rest);
// each text is rendered once per string, pixel size, wrap width and alignment
// into a white texture that draws tinted by its vertex colour (so one
// texture serves every colour). A text not drawn for kUnusedFrames frames is
// released at the next frame's end.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace Render {

struct FontFile {
    std::string path;  // empty: none found
    int index = 0;     // face index in a collection file
};

struct Fonts {
    FontFile latin;
    FontFile cjk;
    // Looks both up through fontconfig; a missing one is logged.
    static Fonts Find();
};

enum class TextAlign { Left, Center, Right };

class TextCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;  // pixels
        std::uint64_t lastUsed = 0;  // frame
    };
    static constexpr std::uint64_t kUnusedFrames = 300;  // 10 s at 30 frames a second

    TextCache(SDL_Renderer* renderer, Fonts fonts);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The rendered text (wrapWidth pixels, 0: only at line breaks), or nullptr
    // for an empty text, a size below 1 or when no font is at hand.
    const Entry* Get(std::string_view text, int pixelSize, int wrapWidth = 0, TextAlign align = TextAlign::Left);
    // The same as a surface the caller owns (for drawing onto generated art).
    SDL_Surface* RenderSurface(std::string_view text, int pixelSize, int wrapWidth, TextAlign align);
    std::size_t Size() const { return entries_.size(); }
    // After each drawn frame: releases the texts unused for kUnusedFrames frames.
    void EndFrame();

private:
    TTF_Font* Font(bool cjk, int pixelSize);

    SDL_Renderer* renderer_;
    Fonts fonts_;
    bool ttfStarted_ = false;
    bool warned_ = false;
    std::map<std::pair<bool, int>, TTF_Font*> faces_;
    using Key = std::tuple<std::string, int, int, int>;
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::uint64_t frame_ = 0;
};

}  // namespace Render
