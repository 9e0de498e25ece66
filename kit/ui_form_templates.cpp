#include "kit/ui_form_templates.h"

#include "kit/ui_extension.h"
#include "platform/engine/transform.h"

namespace OrvelKit {

void BuildEmptyUIForm(Engine::SceneObject& root) {
    root.AddRectTransform();
    root.AddComponent<EmptyUIForm>();
}

std::vector<std::string> RegisterEmptyUIFormTemplates(Framework::ResourceComponent& resource,
                                                      const Framework::DataTable<DRUIForm>& table) {
    std::vector<std::string> registered;
    for (const auto& row : table.Rows()) {
        std::string path = UIExtension::UIFormAssetPath(*row);
        if (resource.HasRegisteredTemplate(path)) continue;
        resource.RegisterTemplate(path, &BuildEmptyUIForm);
        registered.push_back(std::move(path));
    }
    return registered;
}

}  // namespace OrvelKit
