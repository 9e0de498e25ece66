// The login road's scenes and the main screen's fallback template.
#pragma once
#include "platform/framework/resource_component.h"
#include "platform/framework/scene_component.h"
#include "ui/frame/game_form.h"

namespace OrvelFrame {

using GameForm = OrvelUI::GameForm;

// Registers a bare main screen under its row's asset path, unless its data
// template (GameForm.json) is registered already.
void RegisterLoginRoadForms(Framework::ResourceComponent& resource);
// The road's two scenes, "Login" (3) and "Main" (4), as a root each until the
// venue builds its own; a scene that has a builder already keeps it.
void RegisterLoginRoadScenes(Framework::SceneComponent& scenes);

}  // namespace OrvelFrame
