// TipComponent: floating tips over every screen (GameInstance::Tip()). Tips
// are not forms: views are copies of one template (a TipForm) under one root, pooled with
// their reward lines in the object pool "Tips".
//
//   tips.Show("Tips_InsufficietJade", {});
//   tips.Show(OrvelKit::TipParams::Create()->Add(TipParams::ContentType::Coin, std::int64_t{1200}), 0.0f);
//
// The newest MaxTipCount tips stack upwards from the offset, Distance apart;
// older ones stay where they are until their time runs out (or hide at the
// next update when AllowMultiple is false). A tip hides once it has been
// shown longer than StayTime (seconds, scaled). Hidden views and lines go
// back to the pool, so steady use makes no new objects after warm-up.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/tip_form.h"
#include "kit/tip_params.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/framework/component.h"
#include "platform/framework/object_pool.h"
#include "platform/framework/object_pool_component.h"

namespace OrvelKit {

// A pooled tip view or reward line; the pool's release destroys its object.
class TipPoolObject final : public Framework::ObjectBase {
public:
    TipPoolObject(std::string name, Engine::SceneObject* target) { Initialize(std::move(name), Framework::AnyRef(target)); }
    static std::unique_ptr<TipPoolObject> Create(std::string name, Engine::SceneObject* target) {
        return std::make_unique<TipPoolObject>(std::move(name), target);
    }
    Engine::SceneObject* Object() const { return Target().As<Engine::SceneObject>(); }
    // Its object was destroyed (or is being) behind the pool's back, say with
    // the scene it was left in; such an entry is dropped, never handed out.
    bool IsGone() const {
        const Engine::SceneObject* object = Object();
        return !object || object->IsDestroyPending();
    }

protected:
    void Release(bool isShutdown) override;
};

class TipComponent final : public Framework::FrameworkComponent {
public:
    static constexpr std::string_view ObjectPool_Tips = "Tips";

    TipComponent() = default;

    // --- scene data (set before the first frame) ---
    float InstanceAutoReleaseInterval() const { return m_InstanceAutoReleaseInterval; }
    void SetInstanceAutoReleaseInterval(float seconds) { m_InstanceAutoReleaseInterval = seconds; }
    int InstanceCapacity() const { return m_InstanceCapacity; }
    void SetInstanceCapacity(int capacity) { m_InstanceCapacity = capacity; }
    float InstanceExpireTime() const { return m_InstanceExpireTime; }
    void SetInstanceExpireTime(float seconds) { m_InstanceExpireTime = seconds; }
    Engine::SceneObject* Root() const { return m_Root.Get(); }
    void SetRoot(Engine::SceneObject* root) { m_Root = root; }
    // The view template; it carries a BaseTip (a TipForm).
    Engine::SceneObject* PrefabTip() const { return m_PrefabTip.Get(); }
    void SetPrefabTip(Engine::SceneObject* prefab) { m_PrefabTip = prefab; }
    float StayTime() const { return m_StayTime; }
    void SetStayTime(float seconds) { m_StayTime = seconds; }
    int MaxTipCount() const { return m_MaxTipCount; }
    void SetMaxTipCount(int count) { m_MaxTipCount = count; }
    bool AllowMultiple() const { return m_AllowMultiple; }
    void SetAllowMultiple(bool allow) { m_AllowMultiple = allow; }
    float Distance() const { return m_Distance; }
    void SetDistance(float distance) { m_Distance = distance; }

    // Shows the params highOffset units above the stack's base and hands
    // them over. Null, released or already shown params are refused with a
    // logged error (nullptr); so is a missing template, and those params are
    // released.
    BaseTip* Show(TipParams* params, float highOffset);
    BaseTip* Show(std::string term, std::vector<Framework::TermParameter> termParams);
    // Hides the tip at the end of the next update (queued once).
    void HideTip(BaseTip& tip);

    // The "Tips" pool by object name, for the reward lines. Entries whose
    // object is gone are dropped: Spawn answers a live object or nullptr.
    bool CanSpawn(std::string_view objectName);
    Engine::SceneObject* Spawn(std::string_view objectName);
    // Back under the root and into the pool; null is ignored.
    void Unspawn(Engine::SceneObject* object);
    void RegisterPoolObject(std::string objectName, Engine::SceneObject& object, bool spawned);

    // Shown tips, oldest first.
    std::vector<BaseTip*> ShownTips() const;
    bool IsQueuedForHiding(const BaseTip& tip) const;
    // The "Tips" pool (made at Start or the first Show); nullptr before.
    Framework::ObjectPool<TipPoolObject>* Pool() const;

protected:
    void Start() override;
    void Update() override;
    void OnComponentDestroy() override;

private:
    Framework::ObjectPool<TipPoolObject>* EnsurePool();
    BaseTip* SpawnTip();
    // A free pooled entry of that name whose object is alive, now spawned; nullptr when none.
    TipPoolObject* SpawnLive(std::string_view objectName);

    float m_InstanceAutoReleaseInterval = 60.0f;  // seconds, unscaled
    int m_InstanceCapacity = 16;
    float m_InstanceExpireTime = 60.0f;  // seconds, unscaled
    Engine::Ref<Engine::SceneObject> m_Root;
    Engine::Ref<Engine::SceneObject> m_PrefabTip;
    float m_StayTime = 1.0f;  // seconds, scaled
    int m_MaxTipCount = 3;
    bool m_AllowMultiple = true;
    float m_Distance = 140.0f;  // root's local units

    // The pool lives in the framework's object-pool component when the scene
    // has one, else here (then this component runs its release passes).
    Engine::Ref<Framework::ObjectPoolComponent> m_PoolComponent;
    Framework::ObjectPool<TipPoolObject>* m_Pool = nullptr;
    std::unique_ptr<Framework::ObjectPool<TipPoolObject>> m_OwnPool;
    std::vector<Engine::Ref<BaseTip>> m_ShowTips;
    std::vector<Engine::Ref<BaseTip>> m_HideTips;  // in queue order
};

}  // namespace OrvelKit
