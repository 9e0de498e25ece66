// What the venue battle event adds to the running game: its form's and its
// button's behaviours for the form templates (data/UI/README.md), and the
// figures the event shows, read from "Assets/GameMain/Battle/BattleEventFigures.json"
// in the venue layout's form: the chapters' enemies ("Role/Enemy/<Entity>",
// each with an "EnemyConfig" naming its bubble) and the roles' spirit and
// demon forms ("Role/Spirit/Spirit<id>", "Role/Demon/Demon<id>"; the student
// forms are the visitors' figures). Main thread only.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/scene_layout.h"

namespace Framework {
class AssetStore;
class ResourceComponent;
}  // namespace Framework

namespace OrvelGame::Battle {

class BattleEventTemplates {
public:
    static constexpr std::string_view kFiguresAsset = "Assets/GameMain/Battle/BattleEventFigures.json";

    // The form's and the button's behaviours: "BattleForm" with its
    // "BattleFormSprites" ({"green", "grey"}: the start button's sprites) and
    // "BattleEventButton".
    static void RegisterComponents();
    // Beside the venue layout's components: "EnemyConfig": {"Bubble": path below
    // the node} and "ClickArea": {"Size": [w, h]} (units, the node's x-y plane: a tap target).
    static std::optional<Engine::SceneLayout> ParseFigures(std::string_view json, std::string& error,
                                                           const Framework::AssetStore* store);
    // Loads and registers the figures; false (logged) when the file is missing or bad.
    static bool RegisterFigures(Framework::ResourceComponent& resource);
};

}  // namespace OrvelGame::Battle
