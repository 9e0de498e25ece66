// The entity component: shows scene entities from templates in named groups,
// keeps hidden instances for reuse, and attaches entities to one another.
//
// ShowEntity is asynchronous: the template is loaded through the resource
// component (once per path; later shows reuse it), and the entity is shown in
// an entity update after the request's frame, never inside the call. Then
// the queued ShowEntitySuccessEventArgs (or ShowEntityFailureEventArgs) is
// fired; a template's dependencies raise ShowEntityDependencyAssetEventArgs.
// An id that is shown or loading, a missing group or an invalid path is
// refused with a logged error and false.
//
// Hidden instances go back to their group's pool (OnRecycle at the next
// update) and serve later shows of the same asset in that group; the pool
// keeps at most InstanceCapacity unused instances, each for at most
// InstanceExpireTime seconds, checked every InstanceAutoReleaseInterval.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/framework/any_ref.h"
#include "platform/framework/asset.h"
#include "platform/framework/component.h"
#include "platform/framework/entity_logic.h"
#include "platform/framework/instance_pool.h"
#include "platform/framework/kept_nodes.h"
#include "platform/framework/module_priority.h"
#include "platform/framework/template_loader.h"

namespace Framework {

class ResourceComponent;

// How to put a logic class on an instance.
struct EntityLogicType {
    std::type_index Type = typeid(void);
    std::function<EntityLogic&(Engine::SceneObject&)> Add;

    template <typename T>
        requires std::is_base_of_v<EntityLogic, T>
    static EntityLogicType Of() {
        return {typeid(T), [](Engine::SceneObject& o) -> EntityLogic& { return o.AddComponent<T>(); }};
    }
};

class EntityGroup {
public:
    const std::string& Name() const { return name_; }
    float InstanceAutoReleaseInterval() const { return pool_.AutoReleaseInterval(); }  // seconds, unscaled
    void SetInstanceAutoReleaseInterval(float seconds) { pool_.SetAutoReleaseInterval(seconds); }
    int InstanceCapacity() const { return pool_.Capacity(); }
    void SetInstanceCapacity(int capacity) { pool_.SetCapacity(capacity); }
    float InstanceExpireTime() const { return pool_.ExpireTime(); }  // seconds, unscaled
    void SetInstanceExpireTime(float seconds) { pool_.SetExpireTime(seconds); }
    int InstancePriority() const { return priority_; }

    std::size_t EntityCount() const { return entities_.size() - hiddenSlots_; }
    bool HasEntity(int entityId) const { return GetEntity(entityId) != nullptr; }
    bool HasEntity(std::string_view assetPath) const { return GetEntity(assetPath) != nullptr; }
    EntityLogic* GetEntity(int entityId) const;
    EntityLogic* GetEntity(std::string_view assetPath) const;
    std::vector<EntityLogic*> GetEntities(std::string_view assetPath) const;
    // Shown entities in the order they were shown.
    std::vector<EntityLogic*> GetAllEntities() const;
    // Hidden instances kept for reuse.
    std::size_t UnusedInstanceCount() const { return pool_.Count(); }
    // The object the group's entities sit under.
    Engine::SceneObject* Root() const { return root_.Get(); }

private:
    friend class EntityComponent;

    std::string name_;
    int priority_ = 0;
    // Shown entities in show order, and the same by id (ids are unique among
    // shown entities); the nodes of erased ids are kept for later shows. A
    // hide empties the entity's slot; the next update closes the gaps, so a
    // hide costs the same however many entities there are.
    using IdTable = std::unordered_map<int, Engine::Ref<EntityLogic>>;
    void Add(EntityLogic& entity);
    void Remove(EntityLogic& entity);
    void Compact();
    std::vector<Engine::Ref<EntityLogic>> entities_;
    std::size_t hiddenSlots_ = 0;
    IdTable byId_;
    KeptNodes<IdTable> idNodes_;
    InstancePool<EntityLogic> pool_;
    Engine::Ref<Engine::SceneObject> root_;
};

class EntityComponent final : public FrameworkComponent {
public:
    EntityComponent();
    ~EntityComponent() override;

    // --- groups ---
    // False (logged) for an empty or taken name. Times in seconds, unscaled.
    bool AddEntityGroup(std::string name, float instanceAutoReleaseInterval = 60.0f, int instanceCapacity = 16,
                        float instanceExpireTime = 60.0f, int instancePriority = 0);
    bool HasEntityGroup(std::string_view name) const { return GetEntityGroup(name) != nullptr; }
    EntityGroup* GetEntityGroup(std::string_view name) const;
    std::vector<EntityGroup*> GetAllEntityGroups() const;

    // --- showing and hiding ---
    bool ShowEntity(int entityId, const EntityLogicType& logicType, std::string_view assetPath, std::string_view group,
                    int priority = 0, AnyRef userData = {});
    template <typename T>
    bool ShowEntity(int entityId, std::string_view assetPath, std::string_view group, int priority = 0, AnyRef userData = {}) {
        return ShowEntity(entityId, EntityLogicType::Of<T>(), assetPath, group, priority, std::move(userData));
    }
    // A loading entity is dropped (its template still loads); a shown one is
    // hidden with its children. False (logged warning) for an unknown id.
    bool HideEntity(int entityId, AnyRef userData = {});
    bool HideEntity(EntityLogic& entity, AnyRef userData = {});
    // False when the handle is stale.
    bool HideEntity(const LogicHandle<EntityLogic>& entity, AnyRef userData = {});
    void HideAllLoadedEntities(AnyRef userData = {});
    void HideAllLoadingEntities();

    // --- look-ups (shown entities only) ---
    std::size_t EntityCount() const;
    bool HasEntity(int entityId) const { return GetEntity(entityId) != nullptr; }
    bool HasEntity(std::string_view assetPath) const { return GetEntity(assetPath) != nullptr; }
    EntityLogic* GetEntity(int entityId) const;
    template <typename T>
    T* GetEntity(int entityId) const { return dynamic_cast<T*>(GetEntity(entityId)); }
    EntityLogic* GetEntity(std::string_view assetPath) const;
    std::vector<EntityLogic*> GetEntities(std::string_view assetPath) const;
    std::vector<EntityLogic*> GetAllLoadedEntities() const;
    bool IsLoadingEntity(int entityId) const;
    std::vector<int> GetAllLoadingEntityIds() const;
    // Shown now (a hidden or reused instance is not valid for an old caller: use handles).
    bool IsValidEntity(const EntityLogic* entity) const;

    // --- attaching ---
    // Moves the child under the parent's object at parentTransformPath ("" the
    // root), keeping its local position. A child attached elsewhere is
    // detached first. False (logged) for unknown ids, a missing path, or a
    // parent that is the child or attached below it.
    bool AttachEntity(int childEntityId, int parentEntityId, std::string_view parentTransformPath = {}, AnyRef userData = {});
    bool DetachEntity(int childEntityId, AnyRef userData = {});
    void DetachChildEntities(int parentEntityId, AnyRef userData = {});
    EntityLogic* GetParentEntity(int childEntityId) const;
    std::vector<EntityLogic*> GetChildEntities(int parentEntityId) const;

protected:
    void ModuleUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnComponentDestroy() override;

private:
    struct Loading : TemplateLoadState {
        int entityId = 0;
        EntityLogicType logicType;
        std::string assetPath;
        std::string group;
        AnyRef userData;
    };
    // The instance still carries its asset name: nothing shows it again before it is pooled.
    struct Recycling {
        Engine::Ref<EntityLogic> logic;
        EntityGroup* group;
    };

    void OnTemplateDependency(int entityId, const std::string& path, const std::string& dependency, int loaded, int total);
    void Show(Loading& loading);
    void FailShow(const Loading& loading, const std::string& message);
    void Hide(EntityLogic& entity, bool isShutdown, const AnyRef& userData);
    Loading* FindLoading(int entityId);
    Engine::SceneObject& InstancesRoot();

    std::vector<std::unique_ptr<EntityGroup>> groups_;
    std::vector<Loading> loading_;
    std::vector<Recycling> recycling_;
    // Kept between updates so a steady frame allocates nothing: the lists
    // the update walks, and finished requests whose strings later shows reuse.
    std::vector<Recycling> recyclingNow_;
    std::vector<Loading> due_;
    std::vector<Loading> spareLoading_;
    TemplateLoader templates_;
    int nextSerial_ = 0;
    bool shutdown_ = false;
    Engine::Ref<Engine::SceneObject> root_;
};

}  // namespace Framework
