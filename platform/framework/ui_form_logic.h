// The logic of a UI form: a behaviour that the form's template puts on its
// root, driven by the UI component (see ui_group.h for the stack rules).
//
// Steps, in the order the UI component calls them:
//   OnInit(userData)          once per instance, before its first opening; bind
//                             fields here (Require / Optional); a missing
//                             required part fails the open
//   OnOpen(userData)          each opening; the base makes it available and visible
//   OnDepthChanged(groupDepth, depthInGroup)
//                             whenever either number changed since the form was
//                             last told (always after the opening)
//   OnCover / OnReveal        another form lies above it / it is the top again
//   OnPause / OnResume        a form above pauses covered forms (or the group is
//                             paused) / no longer; the base hides / shows the form
//   OnRefocus(userData)       it was brought back to the top of its group
//   OnUpdate(elapse, real)    every UI update while open and not paused
//                             (seconds, scaled / unscaled)
//   OnClose(isShutdown, data) each closing, after it is covered and paused; the
//                             base restores the layer, hides it and makes it
//                             unavailable
//   OnRecycle()               at the next UI update after the closing, when the
//                             instance is kept for reuse
// Derived steps call the base first.
//
//   class RoomForm : public Framework::UIFormLogic {
//   protected:
//       void OnOpen(const Framework::AnyRef& userData) override {
//           UIFormLogic::OnOpen(userData);
//           Refresh();
//       }
//   };
//   resource.RegisterTemplate(path, [](Engine::SceneObject& root) {
//       root.AddRectTransform();
//       root.AddComponent<RoomForm>();
//       ...
//   });
#pragma once
#include <string>

#include "platform/framework/any_ref.h"
#include "platform/framework/logic_behaviour.h"

namespace Framework {

class UIComponent;
class UIGroup;

class UIFormLogic : public LogicBehaviour {
public:
    // Serial id of the current opening (from OpenUIForm); 0 when not open.
    int SerialId() const { return serial_; }
    const std::string& UIFormAssetName() const { return assetName_; }
    UIGroup* Group() const { return group_; }
    // 1 for the bottom form of its group, the form count for the top one.
    int DepthInUIGroup() const { return depthInGroup_; }
    bool PauseCoveredUIForm() const { return pauseCovered_; }
    // Between OnOpen and OnClose.
    bool Available() const { return available_; }
    bool Visible() const { return available_ && visible_; }
    // Logs a warning and changes nothing when the form is not available.
    void SetVisible(bool visible);
    bool IsPaused() const { return paused_; }
    bool IsCovered() const { return covered_; }
    LogicHandle<UIFormLogic> Handle() { return LogicHandle<UIFormLogic>(this); }

protected:
    UIFormLogic() = default;
    UIFormLogic(const UIFormLogic& other) : LogicBehaviour(other) {}

    virtual void OnInit(const AnyRef& userData);
    virtual void OnRecycle() {}
    virtual void OnOpen(const AnyRef& userData);
    virtual void OnClose(bool isShutdown, const AnyRef& userData);
    virtual void OnPause();
    virtual void OnResume();
    virtual void OnCover() {}
    virtual void OnReveal() {}
    virtual void OnRefocus(const AnyRef& userData);
    virtual void OnUpdate(float elapseSeconds, float realElapseSeconds);  // seconds, scaled / unscaled
    virtual void OnDepthChanged(int uiGroupDepth, int depthInUIGroup);
    // Shows or hides the object; the default switches it on or off.
    virtual void InternalSetVisible(bool visible);

private:
    friend class UIComponent;
    friend class UIGroup;

    int serial_ = 0;
    std::string assetName_;
    UIGroup* group_ = nullptr;
    int groupDepth_ = 0;  // as last told
    int depthInGroup_ = 0;
    bool depthTold_ = false;
    bool pauseCovered_ = false;
    bool paused_ = false;
    bool covered_ = false;
    bool initialised_ = false;
    bool available_ = false;
    bool visible_ = false;
    int originalLayer_ = 0;
};

}  // namespace Framework
