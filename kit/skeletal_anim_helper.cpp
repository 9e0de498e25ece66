/*
 * Plays animations on one armature component and rebuilds it with other data. Both swap routines
 * take the same path: note the looks, keep the parent slot, dispose the armature, build on the
 * same object, wait for the new armature, then put the noted state back. They replace
 * m_ArmatureComponent with the factory's result, so a raw pointer taken before a build or a wait
 * must be fetched again. The layer read in OnCreate is given to the component's children after
 * each completed play or swap.
 */
#include "kit/skeletal_anim_helper.h"

#include "platform/engine/log.h"

namespace OrvelKit {

namespace {
// State noted before a swap. The flips are read from the armature itself, so they have to be
// copied out before it is disposed; without an armature they stay false.
struct Looks {
    bool flipX = false;
    bool flipY = false;
    std::string sortingLayerName;
    int sortingOrder = 0;
};

Looks Note(const Engine::ArmatureComponent& c) {
    Looks l;
    if (const Engine::Armature* a = c.GetArmature()) {
        l.flipX = a->FlipX();
        l.flipY = a->FlipY();
    }
    l.sortingLayerName = c.SortingLayerName();
    l.sortingOrder = c.SortingOrder();
    return l;
}

void RestoreFlips(Engine::ArmatureComponent& c, const Looks& l) {
    if (Engine::Armature* a = c.GetArmature()) {
        a->SetFlipX(l.flipX);
        a->SetFlipY(l.flipY);
    }
}

// The armature's parent slot, if any, then the armature disposed (object and component stay).
std::weak_ptr<Engine::Slot> DisposeKeepingParent(Engine::ArmatureComponent& c) {
    // A weak reference, because the routine waits between disposal and Attach and must not keep
    // the slot alive. If the slot is gone by then, lock() gives nothing and the new armature stays
    // without a parent.
    std::weak_ptr<Engine::Slot> parent;
    if (Engine::Armature* a = c.GetArmature()) {
        // Read before Dispose, since the parent is reached through the armature being disposed.
        parent = a->Parent();
        c.Dispose(false);
    }
    return parent;
}

void Attach(Engine::ArmatureComponent& c, const std::weak_ptr<Engine::Slot>& parent) {
    if (auto slot = parent.lock()) slot->SetChildArmature(c.GetArmature());
}
}  // namespace

void SkeletalAnimHelper::OnCreate() {
    m_ArmatureComponent = Owner().GetComponentInChildren<Engine::ArmatureComponent>(true);
    // Taken once: a later change of the owner's layer does not reach SetChildrenLayer.
    m_Layer = Owner().Layer();
}

std::string SkeletalAnimHelper::CurrentActionName() const {
    return m_ArmatureComponent ? m_ArmatureComponent->animationName : std::string();
}

void SkeletalAnimHelper::Play(std::string_view animationName, int times) {
    // Only the name is compared, so Play("walk", 1) after Play("walk", 0) starts nothing. An empty
    // name is never treated as a repeat.
    if (!m_AnimationName.empty() && m_AnimationName == animationName) return;
    m_AnimationName = std::string(animationName);
    StartRoutine(PlayWhenReady(m_AnimationName, times));
}

void SkeletalAnimHelper::Play(std::string_view armatureName, std::string_view animationName, int times) {
    if (m_ArmatureComponent) m_ArmatureComponent->armatureName = std::string(armatureName);
    Play(animationName, times);
}

// The name is taken by value because the routine outlives the call to Play; a view of the caller's
// text could dangle during the wait.
Engine::Routine SkeletalAnimHelper::PlayWhenReady(std::string animationName, int times) {
    co_await Engine::WaitUntil([this] { return m_ArmatureComponent && m_ArmatureComponent->GetArmature(); });
    // Bound only after the wait, as a swap may have replaced the component in the meantime.
    Engine::ArmatureComponent& c = *m_ArmatureComponent;
    c.animationName = animationName;
    c.Animation()->Play(animationName, times);
    SetChildrenLayer();
}

void SkeletalAnimHelper::SetChildrenLayer() const {
    if (!m_ArmatureComponent) return;
    for (const auto& child : m_ArmatureComponent->Owner().Children()) child->SetLayer(m_Layer);
}

Engine::Routine SkeletalAnimHelper::ChangeArmatureData(std::string armatureName, std::string animationName) {
    Engine::ArmatureComponent* c = m_ArmatureComponent.Get();
    if (!c) co_return;
    const bool isUI = c->isUI;
    const Looks looks = Note(*c);
    std::string dataSetName;
    // The live armature's data set has precedence; the asset's name serves only when no armature
    // has been built. This has to happen before the disposal below.
    if (const Engine::Armature* a = c->GetArmature())
        dataSetName = a->DataSetName();
    else if (c->dataAsset)
        dataSetName = c->dataAsset->name;
    const std::string assetName = c->dataAsset ? c->dataAsset->name : std::string();
    const std::weak_ptr<Engine::Slot> parent = DisposeKeepingParent(*c);

    c->armatureName = armatureName;
    c->isUI = isUI;
    Engine::Log::Info("Armature data set: {0}", dataSetName);
    Engine::Log::Info("Armature name: {0}", armatureName);
    Engine::Log::Info("Armature data asset: {0}", assetName);
    m_ArmatureComponent = Engine::ArmatureFactory::Instance().BuildArmatureComponent(armatureName, dataSetName, "",
                                                                                     assetName, isUI, c->Owner());
    if (!m_ArmatureComponent) co_return;  // the factory logged why
    co_await Engine::WaitUntil([this] { return m_ArmatureComponent && m_ArmatureComponent->GetArmature(); });

    // The old pointer is not reused: the factory's component need not be the one that was
    // disposed.
    c = m_ArmatureComponent.Get();
    Attach(*c, parent);
    SetChildrenLayer();
    const auto& names = c->Animation()->AnimationNames();
    // Both must be empty for the warning. A given name is taken even if the armature lists none,
    // while an empty one needs names.front(), which requires a non-empty list: with "idle" and
    // "walk" it picks "idle".
    if (animationName.empty() && names.empty()) {
        Engine::Log::Warning("Armature '{0}' has no animation to play.", armatureName);
    } else {
        c->animationName = animationName.empty() ? names.front() : animationName;
    }
    // Set again so that the new slots take them.
    c->SetSortingLayerName(c->SortingLayerName());
    c->SetSortingOrder(c->SortingOrder());
    // The flips were noted from the old armature and are written to the new one.
    RestoreFlips(*c, looks);
}

Engine::Routine SkeletalAnimHelper::ChangeSkeletonData(std::shared_ptr<const Engine::ArmatureDataAsset> dataAsset,
                                                       std::string armatureName, std::string animationName) {
    Engine::ArmatureComponent* c = m_ArmatureComponent.Get();
    if (!c || !dataAsset) co_return;
    const bool isUI = c->isUI;
    const Looks looks = Note(*c);
    Engine::ArmatureFactory& factory = Engine::ArmatureFactory::Instance();
    const Engine::ArmatureDataSet* loaded = factory.LoadData(*dataAsset, false, 0.01f, 1.0f);
    if (!loaded) co_return;  // the factory logged why
    // Only the name is carried over the wait; the set is looked up again by it afterwards. The
    // lambda may refer to setName because the local lives in the routine's frame.
    const std::string setName = loaded->name;
    co_await Engine::WaitUntil([&factory, &setName] { return factory.GetDataSet(setName) != nullptr; });
    // The component may have been destroyed or replaced during the wait, so it is fetched and
    // tested again before anything is disposed.
    c = m_ArmatureComponent.Get();
    const Engine::ArmatureDataSet* set = factory.GetDataSet(setName);
    if (!c || !set) co_return;

    factory.RefreshAllTextureAtlas(*c);
    const std::weak_ptr<Engine::Slot> parent = DisposeKeepingParent(*c);
    c->dataAsset = dataAsset;
    if (armatureName.empty()) {
        if (set->armatures.empty()) {
            Engine::Log::Warning("Armature data '{0}' has no armature to build.", setName);
            co_return;
        }
        // For a set listing Armature_Red and then Armature_Blue, an empty name builds
        // Armature_Red.
        armatureName = set->armatures.front().name;
    }
    c->armatureName = armatureName;
    c->isUI = isUI;
    Engine::Log::Info("Armature data set: {0}", setName);
    Engine::Log::Info("Armature name: {0}", armatureName);
    Engine::Log::Info("Armature data asset: {0}", dataAsset->name);
    m_ArmatureComponent = factory.BuildArmatureComponent(armatureName, setName, "", dataAsset->name, isUI, c->Owner());
    if (!m_ArmatureComponent) co_return;
    co_await Engine::WaitUntil([this] { return m_ArmatureComponent && m_ArmatureComponent->GetArmature(); });

    c = m_ArmatureComponent.Get();
    Attach(*c, parent);
    // Uses the sorting noted before the swap, whereas ChangeArmatureData reads it back from the
    // rebuilt component.
    c->SetSortingLayerName(looks.sortingLayerName);
    c->SetSortingOrder(looks.sortingOrder);
    SetChildrenLayer();
    // Nothing has suspended since the wait that ended on a non-null armature, so the pointer is
    // used without a test.
    c->GetArmature()->InvalidUpdate(dataAsset->name, true);
    const auto& names = c->Animation()->AnimationNames();
    if (animationName.empty() && names.empty()) {
        Engine::Log::Warning("Armature '{0}' has no animation to play.", armatureName);
    } else {
        c->animationName = animationName.empty() ? names.front() : animationName;
        c->Animation()->Play(c->animationName, 0);
    }
    RestoreFlips(*c, looks);
}

// Sets both axes to the given state instead of toggling: FlipX() after FlipY() leaves only x
// flipped. Without a built armature the request is dropped, not kept for later.
void SkeletalAnimHelper::Flip(bool x, bool y) {
    if (!m_ArmatureComponent) return;
    if (Engine::Armature* a = m_ArmatureComponent->GetArmature()) {
        a->SetFlipX(x);
        a->SetFlipY(y);
    }
}

int SkeletalAnimHelper::AddEventListener(std::string_view type, Engine::ArmatureListener listener) {
    return m_ArmatureComponent ? m_ArmatureComponent->AddEventListener(type, std::move(listener)) : 0;
}

void SkeletalAnimHelper::RemoveEventListener(std::string_view type, int id) {
    if (m_ArmatureComponent) m_ArmatureComponent->RemoveEventListener(type, id);
}

}  // namespace OrvelKit
