// UIExtension: forms by numeric id (UIFormType). Each id is a row of the
// "UIForm" table (DRUIForm: template name, group, multi-instance and
// pause-covered flags); the template's path is
// "Assets/GameMain/UI/UIForms/<AssetName>.prefab". The first argument is the
// framework's UI component.
//
//   auto serial = OrvelKit::UIExtension::OpenUIForm(ui, OrvelKit::UIFormType::U_Room, Framework::AnyRef(&room));
//   auto* form = OrvelKit::UIExtension::GetUIFormByType<RoomForm>(ui, OrvelKit::UIFormType::U_Room);
//
// Opening is asynchronous (ui_component.h): the form is open from a later
// frame on, and loading counts as open for the multi-instance rule.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/canvas.h"
#include "platform/engine/routine.h"
#include "platform/framework/any_ref.h"
#include "platform/framework/ui_component.h"
#include "platform/framework/widget_slider.h"

namespace OrvelKit {

class CanvasForm;
class DRUIForm;

class UIExtension {
public:
    // The form's serial id, or nothing: for an id without a row (logged
    // warning "Can not load UI form '{0}' from data table."), and, silently,
    // while a form of the same template is loading or open unless the row
    // allows several.
    static std::optional<int> OpenUIForm(Framework::UIComponent& ui, int uiFormId, Framework::AnyRef userData = {});

    // The open form of that id, in any group (empty name) or only in the named
    // one; nullptr for an unknown id or group or when none is open.
    static CanvasForm* GetUIForm(const Framework::UIComponent& ui, int uiFormId, std::string_view uiGroupName = {});
    static bool HasUIForm(const Framework::UIComponent& ui, int uiFormId, std::string_view uiGroupName = {});
    // The open form's logic, or nullptr; the typed one also when it is of another class.
    static Framework::UIFormLogic* GetUIFormByType(const Framework::UIComponent& ui, int uiFormId);
    template <typename T>
    static T* GetUIFormByType(const Framework::UIComponent& ui, int uiFormId) {
        return dynamic_cast<T*>(GetUIFormByType(ui, uiFormId));
    }

    // Closes the open form of that id at once (nothing when none is open).
    static void CloseUIFormByType(Framework::UIComponent& ui, int uiFormId);
    // Closes the form at once, without a fade.
    static void CloseUIForm(Framework::UIComponent& ui, CanvasForm& form);
    // Alpha 0 (hide) or 1 on the alpha group of every open form; none closes.
    static void HideAll(const Framework::UIComponent& ui, bool hide);

    // Routines (start them on a behaviour): move the alpha, or the slider's
    // value, linearly to the target over duration (seconds, scaled), one step
    // per end of frame, and end on the target exactly. They end early when
    // the group or slider is destroyed.
    static Engine::Routine FadeToAlpha(Engine::AlphaGroup& canvasGroup, float alpha, float duration);
    static Engine::Routine SmoothValue(Framework::Slider& slider, float value, float duration);

    // The row of a form id in the registered "UIForm" table, or nullptr.
    static const DRUIForm* GetUIFormRow(int uiFormId);
    // The template path of a row.
    static std::string UIFormAssetPath(const DRUIForm& row);
};

}  // namespace OrvelKit
