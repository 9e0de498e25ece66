/*
 * Runs resource flights as coroutines on a transparent form, reusing effect objects through a pool
 * shared by the whole program. A play call turns its type into asset paths and starts a flight, or
 * does nothing when no path is known. The flight takes or loads an object, moves it to the target
 * and gives it back. The form also lists the objects in flight, since closing stops the coroutines
 * before they can return them.
 */
#include "ui/frame/effect_form.h"

#include <algorithm>
#include <memory>

#include "game/game_events.h"
#include "kit/asset_utility.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "kit/scattered_particles_move.h"
#include "platform/engine/canvas.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/framework/asset.h"

namespace OrvelUI {

using OrvelGame::UIEffectType;

namespace {
// Shared by the waiting flight and the load callback, so it outlives a flight that is stopped
// before the answer comes. The separate done flag is needed because a failed load also ends with a
// null asset.
struct TemplateLoad {
    bool done = false;
    std::shared_ptr<const Framework::TemplateAsset> asset;
};
}  // namespace

// ---- pool ----

UIEffectObjectPool& UIEffectObjectPool::Instance() {
    static UIEffectObjectPool pool;
    return pool;
}

// Dead objects and those about to be destroyed are erased first, so a flight is never handed one.
// Of the rest, the first free entry wins.
Engine::SceneObject* UIEffectObjectPool::Take(const std::string& path) {
    auto it = m_Objects.find(path);
    if (it == m_Objects.end()) return nullptr;
    auto& entries = it->second;
    std::erase_if(entries, [](const Entry& e) { return !e.object.Get() || e.object->IsDestroyPending(); });
    for (Entry& entry : entries) {
        if (entry.taken) continue;
        entry.taken = true;
        entry.object->SetActive(true);
        return entry.object.Get();
    }
    return nullptr;
}

void UIEffectObjectPool::RegisterTaken(const std::string& path, Engine::SceneObject& object) {
    // Entered as taken, so that another flight starting meanwhile cannot pick the same object.
    m_Objects[path].push_back({Engine::Ref<Engine::SceneObject>(&object), true});
}

void UIEffectObjectPool::Return(Engine::SceneObject& object) {
    // The caller does not pass the path, so every list is searched by address.
    for (auto& [path, entries] : m_Objects) {
        for (Entry& entry : entries) {
            if (entry.object.Get() != &object) continue;
            entry.taken = false;
            object.SetActive(false);
            return;
        }
    }
}

// Counts without erasing; entries whose object is gone are skipped.
std::size_t UIEffectObjectPool::FreeCount(const std::string& path) const {
    const auto it = m_Objects.find(path);
    if (it == m_Objects.end()) return 0;
    return std::count_if(it->second.begin(), it->second.end(), [](const Entry& e) { return e.object.Get() && !e.taken; });
}

// ---- form ----

std::string EffectForm::GetUIEffectPath(UIEffectType type) {
    const char* name = nullptr;
    switch (type) {
        case UIEffectType::Fame: name = "Game/UI_P_FameAdd"; break;
        case UIEffectType::Coin: name = "Game/UI_P_CoinAdd"; break;
        case UIEffectType::Jade: name = "Game/UI_P_JadeAdd"; break;
        case UIEffectType::Ore: name = "Game/UI_P_OreAdd"; break;
        case UIEffectType::Money: name = "Game/UI_P_MoneyAdd"; break;
        case UIEffectType::Gem: name = "Game/UIParticle_Gem"; break;
        case UIEffectType::Activity: name = "Game/UI_P_ActivityAdd"; break;
        // An empty path tells the caller that this type has no effect to play.
        default: return {};
    }
    return OrvelKit::AssetUtility::GetUIEffectAsset(name);
}

std::string EffectForm::GetUIEffectMaterialPath(int costType) {
    // Keyed by resource id. Ids 11 to 13 have no entry, so a flight for them ends before it
    // starts.
    static const std::map<int, const char*> materials = {
        {1, "Game/UI_P_Coin"},          {2, "Game/UI_P_Jade"},         {3, "Game/UI_P_Power"},
        {4, "Game/UI_P_Fame"},          {5, "Game/UI_P_Money"},        {6, "Game/UI_P_Wood"},
        {7, "Game/UI_P_Food"},          {8, "Game/UI_P_BoxUpgrade"},   {9, "Game/UI_P_CardDraw"},
        {10, "Game/UI_P_CombinedCard"}, {101, "Game/UI_P_WeaponStone"}, {102, "Game/UI_P_HatStone"},
        {103, "Game/UI_P_CoatStone"},   {104, "Game/UI_P_PantsStone"}, {105, "Game/UI_P_BeltStone"},
        {106, "Game/UI_P_ShoeStone"},   {107, "Game/UI_P_AttackStone"}, {108, "Game/UI_P_DefendStone"},
        {109, "Game/UI_P_Ore"},
    };
    const auto it = materials.find(costType);
    return it == materials.end() ? std::string() : OrvelKit::AssetUtility::GetUIEffectMaterialAssetPath(it->second);
}

void EffectForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    // Never takes touches from the screens below.
    if (auto* hit = Owner().GetComponent<Engine::HitTest>()) hit->SetEnabled(false);
}

void EffectForm::OnDepthChanged(int uiGroupDepth, int depthInUIGroup) {
    BaseForm::OnDepthChanged(uiGroupDepth, depthInUIGroup);
    // Passes the fixed depth after the base has handled the one assigned by the group, so the
    // layer's place does not follow its group.
    FreshDepth(EffectDepth);
}

void EffectForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    // Stopped first: a flight resumed after this point would drop its object again or raise its
    // event for a closed form.
    StopAllRoutines();
    for (auto& object : m_EffectObjects) {
        if (Engine::SceneObject* o = object.Get()) UIEffectObjectPool::Instance().Return(*o);
    }
    m_EffectObjects.clear();
    BaseForm::OnClose(isShutdown, userData);
}

void EffectForm::Drop(Engine::SceneObject& object) {
    UIEffectObjectPool::Instance().Return(object);
    // Also clears references whose object has died, so the list does not grow with them.
    std::erase_if(m_EffectObjects, [&](const auto& ref) { return ref.Get() == &object || !ref.Get(); });
}

void EffectForm::PlayScatteredParticlesMoveEffect(UIEffectType type, Engine::Vector3 start, Engine::Vector3 target) {
    std::string path = GetUIEffectPath(type);
    if (path.empty()) return;
    StartRoutine(Flight(type, std::move(path), {}, start, target, true));
}

// Every resource flies on the coin template and differs only in material: id 6 takes the coin path
// with the wood material. No completion event is raised, as it would report Coin whatever the
// resource was.
void EffectForm::PlayGetResourceUIEffect(OrvelGame::CostType costType, Engine::Vector3 start, Engine::Vector3 target) {
    std::string material = GetUIEffectMaterialPath(static_cast<int>(costType));
    if (material.empty()) return;
    StartRoutine(Flight(UIEffectType::Coin, GetUIEffectPath(UIEffectType::Coin), std::move(material), start, target, false));
}

// The strings are taken by value because the coroutine still needs them after it has been
// suspended; references to the caller's strings could dangle by then. Only a flight that reaches
// its target raises the event: a missing resource component, a failed load or a template without a
// mover ends it silently.
Engine::Routine EffectForm::Flight(UIEffectType type, std::string path, std::string material, Engine::Vector3 start,
                                   Engine::Vector3 target, bool fireEvent) {
    Engine::SceneObject* object = UIEffectObjectPool::Instance().Take(path);
    if (!object) {
        Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
        if (!resource) co_return;
        auto load = std::make_shared<TemplateLoad>();
        OrvelKit::ResourceExtension::LoadPrefab(*resource, path, [load](const std::string&, std::shared_ptr<const Framework::TemplateAsset> asset, const std::string& error) {
            load->done = true;
            load->asset = std::move(asset);
            if (!load->asset) Engine::Log::Warning("UI effect did not load: {0}", error);
        });
        while (!load->done) co_await Engine::NextFrame{};
        if (!load->asset) co_return;
        object = load->asset->Instantiate(&Owner());
        if (!object) co_return;
        UIEffectObjectPool::Instance().RegisterTaken(path, *object);
        object->SetActive(true);
    }
    // Listed before the next wait, so that closing the form during the movement can return the
    // object.
    m_EffectObjects.emplace_back(object);
    // A pooled object may still hang under another parent. The position is set afterwards, so that
    // the change of parent cannot shift the start point.
    object->SetParent(&Owner(), false);
    object->GetTransform().SetPosition(start);
    if (!material.empty()) {
        auto& graphic = object->GetOrAddComponent<UIParticleMaterial>();
        graphic.MaterialPath = material;
        graphic.Dirty = true;
    }
    auto* mover = object->GetComponentInChildren<OrvelKit::ScatteredParticlesMove>(true);
    if (!mover) {
        Drop(*object);
        co_return;
    }
    mover->SetTarget(target);
    mover->Play();
    co_await mover->WaitForMoveCompletion();
    // The object is back in the pool before the event goes out, so a handler that starts another
    // flight can reuse it.
    Drop(*object);
    if (fireEvent) OrvelGame::RaiseEvent(this, OrvelGame::Event::UIEffectCompletedEventArgs::Create(type));
}

}  // namespace OrvelUI
