/*
 * Turns left-button pointer events into alpha changes on one shared alpha group and into hover and
 * click signals, with fades for entering and leaving and immediate changes for press and release.
 */
#include "kit/common_button.h"

#include "kit/ui_extension.h"

namespace OrvelKit {

void CommonButton::OnCreate() { m_CanvasGroup = Engine::Ref<Engine::AlphaGroup>(Owner().GetOrAddComponent<Engine::AlphaGroup>()); }

// Restores full alpha so that a button disabled while hovered or pressed isn't still dimmed when
// it is shown again.
void CommonButton::OnDisable() {
    if (Engine::AlphaGroup* group = m_CanvasGroup.Get()) group->SetAlpha(1.0f);
}

void CommonButton::OnPointerEnter(const Framework::PointerEventData& e) {
    if (e.button != Framework::PointerButton::Left) return;
    // Ends the fade still running, or an enter and an exit fade would both write the alpha.
    StopAllRoutines();
    if (Engine::AlphaGroup* group = m_CanvasGroup.Get()) StartRoutine(UIExtension::FadeToAlpha(*group, OnHoverAlpha, FadeTime));
    m_OnHover.Invoke();
}

void CommonButton::OnPointerExit(const Framework::PointerEventData& e) {
    if (e.button != Framework::PointerButton::Left) return;
    StopAllRoutines();
    if (Engine::AlphaGroup* group = m_CanvasGroup.Get()) StartRoutine(UIExtension::FadeToAlpha(*group, 1.0f, FadeTime));
}

void CommonButton::OnPointerDown(const Framework::PointerEventData& e) {
    if (e.button != Framework::PointerButton::Left) return;
    if (Engine::AlphaGroup* group = m_CanvasGroup.Get()) group->SetAlpha(OnClickAlpha);
}

void CommonButton::OnPointerUp(const Framework::PointerEventData& e) {
    if (e.button != Framework::PointerButton::Left) return;
    // Set before the signal, so a listener that disables the button leaves OnDisable's 1.0 as the
    // last value.
    if (Engine::AlphaGroup* group = m_CanvasGroup.Get()) group->SetAlpha(OnHoverAlpha);
    m_OnClick.Invoke();
}

}  // namespace OrvelKit
