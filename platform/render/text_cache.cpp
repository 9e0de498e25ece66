/*
 * Finds two font files through fontconfig and turns strings into SDL textures that are kept
 * between frames. A lookup goes from the key (text, size, wrap width, alignment) to a stored
 * texture; on a miss it picks a face, renders a surface and uploads it. Faces are opened on first
 * use and kept until destruction. The frame counter, advanced by EndFrame, stamps each entry on
 * use and decides which ones are dropped.
 */
#include "platform/render/text_cache.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <functional>

#include "platform/engine/log.h"

namespace Render {

namespace {

constexpr std::size_t kMaxEntries = 4096;  // the cache starts over past this many texts

// The file of the best match for a pattern, when its family is the one asked for.
FontFile Match(FcConfig* config, const char* pattern, const char* familyPrefix) {
    FontFile file;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return file;
    // Both substitutions have to run before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pat, &result)) {
        FcChar8* family = nullptr;
        FcChar8* path = nullptr;
        int index = 0;
        // fontconfig returns the nearest font even when the requested family is not installed, so
        // the family prefix is checked. The strings belong to the match and are copied before it
        // is destroyed.
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
            FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
            std::string_view(reinterpret_cast<const char*>(family)).starts_with(familyPrefix)) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            file.path = reinterpret_cast<const char*>(path);
            file.index = index;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return file;
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

Fonts Fonts::Find() {
    Fonts fonts;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        Engine::Log::Error("Fonts: fontconfig could not load its configuration");
        return fonts;
    }
    fonts.latin = Match(config, "DejaVu Sans:style=Book", "DejaVu Sans");
    fonts.cjk = Match(config, "Noto Sans CJK SC:style=Regular", "Noto Sans CJK");
    FcConfigDestroy(config);
    if (fonts.latin.path.empty()) Engine::Log::Warning("Fonts: no DejaVu Sans found (fonts-dejavu-core)");
    if (fonts.cjk.path.empty()) Engine::Log::Warning("Fonts: no Noto Sans CJK found (fonts-noto-cjk)");
    // With one font found, it serves both roles; with neither, both paths stay empty and Font
    // returns null.
    if (fonts.latin.path.empty()) fonts.latin = fonts.cjk;
    if (fonts.cjk.path.empty()) fonts.cjk = fonts.latin;
    return fonts;
}

std::size_t TextCache::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<std::string>{}(std::get<0>(k));
    h ^= std::hash<int>{}(std::get<1>(k) * 7919 + std::get<2>(k) * 31 + std::get<3>(k)) + 0x9e3779b9 + (h << 6) + (h >> 2);
    return h;
}

TextCache::TextCache(SDL_Renderer* renderer, Fonts fonts) : renderer_(renderer), fonts_(std::move(fonts)) {
    if (TTF_Init() != 0) Engine::Log::Error("Fonts: SDL_ttf could not start: {0}", TTF_GetError());
    else ttfStarted_ = true;
}

// Faces must be closed before TTF_Quit, and the renderer must still exist here, since destroying
// it would already have freed the textures.
TextCache::~TextCache() {
    for (auto& [key, entry] : entries_) SDL_DestroyTexture(entry.texture);
    for (auto& [key, face] : faces_)
        if (face) TTF_CloseFont(face);
    if (ttfStarted_) TTF_Quit();
}

TTF_Font* TextCache::Font(bool cjk, int pixelSize) {
    auto key = std::make_pair(cjk, pixelSize);
    if (auto it = faces_.find(key); it != faces_.end()) return it->second;
    const FontFile& file = cjk ? fonts_.cjk : fonts_.latin;
    TTF_Font* face = nullptr;
    if (ttfStarted_ && !file.path.empty()) {
        face = TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.index);
        if (!face) Engine::Log::Error("Fonts: cannot open '{0}': {1}", file.path, TTF_GetError());
    } else if (!warned_) {
        warned_ = true;
        Engine::Log::Error("Fonts: no font to draw texts with");
    }
    // A null face is stored too, so a failed open is tried and logged once per font and size.
    faces_[key] = face;
    return face;
}

SDL_Surface* TextCache::RenderSurface(std::string_view text, int pixelSize, int wrapWidth, TextAlign align) {
    if (text.empty() || pixelSize < 1) return nullptr;
    // One non-ASCII byte moves the whole text to the CJK face. Sizes are capped, so a request for
    // 600 is rendered at 512.
    TTF_Font* face = Font(!IsAscii(text), std::min(pixelSize, 512));
    if (!face) return nullptr;
    // Alignment is state of the shared face, so it is set again before each render.
    TTF_SetFontWrappedAlign(face, align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                  : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                              : TTF_WRAPPED_ALIGN_LEFT);
    // A string_view need not end in a null byte, which SDL_ttf requires.
    const std::string copy(text);
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(face, copy.c_str(), SDL_Color{255, 255, 255, 255}, std::max(wrapWidth, 0));
    if (!surface) Engine::Log::Error("Fonts: cannot render a text: {0}", TTF_GetError());
    return surface;
}

// The returned pointer lasts only until a later call empties the full cache or EndFrame drops the
// entry.
const TextCache::Entry* TextCache::Get(std::string_view text, int pixelSize, int wrapWidth, TextAlign align) {
    if (text.empty() || pixelSize < 1) return nullptr;
    // Negative widths become 0, which breaks lines only at newlines, so they share one entry.
    Key key{std::string(text), pixelSize, std::max(wrapWidth, 0), static_cast<int>(align)};
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    if (entries_.size() >= kMaxEntries) {
        for (auto& [k, entry] : entries_) SDL_DestroyTexture(entry.texture);
        entries_.clear();
    }
    Entry entry;
    entry.lastUsed = frame_;
    if (SDL_Surface* surface = RenderSurface(text, pixelSize, wrapWidth, align)) {
        entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        entry.width = surface->w;
        entry.height = surface->h;
        SDL_FreeSurface(surface);
        if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    }
    // A failed render is stored with a null texture, so the same text is not rendered again on
    // each call.
    auto [it, inserted] = entries_.emplace(std::move(key), entry);
    return it->second.texture ? &it->second : nullptr;
}

void TextCache::EndFrame() {
    ++frame_;
    if (frame_ % 30 != 0) return;  // a sweep a second is enough
    std::erase_if(entries_, [this](const auto& item) {
        // An entry last used in frame 10 survives through frame 10 + kUnusedFrames, and goes at
        // the first sweep after that.
        if (item.second.lastUsed + kUnusedFrames >= frame_) return false;
        // Entries hold plain pointers, so erasing one would not free its texture.
        SDL_DestroyTexture(item.second.texture);
        return true;
    });
}

}  // namespace Render
