/*
 * Shows whether one seat is open, and registers the venue screens' components with the form
 * template loader. The cell copies the boolean it is shown with and passes it to SetUnlock, which
 * switches the state image only on a change.
 */
#include "ui/venue/item_position.h"
#include "ui/venue/monster_forms.h"

#include <nlohmann/json.hpp>

#include "ui/frame/form_template.h"
#include "ui/venue/new_lock_form.h"
#include "ui/venue/select_form.h"

namespace OrvelUI {

void ItemPosition::OnInit() {
    if (IsInitialized()) return;
    BaseItem::OnInit();
    m_ImgState = FindWidget<Engine::SceneObject>(Owner(), "m_ImgState");
    // The flag and the image start out in step; SetUnlock relies on that, because it returns early
    // when the flag already matches.
    m_Unlocked = false;
    if (Engine::SceneObject* state = m_ImgState.Get()) state->SetActive(false);
}

void ItemPosition::OnShow(const Framework::AnyRef& userData) {
    OnInit();
    BaseItem::OnShow(userData);
    const Framework::VarBoolean* open = userData.As<Framework::VarBoolean>();
    m_Data.SetValue(open ? open->Value() : false);
    SetUnlock(m_Data.Value());
}

void ItemPosition::OnHide(bool isShutDown) {
    BaseItem::OnHide(isShutDown);
    // Only the copied value is reset. The flag and the image keep their last state together, and
    // the next OnShow corrects both through SetUnlock.
    m_Data.SetValue(false);
}

void ItemPosition::SetUnlock(bool unlocked) {
    if (unlocked == m_Unlocked) return;
    m_Unlocked = unlocked;
    if (Engine::SceneObject* state = m_ImgState.Get()) state->SetActive(unlocked);
}

// Ties each component name used in form templates to the code that adds it to an object.
void RegisterVenueComponents() {
    FormTemplateLoader::RegisterComponent("ItemPosition", [](Engine::SceneObject& o, const nlohmann::json&) { o.AddComponent<ItemPosition>(); });
    FormTemplateLoader::RegisterComponent("NewLockForm", [](Engine::SceneObject& o, const nlohmann::json&) { o.AddComponent<NewLockForm>(); });
    RegisterRoomFormComponents();
    RegisterExamAndLineFormComponents();
    RegisterBuildAndRecruitFormComponents();
    RegisterMonsterComponents();
    RegisterLeisureFormComponents();
    FormTemplateLoader::RegisterComponent("SelectForm", [](Engine::SceneObject& o, const nlohmann::json&) { o.AddComponent<SelectForm>(); });
    FormTemplateLoader::RegisterComponent("ItemArea", [](Engine::SceneObject& o, const nlohmann::json&) { o.AddComponent<OrvelGame::ItemArea>(); });
}

}  // namespace OrvelUI
