/*
 * Counts scaled seconds in a routine and passes a ratio from 0 to 1 to the virtual SetValue, which
 * the circle and slider variants turn into their own display. OnCreate fetches the alpha group
 * that Init makes visible and CountDown hides. Init belongs before Run, since it stops every
 * routine and would end a run already started.
 */
#include "kit/ui_count_down.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/engine/time.h"

namespace OrvelKit::UI {

void UICountDown::OnCreate() {
    m_Canvas = Engine::Ref<Engine::Canvas>(Owner().GetOrAddComponent<Engine::Canvas>());
    m_CanvasGroup = Engine::Ref<Engine::AlphaGroup>(Owner().GetOrAddComponent<Engine::AlphaGroup>());
}

void UICountDown::Update() {
    if (const Engine::Transform* camera = m_WorldCamera.Get()) GetTransform().SetRotation(camera->Rotation());
}

void UICountDown::Init(Engine::Transform* camera) {
    StopAllRoutines();
    m_WorldCamera = Engine::Ref<Engine::Transform>(camera);
    if (Engine::AlphaGroup* group = m_CanvasGroup.Get()) group->SetAlpha(1.0f);
    Engine::Transform& transform = GetTransform();
    // The factor compounds: with m_Scale at 0.5, a second Init takes an original scale of 1 to
    // 0.25.
    transform.SetLocalScale(transform.LocalScale() * m_Scale);
    SetValue(m_ClockWise ? 0.0f : 1.0f);
}

void UICountDown::Run(float seconds) {
    m_CountSeconds = seconds;
    if (seconds <= 0.0f) return;
    StopRoutine(m_Run);
    m_Run = StartRoutine(CountDown());
}

Engine::Routine UICountDown::CountDown() {
    float t = 0.0f;  // seconds, scaled
    for (;;) {
        // Tested before the time is added, so the final ratio stays up until the next pass hides
        // the display.
        if (t > m_CountSeconds) {
            if (Engine::AlphaGroup* group = m_CanvasGroup.Get()) group->SetAlpha(0.0f);
            if (FinishListener) FinishListener();
            co_return;
        }
        t += Engine::Time::DeltaTime();
        const float progress = Engine::Clamp01(t / m_CountSeconds);
        // After 1.25 of 5 seconds progress is 0.25: clockwise gives 0.75, and the circle's text
        // floor(3.75) = 3.
        SetValue(m_ClockWise ? Engine::Lerp(1.0f, 0.0f, progress) : Engine::Lerp(0.0f, 1.0f, progress));
        co_await Engine::EndOfFrame{};
    }
}

void UICircleCountDown::SetValue(float ratio) {
    if (auto* fill = m_FillImage.ResolveAs<Framework::Image>(Owner())) fill->SetFillAmount(ratio);
    if (Engine::SceneObject* holder = m_EffectHolder.Resolve(Owner()))
        holder->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, -360.0f * ratio});
    if (Framework::Text* text = InfoText()) text->SetText(fmt::format("{}", std::floor(CountSeconds() * ratio)));
}

void UISlidCountDown::SetValue(float ratio) {
    if (auto* slider = m_SliderBar.ResolveAs<Framework::Slider>(Owner())) slider->SetValue(ratio);
}

}  // namespace OrvelKit::UI
