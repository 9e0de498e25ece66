/*
 * Turns pointer events and frame updates into clicks, hover signals and alpha changes.
 * OnPointerDown arms a press, Update counts its time and repeats the click, and OnPointerUp clicks
 * only if nothing repeated. The three press fields carry this between the calls and are cleared
 * together by ResetPress.
 */
#include "kit/senior_button.h"

#include "kit/ui_extension.h"
#include "platform/engine/time.h"

namespace OrvelKit::UI {

namespace {

bool IsPrimary(const Framework::PointerEventData& e) { return e.button == Framework::PointerButton::Left; }

}  // namespace

void SeniorButton::ResetPress() {
    m_Timer = 0.0f;
    m_Trigger = 0;
    m_Pressed = false;
}

void SeniorButton::OnCreate() { m_CanvasGroup = Engine::Ref<Engine::AlphaGroup>(Owner().GetOrAddComponent<Engine::AlphaGroup>()); }

void SeniorButton::OnEnable() { ResetPress(); }

void SeniorButton::OnDisable() {
    // Disabling in mid-press would otherwise leave the group dimmed at 0.9.
    if (Engine::AlphaGroup* group = m_CanvasGroup.Get()) group->SetAlpha(1.0f);
    ResetPress();
}

void SeniorButton::OnPointerEnter(const Framework::PointerEventData& e) {
    if (!IsPrimary(e)) return;
    // Ends a fade left from an earlier enter or exit, so that two routines do not write the alpha
    // together.
    StopAllRoutines();
    if (Engine::AlphaGroup* group = m_CanvasGroup.Get()) StartRoutine(UIExtension::FadeToAlpha(*group, OnHoverAlpha, FadeTime));
    m_OnHover.Invoke();
}

void SeniorButton::OnPointerDown(const Framework::PointerEventData& e) {
    if (!IsPrimary(e)) return;
    if (Engine::AlphaGroup* group = m_CanvasGroup.Get()) group->SetAlpha(OnClickAlpha);
    m_Timer = 0.0f;
    m_Trigger = 0;
    m_Pressed = true;
}

void SeniorButton::OnPointerUp(const Framework::PointerEventData& e) {
    if (!IsPrimary(e)) return;
    if (Engine::AlphaGroup* group = m_CanvasGroup.Get()) group->SetAlpha(1.0f);
    // Must be read before ResetPress clears both fields. After an exit m_Pressed is false, and
    // after one repeat m_Trigger is 1; neither release clicks.
    const bool click = m_Pressed && m_Trigger == 0;
    ResetPress();
    if (click) m_OnClick.Invoke();
}

void SeniorButton::OnPointerExit(const Framework::PointerEventData& e) {
    if (!IsPrimary(e)) return;
    StopAllRoutines();
    if (Engine::AlphaGroup* group = m_CanvasGroup.Get()) StartRoutine(UIExtension::FadeToAlpha(*group, OnHoverAlpha, FadeTime));
    ResetPress();
}

void SeniorButton::Update() {
    if (!m_EnableLongPress || !m_Pressed) return;
    const float threshold = m_Trigger == 0 ? FirstInterval : Interval;
    // The test comes before the addition: with 0.25 s frames, two updates bring the timer to 0.5
    // and the third raises the click.
    if (m_Timer >= threshold) {
        m_Timer = 0.0f;
        ++m_Trigger;
        m_OnClick.Invoke();
    } else {
        m_Timer += Engine::Time::DeltaTime();
    }
}

// Replaces the base step without calling it, which is why holding does not repeat here even with
// long press enabled.
void TipButton::Update() {
    Engine::SceneObject* tip = m_TipObject.Resolve(Owner());
    if (!tip) return;
    const bool show = NeedShowTipObject();
    if (show != tip->ActiveSelf()) tip->SetActive(show);
}

}  // namespace OrvelKit::UI
