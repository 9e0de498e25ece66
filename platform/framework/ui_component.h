// The UI component: opens forms from templates into named groups, keeps
// closed instances for reuse, and keeps every group's stack (ui_group.h).
//
// OpenUIForm returns the form's serial id at once; the form opens in a UI
// update of a later frame (never inside the call, also when an instance or the
// template is at hand), so IsLoadingUIForm answers true in between. Then
// OpenUIFormSuccessEventArgs (or ...FailureEventArgs) is queued, and reaches
// its handlers at the start of the frame after the opening. Closing a form
// that is still loading cancels it. Closed instances wait in a pool (at most
// InstanceCapacity, each for at most InstanceExpireTime seconds) and serve
// later opens of the same asset path in any group.
//
// Pointer input: GetUIFormsInDrawOrder lists open forms from the bottom up
// (groups by depth, then each group's stack); a later form draws over, and
// takes hits before, an earlier one. Paused forms are hidden.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/framework/any_ref.h"
#include "platform/framework/asset.h"
#include "platform/framework/component.h"
#include "platform/framework/instance_pool.h"
#include "platform/framework/module_priority.h"
#include "platform/framework/template_loader.h"
#include "platform/framework/ui_form_logic.h"
#include "platform/framework/ui_group.h"

namespace Framework {

class UIComponent final : public FrameworkComponent {
public:
    // Makes the helper of a new group; it lives on the group's object (or
    // longer). Without a factory groups have no helper.
    using UIGroupHelperFactory = std::function<UIGroupHelper*(Engine::SceneObject& groupObject)>;

    UIComponent();
    ~UIComponent() override;

    // --- groups ---
    void SetUIGroupHelperFactory(UIGroupHelperFactory factory) { helperFactory_ = std::move(factory); }
    // False (logged) for an empty or taken name.
    bool AddUIGroup(std::string name, int depth = 0);
    bool HasUIGroup(std::string_view name) const { return GetUIGroup(name) != nullptr; }
    UIGroup* GetUIGroup(std::string_view name) const;
    std::vector<UIGroup*> GetAllUIGroups() const;

    // --- instance pool (seconds, unscaled) ---
    float InstanceAutoReleaseInterval() const { return pool_.AutoReleaseInterval(); }
    void SetInstanceAutoReleaseInterval(float seconds) { pool_.SetAutoReleaseInterval(seconds); }
    int InstanceCapacity() const { return pool_.Capacity(); }
    void SetInstanceCapacity(int capacity) { pool_.SetCapacity(capacity); }
    float InstanceExpireTime() const { return pool_.ExpireTime(); }
    void SetInstanceExpireTime(float seconds) { pool_.SetExpireTime(seconds); }
    std::size_t UnusedInstanceCount() const { return pool_.Count(); }

    // --- opening ---
    // The serial id, or nothing: for a missing group or an invalid path
    // (logged), and, when allowMultiInstance is false, silently while a form of
    // this path is loading or open.
    std::optional<int> OpenUIForm(std::string_view assetPath, std::string_view group, int priority = 0,
                                  bool pauseCoveredUIForm = false, AnyRef userData = {}, bool allowMultiInstance = true);
    bool IsLoadingUIForm(int serialId) const;
    bool IsLoadingUIForm(std::string_view assetPath) const;
    std::vector<int> GetAllLoadingUIFormSerialIds() const;

    // --- look-ups (open forms only) ---
    bool HasUIForm(int serialId) const { return GetUIForm(serialId) != nullptr; }
    bool HasUIForm(std::string_view assetPath) const { return GetUIForm(assetPath) != nullptr; }
    UIFormLogic* GetUIForm(int serialId) const;
    UIFormLogic* GetUIForm(std::string_view assetPath) const;
    template <typename T>
    T* GetUIForm(int serialId) const { return dynamic_cast<T*>(GetUIForm(serialId)); }
    std::vector<UIFormLogic*> GetUIForms(std::string_view assetPath) const;
    std::vector<UIFormLogic*> GetAllLoadedUIForms() const;
    std::vector<UIFormLogic*> GetUIFormsInDrawOrder() const;
    // Open now (a closed or reused instance is not valid for an old caller: use handles).
    bool IsValidUIForm(const UIFormLogic* form) const;

    // --- closing and focus ---
    // False (logged warning) when no form of that serial id is open or loading.
    bool CloseUIForm(int serialId, AnyRef userData = {});
    bool CloseUIForm(UIFormLogic& form, AnyRef userData = {});
    void CloseAllLoadedUIForms(AnyRef userData = {});
    void CloseAllLoadingUIForms();
    // Brings the form to the top of its group, then calls its OnRefocus.
    bool RefocusUIForm(UIFormLogic& form, AnyRef userData = {});

    // The object the groups sit under.
    Engine::SceneObject& InstancesRoot();

protected:
    void ModuleUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnComponentDestroy() override;

private:
    struct Loading : TemplateLoadState {
        int serialId = 0;
        std::string assetPath;
        std::string group;
        bool pauseCovered = false;
        AnyRef userData;
    };

    Loading* FindLoading(int serialId);
    void OnTemplateDependency(int serialId, const std::string& path, const std::string& dependency, int loaded, int total);
    void Open(Loading& loading);
    void FailOpen(const Loading& loading, const std::string& message);
    void Close(UIFormLogic& form, bool isShutdown, const AnyRef& userData);

    std::vector<std::unique_ptr<UIGroup>> groups_;
    std::vector<Loading> loading_;
    std::vector<Engine::Ref<UIFormLogic>> recycling_;
    // Kept between updates so a steady frame allocates nothing: the lists the
    // update walks (a copy of each group's forms, which opening and closing
    // forms may change while they update).
    std::vector<Engine::Ref<UIFormLogic>> recyclingNow_;
    std::vector<Loading> due_;
    std::vector<Engine::Ref<UIFormLogic>> updating_;
    InstancePool<UIFormLogic> pool_;
    TemplateLoader templates_;
    UIGroupHelperFactory helperFactory_;
    int serial_ = 0;
    bool shutdown_ = false;
    Engine::Ref<Engine::SceneObject> root_;
};

}  // namespace Framework
