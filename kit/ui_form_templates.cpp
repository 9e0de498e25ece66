/*
 * Gives form table rows a working template: PrepareFormRoot makes the shared root,
 * BuildEmptyUIForm adds the placeholder logic, and RegisterEmptyUIFormTemplates installs that
 * builder for the paths still free, so it must run after the real templates are registered.
 */
#include "kit/ui_form_templates.h"

#include "kit/ui_extension.h"
#include "platform/engine/canvas.h"
#include "platform/engine/transform.h"

namespace OrvelKit {

void PrepareFormRoot(Engine::SceneObject& root) {
    root.AddRectTransform();
    root.GetOrAddComponent<Engine::Canvas>();
    auto& scaler = root.GetOrAddComponent<Engine::CanvasScaler>();
    scaler.SetReferenceResolution({1080.0f, 1920.0f});
    scaler.SetMatchMode(Engine::CanvasScaler::ScreenMatchMode::Expand);
}

void BuildEmptyUIForm(Engine::SceneObject& root) {
    PrepareFormRoot(root);
    root.AddComponent<EmptyUIForm>();
}

std::vector<std::string> RegisterEmptyUIFormTemplates(Framework::ResourceComponent& resource,
                                                      const Framework::DataTable<DRUIForm>& table) {
    std::vector<std::string> registered;
    for (const auto& row : table.Rows()) {
        std::string path = UIExtension::UIFormAssetPath(*row);
        // Also skips a path that an earlier row has just registered, so rows sharing a template
        // yield one entry.
        if (resource.HasRegisteredTemplate(path)) continue;
        resource.RegisterTemplate(path, &BuildEmptyUIForm);
        registered.push_back(std::move(path));
    }
    return registered;
}

}  // namespace OrvelKit
