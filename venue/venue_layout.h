// The venue's layout: the templates of the map and its rooms, read from
// "Assets/GameMain/Venue/VenueLayout.json" (anchors, born and out points,
// queue and service positions, bubble and facility children, exercise slots,
// lock-panel parts, islands, role-figure places, trigger zones and the
// walkable area), the facilities with their figures, and the visitors'
// effects with the parts they look up. Loading checks every template against the anchors and
// children the venue's code names, so a layout that lacks one fails at load
// with its name instead of in a visitor's step.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/scene_layout.h"

namespace Framework {
class AssetStore;
class ResourceComponent;
}  // namespace Framework

namespace OrvelGame {

class VenueLayout {
public:
    static constexpr std::string_view kLayoutAsset = "Assets/GameMain/Venue/VenueLayout.json";
    // The map's template (the entity table's row 1, "Scene/Scene_1").
    static constexpr std::string_view kMapAsset = "Assets/GameMain/Entities/Scene/Scene_1.prefab";

    struct TemplateRequirements {
        std::string assetPath;
        std::vector<Engine::LayoutRequirement> requirements;
    };
    // Every template the venue's code builds from, with what it names in each.
    static const std::vector<TemplateRequirements>& Requirements();

    // Parses and checks; nullopt with an error naming the template and every
    // missing part. The templates' components (venue/layout_components.h) read
    // their skeleton files from store; without one the figures have no data.
    static std::optional<Engine::SceneLayout> Parse(std::string_view json, std::string& error,
                                                    const Framework::AssetStore* store = nullptr);
    static std::optional<Engine::SceneLayout> Load(const Framework::AssetStore& store, std::string& error);

    // What runs on a template's tree once the layout has built it (the view's sprites).
    using Decorator = std::function<void(std::string_view assetPath, Engine::SceneObject& root)>;
    // Registers a builder for every template of the layout.
    static void RegisterTemplates(Framework::ResourceComponent& resource, std::shared_ptr<const Engine::SceneLayout> layout,
                                  Decorator decorate = {});
    // Loads the layout from the resource component's assets and registers its
    // templates. A missing or failing layout is logged as an error, registers
    // nothing and answers false.
    static bool LoadAndRegister(Framework::ResourceComponent& resource, Decorator decorate = {});
};

}  // namespace OrvelGame
