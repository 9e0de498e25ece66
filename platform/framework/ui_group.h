// A UI group: a named stack of open forms with a depth.
//
// Stack rules (applied by Refresh after every open, close, refocus, depth or
// pause change):
// - The newest (or refocused) form is on top. Depth in group counts from the
//   bottom: the bottom form has 1, the top one the form count. Every form
//   whose group depth or depth in group differs from what it was last told
//   gets OnDepthChanged(group depth, depth in group); a new form always does.
//   The kit turns these into canvas sorting orders (group depth x 1000 +
//   depth in group x 100 + the authored order).
// - Walking from the top down, the top form is revealed and every form below
//   it is covered. Below the first form opened with pause-covered (and
//   throughout a paused group) forms are also paused. An unpaused form below
//   such a form is therefore covered first (OnCover), then paused (OnPause);
//   when that form closes, forms are resumed first (OnResume), then revealed
//   (OnReveal) if they are now on top. Each step runs only on a change.
// - For each form the order within one refresh is: OnDepthChanged, then the
//   resume or cover / pause or reveal steps above.
// - A closing form is covered and paused (if it was not yet) before OnClose.
// - A paused form gets no OnUpdate; the base pause hides it, so it takes no input.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/framework/ui_form_logic.h"

namespace Framework {

// Receives the group's depth (the kit's helper sets a canvas from it).
class UIGroupHelper {
public:
    virtual ~UIGroupHelper() = default;
    virtual void SetDepth(int depth) = 0;
};

class UIGroup {
public:
    const std::string& Name() const { return name_; }
    int Depth() const { return depth_; }
    // Tells the helper, then every form whose depth changed.
    void SetDepth(int depth);
    bool Pause() const { return pause_; }
    void SetPause(bool pause);

    std::size_t UIFormCount() const { return forms_.size(); }
    // The top form, or nullptr.
    UIFormLogic* CurrentUIForm() const;
    bool HasUIForm(int serialId) const { return GetUIForm(serialId) != nullptr; }
    bool HasUIForm(std::string_view assetPath) const { return GetUIForm(assetPath) != nullptr; }
    UIFormLogic* GetUIForm(int serialId) const;
    UIFormLogic* GetUIForm(std::string_view assetPath) const;
    std::vector<UIFormLogic*> GetUIForms(std::string_view assetPath) const;
    // Top first.
    std::vector<UIFormLogic*> GetAllUIForms() const;

    UIGroupHelper* Helper() const { return helper_; }
    // The object the group's forms sit under.
    Engine::SceneObject* Root() const { return root_.Get(); }

private:
    friend class UIComponent;
    void Add(UIFormLogic& form);     // on top
    void Remove(UIFormLogic& form);  // covers and pauses it first
    void Refocus(UIFormLogic& form);
    void Refresh();

    std::string name_;
    int depth_ = 0;
    bool pause_ = false;
    std::vector<Engine::Ref<UIFormLogic>> forms_;  // [0] is the top
    UIGroupHelper* helper_ = nullptr;
    Engine::Ref<Engine::SceneObject> root_;
};

}  // namespace Framework
