// The kit's buttons (namespace OrvelKit::UI). SeniorButton reacts to pointer
// events itself: a press dims it to 0.9, the release shows 1 and clicks,
// hover and exit fade back to 1 over 0.3 s, and a press that leaves the
// button never clicks. With long press on, holding it repeats the click
// 0.5 s after the press and then every 0.2 s (scaled time), and the release
// of a press that repeated does not click again. Left button and touches only.
//
// TipButton adds a badge (a red dot) shown exactly while NeedShowTipObject
// answers true, checked every frame; it never repeats on hold.
#pragma once
#include "platform/engine/behaviour.h"
#include "platform/engine/canvas.h"
#include "platform/engine/object.h"
#include "platform/framework/widget_link.h"
#include "platform/framework/widget_pointer.h"
#include "platform/framework/widget_signal.h"

namespace OrvelKit::UI {

class SeniorButton : public Engine::Behaviour,
                     public Framework::PointerEnterHandler,
                     public Framework::PointerDownHandler,
                     public Framework::PointerUpHandler,
                     public Framework::PointerExitHandler {
public:
    static constexpr float FadeTime = 0.3f;       // seconds, scaled
    static constexpr float OnHoverAlpha = 1.0f;
    static constexpr float OnClickAlpha = 0.9f;
    static constexpr float FirstInterval = 0.5f;  // seconds, scaled: press to first repeat
    static constexpr float Interval = 0.2f;       // seconds, scaled: between repeats

    SeniorButton() = default;
    SeniorButton(const SeniorButton& other) : Behaviour(other), m_EnableLongPress(other.m_EnableLongPress) {}

    bool EnableLongPress() const { return m_EnableLongPress; }
    void SetEnableLongPress(bool enable) { m_EnableLongPress = enable; }
    Framework::Signal<>& OnHover() { return m_OnHover; }
    // Raised on a click and on each repeat.
    Framework::Signal<>& OnClick() { return m_OnClick; }
    Engine::AlphaGroup* CanvasGroup() const { return m_CanvasGroup.Get(); }
    bool Pressed() const { return m_Pressed; }

    void OnPointerEnter(const Framework::PointerEventData& e) override;
    void OnPointerDown(const Framework::PointerEventData& e) override;
    void OnPointerUp(const Framework::PointerEventData& e) override;
    void OnPointerExit(const Framework::PointerEventData& e) override;

protected:
    void OnEnable() override;
    void OnCreate() override;
    void OnDisable() override;
    // The long-press step.
    void Update() override;

private:
    void ResetPress();

    bool m_EnableLongPress = false;
    Framework::Signal<> m_OnHover;
    Framework::Signal<> m_OnClick;
    Engine::Ref<Engine::AlphaGroup> m_CanvasGroup;
    bool m_Pressed = false;
    float m_Timer = 0.0f;  // seconds, scaled, since the press or the last repeat
    int m_Trigger = 0;     // repeats during this press
};

class TipButton : public SeniorButton {
public:
    // The badge object, in the button's tree (nullptr clears).
    void SetTipObject(Engine::SceneObject* tipObject) { m_TipObject.Set(Owner(), tipObject); }
    Engine::SceneObject* TipObject() const { return m_TipObject.Resolve(Owner()); }

protected:
    TipButton() = default;
    TipButton(const TipButton&) = default;

    // Shows or hides the badge, touching it only when that changes.
    void Update() override;
    virtual bool NeedShowTipObject() = 0;

private:
    Framework::ObjectLink m_TipObject;
};

}  // namespace OrvelKit::UI
