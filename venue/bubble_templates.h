// The templates of the speech bubbles (entity rows 25 "Bubble" and 26
// "Bubble_Emoji"), built from "Assets/GameMain/Venue/Bubbles.json": an emoji
// sprite as first child, a world text, and the tweens "Bubble_In" (a pop from
// 0.6 to full size) and "Bubble_Out" (after its delay, a shrink to nothing), the
// in-tween starting the out-tween when it completes. Times in seconds, scaled.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace Engine {
class TweenEngine;
}
namespace Framework {
class ResourceComponent;
}

namespace OrvelGame {

struct BubbleTemplates {
    static constexpr std::string_view kAsset = "Assets/GameMain/Venue/Bubbles.json";

    std::vector<std::string> Templates;  // entity asset names
    float TextSize = 0.0f;               // world units, a line's height
    Engine::Vector2 EmojiSize{0.0f};     // world units
    float InDuration = 0.0f;
    float OutDelay = 0.0f;
    float OutDuration = 0.0f;

    // nullopt, with error, for a malformed document.
    static std::optional<BubbleTemplates> Parse(std::string_view json, std::string& error);
    // Registers a builder for every template; the tweens run on tweens, which
    // must outlive the registered templates' instances.
    void Register(Framework::ResourceComponent& resource, Engine::TweenEngine& tweens) const;
    // Reads the document from the resource component's assets and registers
    // it; false (logged) when it is missing or malformed.
    static bool LoadAndRegister(Framework::ResourceComponent& resource, Engine::TweenEngine& tweens);
};

}  // namespace OrvelGame
