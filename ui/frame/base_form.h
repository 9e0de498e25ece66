// The bases of the game's forms and cells.
//
// BaseForm: a CanvasForm with an optional close button "m_BtnClose" and mask
// button "m_BtnMask" (both run OnBtnCloseClick: sound 2, the resource bar back
// to its default look, close); an opening plays sound 1 when the form has a
// close button and always hides the main-task guide hand.
//
// The desktop's back key (Escape) closes the top form that shows an
// interactable close button, as a click on that button would; forms without
// one (the main screen, the bars) let the key pass to the form below.
//
// BaseAnimateForm: a popup whose template carries the tweens "BG_In",
// "Frame_In", "Frame_Out" and "BG_Out", chained in the template (BG_In leads
// to Frame_In, Frame_Out to BG_Out). It is open-completed when Frame_In ends
// and closes when BG_Out ends. A popup without them opens and closes at once.
//
// BaseItem: a list or grid cell, unavailable until OnShow and again after
// OnHide; SetVisible acts only while available.
#pragma once
#include <functional>
#include <memory>
#include <string_view>

#include "kit/canvas_form.h"
#include "platform/engine/behaviour.h"
#include "platform/framework/logic_behaviour.h"
#include "platform/framework/widgets.h"
#include "ui/frame/tween_animation.h"

namespace OrvelUI {

// The component T on the first object of that name under root (inactive ones
// included), or nullptr.
template <typename T>
T* FindWidget(const Engine::SceneObject& root, std::string_view name) {
    Engine::SceneObject* object = root.FindDeep(name);
    if (!object) return nullptr;
    if constexpr (std::is_same_v<T, Engine::SceneObject>) {
        return object;
    } else {
        return object->GetComponent<T>();
    }
}
// As FindWidget; a miss fails the logic's init with a logged error.
template <typename T>
T* RequireWidget(Framework::LogicBehaviour& logic, std::string_view name) {
    T* found = FindWidget<T>(logic.Owner(), name);
    if (!found) logic.FailInit(fmt::format("'{0}' has no required widget '{1}'.", logic.Owner().Name(), name));
    return found;
}

// The user data a form needs, or a logged error and a close at the next step.
// The form's open goes on, so the kit's life cycle stays whole.
template <typename T>
T* RequireUserData(OrvelKit::CanvasForm& form, const Framework::AnyRef& userData) {
    T* data = userData.As<T>();
    if (!data) Engine::Log::Error("UI form '{0}' was opened without its data.", form.Owner().Name());
    return data;
}

// The close button takes the back key: shown and interactable.
bool CloseButtonTakesBackKey(const Framework::Button* button);
// On the frame the back key went down, a click on the close button.
void ClickCloseButtonOnBackKey(Framework::Button* button);

class BaseForm : public OrvelKit::CanvasForm {
public:
    Framework::Button* CloseButton() const { return m_BtnClose.Get(); }
    Framework::Button* MaskButton() const { return m_BtnMask.Get(); }
    virtual void OnBtnCloseClick();

protected:
    BaseForm() = default;
    BaseForm(const BaseForm& other) : CanvasForm(other) {}

    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    // Closes a form opened without the data it needs (after a logged error).
    void CloseForMissingData();
    bool TakesBackKey() const override;
    void AndroidBackButtonClicked() override;

private:
    Engine::Ref<Framework::Button> m_BtnClose;
    Engine::Ref<Framework::Button> m_BtnMask;
};

class BaseAnimateForm : public OrvelKit::CanvasForm {
public:
    static constexpr float CloseButtonOffset = 50.0f;  // template units, scaled by the root canvas

    Framework::Button* CloseButton() const { return BtnClose.Get(); }
    // completed: runs when Frame_In ends (replaces an earlier one).
    void AnimateOpen(std::function<void()> completed = {});
    void AnimateClose();
    void EnableCloseButton(bool value);
    Engine::Vector3 GetCloseButtonPosition() const;
    virtual void OnBtnCloseClicked();

protected:
    BaseAnimateForm() = default;
    BaseAnimateForm(const BaseAnimateForm& other) : CanvasForm(other) {}

    void OnInit(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;
    std::unique_ptr<Engine::CustomWait> WaitForTweenAnimationCompletion() override;
    bool TakesBackKey() const override;
    void AndroidBackButtonClicked() override;
    virtual void OnAnimationFrameInUpdate() {}
    void CloseForMissingData();

    Engine::Ref<Framework::Button> BtnClose;
    Engine::Ref<TweenAnimation> m_AnimationOpen;      // "BG_In"
    Engine::Ref<TweenAnimation> m_AnimationClose;     // "BG_Out"
    Engine::Ref<TweenAnimation> m_AnimationFrameIn;   // "Frame_In"
    Engine::Ref<TweenAnimation> m_AnimationFrameOut;  // "Frame_Out"

private:
    bool m_FrameInDone = false;
    std::function<void()> m_FrameInCompleted;
};

class BaseItem : public Engine::Behaviour {
public:
    bool IsVisible() const { return m_Visible && m_Available; }
    bool IsAvailable() const { return m_Available; }
    bool IsInitialized() const { return m_Initialized; }
    Engine::Transform* CachedTransform() const { return m_CachedTransform.Get(); }
    void SetCachedTransform(Engine::Transform* transform) { m_CachedTransform = Engine::Ref<Engine::Transform>(transform); }

    virtual void OnInit();
    virtual void OnShow(const Framework::AnyRef& userData);
    virtual void OnUpdate(float /*elapseSeconds*/, float /*realElapseSeconds*/) {}  // seconds, scaled / unscaled
    virtual void OnHide(bool isShutDown);
    void SetVisible(bool visible);

protected:
    BaseItem() = default;
    BaseItem(const BaseItem& other) : Behaviour(other) {}

private:
    bool m_Initialized = false;
    bool m_Visible = false;
    bool m_Available = false;
    Engine::Ref<Engine::Transform> m_CachedTransform;
};

}  // namespace OrvelUI
