// World-space count-downs (namespace OrvelKit::UI): a display that runs for a
// number of seconds (scaled), faces the camera, vanishes at the end (alpha 0)
// and calls FinishListener. UICircleCountDown shows a radial fill with a
// rotating effect and a seconds text; UISlidCountDown a slider.
//
//   countDown.SetClockWise(true);
//   countDown.Init(&cameraObject.GetTransform());
//   countDown.FinishListener = [this] { OnTimeUp(); };
//   countDown.Run(5.0f);  // the text shows 5, 4, ... 0
#pragma once
#include <functional>

#include "platform/engine/behaviour.h"
#include "platform/engine/canvas.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/transform.h"
#include "platform/framework/widget_graphic.h"
#include "platform/framework/widget_link.h"
#include "platform/framework/widget_slider.h"

namespace OrvelKit::UI {

class UICountDown : public Engine::Behaviour {
public:
    UICountDown() = default;
    UICountDown(const UICountDown& other)
        : Behaviour(other), FinishListener(other.FinishListener), m_ClockWise(other.m_ClockWise),
          m_Scale(other.m_Scale), m_InfoTxt(other.m_InfoTxt) {}

    // Called when a run ends.
    std::function<void()> FinishListener;

    // Clockwise runs the value from 1 down to 0, otherwise from 0 up to 1.
    void SetClockWise(bool clockWise) { m_ClockWise = clockWise; }
    // Multiplies the local scale at every Init.
    void SetScale(Engine::Vector3 scale) { m_Scale = scale; }
    // The optional seconds text, in the count-down's tree (nullptr clears).
    void SetInfoText(Engine::SceneObject* text) { m_InfoTxt.Set(Owner(), text); }
    // seconds, scaled: the duration of the current run
    float CountSeconds() const { return m_CountSeconds; }
    Engine::Canvas* GetCanvas() const { return m_Canvas.Get(); }
    Engine::AlphaGroup* CanvasGroup() const { return m_CanvasGroup.Get(); }

    // Stops a run, faces the camera (its object's transform; nullptr: none),
    // shows the display, scales it by the scale and shows the end state.
    void Init(Engine::Transform* camera);
    // Runs for seconds (scaled); nothing for 0 or less, not even the listener.
    // A run still going is replaced.
    void Run(float seconds);
    // The display at a ratio from 0 to 1; nothing here.
    virtual void SetValue(float ratio) { (void)ratio; }

protected:
    void OnCreate() override;
    // Faces the camera.
    void Update() override;
    Framework::Text* InfoText() const { return m_InfoTxt.ResolveAs<Framework::Text>(Owner()); }

private:
    Engine::Routine CountDown();

    bool m_ClockWise = false;
    Engine::Vector3 m_Scale{1.0f, 1.0f, 1.0f};
    Framework::ObjectLink m_InfoTxt;
    float m_CountSeconds = 0.0f;  // seconds, scaled
    Engine::Ref<Engine::Canvas> m_Canvas;
    Engine::Ref<Engine::AlphaGroup> m_CanvasGroup;
    Engine::Ref<Engine::Transform> m_WorldCamera;  // the canvas's world camera
    Engine::RoutineHandle m_Run;
};

class UICircleCountDown final : public UICountDown {
public:
    UICircleCountDown() = default;
    UICircleCountDown(const UICircleCountDown&) = default;

    // Optional: turned about z by -360 x ratio degrees.
    void SetEffectHolder(Engine::SceneObject* holder) { m_EffectHolder.Set(Owner(), holder); }
    void SetFillImage(Engine::SceneObject* image) { m_FillImage.Set(Owner(), image); }

    // Fill amount = ratio; the text shows floor(duration x ratio).
    void SetValue(float ratio) override;

private:
    Framework::ObjectLink m_EffectHolder;
    Framework::ObjectLink m_FillImage;
};

class UISlidCountDown final : public UICountDown {
public:
    UISlidCountDown() = default;
    UISlidCountDown(const UISlidCountDown&) = default;

    void SetSliderBar(Engine::SceneObject* slider) { m_SliderBar.Set(Owner(), slider); }
    // Slider value = ratio.
    void SetValue(float ratio) override;

private:
    Framework::ObjectLink m_SliderBar;
};

}  // namespace OrvelKit::UI
