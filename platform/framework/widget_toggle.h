// Toggles and toggle groups. In a group, turning a toggle on first turns the
// other toggles of the group off (their listeners get false, in registration
// order), then its own listeners get true. Setting the value a toggle already
// has does nothing and raises nothing. In a group that does not allow
// switching off, the toggle that is on stays on when set off (or clicked)
// while no other toggle of the group is on. Toggles join their group while
// they are active and enabled.
#pragma once
#include <vector>

#include "platform/framework/widget_link.h"
#include "platform/framework/widget_selectable.h"

namespace Framework {

class ToggleGroup;

class Toggle final : public Selectable, public PointerClickHandler {
public:
    Toggle() = default;
    Toggle(const Toggle& o) : Selectable(o), isOn_(o.isOn_), group_(o.group_), graphic_(o.graphic_) {}

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    Signal<bool>& OnValueChanged() { return onValueChanged_; }

    ToggleGroup* Group() const;
    void SetGroup(ToggleGroup* group);
    // The object shown while on (a check mark), or none.
    void SetGraphic(Engine::SceneObject* graphic);
    Engine::SceneObject* GraphicObject() const { return graphic_.Resolve(Owner()); }

    // A left click while interactable flips the value.
    void OnPointerClick(const PointerEventData& e) override;
    std::string Describe() const override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool isOn_ = false;
    ObjectLink group_;
    ObjectLink graphic_;
    ToggleGroup* registeredWith_ = nullptr;
    Signal<bool> onValueChanged_;
};

class ToggleGroup final : public Engine::Behaviour, public WidgetDescription {
public:
    ToggleGroup() = default;
    ToggleGroup(const ToggleGroup& o) : Behaviour(o), allowSwitchOff_(o.allowSwitchOff_) {}
    ~ToggleGroup() override;

    bool AllowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool v) { allowSwitchOff_ = v; }
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;  // those on
    const std::vector<Toggle*>& Toggles() const { return toggles_; }
    // Every toggle off (with their listeners), even when switching off is not allowed.
    void SetAllTogglesOff(bool notify = true);

    std::string Describe() const override;

private:
    friend class Toggle;
    void Register(Toggle& t);
    void Unregister(Toggle& t);
    void TurnOthersOff(const Toggle& keep, bool notify);

    bool allowSwitchOff_ = false;
    std::vector<Toggle*> toggles_;  // active and enabled members, in the order they joined
};

}  // namespace Framework
