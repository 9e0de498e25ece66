/*
 * Gives the login road something to load before the real content exists: a bare main-screen
 * template and a root object for two scenes. Both functions ask the component for an existing
 * registration first and leave it in place, so they have to run after whatever should take
 * precedence.
 */
#include "ui/frame/login_road_forms.h"

#include "config/data_rows.h"
#include "kit/game_instance.h"
#include "kit/startup_support.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

namespace OrvelFrame {

namespace {

template <typename Form>
void Register(Framework::ResourceComponent& resource, int formId) {
    const OrvelKit::DRUIForm* row = OrvelKit::UIExtension::GetUIFormRow(formId);
    if (row != nullptr && resource.HasRegisteredTemplate(OrvelKit::UIExtension::UIFormAssetPath(*row))) return;
    if (row == nullptr) {
        Engine::Log::Error("Form {0} has no row in the UIForm table; its template is not registered.", formId);
        return;
    }
    resource.RegisterTemplate(OrvelKit::UIExtension::UIFormAssetPath(*row), [](Engine::SceneObject& root) {
        root.AddRectTransform();
        root.AddComponent<Form>();
    });
}

}  // namespace

void RegisterLoginRoadForms(Framework::ResourceComponent& resource) {
    Register<GameForm>(resource, OrvelKit::UIFormType::U_Game);
}

void RegisterLoginRoadScenes(Framework::SceneComponent& scenes) {
    for (const char* name : {"Login", "Main"}) {
        std::string path = OrvelKit::StartupSupport::SceneAsset(name);
        if (scenes.HasSceneBuilder(path)) continue;
        // The builder runs after this loop has ended. Capturing the name by value copies a pointer
        // to a string literal, which stays valid for the whole program.
        scenes.RegisterSceneBuilder(std::move(path), [name](Framework::SceneBuildContext& c) {
            c.CreateRoot(std::string(name) + "Root");
            return Framework::SceneBuildStep::Done;
        });
    }
}

}  // namespace OrvelFrame
