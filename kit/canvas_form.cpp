/*
 * Carries a form through its life: OnInit prepares the canvas and alpha group, OnOpen starts a
 * routine that fades in, waits for the form's own animation and then marks the opening complete,
 * and Close fades out or closes at once through the UI component. Opening and closing both stop
 * the running routines first, because they drive the same alpha. Depth changes shift the canvases
 * under the form together, and the back key is given to a single form picked by draw order.
 */
#include "kit/canvas_form.h"

#include "kit/sound_extension.h"
#include "kit/ui_extension.h"
#include "kit/game_instance.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/framework/component.h"
#include "platform/framework/sound_component.h"
#include "platform/framework/ui_component.h"

namespace OrvelKit {

namespace {

Framework::UIComponent* UI() { return GameInstance::UI(); }

}  // namespace

// The copy is an instance of a template: it binds its own parts in OnInit.
CanvasForm::CanvasForm(const CanvasForm& other) : UIFormLogic(other), Subscriber(other), m_OriginalDepth(other.m_OriginalDepth) {}

// Reads 0 until OnInit has cached the canvas.
int CanvasForm::Depth() const {
    const Engine::Canvas* canvas = m_CachedCanvas.Get();
    return canvas ? canvas->SortingOrder() : 0;
}

bool CanvasForm::HasBackKey() {
    const Engine::RuntimePlatform platform = Engine::Application::Platform();
    return platform == Engine::RuntimePlatform::Android || platform == Engine::RuntimePlatform::LinuxPlayer;
}

void CanvasForm::OnInit(const Framework::AnyRef& userData) {
    UIFormLogic::OnInit(userData);
    Engine::SceneObject& owner = Owner();
    Engine::Canvas& canvas = owner.GetOrAddComponent<Engine::Canvas>();
    m_CachedCanvas = Engine::Ref<Engine::Canvas>(canvas);
    canvas.SetOverrideSorting(true);
    // Has to be read before a depth change moves the canvas, since CalcDepth adds this value to
    // every later depth.
    m_OriginalDepth = canvas.SortingOrder();
    m_CanvasGroup = Engine::Ref<Engine::AlphaGroup>(owner.GetOrAddComponent<Engine::AlphaGroup>());
    owner.GetOrAddComponent<Engine::HitTest>();
    owner.AddRectTransform().StretchOverParent();
}

void CanvasForm::OnRecycle() { UIFormLogic::OnRecycle(); }

void CanvasForm::OnOpen(const Framework::AnyRef& userData) {
    UIFormLogic::OnOpen(userData);
    // A fade still running from an earlier opening or closing would compete with the new one for
    // the alpha.
    StopAllRoutines();
    m_OpenCompleted = false;
    StartRoutine(OpenRoutine());
}

Engine::Routine CanvasForm::OpenRoutine() {
    m_OpenCompleted = false;
    if (Engine::AlphaGroup* group = m_CanvasGroup.Get()) {
        if (EnableFadeIn()) {
            group->SetAlpha(0.0f);
            co_await UIExtension::FadeToAlpha(*group, 1.0f, FadeTime);
        } else {
            // An earlier fade-out or SetVisibleWhileActive(false) may have left the alpha at 0, so
            // a form without fade-in has to restore it.
            group->SetAlpha(1.0f);
        }
    }
    co_await WaitForTweenAnimationCompletion();
    m_OpenCompleted = true;
}

void CanvasForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    UnsubscribeAll();
    UIFormLogic::OnClose(isShutdown, userData);
}
void CanvasForm::OnPause() { UIFormLogic::OnPause(); }
void CanvasForm::OnResume() { UIFormLogic::OnResume(); }
void CanvasForm::OnCover() { UIFormLogic::OnCover(); }
void CanvasForm::OnReveal() { UIFormLogic::OnReveal(); }
void CanvasForm::OnRefocus(const Framework::AnyRef& userData) { UIFormLogic::OnRefocus(userData); }

void CanvasForm::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    UIFormLogic::OnUpdate(elapseSeconds, realElapseSeconds);
    // The cheap tests come first, so the walk over the open forms happens only while the key is
    // held.
    if (HasBackKey() && Owner().GetWorld().GetInput().GetKey(Engine::KeyCode::Escape) && IsBackKeyTop())
        AndroidBackButtonClicked();
}

bool CanvasForm::IsBackKeyTop() const {
    if (!TakesBackKey()) return false;
    const Framework::UIComponent* ui = Framework::ComponentRegistry::Get<Framework::UIComponent>();
    if (!ui) return true;
    const std::vector<Framework::UIFormLogic*> forms = ui->GetUIFormsInDrawOrder();
    // Walks from the last drawn form down, passing over forms that decline the key or are
    // inactive. With a room form, a dialog and a declining bar drawn in that order, the dialog
    // gets the key.
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        const auto* form = dynamic_cast<const CanvasForm*>(*it);
        if (form && form->TakesBackKey() && form->Owner().ActiveInHierarchy()) return form == this;
    }
    return false;
}

void CanvasForm::OnDepthChanged(int uiGroupDepth, int depthInUIGroup) {
    // Taken before the canvases move, as the delta is measured from the present order.
    const int oldDepth = Depth();
    UIFormLogic::OnDepthChanged(uiGroupDepth, depthInUIGroup);
    const int delta = CalcDepth(uiGroupDepth, depthInUIGroup, oldDepth);
    Owner().GetComponentsInChildren<Engine::Canvas>(m_CachedCanvasContainer, true);
    for (Engine::Canvas* canvas : m_CachedCanvasContainer) canvas->SetSortingOrder(canvas->SortingOrder() + delta);
    // Drops the raw pointers, which may not outlive this call, while the vector keeps its capacity
    // for the next one.
    m_CachedCanvasContainer.clear();
}

int CanvasForm::CalcDepth(int uiGroupDepth, int depthInUIGroup, int oldDepth) const {
    constexpr int groupDepthFactor = 1000;  // the group helper's factor
    // Group 2, depth 3 and an original order of 5 give 2300 on the first change: the own canvas
    // goes from 5 to 2305, a nested one from 7 to 2307. Moving to depth 4 then gives 100. Depth 10
    // in a group reaches the range of the next group.
    return uiGroupDepth * groupDepthFactor + depthInUIGroup * DepthFactor + m_OriginalDepth - oldDepth;
}

// Flattens the offsets between nested canvases; later depth changes add one delta to all of them
// and so do not bring the offsets back.
void CanvasForm::FreshDepth(int depth) {
    Owner().GetComponentsInChildren<Engine::Canvas>(m_CachedCanvasContainer, true);
    for (Engine::Canvas* canvas : m_CachedCanvasContainer) canvas->SetSortingOrder(depth);
    m_CachedCanvasContainer.clear();
}

void CanvasForm::SetVisibleWhileActive(bool visible) {
    if (Engine::AlphaGroup* group = m_CanvasGroup.Get()) group->SetAlpha(visible ? 1.0f : 0.0f);
}

void CanvasForm::Close() { Close(EnableFadeOut()); }

void CanvasForm::Close(bool enableFadeOut) {
    // Also cuts short an unfinished opening, which leaves OpenCompleted false. A second call
    // during a fade-out starts a new fade.
    StopAllRoutines();
    // CloseRoutine dereferences the alpha group, so a form without one has to take the direct
    // path.
    if (enableFadeOut && m_CanvasGroup && IsActiveAndEnabled()) {
        StartRoutine(CloseRoutine());
        return;
    }
    CloseNow();
}

void CanvasForm::CloseNow() {
    if (Framework::UIComponent* ui = UI()) {
        UIExtension::CloseUIForm(*ui, *this);
    } else {
        Engine::Log::Error("UI form '{0}' can not close: there is no UI component.", Owner().Name());
    }
}

Engine::Routine CanvasForm::CloseRoutine() {
    co_await UIExtension::FadeToAlpha(*m_CanvasGroup, 0.0f, FadeTime);
    CloseNow();  // ends this routine too: the closed form is hidden
}

void CanvasForm::PlayUISound(int soundId) {
    if (auto* sound = GameInstance::Sound()) {
        SoundExtension::PlaySound(*sound, soundId);
    } else {
        Engine::Log::Warning("UI form '{0}' can not play sound '{1}': there is no sound component.", Owner().Name(), soundId);
    }
}

bool CanvasForm::WaitForFormOpenCompleted::KeepWaiting() {
    CanvasForm* form = m_Form.Get();
    // Looks up by id only when no form was given. A wait built on a form that has since died must
    // not get here, because its id is just the default 0; it goes on waiting instead.
    if (!m_Form && !m_Form.IsDestroyed()) {
        const Framework::UIComponent* ui = UI();
        if (!ui) return true;
        form = m_IsFormType ? UIExtension::GetUIForm(*ui, m_IdOrType) : ui->GetUIForm<CanvasForm>(m_IdOrType);
    }
    return !form || !form->Visible() || !form->OpenCompleted();
}

}  // namespace OrvelKit
