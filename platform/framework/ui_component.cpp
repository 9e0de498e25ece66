/*
 * Runs the life of UI forms as a queue worked off once per update. A request becomes an entry in
 * loading_, and a later update takes it out and either opens a pooled or new instance in its group
 * or reports a failure. Closing takes the form out of its group at once but only parks the
 * instance in recycling_, from where the next update moves it to the pool. The serial id ties
 * these stages together: it names a request while it loads and the form while it is open, and it
 * is set back to 0 on closing.
 */
#include "platform/framework/ui_component.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/framework/asset_store.h"
#include "platform/framework/ui_form_events.h"

namespace Framework {

// The loader callbacks find their entry by serial id each time and hold no pointer to it, because
// entries of loading_ move in memory when others are added or erased.
UIComponent::UIComponent()
    : FrameworkComponent(ModulePriority::UI),
      templates_(
          "UI form asset",
          [this](int serialId, const std::string&) -> TemplateLoadState* { return FindLoading(serialId); },
          [this](int serialId, const std::string& path, const std::string& dependency, int loaded, int total) {
              OnTemplateDependency(serialId, path, dependency, loaded, total);
          }) {}

UIComponent::~UIComponent() = default;

// The root is made on first use, and made again if the earlier object was destroyed, since root_
// then reads null. It survives scene changes, and so do the groups below it.
Engine::SceneObject& UIComponent::InstancesRoot() {
    if (Engine::SceneObject* root = root_.Get()) return *root;
    Engine::SceneObject& root = Engine::SceneObject::Create("[UI Form Instances]");
    root.AddRectTransform();
    root.MarkSurviveSceneChange();
    root_ = Engine::Ref<Engine::SceneObject>(root);
    return root;
}

bool UIComponent::AddUIGroup(std::string name, int depth) {
    if (name.empty()) {
        Engine::Log::Error("UI group name is invalid.");
        return false;
    }
    if (HasUIGroup(name)) {
        Engine::Log::Error("UI group '{0}' is already exist.", name);
        return false;
    }
    auto group = std::make_unique<UIGroup>();
    group->name_ = std::move(name);
    group->depth_ = depth;
    Engine::SceneObject& object = Engine::SceneObject::Create("UI Group - " + group->name_, &InstancesRoot());
    object.AddRectTransform().StretchOverParent();
    group->root_ = Engine::Ref<Engine::SceneObject>(object);
    if (helperFactory_) group->helper_ = helperFactory_(object);
    // The helper learns the depth right away, before the group can be found by name.
    if (group->helper_) group->helper_->SetDepth(depth);
    groups_.push_back(std::move(group));
    return true;
}

UIGroup* UIComponent::GetUIGroup(std::string_view name) const {
    for (const auto& g : groups_)
        if (g->Name() == name) return g.get();
    return nullptr;
}

std::vector<UIGroup*> UIComponent::GetAllUIGroups() const {
    std::vector<UIGroup*> out;
    for (const auto& g : groups_) out.push_back(g.get());
    return out;
}

std::optional<int> UIComponent::OpenUIForm(std::string_view assetPath, std::string_view group, int priority,
                                           bool pauseCoveredUIForm, AnyRef userData, bool allowMultiInstance) {
    std::string error;
    if (!AssetStore::RelativePath(assetPath, error)) {
        Engine::Log::Error("UI form asset name is invalid: {0}", error);
        return std::nullopt;
    }
    if (!HasUIGroup(group)) {
        Engine::Log::Error("UI group '{0}' is not exist.", group);
        return std::nullopt;
    }
    // All refusals come before the counter moves, so a refused call uses up no serial id.
    if (!allowMultiInstance && (IsLoadingUIForm(assetPath) || HasUIForm(assetPath))) return std::nullopt;

    // Counting up first makes 1 the first id, which leaves 0 free to mean "not open".
    const int serialId = ++serial_;
    // Filled in place: GCC 12 at -O2 takes the load state of a braced temporary for uninitialised.
    Loading& loading = loading_.emplace_back();
    loading.serialId = serialId;
    loading.assetPath = std::string(assetPath);
    loading.group = std::string(group);
    loading.pauseCovered = pauseCoveredUIForm;
    loading.userData = std::move(userData);
    // The entry must already be in loading_ with its id set, because the loader's callbacks look
    // it up there.
    templates_.Load(*this, AnyRef(this), serialId, assetPath, priority, loading);
    return serialId;
}

UIComponent::Loading* UIComponent::FindLoading(int serialId) {
    for (Loading& l : loading_)
        if (l.serialId == serialId) return &l;
    return nullptr;
}

void UIComponent::OnTemplateDependency(int serialId, const std::string& path, const std::string& dependency, int loaded,
                                       int total) {
    Loading* loading = FindLoading(serialId);
    // A load that was cancelled has no entry any more, so its late dependency reports are dropped.
    if (!loading) return;
    auto* e = OpenUIFormDependencyAssetEventArgs::Acquire();
    e->SerialId = serialId;
    e->UIFormAssetName = path;
    e->UIGroupName = loading->group;
    e->DependencyAssetName = dependency;
    e->LoadedCount = loaded;
    e->TotalCount = total;
    e->UserData = loading->userData;
    FireComponentEvent(AnyRef(this), e);
}

bool UIComponent::IsLoadingUIForm(int serialId) const {
    return std::any_of(loading_.begin(), loading_.end(), [serialId](const Loading& l) { return l.serialId == serialId; });
}

bool UIComponent::IsLoadingUIForm(std::string_view assetPath) const {
    return std::any_of(loading_.begin(), loading_.end(), [assetPath](const Loading& l) { return l.assetPath == assetPath; });
}

std::vector<int> UIComponent::GetAllLoadingUIFormSerialIds() const {
    std::vector<int> out;
    for (const Loading& l : loading_) out.push_back(l.serialId);
    return out;
}

UIFormLogic* UIComponent::GetUIForm(int serialId) const {
    for (const auto& g : groups_)
        if (UIFormLogic* f = g->GetUIForm(serialId)) return f;
    return nullptr;
}

// When several forms of this path are open, the first group in the order of adding that has one
// decides the answer.
UIFormLogic* UIComponent::GetUIForm(std::string_view assetPath) const {
    for (const auto& g : groups_)
        if (UIFormLogic* f = g->GetUIForm(assetPath)) return f;
    return nullptr;
}

std::vector<UIFormLogic*> UIComponent::GetUIForms(std::string_view assetPath) const {
    std::vector<UIFormLogic*> out;
    for (const auto& g : groups_)
        for (UIFormLogic* f : g->GetUIForms(assetPath)) out.push_back(f);
    return out;
}

std::vector<UIFormLogic*> UIComponent::GetAllLoadedUIForms() const {
    std::vector<UIFormLogic*> out;
    for (const auto& g : groups_)
        for (UIFormLogic* f : g->GetAllUIForms()) out.push_back(f);
    return out;
}

std::vector<UIFormLogic*> UIComponent::GetUIFormsInDrawOrder() const {
    std::vector<const UIGroup*> groups;
    for (const auto& g : groups_) groups.push_back(g.get());
    // A stable sort keeps groups of equal depth in the order they were added: depths 10, 0, 10
    // give the second group, then the first, then the third.
    std::stable_sort(groups.begin(), groups.end(), [](const UIGroup* a, const UIGroup* b) { return a->Depth() < b->Depth(); });
    std::vector<UIFormLogic*> out;
    for (const UIGroup* g : groups) {
        std::vector<UIFormLogic*> forms = g->GetAllUIForms();
        // Each group's list is read backwards, so that its bottom form comes first and its top
        // form last.
        out.insert(out.end(), forms.rbegin(), forms.rend());
    }
    return out;
}

// The pointer is read here, so it must be null or point to a living form. Looking the id up again
// and comparing the result makes sure that the form is still in a group's stack. A form whose
// OnOpen leaves out the base step never becomes available and so never counts as valid.
bool UIComponent::IsValidUIForm(const UIFormLogic* form) const {
    return form && form->Available() && form->SerialId() != 0 && GetUIForm(form->SerialId()) == form;
}

// The order matters: recycling comes before opening, so an instance closed since the last update
// can serve a request that is due now, and forms opened here already get their first OnUpdate in
// the same pass.
void UIComponent::ModuleUpdate(float elapseSeconds, float realElapseSeconds) {
    const double now = Engine::Time::UnscaledNow();

    std::vector<Engine::Ref<UIFormLogic>>& recycling = recyclingNow_;
    // After the swap recycling_ is empty, so a form closed from within an OnRecycle waits for the
    // next update and does not change the list being walked.
    recycling.swap(recycling_);
    for (const auto& ref : recycling) {
        UIFormLogic* form = ref.Get();
        if (!form) continue;
        form->OnRecycle();
        pool_.Add(form->assetName_, ref, now);
    }
    recycling.clear();

    const std::uint64_t frame = Engine::Time::FrameCount();
    // Due entries are walked in a list of their own, so a form that requests another form while it
    // opens can add to loading_ without upsetting this loop.
    TakeDueRequests(loading_, frame, due_);
    for (Loading& l : due_) {
        if (l.failed) {
            FailOpen(l, l.error);
        } else {
            Open(l);
        }
    }
    due_.clear();

    for (const auto& group : groups_) {
        std::vector<Engine::Ref<UIFormLogic>>& forms = updating_;
        forms.assign(group->forms_.begin(), group->forms_.end());
        for (const auto& ref : forms) {
            UIFormLogic* form = ref.Get();
            // A form updated earlier in this pass may have closed, paused or destroyed this one,
            // so its state is checked just before the call and not when the list was copied.
            if (form && form->Available() && !form->IsPaused() && form->group_ == group.get())
                form->OnUpdate(elapseSeconds, realElapseSeconds);
        }
        forms.clear();
    }

    // The pool's own update comes last, so that the opens above have the first pick of the waiting
    // instances.
    pool_.Update(now);
}

// Takes a request to an open form: find an instance, stamp it with this opening's data, run OnInit
// if it is new, then put it in the group and run OnOpen. Each early return before the group step
// goes through FailOpen, so the requester hears of it.
void UIComponent::Open(Loading& loading) {
    UIGroup* group = GetUIGroup(loading.group);
    const TemplateAsset* asset = templates_.Find(loading.assetPath);
    if (!group || !asset) {
        FailOpen(loading, "UI form template '" + loading.assetPath + "' is gone.");
        return;
    }
    UIFormLogic* form = pool_.Take(loading.assetPath);
    if (form) {
        // A pooled instance may last have been used in another group, so it is moved under the
        // current one.
        form->Owner().SetParent(group->Root(), false);
    } else {
        Engine::SceneObject* instance = asset->Instantiate(group->Root());
        if (!instance) {
            FailOpen(loading, "UI form template '" + loading.assetPath + "' is gone.");
            return;
        }
        form = instance->GetComponent<UIFormLogic>();
        if (!form) {
            // Without its logic the instance could not be tracked or closed later, so it is
            // removed at once.
            instance->Destroy();
            FailOpen(loading, "UI form '" + loading.assetPath + "' can not get UI form logic.");
            return;
        }
    }

    // These are set before OnInit and OnOpen, so both steps can already read the serial id, path
    // and group of this opening.
    form->serial_ = loading.serialId;
    form->assetName_ = loading.assetPath;
    form->group_ = group;
    form->pauseCovered_ = loading.pauseCovered;
    form->depthInGroup_ = 0;
    // A reused instance skips this block, so what OnInit binds has to hold for all later openings;
    // data for a single opening belongs in OnOpen.
    if (!form->initialised_) {
        form->ResetInitFailure();
        form->OnInit(loading.userData);
        form->initialised_ = true;
        if (form->InitFailed()) {
            // The message is copied first because it comes from the form that is about to be
            // destroyed.
            const std::string message = form->InitError();
            form->serial_ = 0;
            form->Owner().Destroy();
            FailOpen(loading, message);
            return;
        }
    }
    Engine::Ref<UIFormLogic> ref(form);
    // Being in the group before OnOpen lets the form be found, and even closed, by its id from its
    // own opening steps. Refresh has to follow OnOpen, because the pause and resume steps it may
    // cause go through SetVisible, which does nothing until the form is available.
    group->Add(*form);
    form->OnOpen(loading.userData);
    group->Refresh();
    // Closing sets the serial id to 0, so the comparison notices a form that still exists but has
    // been closed. No success is then announced for it.
    if (!ref || form->SerialId() != loading.serialId) return;  // closed by its own opening steps

    auto* e = OpenUIFormSuccessEventArgs::Acquire();
    e->SerialId = loading.serialId;
    e->UIFormAssetName = loading.assetPath;
    e->UIGroupName = loading.group;
    e->UIForm = Engine::Ref<Engine::Behaviour>(form);
    e->Duration = static_cast<float>(Engine::Time::UnscaledNow() - loading.requestTime);
    e->UserData = loading.userData;
    FireComponentEvent(AnyRef(this), e);
}

// Reports failures that show up after an id was handed out. Requests refused inside OpenUIForm
// never get here; their caller just receives no id.
void UIComponent::FailOpen(const Loading& loading, const std::string& message) {
    Engine::Log::Warning("Open UI form failure, asset name '{0}', error message '{1}'.", loading.assetPath, message);
    auto* e = OpenUIFormFailureEventArgs::Acquire();
    e->SerialId = loading.serialId;
    e->UIFormAssetName = loading.assetPath;
    e->UIGroupName = loading.group;
    e->PauseCoveredUIForm = loading.pauseCovered;
    e->ErrorMessage = message;
    e->UserData = loading.userData;
    FireComponentEvent(AnyRef(this), e);
}

bool UIComponent::CloseUIForm(int serialId, AnyRef userData) {
    if (const auto it = std::find_if(loading_.begin(), loading_.end(), [serialId](const Loading& l) { return l.serialId == serialId; });
        it != loading_.end()) {
        // A cancelled request just vanishes: no form step runs, no close event is queued and
        // userData goes unused.
        loading_.erase(it);
        return true;
    }
    UIFormLogic* form = GetUIForm(serialId);
    if (!form) {
        Engine::Log::Warning("Can not find UI form '{0}'.", serialId);
        return false;
    }
    Close(*form, shutdown_, userData);
    return true;
}

bool UIComponent::CloseUIForm(UIFormLogic& form, AnyRef userData) {
    if (!IsValidUIForm(&form)) {
        Engine::Log::Warning("UI form '{0}' is not open.", form.Owner().Name());
        return false;
    }
    Close(form, shutdown_, userData);
    return true;
}

// The form leaves the stack first, then gets OnClose, and only then is the rest of the group
// refreshed, so the forms below react once this one is hidden. Id and path are copied at the start
// because the event needs them after the id is cleared.
void UIComponent::Close(UIFormLogic& form, bool isShutdown, const AnyRef& userData) {
    Engine::Ref<UIFormLogic> ref(form);
    UIGroup* group = form.group_;
    const int serialId = form.serial_;
    const std::string assetPath = form.assetName_;
    if (group) group->Remove(form);
    // Leaving the group may run the form's own steps, and these may destroy it.
    if (!ref) return;
    form.OnClose(isShutdown, userData);
    form.serial_ = 0;  // handles of this opening are stale from here
    if (group) group->Refresh();
    // During shutdown nothing is announced or kept for reuse.
    if (isShutdown) return;

    auto* e = CloseUIFormCompleteEventArgs::Acquire();
    e->SerialId = serialId;
    e->UIFormAssetName = assetPath;
    e->UIGroupName = group ? group->Name() : std::string();
    e->UserData = userData;
    FireComponentEvent(AnyRef(this), e);
    if (ref) recycling_.push_back(ref);
}

void UIComponent::CloseAllLoadedUIForms(AnyRef userData) {
    // The list was made beforehand and closing one form may close others in it, so each is checked
    // again. Requests still loading are left alone.
    for (UIFormLogic* form : GetAllLoadedUIForms())
        if (IsValidUIForm(form)) Close(*form, shutdown_, userData);
}

void UIComponent::CloseAllLoadingUIForms() { loading_.clear(); }

bool UIComponent::RefocusUIForm(UIFormLogic& form, AnyRef userData) {
    if (!IsValidUIForm(&form)) {
        Engine::Log::Warning("UI form '{0}' is not open.", form.Owner().Name());
        return false;
    }
    UIGroup* group = form.group_;
    group->Refocus(form);
    // Refreshing before OnRefocus means the form is already uncovered and resumed when it is told.
    group->Refresh();
    form.OnRefocus(userData);
    return true;
}

void UIComponent::OnComponentDestroy() {
    // Set before anything closes, so that forms closed by another form's OnClose also count as
    // shutdown.
    shutdown_ = true;
    loading_.clear();
    for (UIFormLogic* form : GetAllLoadedUIForms())
        if (IsValidUIForm(form)) Close(*form, true, {});
    recycling_.clear();
    pool_.Release(0.0, true);
    // The root goes last, so forms still have their objects while OnClose runs.
    if (Engine::SceneObject* root = root_.Get()) root->Destroy();
}

}  // namespace Framework
