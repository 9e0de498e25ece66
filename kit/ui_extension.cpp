/*
 * Maps numeric form ids to the framework's UI component, which knows forms by template path. An id
 * is looked up as a data table row, the row gives the path, and the path finds, opens or closes
 * the form; FindOpen is the shared route for the look-ups. An unknown id therefore ends in
 * nullptr, false or no action. FadeToAlpha and SmoothValue stand apart as routines that keep their
 * progress in locals.
 */
#include "kit/ui_extension.h"

#include "config/data_rows.h"
#include "kit/asset_utility.h"
#include "kit/canvas_form.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/time.h"
#include "platform/framework/component.h"
#include "platform/framework/data_table_component.h"

namespace OrvelKit {

namespace {

// The open form of a row, in any group or in the named one.
Framework::UIFormLogic* FindOpen(const Framework::UIComponent& ui, int uiFormId, std::string_view uiGroupName) {
    const DRUIForm* row = UIExtension::GetUIFormRow(uiFormId);
    if (!row) return nullptr;
    const std::string path = UIExtension::UIFormAssetPath(*row);
    // An empty name searches all groups; an unknown group name gives nullptr instead of falling
    // back to that search.
    if (uiGroupName.empty()) return ui.GetUIForm(path);
    const Framework::UIGroup* group = ui.GetUIGroup(uiGroupName);
    return group ? group->GetUIForm(path) : nullptr;
}

}  // namespace

std::string UIExtension::UIFormAssetPath(const DRUIForm& row) {
    return AssetUtility::GetUIFormAsset(row.AssetName());
}

const DRUIForm* UIExtension::GetUIFormRow(int uiFormId) {
    const auto* tables = GameInstance::DataTable();
    const auto* table = tables ? tables->GetDataTable<DRUIForm>() : nullptr;
    return table ? table->GetDataRow(uiFormId) : nullptr;
}

std::optional<int> UIExtension::OpenUIForm(Framework::UIComponent& ui, int uiFormId, Framework::AnyRef userData) {
    const DRUIForm* row = GetUIFormRow(uiFormId);
    if (!row) {
        Engine::Log::Warning("Can not load UI form '{0}' from data table.", uiFormId);
        return std::nullopt;
    }
    const std::string path = UIExtension::UIFormAssetPath(*row);
    // A form still loading counts too, or two quick calls would open a single-instance form twice.
    if (!row->AllowMultiInstance() && (ui.IsLoadingUIForm(path) || ui.HasUIForm(path))) return std::nullopt;
    return ui.OpenUIForm(path, row->UIGroupName(), 0, row->PauseCoveredUIForm(), std::move(userData),
                         row->AllowMultiInstance());
}

CanvasForm* UIExtension::GetUIForm(const Framework::UIComponent& ui, int uiFormId, std::string_view uiGroupName) {
    // A form that is open but not a CanvasForm gives nullptr here, while HasUIForm still answers
    // true for it.
    return dynamic_cast<CanvasForm*>(FindOpen(ui, uiFormId, uiGroupName));
}

bool UIExtension::HasUIForm(const Framework::UIComponent& ui, int uiFormId, std::string_view uiGroupName) {
    return FindOpen(ui, uiFormId, uiGroupName) != nullptr;
}

Framework::UIFormLogic* UIExtension::GetUIFormByType(const Framework::UIComponent& ui, int uiFormId) {
    return FindOpen(ui, uiFormId, {});
}

void UIExtension::CloseUIFormByType(Framework::UIComponent& ui, int uiFormId) {
    if (Framework::UIFormLogic* form = FindOpen(ui, uiFormId, {})) ui.CloseUIForm(*form);
}

void UIExtension::CloseUIForm(Framework::UIComponent& ui, CanvasForm& form) { ui.CloseUIForm(form); }

void UIExtension::HideAll(const Framework::UIComponent& ui, bool hide) {
    for (Framework::UIFormLogic* form : ui.GetAllLoadedUIForms())
        if (auto* group = form->GetComponent<Engine::AlphaGroup>()) group->SetAlpha(hide ? 0.0f : 1.0f);
}

Engine::Routine UIExtension::FadeToAlpha(Engine::AlphaGroup& canvasGroup, float alpha, float duration) {
    const Engine::Ref<Engine::AlphaGroup> group(canvasGroup);
    const float start = canvasGroup.Alpha();
    float elapsed = 0.0f;  // seconds, scaled
    while (elapsed < duration) {
        elapsed += Engine::Time::DeltaTime();
        if (!group) co_return;
        // From 1 to 0 over 0.5 seconds, 0.125 seconds in: the factor is 0.25 and the alpha 0.75.
        // The cap keeps a long last frame from overshooting.
        group->SetAlpha(Engine::LerpUnclamped(start, alpha, std::min(elapsed / duration, 1.0f)));
        co_await Engine::EndOfFrame{};
    }
    // A duration of 0 or less skips the loop and lands here directly.
    if (group) group->SetAlpha(alpha);
}

Engine::Routine UIExtension::SmoothValue(Framework::Slider& slider, float value, float duration) {
    const Engine::Ref<Framework::Slider> target(slider);
    const float start = slider.Value();
    float elapsed = 0.0f;  // seconds, scaled
    while (elapsed < duration) {
        elapsed += Engine::Time::DeltaTime();
        // Checked after every wait, as the slider may be destroyed between two frames.
        if (!target) co_return;
        target->SetValue(Engine::LerpUnclamped(start, value, std::min(elapsed / duration, 1.0f)));
        co_await Engine::EndOfFrame{};
    }
    if (target) target->SetValue(value);
}

}  // namespace OrvelKit
