/*
 * Keeps toggles and their group in step, so that turning one on turns the group's others off. A
 * toggle holds a lasting link to its group and, while enabled, a registration in it; the
 * exclusivity rules work on registrations alone. Set changes the toggle itself, then has the group
 * switch off the rest, and notifies last.
 */
#include "platform/framework/widget_toggle.h"

#include <algorithm>

#include "platform/framework/widget_graphic.h"

namespace Framework {

ToggleGroup* Toggle::Group() const {
    return IsAttached() ? group_.ResolveAs<ToggleGroup>(Owner()) : nullptr;
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (registeredWith_) registeredWith_->Unregister(*this);
    group_.Set(Owner(), group ? &group->Owner() : nullptr);
    // An inactive toggle only stores the link; OnEnable registers it later.
    if (group && IsActiveAndEnabled()) group->Register(*this);
}

void Toggle::SetGraphic(Engine::SceneObject* graphic) {
    graphic_.Set(Owner(), graphic);
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (!IsAttached()) return;
    if (Engine::SceneObject* g = graphic_.Resolve(Owner()))
        if (g->ActiveSelf() != isOn_) g->SetActive(isOn_);
}

void Toggle::OnEnable() {
    if (ToggleGroup* g = Group()) g->Register(*this);
    ShowGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    // The link stays, so enabling the toggle again rejoins the same group.
    if (registeredWith_) registeredWith_->Unregister(*this);
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    ToggleGroup* g = registeredWith_;
    // The last toggle on can't be turned off unless the group allows it; the call then changes
    // nothing and raises nothing.
    if (g && !on && !g->AllowSwitchOff()) {
        const bool othersOn = std::any_of(g->toggles_.begin(), g->toggles_.end(),
                                          [this](const Toggle* t) { return t != this && t->isOn_; });
        if (!othersOn) return;
    }
    isOn_ = on;
    ShowGraphic();
    // isOn_ is already set here, and the others' listeners hear false before this toggle's hear
    // true.
    if (on && g) g->TurnOthersOff(*this, notify);
    if (notify) onValueChanged_.Invoke(on);
}

void Toggle::OnPointerClick(const PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

std::string Toggle::Describe() const {
    return std::string("Toggle ") + (isOn_ ? "on" : "off") + StateText();
}

ToggleGroup::~ToggleGroup() {
    // Members may outlive the group and would otherwise call Unregister through a dangling
    // pointer.
    for (Toggle* t : toggles_) t->registeredWith_ = nullptr;
}

void ToggleGroup::Register(Toggle& t) {
    // Keeps a toggle from being listed twice when SetGroup and OnEnable both register it.
    if (t.registeredWith_ == this) return;
    if (t.registeredWith_) t.registeredWith_->Unregister(t);
    toggles_.push_back(&t);
    t.registeredWith_ = this;
    // A toggle joining while on wins quietly over the one on before.
    if (t.isOn_) TurnOthersOff(t, false);
}

void ToggleGroup::Unregister(Toggle& t) {
    std::erase(toggles_, &t);
    if (t.registeredWith_ == this) t.registeredWith_ = nullptr;
}

void ToggleGroup::TurnOthersOff(const Toggle& keep, bool notify) {
    const std::vector<Toggle*> members = toggles_;  // listeners may change the group
    for (Toggle* t : members) {
        if (t == &keep || !t->isOn_) continue;
        if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) continue;
        t->isOn_ = false;
        t->ShowGraphic();
        if (notify) t->onValueChanged_.Invoke(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn_; });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (Toggle* t : toggles_)
        if (t->isOn_) on.push_back(t);
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const std::vector<Toggle*> members = toggles_;
    for (Toggle* t : members) {
        if (!t->isOn_) continue;
        // Written directly rather than through Set, which would refuse the last one in a group
        // that doesn't allow switching off.
        t->isOn_ = false;
        t->ShowGraphic();
        if (notify) t->onValueChanged_.Invoke(false);
    }
}

std::string ToggleGroup::Describe() const {
    return std::string("ToggleGroup") + (allowSwitchOff_ ? " allow switch off" : "");
}

}  // namespace Framework
