// The battle's templates, read from "Assets/GameMain/Battle/BattleLayout.json"
// in the venue layout's form (platform/engine/scene_layout.h): the stage with
// its anchors, the hero and the twelve enemies with their skeletons and
// "HP_Position", the bar, the floating text and the four particle effects.
// Beside the venue layout's components (venue/layout_components.h) a node
// may carry:
//   "Renderer":    {}  the renderer a figure is faded through
//   "EquipVisual": {"Skin": s, "Template": t}  the equipment skin of the node's skeleton
//   "EquipPart":   {"Data": name, "Material": m, "Slots": [[type, slot, skin, attachment], ...]}
//   "WorldText":   {"Size": units, "Color": "#rrggbb"}
//   "Fade":        {"Duration": s}  a tween "Fade" taking the node's text to clear
//   "WorldCanvas": {"Size": [w, h], "Scale": s}  a world-space canvas, w x h canvas units of s units each
//   "Rect":        {"Sprite": "collection/name", "Inset": u}  a rect over the parent's, less u a side,
//                  its image (an "Image" before it) showing the sprite
//   "Sprite":      {"Sprite": "collection/name", "Size": [w, h], "Order": n, "Flat": true}  a world sprite,
//                  w x h units, at sorting order n; flat on the ground, or standing
// Loading checks every template against what the battle's code names.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/scene_layout.h"

namespace Engine {
class TweenEngine;
}
namespace Framework {
class AssetStore;
class ResourceComponent;
}  // namespace Framework

namespace OrvelGame::Battle {

class BattleLayout {
public:
    static constexpr std::string_view kLayoutAsset = "Assets/GameMain/Battle/BattleLayout.json";
    static constexpr const char* kFadeTween = "Fade";

    // Parses and checks; nullopt with an error naming the template and what
    // it lacks. Skeleton files come from store; the fades run on tweens.
    static std::optional<Engine::SceneLayout> Parse(std::string_view json, std::string& error, const Framework::AssetStore* store,
                                                    Engine::TweenEngine* tweens);
    // Loads the layout from the resource component's assets and registers
    // its templates; a missing or failing layout is logged and answers false.
    static bool LoadAndRegister(Framework::ResourceComponent& resource, Engine::TweenEngine& tweens);
    // Registers every template of a parsed layout under its asset path.
    static void RegisterLayout(Framework::ResourceComponent& resource, Engine::SceneLayout layout);
};

}  // namespace OrvelGame::Battle
