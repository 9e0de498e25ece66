// Controls the player presses: the selectable base (interactable flag, hover
// and press state) and the button with its click listeners.
#pragma once
#include "platform/engine/behaviour.h"
#include "platform/framework/widget_pointer.h"
#include "platform/framework/widget_signal.h"

namespace Framework {

class Selectable : public Engine::Behaviour,
                   public WidgetDescription,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    // Its own flag, active and enabled, and every enabled alpha group above
    // it interactable.
    bool IsInteractable() const;
    State CurrentState() const;

    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

protected:
    Selectable() = default;
    Selectable(const Selectable& o) : Behaviour(o), interactable_(o.interactable_) {}
    void OnDisable() override;
    std::string StateText() const;  // " (not interactable)" and the like, for Describe

private:
    bool interactable_ = true;
    bool hovered_ = false;
    bool pressed_ = false;
};

class Button final : public Selectable, public PointerClickHandler {
public:
    Button() = default;
    Button(const Button&) = default;

    // Raised by a left click while interactable.
    Signal<>& OnClick() { return onClick_; }
    void OnPointerClick(const PointerEventData& e) override;

    std::string Describe() const override;

private:
    Signal<> onClick_;
};

}  // namespace Framework
