/*
 * Supplies the base steps of a form around two flags: available_ spans opening to closing, and
 * visible_ remembers the last switch so the object is toggled only on a change.
 */
#include "platform/framework/ui_form_logic.h"

#include "platform/engine/log.h"

namespace Framework {

void UIFormLogic::SetVisible(bool visible) {
    if (!available_) {
        Engine::Log::Warning("UI form '{0}' is not available.", Owner().Name());
        return;
    }
    if (visible_ == visible) return;
    visible_ = visible;
    InternalSetVisible(visible);
}

void UIFormLogic::OnInit(const AnyRef&) { originalLayer_ = Owner().Layer(); }

void UIFormLogic::OnOpen(const AnyRef&) {
    available_ = true;
    // Starting from false keeps SetVisible from returning early, so the object is really switched
    // on.
    visible_ = false;
    SetVisible(true);
}

void UIFormLogic::OnClose(bool, const AnyRef&) {
    Owner().SetLayer(originalLayer_, true);
    // Hiding must come before available_ is cleared, since SetVisible refuses an unavailable form.
    SetVisible(false);
    available_ = false;
}

void UIFormLogic::OnPause() { SetVisible(false); }
void UIFormLogic::OnResume() { SetVisible(true); }
void UIFormLogic::OnRefocus(const AnyRef&) {}
void UIFormLogic::OnUpdate(float, float) {}
void UIFormLogic::OnDepthChanged(int, int) {}

void UIFormLogic::InternalSetVisible(bool visible) { Owner().SetActive(visible); }

}  // namespace Framework
