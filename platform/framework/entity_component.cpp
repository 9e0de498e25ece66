/*
 * Shows and hides entities, each in a named group with its own instance pool. ShowEntity queues a
 * request and asks for the template; a later update takes the due requests, reuses or builds an
 * instance, runs its callbacks and raises the result as an event. Hiding calls OnHide at once and
 * empties the group's slot, but the instance returns to its pool only in the next update. Entities
 * refer to parents and children by id, and a new serial for each showing separates one use of a
 * pooled logic from the next.
 */
#include "platform/framework/entity_component.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/framework/asset_store.h"
#include "platform/framework/entity_events.h"

namespace Framework {

// The per-entity pass waits on memory with many entities: each handle is
// prefetched this many entries ahead.
static constexpr std::size_t kPrefetchAhead = 16;

// --- EntityGroup ---

EntityLogic* EntityGroup::GetEntity(int entityId) const {
    const auto it = byId_.find(entityId);
    if (it == byId_.end()) return nullptr;
    EntityLogic* e = it->second.Get();  // null once the object was destroyed
    // The id is compared again, so an entry whose logic now carries another id counts as not
    // found.
    return e && e->Id() == entityId ? e : nullptr;
}

void EntityGroup::Add(EntityLogic& entity) {
    // slot_ must equal the position in entities_: Remove uses it to reach the entry without a
    // search, and Compact renews it after closing gaps.
    entity.slot_ = entities_.size();
    entities_.emplace_back(entity);
    idNodes_.Assign(byId_, entity.Id(), Engine::Ref<EntityLogic>(entity));  // an earlier one's object was destroyed
}

void EntityGroup::Remove(EntityLogic& entity) {
    // The id's entry goes only if it names this entity or a destroyed object; another live entity
    // under the same id keeps its entry.
    if (const auto it = byId_.find(entity.Id()); it != byId_.end() && (it->second.Get() == &entity || !it->second))
        idNodes_.Erase(byId_, it);
    // The slot is emptied and not erased, so indexes stay right for a pass that is walking the
    // list. Compact closes the gap later.
    if (entity.slot_ < entities_.size() && entities_[entity.slot_].Get() == &entity) {
        entities_[entity.slot_].Reset();
        ++hiddenSlots_;
    }
}

void EntityGroup::Compact() {
    // A destroyed object leaves a null entry that hiddenSlots_ does not count, hence the scan when
    // the count is 0.
    if (hiddenSlots_ == 0 && std::none_of(entities_.begin(), entities_.end(), [](const auto& r) { return !r; })) return;
    std::erase_if(entities_, [](const Engine::Ref<EntityLogic>& r) { return !r; });  // hidden, or the object destroyed
    hiddenSlots_ = 0;
    // With entries A, empty, C the last moves from 2 to 1. If its slot_ stayed 2, Remove would not
    // find it in the list.
    for (std::size_t i = 0; i < entities_.size(); ++i) entities_[i]->slot_ = i;
}

EntityLogic* EntityGroup::GetEntity(std::string_view assetPath) const {
    for (const auto& ref : entities_)
        if (EntityLogic* e = ref.Get(); e && e->EntityAssetName() == assetPath) return e;
    return nullptr;
}

std::vector<EntityLogic*> EntityGroup::GetEntities(std::string_view assetPath) const {
    std::vector<EntityLogic*> out;
    for (const auto& ref : entities_)
        if (EntityLogic* e = ref.Get(); e && e->EntityAssetName() == assetPath) out.push_back(e);
    return out;
}

std::vector<EntityLogic*> EntityGroup::GetAllEntities() const {
    std::vector<EntityLogic*> out;
    for (const auto& ref : entities_)
        if (EntityLogic* e = ref.Get()) out.push_back(e);
    return out;
}

// --- EntityComponent ---

EntityComponent::EntityComponent()
    : FrameworkComponent(ModulePriority::Entity),
      templates_(
          "Entity asset",
          [this](int entityId, const std::string& path) -> TemplateLoadState* {
              // An id can be hidden while it loads and then asked for again with another asset, so
              // the path must match as well before the load state is handed out.
              Loading* loading = FindLoading(entityId);
              return loading && loading->assetPath == path ? loading : nullptr;  // else hidden while loading
          },
          [this](int entityId, const std::string& path, const std::string& dependency, int loaded, int total) {
              OnTemplateDependency(entityId, path, dependency, loaded, total);
          }) {}

EntityComponent::~EntityComponent() = default;

bool EntityComponent::AddEntityGroup(std::string name, float instanceAutoReleaseInterval, int instanceCapacity,
                                     float instanceExpireTime, int instancePriority) {
    if (name.empty()) {
        Engine::Log::Error("Entity group name is invalid.");
        return false;
    }
    if (HasEntityGroup(name)) {
        Engine::Log::Error("Entity group '{0}' is already exist.", name);
        return false;
    }
    auto group = std::make_unique<EntityGroup>();
    // The name is moved away here; the code below has to read it from the group.
    group->name_ = std::move(name);
    group->pool_.SetAutoReleaseInterval(instanceAutoReleaseInterval);
    group->pool_.SetCapacity(instanceCapacity);
    group->pool_.SetExpireTime(instanceExpireTime);
    group->priority_ = instancePriority;
    group->pool_.RestartReleaseCheck(Engine::Time::UnscaledNow());
    Engine::SceneObject& root = Engine::SceneObject::Create("Entity Group - " + group->name_, &InstancesRoot());
    group->root_ = Engine::Ref<Engine::SceneObject>(root);
    groups_.push_back(std::move(group));
    return true;
}

EntityGroup* EntityComponent::GetEntityGroup(std::string_view name) const {
    for (const auto& g : groups_)
        if (g->Name() == name) return g.get();
    return nullptr;
}

std::vector<EntityGroup*> EntityComponent::GetAllEntityGroups() const {
    std::vector<EntityGroup*> out;
    for (const auto& g : groups_) out.push_back(g.get());
    return out;
}

Engine::SceneObject& EntityComponent::InstancesRoot() {
    // root_ reads null before the first use and after its object was destroyed; in both cases a
    // new root is made.
    if (Engine::SceneObject* root = root_.Get()) return *root;
    Engine::SceneObject& root = Engine::SceneObject::Create("[Entity Instances]");
    root.MarkSurviveSceneChange();
    root_ = Engine::Ref<Engine::SceneObject>(root);
    return root;
}

// The checks all run before anything is queued, so a false result leaves no request and raises no
// event. After true the outcome arrives later as a success or failure event, unless the request is
// cancelled first.
bool EntityComponent::ShowEntity(int entityId, const EntityLogicType& logicType, std::string_view assetPath,
                                 std::string_view group, int priority, AnyRef userData) {
    std::string error;
    if (!logicType.Add) {
        Engine::Log::Error("Entity logic type of entity '{0}' is invalid.", entityId);
        return false;
    }
    if (!AssetStore::RelativeView(assetPath, error)) {
        Engine::Log::Error("Entity asset name of entity '{0}' is invalid: {1}", entityId, error);
        return false;
    }
    if (!HasEntityGroup(group)) {
        Engine::Log::Error("Entity group '{0}' is not exist.", group);
        return false;
    }
    if (HasEntity(entityId)) {
        Engine::Log::Error("Entity id '{0}' is already exist.", entityId);
        return false;
    }
    if (IsLoadingEntity(entityId)) {
        Engine::Log::Error("Entity '{0}' is already being loaded.", entityId);
        return false;
    }
    // Filled in place (GCC 12 at -O2 takes the load state of a braced temporary for
    // uninitialised), in the storage of a finished request when there is one.
    Loading& loading = TakeRequest(loading_, spareLoading_);
    loading.entityId = entityId;
    loading.logicType = logicType;
    loading.assetPath.assign(assetPath);
    loading.group.assign(group);
    loading.userData = std::move(userData);
    // The callbacks given to templates_ in the constructor find a request by id and path, so both
    // must be set before this call.
    templates_.Load(*this, AnyRef(this), entityId, assetPath, priority, loading);
    return true;
}

// The pointer leads into loading_ and holds only until that list changes.
EntityComponent::Loading* EntityComponent::FindLoading(int entityId) {
    for (Loading& l : loading_)
        if (l.entityId == entityId) return &l;
    return nullptr;
}

void EntityComponent::OnTemplateDependency(int entityId, const std::string& path, const std::string& dependency, int loaded,
                                           int total) {
    Loading* loading = FindLoading(entityId);
    // The request may have been cancelled, or replaced by one for another asset, while the
    // template was loading; then no event is raised.
    if (!loading || loading->assetPath != path) return;
    auto* e = ShowEntityDependencyAssetEventArgs::Acquire();
    e->EntityId = entityId;
    e->EntityAssetName = path;
    e->EntityGroupName = loading->group;
    e->DependencyAssetName = dependency;
    e->LoadedCount = loaded;
    e->TotalCount = total;
    e->UserData = loading->userData;
    FireComponentEvent(AnyRef(this), e);
}

void EntityComponent::ModuleUpdate(float elapseSeconds, float realElapseSeconds) {
    const double now = Engine::Time::UnscaledNow();

    // Instances hidden since the last update go back to their pools.
    std::vector<Recycling>& recycling = recyclingNow_;
    // Swapped out first, so an entity hidden from within OnRecycle waits in recycling_ for the
    // next update and does not grow the list being walked. Both vectors keep their storage.
    recycling.swap(recycling_);
    for (Recycling& r : recycling) {
        EntityLogic* logic = r.logic.Get();
        // The object was destroyed after it was hidden, so there is nothing to pool.
        if (!logic) continue;
        logic->OnRecycle();
        // Cleared after OnRecycle, so the callback can still read the id the entity was shown
        // under.
        logic->id_ = 0;
        r.group->pool_.Add(logic->EntityAssetName(), r.logic, now);
    }
    recycling.clear();

    // Shows that are due: loaded (or failed) and asked for in an earlier frame.
    const std::uint64_t frame = Engine::Time::FrameCount();
    // Due requests move to a list of their own, so callbacks run by Show may queue or cancel other
    // requests without disturbing this walk.
    TakeDueRequests(loading_, frame, due_);
    for (Loading& l : due_) {
        if (l.failed) {
            FailShow(l, l.error);
        } else {
            Show(l);
        }
    }
    KeepRequests(due_, spareLoading_);

    for (const auto& group : groups_) {
        // Comes before the pass, because closing gaps shifts entries and would make a running
        // index skip some.
        group->Compact();
        // Hides during the pass only empty slots, and shows happen above: the list keeps its length.
        const std::size_t count = group->entities_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (i + kPrefetchAhead < count) group->entities_[i + kPrefetchAhead].Prefetch();
            EntityLogic* e = group->entities_[i].Get();
            // If an earlier entity's OnUpdate hid this one, its slot is null by now, so it gets no
            // update after its OnHide.
            if (e && e->Available() && e->group_ == group.get()) e->OnUpdate(elapseSeconds, realElapseSeconds);
        }
        group->pool_.Update(now);
    }
}

// Turns a loaded request into a shown entity. The order is fixed: find an instance and the right
// logic, give it its identity, run OnInit if it never ran, add it to the group, run OnShow, raise
// the event.
void EntityComponent::Show(Loading& loading) {
    // Both are looked up again, since the request kept only their names and they may have gone
    // while it waited.
    EntityGroup* group = GetEntityGroup(loading.group);
    const TemplateAsset* asset = templates_.Find(loading.assetPath);
    if (!group || !asset) {
        FailShow(loading, "Entity template '" + loading.assetPath + "' is gone.");
        return;
    }

    // A pooled logic brings its instance along; when the pool has none for this asset, the
    // template is instantiated under the group's root.
    EntityLogic* logic = group->pool_.Take(loading.assetPath);
    Engine::SceneObject* instance = logic ? &logic->Owner() : nullptr;
    if (!instance) instance = asset->Instantiate(group->Root());
    if (!instance) {
        FailShow(loading, "Entity template '" + loading.assetPath + "' is gone.");
        return;
    }
    // The pool is asked by asset and not by logic class, so an instance last shown with one class
    // may now need another. A logic of the wanted class already on the object is used, those of
    // other classes are destroyed, and one is added when none fits.
    if (!logic || std::type_index(typeid(*logic)) != loading.logicType.Type) {
        logic = nullptr;
        std::vector<EntityLogic*> logics;
        instance->GetComponents(logics);
        for (EntityLogic* l : logics) {
            if (std::type_index(typeid(*l)) == loading.logicType.Type) {
                logic = l;
            } else {
                l->Destroy();  // a logic of an earlier show of another class
            }
        }
        if (!logic) logic = &loading.logicType.Add(*instance);
    }

    logic->id_ = loading.entityId;
    // Each showing gets its own serial, so a handle from an earlier showing of the same pooled
    // logic does not match this one. 0 is kept for a logic that is not shown.
    logic->serial_ = ++nextSerial_;
    logic->assetName_ = loading.assetPath;
    logic->group_ = group;
    // OnInit runs once per logic object, not once per showing: a logic from the pool that has been
    // through it goes straight to OnShow.
    if (!logic->initialised_) {
        logic->ResetInitFailure();
        logic->OnInit(loading.userData);
        logic->initialised_ = true;
        if (logic->InitFailed()) {
            // Copied before the instance is destroyed, since the logic that holds the message goes
            // with it. The entity has not joined the group yet, so nothing has to be removed
            // there.
            const std::string message = logic->InitError();
            logic->serial_ = 0;
            logic->id_ = 0;
            instance->Destroy();
            FailShow(loading, message);
            return;
        }
    }
    // Joins the group before OnShow, so the callback can already find its own entity by id, attach
    // it or hide it.
    group->Add(*logic);
    logic->OnShow(loading.userData);

    auto* e = ShowEntitySuccessEventArgs::Acquire();
    e->EntityId = loading.entityId;
    e->EntityAssetName = loading.assetPath;
    e->EntityGroupName = loading.group;
    e->Entity = Engine::Ref<Engine::Behaviour>(logic);
    // Taken after OnShow, so the time spent in the callbacks counts as well as the loading.
    e->Duration = static_cast<float>(Engine::Time::UnscaledNow() - loading.requestTime);
    e->UserData = loading.userData;
    FireComponentEvent(AnyRef(this), e);
}

// The request has already left loading_, so a handler of this event may ask for the same id again.
void EntityComponent::FailShow(const Loading& loading, const std::string& message) {
    Engine::Log::Warning("Show entity failure, entity id '{0}', asset name '{1}', error message '{2}'.", loading.entityId,
                         loading.assetPath, message);
    auto* e = ShowEntityFailureEventArgs::Acquire();
    e->EntityId = loading.entityId;
    e->EntityAssetName = loading.assetPath;
    e->EntityGroupName = loading.group;
    e->ErrorMessage = message;
    e->UserData = loading.userData;
    FireComponentEvent(AnyRef(this), e);
}

bool EntityComponent::HideEntity(int entityId, AnyRef userData) {
    if (const auto it = std::find_if(loading_.begin(), loading_.end(), [entityId](const Loading& l) { return l.entityId == entityId; });
        it != loading_.end()) {
        // Cancels a show that has not happened yet: no logic exists, so there is no OnHide and no
        // event. Only the request's storage is kept for reuse.
        KeepRequest(std::move(*it), spareLoading_);
        loading_.erase(it);
        return true;
    }
    EntityLogic* entity = GetEntity(entityId);
    if (!entity) {
        Engine::Log::Warning("Can not find entity '{0}'.", entityId);
        return false;
    }
    Hide(*entity, shutdown_, userData);
    return true;
}

bool EntityComponent::HideEntity(EntityLogic& entity, AnyRef userData) {
    if (!IsValidEntity(&entity)) {
        Engine::Log::Warning("Entity '{0}' is not shown.", entity.Owner().Name());
        return false;
    }
    Hide(entity, shutdown_, userData);
    return true;
}

bool EntityComponent::HideEntity(const LogicHandle<EntityLogic>& entity, AnyRef userData) {
    EntityLogic* logic = entity.Get();
    if (!logic) {
        Engine::Log::Warning("Entity handle of serial id '{0}' is stale.", entity.SerialId());
        return false;
    }
    return HideEntity(*logic, std::move(userData));
}

// Hides the children first, then leaves the parent, then hides the entity itself. Callbacks run at
// each stage and may change other entities.
void EntityComponent::Hide(EntityLogic& entity, bool isShutdown, const AnyRef& userData) {
    // Tells after each child's callbacks whether this object still exists.
    Engine::Ref<EntityLogic> self(entity);
    // Hiding a child detaches it, which takes its id out of childIds_ and moves the loop on. With
    // children 5 and 7, 7 goes first, then 5. An id that no longer finds an entity is popped here,
    // or the loop would not end.
    while (!entity.childIds_.empty()) {
        const int child = entity.childIds_.back();
        if (EntityLogic* c = GetEntity(child)) {
            Hide(*c, isShutdown, userData);
        } else {
            entity.childIds_.pop_back();
        }
        if (!self) return;
    }
    // Has to happen while the entity is still in its group, because DetachEntity looks it up by
    // id.
    if (entity.parentId_ != 0) DetachEntity(entity.Id(), userData);

    EntityGroup* group = entity.group_;
    // Runs while the id and serial are still in force, so the callback can still look the entity
    // up.
    entity.OnHide(isShutdown, userData);
    entity.serial_ = 0;  // handles of this showing are stale from here
    if (!group) return;
    // Frees the id at once: GetEntity no longer finds it, although the object lives on for the
    // pool.
    group->Remove(entity);
    // Waiting for the next update keeps the object from being reused while callers further up the
    // stack may still be working with it. At shutdown nothing is queued, as the pools are being
    // emptied.
    if (!isShutdown) recycling_.push_back({self, group});
}

void EntityComponent::HideAllLoadedEntities(AnyRef userData) {
    // Walks a copy and checks each entity again, because hiding a parent also hides children that
    // come later in the list.
    for (EntityLogic* e : GetAllLoadedEntities())
        if (IsValidEntity(e)) Hide(*e, shutdown_, userData);
}

// The cancelled requests raise no event.
void EntityComponent::HideAllLoadingEntities() { loading_.clear(); }

std::size_t EntityComponent::EntityCount() const {
    std::size_t n = 0;
    for (const auto& g : groups_) n += g->EntityCount();
    return n;
}

EntityLogic* EntityComponent::GetEntity(int entityId) const {
    for (const auto& g : groups_)
        if (EntityLogic* e = g->GetEntity(entityId)) return e;
    return nullptr;
}

EntityLogic* EntityComponent::GetEntity(std::string_view assetPath) const {
    // Several entities may share an asset; the first one in group order, then in list order, is
    // returned.
    for (const auto& g : groups_)
        if (EntityLogic* e = g->GetEntity(assetPath)) return e;
    return nullptr;
}

std::vector<EntityLogic*> EntityComponent::GetEntities(std::string_view assetPath) const {
    std::vector<EntityLogic*> out;
    for (const auto& g : groups_)
        for (EntityLogic* e : g->GetEntities(assetPath)) out.push_back(e);
    return out;
}

std::vector<EntityLogic*> EntityComponent::GetAllLoadedEntities() const {
    std::vector<EntityLogic*> out;
    for (const auto& g : groups_)
        for (EntityLogic* e : g->GetAllEntities()) out.push_back(e);
    return out;
}

bool EntityComponent::IsLoadingEntity(int entityId) const {
    return std::any_of(loading_.begin(), loading_.end(), [entityId](const Loading& l) { return l.entityId == entityId; });
}

std::vector<int> EntityComponent::GetAllLoadingEntityIds() const {
    std::vector<int> out;
    for (const Loading& l : loading_) out.push_back(l.entityId);
    return out;
}

// A hidden logic can still be alive in a pool, so a pointer alone proves nothing: the serial must
// be set and the id must lead back to this same object. The pointer itself must be null or point
// to an object that still exists.
bool EntityComponent::IsValidEntity(const EntityLogic* entity) const {
    return entity && entity->Available() && entity->SerialId() != 0 && GetEntity(entity->Id()) == entity;
}

bool EntityComponent::AttachEntity(int childEntityId, int parentEntityId, std::string_view parentTransformPath, AnyRef userData) {
    EntityLogic* child = GetEntity(childEntityId);
    EntityLogic* parent = GetEntity(parentEntityId);
    if (!child || !parent) {
        Engine::Log::Error("Can not attach entity '{0}' to entity '{1}': not shown.", childEntityId, parentEntityId);
        return false;
    }
    // Walks up from the parent. If 2 hangs on 1, attaching 1 to 2 visits 2, then 1, which is the
    // child, and is refused; so is attaching an entity to itself.
    for (EntityLogic* p = parent; p; p = GetEntity(p->parentId_))
        if (p == child) {
            Engine::Log::Error("Can not attach entity '{0}' to entity '{1}': it would be its own parent.", childEntityId,
                               parentEntityId);
            return false;
        }
    // Looked up before the old parent is let go, so a wrong path leaves the child attached where
    // it was.
    Engine::SceneObject* target = parent->Owner().Find(parentTransformPath);
    if (!target) {
        Engine::Log::Error("Can not attach entity '{0}': entity '{1}' has no part '{2}'.", childEntityId, parentEntityId,
                           parentTransformPath);
        return false;
    }
    if (child->parentId_ != 0) DetachEntity(childEntityId, userData);
    child->Owner().SetParent(target, false);
    // Both directions are recorded before the callbacks, so either side can already query the
    // other.
    child->parentId_ = parentEntityId;
    parent->childIds_.push_back(childEntityId);
    child->OnAttachTo(*parent, target->GetTransform(), userData);
    parent->OnAttached(*child, target->GetTransform(), userData);
    return true;
}

bool EntityComponent::DetachEntity(int childEntityId, AnyRef userData) {
    EntityLogic* child = GetEntity(childEntityId);
    if (!child) {
        Engine::Log::Warning("Can not find entity '{0}'.", childEntityId);
        return false;
    }
    if (child->parentId_ == 0) return false;
    EntityLogic* parent = GetEntity(child->parentId_);
    // Cleared before the callbacks, so a second detach of the same child from within them returns
    // false at the check above.
    child->parentId_ = 0;
    // Moves the object back under the group's root, out of the parent's hierarchy.
    if (child->group_ && child->group_->Root()) child->Owner().SetParent(child->group_->Root(), false);
    // When the parent is no longer shown, there is no child list to correct and no one to call
    // back, but the child is free all the same.
    if (!parent) return true;
    auto& ids = parent->childIds_;
    ids.erase(std::remove(ids.begin(), ids.end(), childEntityId), ids.end());
    child->OnDetachFrom(*parent, userData);
    parent->OnDetached(*child, userData);
    return true;
}

void EntityComponent::DetachChildEntities(int parentEntityId, AnyRef userData) {
    EntityLogic* parent = GetEntity(parentEntityId);
    if (!parent) return;
    // Copied, because each DetachEntity erases its id from the parent's own list.
    const std::vector<int> ids = parent->childIds_;
    for (int id : ids) DetachEntity(id, userData);
}

EntityLogic* EntityComponent::GetParentEntity(int childEntityId) const {
    const EntityLogic* child = GetEntity(childEntityId);
    return child && child->parentId_ != 0 ? GetEntity(child->parentId_) : nullptr;
}

std::vector<EntityLogic*> EntityComponent::GetChildEntities(int parentEntityId) const {
    std::vector<EntityLogic*> out;
    if (const EntityLogic* parent = GetEntity(parentEntityId))
        for (int id : parent->childIds_)
            if (EntityLogic* c = GetEntity(id)) out.push_back(c);
    return out;
}

void EntityComponent::OnComponentDestroy() {
    // Set first, so hides made by callbacks below also count as shutdown and add nothing to
    // recycling_.
    shutdown_ = true;
    loading_.clear();
    for (EntityLogic* e : GetAllLoadedEntities())
        if (IsValidEntity(e)) Hide(*e, true, {});
    // Entities hidden since the last update are dropped here without OnRecycle and do not reach a
    // pool.
    recycling_.clear();
    for (const auto& g : groups_) g->pool_.Release(0.0, true);
    // Comes last, because the group roots hang under this one and the hides above still move
    // detached children back to them.
    if (Engine::SceneObject* root = root_.Get()) root->Destroy();
}

}  // namespace Framework
