/*
 * Turns the manifest text into an ordered list of patterns and looks, and finds the look for a
 * sprite path. Parse checks the entries one by one, reading styles through kStyles and colours
 * through ParseColor, and gives up on the whole manifest at the first bad one. LookOf then tries
 * the patterns in file order with MatchesPattern, so a narrow pattern must stand before a wide one
 * that also covers its sprites.
 */
#include "platform/render/art_manifest.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

namespace Render {

namespace {

// The array's size is written out, so a further style needs the 10 raised as well.
constexpr std::array<std::pair<std::string_view, ArtStyle>, 10> kStyles{{
    {"panel", ArtStyle::Panel},
    {"button", ArtStyle::Button},
    {"tab", ArtStyle::Tab},
    {"icon", ArtStyle::Icon},
    {"bar", ArtStyle::Bar},
    {"frame", ArtStyle::Frame},
    {"floor", ArtStyle::Floor},
    {"wall", ArtStyle::Wall},
    {"decoration", ArtStyle::Decoration},
    {"figure", ArtStyle::Figure},
}};

// "#9AA5B1" gives 154, 165, 177: for the first pair, 9 * 16 + 10 = 154. Alpha is always 255.
std::optional<SDL_Color> ParseColor(std::string_view hex) {
    if (hex.size() != 7 || hex[0] != '#') return std::nullopt;
    Uint8 c[3];
    for (int i = 0; i < 3; ++i) {
        int v = 0;
        for (char ch : hex.substr(1 + 2 * i, 2)) {
            const int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
            if (d < 0) return std::nullopt;
            v = v * 16 + d;
        }
        c[i] = static_cast<Uint8>(v);
    }
    return SDL_Color{c[0], c[1], c[2], 255};
}

}  // namespace

bool MatchesPattern(std::string_view pattern, std::string_view text) {
    // Greedy glob with backtracking to the last '*'.
    std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
    // Only the last '*' is remembered. On a mismatch it takes in one more character and matching
    // resumes behind it: "a*c" on "abcbc" first ends at the middle 'c', then backs up and ends at
    // the last one.
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p, ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::optional<ArtManifest> ArtManifest::Parse(std::string_view json, std::string& error) {
    // With exceptions off, broken JSON gives a discarded value that is no object, so it ends in
    // the same error as a missing list.
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (!doc.is_object() || !doc.contains("looks") || !doc["looks"].is_array()) {
        error = "the art manifest has no \"looks\" list";
        return std::nullopt;
    }
    ArtManifest manifest;
    for (const nlohmann::json& entry : doc["looks"]) {
        if (!entry.is_object() || !entry.contains("match") || !entry["match"].is_string()) {
            error = "an art look has no \"match\"";
            return std::nullopt;
        }
        const std::string match = entry["match"].get<std::string>();
        ArtLook look;
        const std::string style = entry.value("style", std::string("icon"));
        bool known = false;
        for (const auto& [name, value] : kStyles)
            if (name == style) look.style = value, known = true;
        if (!known) {
            error = "the art look '" + match + "' has the unknown style '" + style + "'";
            return std::nullopt;
        }
        look.symbol = entry.value("symbol", std::string());
        if (entry.contains("color")) {
            const auto color = entry["color"].is_string() ? ParseColor(entry["color"].get<std::string>()) : std::nullopt;
            if (!color) {
                error = "the art look '" + match + "' has a colour that is not #RRGGBB";
                return std::nullopt;
            }
            // Without a "color" the look keeps ArtLook's default.
            look.color = *color;
        }
        manifest.looks_.emplace_back(match, std::move(look));
    }
    return manifest;
}

std::optional<ArtLook> ArtManifest::LookOf(std::string_view path) const {
    for (const auto& [pattern, look] : looks_)
        if (MatchesPattern(pattern, path)) return look;
    return std::nullopt;
}

}  // namespace Render
