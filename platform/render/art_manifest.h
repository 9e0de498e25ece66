// The art manifest's looks (data/Art/manifest.json, "looks"): how the placeholder art
// draws each sprite, found by the first pattern that matches "collection/sprite"
// ('*' stands for any text, also '/').
#pragma once
#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Render {

enum class ArtStyle { Panel, Button, Tab, Icon, Bar, Frame, Floor, Wall, Decoration, Figure };

struct ArtLook {
    ArtStyle style = ArtStyle::Icon;
    std::string symbol;  // icons: "coin", "gem", ...; empty for none
    SDL_Color color{154, 165, 177, 255};
};

class ArtManifest {
public:
    // The looks of a manifest text; nothing (with the reason) when it is no manifest.
    static std::optional<ArtManifest> Parse(std::string_view json, std::string& error);
    // The look of the first matching pattern; none when nothing matches.
    std::optional<ArtLook> LookOf(std::string_view path) const;
    std::size_t Count() const { return looks_.size(); }

private:
    std::vector<std::pair<std::string, ArtLook>> looks_;
};

// A '*' pattern against a whole text.
bool MatchesPattern(std::string_view pattern, std::string_view text);

}  // namespace Render
