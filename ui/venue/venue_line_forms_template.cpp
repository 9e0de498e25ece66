/*
 * Registers the component factories through which form templates create the exam, reception and
 * fitting room forms and their items. The forms take no template values; the items read theirs
 * from JSON, and a missing required key throws.
 */
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "ui/frame/form_template.h"
#include "ui/venue/template_values.h"
#include "ui/venue/exam_form.h"
#include "ui/venue/line_room_forms.h"

namespace OrvelUI {
namespace {

using Json = nlohmann::json;

// Shared by both line item types, which therefore need the same four public fields.
template <typename Item>
void AddLineItem(Engine::SceneObject& object, const Json& values) {
    auto& item = object.AddComponent<Item>();
    item.m_Index = values.at("index").get<int>();
    item.m_Num = values.at("num").get<int>();
    item.m_SprGreenFill = SpriteValue(values, "greenFill");
    item.m_SprRedFill = SpriteValue(values, "redFill");
}

}  // namespace

void RegisterExamAndLineFormComponents() {
    FormTemplateLoader::RegisterComponent("ExamForm", [](Engine::SceneObject& o, const Json&) { o.AddComponent<ExamForm>(); });
    FormTemplateLoader::RegisterComponent("ItemExam", [](Engine::SceneObject& o, const Json& v) {
        const int type = v.at("upType").get<int>();
        // Checked before the cast, because static_cast would turn any integer into an UpType
        // without complaint.
        if (type < 1 || type > 3) throw std::invalid_argument("upType is 1 (level), 2 (seats) or 3 (time)");
        o.AddComponent<ItemExam>().m_Type = static_cast<UpType>(type);
    });
    FormTemplateLoader::RegisterComponent("ReceptionForm", [](Engine::SceneObject& o, const Json&) { o.AddComponent<ReceptionForm>(); });
    FormTemplateLoader::RegisterComponent("FittingRoomForm", [](Engine::SceneObject& o, const Json&) { o.AddComponent<FittingRoomForm>(); });
    // The template instance already has the factory's signature, so no lambda is needed.
    FormTemplateLoader::RegisterComponent("ItemReception", &AddLineItem<ItemReception>);
    FormTemplateLoader::RegisterComponent("ItemFittingRoom", &AddLineItem<ItemFittingRoom>);
}

}  // namespace OrvelUI
