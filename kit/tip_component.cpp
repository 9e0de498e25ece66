/*
 * Shows short-lived tip views cloned from a prefab, stacks them by age and recycles their scene
 * objects through an object pool. Show gets a view from SpawnTip, appends it to m_ShowTips and
 * moves the older ones; tips beyond the limit or past their stay time are queued in m_HideTips.
 * Only Update drains that queue, taking each tip off the shown list and handing its object to
 * Unspawn. The pool is made on first need, in the game's pool component or, without one, as a
 * private pool.
 */
#include "kit/tip_component.h"
#include "kit/game_instance.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"

namespace OrvelKit {

void TipPoolObject::Release(bool isShutdown) {
    (void)isShutdown;
    // The pool entry owns its scene object, so releasing the entry destroys the object, on
    // shutdown or not.
    if (Engine::SceneObject* object = Object()) object->Destroy();
}

void TipComponent::Start() {
    if (!m_Root) Engine::Log::Error("Root is invalid on Tip component");
    EnsurePool();
}

// Never creates a pool. m_Pool may point into the pool component, so it is used only while the
// handle to that component is still valid.
Framework::ObjectPool<TipPoolObject>* TipComponent::Pool() const {
    if (m_OwnPool) return m_OwnPool.get();
    return m_PoolComponent ? m_Pool : nullptr;
}

Framework::ObjectPool<TipPoolObject>* TipComponent::EnsurePool() {
    if (auto* pool = Pool()) return pool;
    if (m_PoolComponent.IsDestroyed()) return nullptr;  // the framework is going away
    auto* pools = GameInstance::ObjectPool();
    if (pools) {
        m_PoolComponent = pools;
        // A pool already registered under this name is reused; the setters below then overwrite
        // its settings with this component's.
        m_Pool = pools->GetObjectPool<TipPoolObject>(ObjectPool_Tips);
        if (!m_Pool) m_Pool = &pools->CreateSingleSpawnObjectPool<TipPoolObject>(std::string(ObjectPool_Tips));
    } else {
        m_OwnPool = std::make_unique<Framework::ObjectPool<TipPoolObject>>(std::string(ObjectPool_Tips), 0.0f, 0, 0.0f, 0);
        m_Pool = m_OwnPool.get();
    }
    m_Pool->SetAutoReleaseInterval(m_InstanceAutoReleaseInterval);
    m_Pool->SetExpireTime(m_InstanceExpireTime);
    m_Pool->SetCapacity(m_InstanceCapacity);
    return m_Pool;
}

BaseTip* TipComponent::SpawnTip() {
    // The prefab's name is the pool key, both for the lookup here and for registering a new clone.
    Engine::SceneObject* prefab = m_PrefabTip.Get();
    if (!prefab) {
        Engine::Log::Error("Tip template is invalid on Tip component");
        return nullptr;
    }
    BaseTip* tip = nullptr;
    while (!tip) {
        TipPoolObject* pooled = SpawnLive(prefab->Name());
        if (!pooled) break;
        tip = pooled->Object()->GetComponent<BaseTip>();
        if (!tip) {  // not a view: forget it
            m_Pool->Unspawn(pooled);
            m_Pool->ReleaseObject(pooled);
        }
    }
    if (!tip) {
        Engine::SceneObject& object = Owner().GetWorld().Clone(*prefab, m_Root.Get());
        tip = object.GetComponent<BaseTip>();
        if (!tip) {
            Engine::Log::Error("Tip template '{0}' has no tip view.", prefab->Name());
            object.Destroy();
            return nullptr;
        }
        // Registered as spawned because it is about to be shown; as free, the pool could hand it
        // out a second time. Linking the component and OnInit happen only for a new clone, not for
        // a reused view.
        RegisterPoolObject(prefab->Name(), object, true);
        tip->m_Component = this;
        tip->OnInit();
    }
    // A reused view still has its last stack position. Show relies on this reset, since it does
    // not move the newest tip when highOffset is 0.
    tip->GetTransform().SetLocalPosition(Engine::Vectors::Zero);
    return tip;
}

BaseTip* TipComponent::Show(TipParams* params, float highOffset) {
    if (!params) {
        Engine::Log::Error("Can not show a tip without params.");
        return nullptr;
    }
    if (!params->m_Live) {
        Engine::Log::Error("Can not show tip params that were released.");
        return nullptr;
    }
    if (params->m_Shown) {
        Engine::Log::Error("Tip params '{0}' are shown already; each params object is shown once.", params->Term);
        return nullptr;
    }
    // The params are checked before this, so a refused call takes no view out of the pool.
    BaseTip* tip = SpawnTip();
    if (!tip) {
        Engine::ReferencePool::Release(params);  // handed over: nobody else will
        return nullptr;
    }
    params->m_Shown = true;
    tip->OnShow(params);
    m_ShowTips.emplace_back(tip);

    const int n = static_cast<int>(m_ShowTips.size());
    // Newest to oldest. With four tips and m_MaxTipCount 3, i = 3 sits at highOffset, i = 2 one
    // m_Distance above that and i = 1 two; i = 0 is queued for hiding unless m_AllowMultiple is
    // set, and then it keeps its place. HideTip leaves m_ShowTips alone, so n and the indexes stay
    // right.
    for (int i = n - 1; i >= 0; --i) {
        BaseTip* shown = m_ShowTips[static_cast<std::size_t>(i)].Get();
        if (!shown || IsQueuedForHiding(*shown)) continue;
        if (i >= n - m_MaxTipCount) {
            if (i == n - 1) {
                if (highOffset != 0.0f) shown->GetTransform().SetLocalPosition({0.0f, highOffset, 0.0f});
            } else {
                shown->GetTransform().SetLocalPosition({0.0f, m_Distance * static_cast<float>(n - 1 - i) + highOffset, 0.0f});
            }
        } else if (!m_AllowMultiple) {
            HideTip(*shown);
        }
    }
    return tip;
}

BaseTip* TipComponent::Show(std::string term, std::vector<Framework::TermParameter> termParams) {
    return Show(TipParams::Create(std::move(term), std::move(termParams)), 0.0f);
}

bool TipComponent::IsQueuedForHiding(const BaseTip& tip) const {
    return std::any_of(m_HideTips.begin(), m_HideTips.end(), [&](const auto& t) { return t.Get() == &tip; });
}

void TipComponent::HideTip(BaseTip& tip) {
    // Only queues the tip, so it may be called while m_ShowTips is being walked. The check keeps a
    // tip from being hidden twice.
    if (!IsQueuedForHiding(tip)) m_HideTips.emplace_back(&tip);
}

void TipComponent::Update() {
    const float elapse = Engine::Time::DeltaTime();             // seconds, scaled
    const float realElapse = Engine::Time::UnscaledDeltaTime();  // seconds, unscaled
    // The private pool belongs to no pool component, so it has to be updated from here.
    if (m_OwnPool) m_OwnPool->Update(realElapse);

    std::erase_if(m_ShowTips, [](const auto& t) { return !t; });
    // Walks a copy because OnUpdate may show another tip and so grow m_ShowTips.
    const std::vector<Engine::Ref<BaseTip>> shown = m_ShowTips;
    for (const auto& ref : shown) {
        BaseTip* tip = ref.Get();
        if (!tip) continue;
        tip->OnUpdate(elapse, realElapse);
        if (tip->Duration() > m_StayTime) HideTip(*tip);
    }

    while (!m_HideTips.empty()) {
        Engine::Ref<BaseTip> ref = m_HideTips.front();
        // Taken off the queue before OnHide runs, so tips queued by OnHide are appended safely and
        // handled in this same loop.
        m_HideTips.erase(m_HideTips.begin());
        BaseTip* tip = ref.Get();
        if (!tip) continue;
        std::erase_if(m_ShowTips, [&](const auto& t) { return t.Get() == tip; });
        tip->OnHide();
        Unspawn(&tip->Owner());
    }
}

TipPoolObject* TipComponent::SpawnLive(std::string_view objectName) {
    Framework::ObjectPool<TipPoolObject>* pool = EnsurePool();
    while (pool) {
        TipPoolObject* pooled = pool->Spawn(objectName);
        if (!pooled) break;
        // An entry can outlive its scene object; such entries are dropped until a live one turns
        // up or the pool has none.
        if (!pooled->IsGone()) return pooled;
        pool->Unspawn(pooled);
        pool->ReleaseObject(pooled);
    }
    return nullptr;
}

bool TipComponent::CanSpawn(std::string_view objectName) {
    // Asking takes an object out for a moment, and may create the pool or drop dead entries on the
    // way.
    TipPoolObject* pooled = SpawnLive(objectName);
    if (!pooled) return false;
    m_Pool->Unspawn(pooled);  // only asked: it stays free
    return true;
}

Engine::SceneObject* TipComponent::Spawn(std::string_view objectName) {
    TipPoolObject* pooled = SpawnLive(objectName);
    return pooled ? pooled->Object() : nullptr;
}

void TipComponent::Unspawn(Engine::SceneObject* object) {
    if (!object) return;
    object->SetParent(m_Root.Get(), false);
    // Uses Pool, not EnsurePool, so no pool is created just to take an object back; without one
    // the object is destroyed.
    if (Framework::ObjectPool<TipPoolObject>* pool = Pool())
        pool->Unspawn(static_cast<const void*>(object));
    else
        object->Destroy();
}

void TipComponent::RegisterPoolObject(std::string objectName, Engine::SceneObject& object, bool spawned) {
    Framework::ObjectPool<TipPoolObject>* pool = EnsurePool();
    if (!pool) return;
    pool->Register(TipPoolObject::Create(std::move(objectName), &object), spawned);
}

std::vector<BaseTip*> TipComponent::ShownTips() const {
    std::vector<BaseTip*> tips;
    // Tips already queued for hiding are still included until the next Update.
    for (const auto& t : m_ShowTips)
        if (BaseTip* tip = t.Get()) tips.push_back(tip);
    return tips;
}

void TipComponent::OnComponentDestroy() {
    m_ShowTips.clear();
    m_HideTips.clear();
    m_OwnPool.reset();
    // m_Pool may have pointed at the private pool just destroyed. A shared pool is left to its
    // component.
    m_Pool = nullptr;
}

}  // namespace OrvelKit
