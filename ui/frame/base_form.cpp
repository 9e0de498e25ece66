/*
 * Gives forms and list cells their shared opening, closing and back-key behaviour. A plain form
 * closes straight from its close or mask button, while an animated popup plays its tweens and
 * calls Close() from the end of the last one. The flag set when the opening frame tween ends
 * drives both the completion callback and the wait object handed to the kit, and closing clears
 * it. A cell goes from initialized to available to visible, and availability has to come first on
 * show and go last on hide.
 */
#include "ui/frame/base_form.h"

#include "kit/game_instance.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/canvas.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "ui/frame/frame_services.h"
#include "ui/frame/resource_bar_form.h"

namespace OrvelUI {

// ---- BaseForm ----

void BaseForm::OnInit(const Framework::AnyRef& userData) {
    CanvasForm::OnInit(userData);
    m_BtnClose = FindWidget<Framework::Button>(Owner(), "m_BtnClose");
    m_BtnMask = FindWidget<Framework::Button>(Owner(), "m_BtnMask");
    // Both buttons are optional, so a template that lacks one simply gets no listener for it.
    for (Framework::Button* button : {m_BtnClose.Get(), m_BtnMask.Get()}) {
        if (button) button->OnClick().AddListener([this] { OnBtnCloseClick(); });
    }
}

void BaseForm::OnOpen(const Framework::AnyRef& userData) {
    CanvasForm::OnOpen(userData);
    if (m_BtnClose) FrameServices().PlaySound(Sounds::UIOpen);
    FrameServices().HideUIGuideHand();
}

void BaseForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) { CanvasForm::OnClose(isShutdown, userData); }

void BaseForm::OnUpdate(float elapseSeconds, float realElapseSeconds) { CanvasForm::OnUpdate(elapseSeconds, realElapseSeconds); }

void BaseForm::OnBtnCloseClick() {
    FrameServices().PlaySound(Sounds::UIButton);
    // The bar is looked up at click time and may be absent; the form closes either way.
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI()) {
        if (auto* bar = OrvelKit::UIExtension::GetUIFormByType<ResourceBarForm>(*ui, OrvelKit::UIFormType::U_ResourceBar))
            bar->HideItem(true);
    }
    Close();
}

void BaseForm::CloseForMissingData() { Close(false); }

bool BaseForm::TakesBackKey() const { return CloseButtonTakesBackKey(m_BtnClose.Get()); }
void BaseForm::AndroidBackButtonClicked() { ClickCloseButtonOnBackKey(m_BtnClose.Get()); }

bool CloseButtonTakesBackKey(const Framework::Button* button) {
    return button && button->IsActiveAndEnabled() && button->IsInteractable();
}

void ClickCloseButtonOnBackKey(Framework::Button* button) {
    // The key is held for several frames; one press closes one form.
    if (!CloseButtonTakesBackKey(button) || !button->Owner().GetWorld().GetInput().GetKeyDown(Engine::KeyCode::Escape)) return;
    // The key is turned into a left click on the button itself, so whatever listens to that button
    // runs just as it does for the pointer.
    Framework::PointerEventData click;
    click.button = Framework::PointerButton::Left;
    button->OnPointerClick(click);
}

// ---- BaseAnimateForm ----

namespace {

class WaitForFlag final : public Engine::CustomWait {
public:
    WaitForFlag(Engine::Object& owner, const bool& flag) : m_Owner(&owner), m_Flag(flag) {}
    // The owner is tested first because m_Flag refers to a member inside it. Once the owner is
    // gone the wait ends without reading the flag.
    bool KeepWaiting() override { return m_Owner.Get() && !m_Flag; }

private:
    Engine::Ref<Engine::Object> m_Owner;
    const bool& m_Flag;  // read only while the owner lives
};

}  // namespace

void BaseAnimateForm::OnInit(const Framework::AnyRef& userData) {
    CanvasForm::OnInit(userData);
    m_AnimationOpen = TweenAnimation::FindById(Owner(), "BG_In");
    m_AnimationClose = TweenAnimation::FindById(Owner(), "BG_Out");
    m_AnimationFrameIn = TweenAnimation::FindById(Owner(), "Frame_In");
    m_AnimationFrameOut = TweenAnimation::FindById(Owner(), "Frame_Out");
    // A missing tween is not fatal: AnimateOpen and AnimateClose each have a path for it.
    if (!m_AnimationOpen || !m_AnimationClose || !m_AnimationFrameIn || !m_AnimationFrameOut)
        Engine::Log::Warning("Popup '{0}' lacks one of its tweens BG_In, Frame_In, Frame_Out, BG_Out.", Owner().Name());
    if (TweenAnimation* frameIn = m_AnimationFrameIn.Get()) {
        frameIn->OnUpdateStep().AddListener([this] { OnAnimationFrameInUpdate(); });
        frameIn->SetOnComplete([this] {
            // The flag is set before the callback runs, so code in the callback already sees the
            // opening as done. The callback is read here, at the end of the tween, so AnimateOpen
            // can still change it after init.
            m_FrameInDone = true;
            if (m_FrameInCompleted) m_FrameInCompleted();
        });
    }
    BtnClose = FindWidget<Framework::Button>(Owner(), "BtnClose");
    if (Framework::Button* button = BtnClose.Get()) button->OnClick().AddListener([this] { OnBtnCloseClicked(); });
}

bool BaseAnimateForm::TakesBackKey() const { return CloseButtonTakesBackKey(BtnClose.Get()); }
void BaseAnimateForm::AndroidBackButtonClicked() { ClickCloseButtonOnBackKey(BtnClose.Get()); }

void BaseAnimateForm::AnimateOpen(std::function<void()> completed) {
    // An empty argument leaves a callback from an earlier call in place.
    if (completed) m_FrameInCompleted = std::move(completed);
    FrameServices().PlaySound(Sounds::UIOpen);
    if (TweenAnimation* open = m_AnimationOpen.Get()) {
        // Starting BG_In is enough, as the template's chain goes on to Frame_In, whose end reports
        // completion.
        open->Restart();
    } else if (TweenAnimation* frameIn = m_AnimationFrameIn.Get()) {
        frameIn->Restart();
    } else {
        // With neither tween there is no end to wait for, so completion is reported inside this
        // call.
        m_FrameInDone = true;
        if (m_FrameInCompleted) m_FrameInCompleted();
    }
}

void BaseAnimateForm::AnimateClose() {
    TweenAnimation* close = m_AnimationClose.Get();
    TweenAnimation* frameOut = m_AnimationFrameOut.Get();
    // Without BG_Out nothing would report the end of the animation, so the form closes now and
    // Frame_Out is not played.
    if (!close) {
        Close();
        return;
    }
    // The handler is set before any tween starts. Frame_Out, when present, leads to BG_Out through
    // the template's chain.
    close->SetOnComplete([this] { Close(); });
    if (frameOut) frameOut->Restart();
    else close->Restart();
}

void BaseAnimateForm::OnBtnCloseClicked() {
    FrameServices().PlaySound(Sounds::UIButton);
    AnimateClose();
}

std::unique_ptr<Engine::CustomWait> BaseAnimateForm::WaitForTweenAnimationCompletion() {
    // Without Frame_In the flag has no tween to set it, so no wait object is made.
    if (!m_AnimationFrameIn) return nullptr;
    return std::make_unique<WaitForFlag>(*this, m_FrameInDone);
}

void BaseAnimateForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    CanvasForm::OnClose(isShutdown, userData);
    // Reset for the next opening of the same instance, which must wait for its own Frame_In and
    // start with a usable close button.
    m_FrameInDone = false;
    EnableCloseButton(true);
}

void BaseAnimateForm::EnableCloseButton(bool value) {
    if (Framework::Button* button = BtnClose.Get()) button->SetInteractable(value);
}

Engine::Vector3 BaseAnimateForm::GetCloseButtonPosition() const {
    Framework::Button* button = BtnClose.Get();
    if (!button) return {0.0f, 0.0f, 0.0f};
    // The offset is in template units: the outermost acting scaler above sets their size on screen.
    float scale = 1.0f;
    // The loop runs up to the root without stopping, so the last acting scaler found, the
    // outermost, wins. With a scale of 1.5 the offset is 75, and a button at (600, 900) gives
    // (675, 825).
    for (const Engine::SceneObject* o = &button->Owner(); o != nullptr; o = o->Parent())
        if (const auto* scaler = o->GetComponent<Engine::CanvasScaler>(); scaler != nullptr && scaler->Acts())
            scale = scaler->ScaleFactor({static_cast<float>(Engine::Screen::Width()), static_cast<float>(Engine::Screen::Height())});
    Engine::Vector3 position = button->GetTransform().Position();
    position.x += CloseButtonOffset * scale;
    position.y -= CloseButtonOffset * scale;
    return position;
}

void BaseAnimateForm::CloseForMissingData() { Close(false); }

// ---- BaseItem ----

void BaseItem::OnInit() {
    if (m_Initialized) return;
    m_Initialized = true;
    // A transform given earlier through SetCachedTransform is kept.
    if (!m_CachedTransform) m_CachedTransform = Engine::Ref<Engine::Transform>(&GetTransform());
}

void BaseItem::OnShow(const Framework::AnyRef&) {
    // Must come before SetVisible, which refuses to act on an unavailable item. OnHide uses the
    // reverse order for the same reason.
    m_Available = true;
    SetVisible(true);
}

void BaseItem::OnHide(bool) {
    SetVisible(false);
    m_Available = false;
}

void BaseItem::SetVisible(bool visible) {
    if (!m_Available) {
        Engine::Log::Warning("Item '{0}' is not available.", Owner().Name());
        return;
    }
    // Compares with the remembered state, not with the object's own active flag, so a change made
    // directly on the object goes unnoticed here.
    if (m_Visible == visible) return;
    m_Visible = visible;
    Owner().SetActive(visible);
}

}  // namespace OrvelUI
