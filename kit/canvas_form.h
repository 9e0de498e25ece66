// CanvasForm: the base of every form. A form sorts on its own canvas at
// group depth x 1000 + depth in group x 100 + the order its template gave the
// canvas (nested canvases keep their offsets), may fade in when it opens and
// out when it closes, tells when its opening has finished, and hears the back
// key. A form's own subscriptions (Subscribe, SubscribeFor) end when it
// closes or dies.
//
//   class RoomForm : public OrvelKit::CanvasForm {
//   protected:
//       void OnInit(const Framework::AnyRef& userData) override {
//           CanvasForm::OnInit(userData);        // base first, as for every step
//           m_BtnClose = Require<Framework::Button>("m_BtnClose");
//       }
//       bool EnableFadeIn() const override { return true; }
//       void AndroidBackButtonClicked() override { Close(); }
//   };
//
// Templates, ids and opening: ui_extension.h and ui_form_templates.h.
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/canvas.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "kit/subscriptions.h"
#include "platform/framework/ui_form_logic.h"

namespace OrvelKit {

class CanvasForm : public Framework::UIFormLogic, public Subscriber {
public:
    static constexpr int DepthFactor = 100;
    static constexpr float FadeTime = 0.3f;  // seconds, scaled

    // The own canvas's sorting order now.
    int Depth() const;
    // The own canvas's sorting order as the template authored it.
    int OriginalDepth() const { return m_OriginalDepth; }
    Engine::Canvas* CachedCanvas() const { return m_CachedCanvas.Get(); }
    Engine::AlphaGroup* CanvasGroup() const { return m_CanvasGroup.Get(); }
    // The opening (fade-in and the form's own animation) has finished.
    bool OpenCompleted() const { return m_OpenCompleted; }

    // With fade-out when EnableFadeOut answers true, else at once.
    void Close();
    // Stops the form's routines; with fade-out the form stays open for
    // FadeTime while its alpha falls to 0, then closes. A form that cannot run
    // routines now (paused, hence hidden) closes at once.
    void Close(bool enableFadeOut);
    // Plays the row of the "Sound" table with that id, following nothing.
    void PlayUISound(int soundId);
    // Sets every canvas under the form, its own and inactive ones included, to depth.
    void FreshDepth(int depth);
    // Alpha 1 or 0; the form stays open.
    void SetVisibleWhileActive(bool visible);

    // Keeps waiting while the form is missing, not visible or not open-completed.
    class WaitForFormOpenCompleted final : public Engine::CustomWait {
    public:
        // isFormType: idOrType is a UIFormType id (true) or the UI component's
        // serial id (false); the form is looked up again at every check.
        WaitForFormOpenCompleted(int idOrType, bool isFormType) : m_IdOrType(idOrType), m_IsFormType(isFormType) {}
        explicit WaitForFormOpenCompleted(CanvasForm& form) : m_Form(form) {}
        bool KeepWaiting() override;

    private:
        int m_IdOrType = 0;
        bool m_IsFormType = false;
        Engine::Ref<CanvasForm> m_Form;
    };

    // The back key is the world's input (Escape). Platforms whose escape key is the back key: Android, and this desktop build.
    static bool HasBackKey();

protected:
    CanvasForm() = default;
    CanvasForm(const CanvasForm& other);

    void OnInit(const Framework::AnyRef& userData) override;
    void OnRecycle() override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;
    void OnPause() override;
    void OnResume() override;
    void OnCover() override;
    void OnReveal() override;
    void OnRefocus(const Framework::AnyRef& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;  // seconds, scaled / unscaled
    void OnDepthChanged(int uiGroupDepth, int depthInUIGroup) override;

    // What the opening waits for after the fade-in (the form's own opening
    // animation); none: the opening completes at the next frame.
    virtual std::unique_ptr<Engine::CustomWait> WaitForTweenAnimationCompletion() { return nullptr; }
    // The change to add to every canvas's sorting order.
    virtual int CalcDepth(int uiGroupDepth, int depthInUIGroup, int oldDepth) const;
    // Every frame while the back key is held (see HasBackKey), on the top
    // form: the last in draw order of the open forms that take the back key.
    virtual void AndroidBackButtonClicked() {}
    // Whether the form takes the back key (bars and screens that stay open decline it).
    virtual bool TakesBackKey() const { return true; }
    virtual bool EnableFadeIn() const { return false; }
    virtual bool EnableFadeOut() const { return false; }

private:
    Engine::Routine OpenRoutine();
    Engine::Routine CloseRoutine();
    void CloseNow();
    bool IsBackKeyTop() const;

    Engine::Ref<Engine::Canvas> m_CachedCanvas;
    Engine::Ref<Engine::AlphaGroup> m_CanvasGroup;
    std::vector<Engine::Canvas*> m_CachedCanvasContainer;  // reused by every depth change
    bool m_OpenCompleted = false;
    int m_OriginalDepth = 0;

};

}  // namespace OrvelKit
