// Placeholder templates for forms whose screens come later. Every row of the
// "UIForm" table names a template; until a screen registers its own builder
// under that path, the shell registers an empty one here, so opening any id
// works (an empty CanvasForm that opens, sorts, fades and closes).
//
//   // after every screen has registered its real templates:
//   OrvelKit::RegisterEmptyUIFormTemplates(resource, *dataTable.GetDataTable<OrvelKit::DRUIForm>());
#pragma once
#include <string>
#include <vector>

#include "config/data_rows.h"
#include "kit/canvas_form.h"
#include "platform/framework/data_table.h"
#include "platform/framework/resource_component.h"

namespace OrvelKit {

// The logic of a placeholder template.
class EmptyUIForm final : public CanvasForm {
public:
    EmptyUIForm() = default;
    EmptyUIForm(const EmptyUIForm&) = default;
};

// Every form template's root: a rect transform, a screen canvas and its
// scaler, which fits the form to the screen from the 1080 x 1920 reference
// resolution, keeping the whole reference area on the screen (Expand).
void PrepareFormRoot(Engine::SceneObject& root);

// A prepared root with an EmptyUIForm.
void BuildEmptyUIForm(Engine::SceneObject& root);

// Registers the empty template for every row whose template path has no
// builder yet; answers the paths it registered.
std::vector<std::string> RegisterEmptyUIFormTemplates(Framework::ResourceComponent& resource,
                                                      const Framework::DataTable<DRUIForm>& table);

}  // namespace OrvelKit
