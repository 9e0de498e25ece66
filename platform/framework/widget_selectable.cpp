/*
 * Pointer events set hover and press flags, and the current state is worked out from them on
 * request. Interactability is asked afresh each time, so a change in an alpha group shows without
 * any event. A button's click passes the same test.
 */
#include "platform/framework/widget_selectable.h"

#include "platform/framework/widget_graphic.h"

namespace Framework {

bool Selectable::IsInteractable() const {
    return interactable_ && IsAttached() && IsActiveAndEnabled() && GroupsAllowInteraction(Owner());
}

Selectable::State Selectable::CurrentState() const {
    if (!IsInteractable()) return State::Disabled;
    if (pressed_) return State::Pressed;
    if (hovered_) return State::Highlighted;
    return State::Normal;
}

void Selectable::OnPointerEnter(const PointerEventData&) { hovered_ = true; }
void Selectable::OnPointerExit(const PointerEventData&) { hovered_ = false; }

void Selectable::OnPointerDown(const PointerEventData& e) {
    if (e.button == PointerButton::Left && IsInteractable()) pressed_ = true;
}

// Release doesn't ask IsInteractable, so a control that became non-interactable mid-press still
// drops its press.
void Selectable::OnPointerUp(const PointerEventData& e) {
    if (e.button == PointerButton::Left) pressed_ = false;
}

// Otherwise a control enabled again would still carry its old hover or press.
void Selectable::OnDisable() {
    hovered_ = false;
    pressed_ = false;
}

std::string Selectable::StateText() const {
    if (!interactable_) return " (not interactable)";
    if (IsAttached() && !GroupsAllowInteraction(Owner())) return " (group not interactable)";
    return "";
}

void Button::OnPointerClick(const PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    onClick_.Invoke();
}

std::string Button::Describe() const {
    return "Button" + StateText();
}

}  // namespace Framework
