/*
 * Runs a fighter on the battle stage from the moment it is shown until it is hidden. Showing it
 * loads its stats, starts its state machine and fades it in; only after the fade does it get a hit
 * point bar and count as ready to attack. The animation methods take a completion, which lets
 * their callers wait for an animation to end, and they show or hide the matching effects. The bar
 * and the stun effect are separate entities remembered by serial id, where 0 means there is none.
 * Role objects are reused, so hiding must undo whatever showing and fighting have set.
 */
#include "battle/battle_role.h"

#include <fmt/format.h>

#include "battle/battle_constant.h"
#include "battle/battle_effect_text.h"
#include "battle/battle_effects.h"
#include "battle/battle_hp_bar.h"
#include "battle/role_states.h"
#include "game/game_controller.h"
#include "kit/entity_extension.h"
#include "kit/game_instance.h"
#include "kit/rig_animation_extension.h"
#include "platform/engine/log.h"
#include "platform/engine/reference_pool.h"
#include "platform/engine/time.h"
#include "platform/framework/entity_component.h"
#include "platform/framework/widget_graphic.h"
#include "venue/child_entity_data.h"

namespace OrvelGame::Battle {

namespace {

// Text that does not parse as a colour gives opaque white.
Engine::Color Hex(const char* text) {
    return Framework::ParseHexColor(text).value_or(Engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
}

}  // namespace

// The object comes from the reference pool and gets a fresh serial id on each call. The level row
// is borrowed, so it must outlive the data.
BattleRoleData* BattleRoleData::Create(int dataId, Engine::Vector3 position, int level, const OrvelKit::DRLevel* levelInfo) {
    auto* data = Engine::ReferencePool::Acquire<BattleRoleData>();
    data->EntityId = OrvelKit::EntityExtension::GenerateSerialId();
    data->DataId = dataId;
    data->Position = position;
    data->Level = level;
    data->LevelInfo = levelInfo;
    data->UseNativeRotation = true;
    data->UseNativeScale = true;
    return data;
}

// Drops the borrowed row so that the next user of this pooled object does not inherit it.
void BattleRoleData::Clear() {
    EntityData::Clear();
    Level = 0;
    LevelInfo = nullptr;
}

// Looks up the parts that stay the same across shows. Any of them may be missing: the references
// are then null, and the methods here that use them check for that.
void BattleRole::OnInit(const Framework::AnyRef& userData) {
    EntityBase::OnInit(userData);
    Engine::SkeletonAnimation* skeleton = Owner().GetComponentInChildren<Engine::SkeletonAnimation>(true);
    m_SkeletonAnimation = Engine::Ref<Engine::SkeletonAnimation>(skeleton);
    m_EquipVisualComponent = Engine::Ref<EquipVisualComponent>(Owner().GetComponentInChildren<EquipVisualComponent>(true));
    Engine::SceneObject* hp = Owner().Find(BattleConstant::HpPosition);
    m_CachedTransHpBar = Engine::Ref<Engine::Transform>(hp ? &hp->GetTransform() : nullptr);
    m_ColorDamage = Hex(kColorDamage);
    m_ColorCriticalDamage = Hex(kColorCriticalDamage);
    m_ColorRecovery = Hex(kColorRecovery);
    m_Renderer = Engine::Ref<Engine::Renderer>(skeleton ? skeleton->Owner().GetComponent<Engine::Renderer>() : nullptr);
    m_PropertyFadeAmountId = Engine::ShaderProperties::PropertyToID(Engine::kFadeAmountProperty);
}

// The order matters: InitData takes the hit points from the attribute info, so InitAttributeInfo
// must come first, and the state machine has to exist before it is started.
void BattleRole::OnShow(const Framework::AnyRef& userData) {
    EntityBase::OnShow(userData);
    m_Data = dynamic_cast<BattleRoleData*>(Data());
    InitAttributeInfo();
    InitData();
    InitFsm();
    StartFsm();
    StartRoutine(ReadyCor());
}

// Fades the role in by lowering the fade amount from 1 to 0; halfway through kReadySeconds it is
// 0.5. CanAttack refuses until the last line has run.
Engine::Routine BattleRole::ReadyCor() {
    float t = 0.0f;  // seconds, scaled
    while (t < kReadySeconds) {
        SetPropertyFadeAmount(1.0f + (0.0f - 1.0f) * (t / kReadySeconds));
        t += Engine::Time::DeltaTime();
        co_await Engine::NextFrame{};
    }
    // The loop's last step usually stops a little above 0, so the end value is set exactly.
    SetPropertyFadeAmount(0.0f);
    if (m_HpBarEntityId == 0) m_HpBarEntityId = ShowHpBar();
    m_Ready = true;
}

void BattleRole::SetPropertyFadeAmount(float amount) {
    Engine::Renderer* renderer = m_Renderer.Get();
    if (renderer == nullptr) return;
    // The renderer's current block is fetched first so that writing it back keeps the other
    // properties set on it.
    renderer->GetPropertyBlock(m_MaterialPropertyBlock);
    m_MaterialPropertyBlock.SetFloat(m_PropertyFadeAmountId, amount);
    renderer->SetPropertyBlock(m_MaterialPropertyBlock);
}

float BattleRole::FadeAmount() const {
    const Engine::Renderer* renderer = m_Renderer.Get();
    return renderer ? renderer->PropertyBlock().GetFloat(m_PropertyFadeAmountId, 0.0f) : 0.0f;
}

// Gives the previous info back to the pool before taking a new one, so the old reference must not
// be used after this call. OnHide releases the last one.
PrecalculateInfo& BattleRole::NewAttributeInfo() {
    if (m_AttributeInfo != nullptr) Engine::ReferencePool::Release(m_AttributeInfo);
    m_AttributeInfo = PrecalculateInfo::Create();
    return *m_AttributeInfo;
}

void BattleRole::InitData() {
    m_Hp = m_AttributeInfo ? m_AttributeInfo->Hp : 0.0f;
}

void BattleRole::InitFsm() {
    m_Fsm = std::make_unique<RoleFsm>(Owner().Name(), *this, CreateRoleStates());
}

void BattleRole::StartFsm() {
    if (m_Fsm) m_Fsm->Start<IdleState>();
}

void BattleRole::DestroyFsm() {
    m_Fsm.reset();
}

void BattleRole::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    EntityBase::OnUpdate(elapseSeconds, realElapseSeconds);
    if (m_Fsm) m_Fsm->Update(elapseSeconds, realElapseSeconds);
}

Engine::Vector3 BattleRole::PositionText() const {
    const Engine::Transform* t = m_CachedTransHpBar.Get();
    return t ? t->Position() : GetTransform().Position();
}

// The target is held as an entity logic and cast across to ITargetable on each call, so callers
// must expect null.
ITargetable* BattleRole::Target() const {
    return dynamic_cast<ITargetable*>(m_Target.Get());
}

void BattleRole::SetTarget(ITargetable* target) {
    m_Target = Framework::LogicHandle<Framework::EntityLogic>(dynamic_cast<Framework::EntityLogic*>(target));
}

// Lets one side attack at a time: neither role may be in an attack already. Equal priorities are
// enough, so 1 against 1 may attack while 0 against 1 may not.
bool BattleRole::CanAttack() const {
    const ITargetable* target = Target();
    if (!m_Ready || target == nullptr || target->IsDead() || target->Attacking() || m_Attacking || IsDizzy()) return false;
    return m_AttackPriority >= target->AttackPriority();
}

// Hit points are not clamped: 30 less a damage of 50 leaves -20. The percent is only handed to the
// bar, and the hit points fall even when there is no bar.
void BattleRole::ApplyDamage(int damage, int percent) {
    m_Hp -= static_cast<float>(damage);
    if (m_HpBarEntityId == 0) return;
    if (Framework::EntityComponent* entities = OrvelKit::GameInstance::Entity())
        if (auto* bar = entities->GetEntity<BattleHpBar>(m_HpBarEntityId)) bar->Decrease(damage, percent);
}

// Waiting a frame keeps the completion from running inside the PlayAnimation call that asked for
// it. It is taken by value so that the routine owns it while suspended.
Engine::Routine BattleRole::CompleteNextFrame(Completion completion) {
    co_await Engine::NextFrame{};
    if (completion) completion();
}

std::shared_ptr<Engine::TrackEntry> BattleRole::PlayAnimation(std::string_view name, bool loop, Completion completion) {
    Engine::SkeletonAnimation* skeleton = m_SkeletonAnimation.Get();
    std::shared_ptr<Engine::TrackEntry> entry;
    // The completion is passed on without being moved, because the fallback below still needs it
    // if no entry comes back.
    if (skeleton != nullptr)
        entry = OrvelKit::RigAnimationExtension::PlayAnimation(*skeleton, BattleConstant::AnimationTrack, name, loop, {}, completion);
    if (entry) return entry;
    // Nothing plays: whoever waits on the animation goes on in the next frame.
    if (!m_LoggedNoSkeleton) {
        Engine::Log::Error("{0}: no skeleton plays \"{1}\"; its animations complete at once.", Owner().Name(), name);
        m_LoggedNoSkeleton = true;
    }
    // A role that is not active starts no routine, and its completion is then not called.
    if (completion && IsActiveAndEnabled()) StartRoutine(CompleteNextFrame(std::move(completion)));
    return nullptr;
}

void BattleRole::StopAnimation(int trackIndex, float mixDuration) {
    Engine::SkeletonAnimation* skeleton = m_SkeletonAnimation.Get();
    if (skeleton == nullptr || !skeleton->IsValid()) return;
    OrvelKit::RigAnimationExtension::StopAnimation(*skeleton, trackIndex, mixDuration);
    // Puts the skeleton back in its setup pose, so the stopped animation's last pose does not
    // remain.
    skeleton->GetSkeleton()->SetToSetupPose();
}

// Going idle also ends the visible stun, so callers need not hide the effect themselves.
std::shared_ptr<Engine::TrackEntry> BattleRole::PlayAnimationIdle() {
    HideDizzy();
    return PlayAnimation(BattleConstant::Idle, true, {});
}

std::shared_ptr<Engine::TrackEntry> BattleRole::PlayAnimationDizzy(Completion completion) {
    // A repeated stun keeps the effect already showing. If showing it fails the id stays 0, and
    // the next call tries again.
    if (m_DizzyEntityId == 0) {
        auto* data = ChildEntityData::Create(BattleConstant::DizzyEffect, {}, Id(), BattleConstant::HpPosition, Engine::Vector3(0.0f), true);
        m_DizzyEntityId = GameController::Instance().ShowEffectEntity<BattleEffectDizzy>(data).value_or(0);
    }
    return PlayAnimation(BattleConstant::Dizzy, true, std::move(completion));
}

std::shared_ptr<Engine::TrackEntry> BattleRole::PlayAnimationHit(Completion completion) {
    return PlayAnimation(BattleConstant::Hit, false, std::move(completion));
}

std::shared_ptr<Engine::TrackEntry> BattleRole::PlayAnimationAttack(Completion completion) {
    return PlayAnimation(BattleConstant::Attack, false, std::move(completion));
}

std::shared_ptr<Engine::TrackEntry> BattleRole::PlayAnimationDead() {
    HideDizzy();
    // The bar stays until the death animation completes. The callback holds a handle rather than
    // this, since the role may be gone by then.
    return PlayAnimation(BattleConstant::Die, false, [self = Framework::LogicHandle<Framework::EntityLogic>(this)] {
        if (auto* role = dynamic_cast<BattleRole*>(self.Get())) role->HideHpBar();
    });
}

// The effect's id is not kept, so nothing in this class hides it later. BattleEffectRecovery
// serves as the logic for the miss, critical and recovery effects alike; the entity name tells
// them apart.
std::shared_ptr<Engine::TrackEntry> BattleRole::PlayAnimationMiss(Completion completion) {
    auto* data = ChildEntityData::Create(BattleConstant::MissEffect, {}, Id(), {}, Engine::Vector3(0.0f), true);
    GameController::Instance().ShowEffectEntity<BattleEffectRecovery>(data);
    return PlayAnimation(BattleConstant::Miss, false, std::move(completion));
}

void BattleRole::ChangeColor(Engine::Color color) {
    if (Engine::SkeletonAnimation* skeleton = m_SkeletonAnimation.Get(); skeleton && skeleton->GetSkeleton())
        skeleton->GetSkeleton()->SetColor(color);
}

// The bar is created with the full hit points from the attribute info, not the current m_Hp. A
// failed show returns 0, which reads as no bar.
int BattleRole::ShowHpBar() {
    const float hp = m_AttributeInfo ? m_AttributeInfo->Hp : 0.0f;
    auto* data = BattleHpBarData::Create(BattleConstant::HpBarEntity, {}, Id(), BattleConstant::HpPosition, Engine::Vector3(0.0f), hp,
                                         m_ColorHpBar);
    return GameController::Instance().ShowEffectEntity<BattleHpBar>(data).value_or(0);
}

// Only displays the number, without changing m_Hp; a value of 25 shows as "-25". The text is
// placed at a position instead of being attached to the role, so it copies the role's rotation,
// with the native one switched off.
void BattleRole::ShowTextDamage(int value, bool critical) {
    if (critical) {
        auto* effect = ChildEntityData::Create(BattleConstant::CriticalEffect, {}, Id(), {}, Engine::Vector3(0.0f), true);
        GameController::Instance().ShowEffectEntity<BattleEffectRecovery>(effect);
    }
    auto* data = BattleEffectTextData::Create(BattleConstant::TextEntity, PositionText(), fmt::format("-{0}", value),
                                              critical ? m_ColorCriticalDamage : m_ColorDamage);
    data->UseNativeRotation = false;
    data->Rotation = GetTransform().LocalRotation();
    GameController::Instance().ShowEffectEntity<BattleEffectText>(data);
}

void BattleRole::ShowTextRecovery(int value) {
    auto* effect = ChildEntityData::Create(BattleConstant::RecoveryEffect, {}, Id(), {}, Engine::Vector3(0.0f), true);
    GameController::Instance().ShowEffectEntity<BattleEffectRecovery>(effect);
    auto* data = BattleEffectTextData::Create(BattleConstant::TextEntity, PositionText(), fmt::format("+{0}", value), m_ColorRecovery);
    data->UseNativeRotation = false;
    data->Rotation = GetTransform().LocalRotation();
    GameController::Instance().ShowEffectEntity<BattleEffectText>(data);
}

// Readies the role for another fight without hiding it: the attribute info, target, state machine
// and ready flag are all kept, and the bar is reset along with the hit points.
void BattleRole::Reset() {
    InitData();
    m_DizzyCount = 0;
    m_AttackPriority = -1;
    m_Attacking = false;
    m_Hit = false;
    if (m_HpBarEntityId == 0) return;
    if (Framework::EntityComponent* entities = OrvelKit::GameInstance::Entity())
        if (auto* bar = entities->GetEntity<BattleHpBar>(m_HpBarEntityId)) bar->Reset();
}

void BattleRole::HideHpBar() {
    if (m_HpBarEntityId != 0) GameController::Instance().HideEntity(m_HpBarEntityId);
    m_HpBarEntityId = 0;
}

void BattleRole::HideDizzy() {
    if (m_DizzyEntityId != 0) GameController::Instance().HideEntity(m_DizzyEntityId);
    m_DizzyEntityId = 0;
}

// Leaves the object ready for its next show. The fade amount returns to 1, where ReadyCor starts,
// and the routines are stopped so that an unfinished fade cannot mark a hidden role ready or give
// it a bar. The state machine goes while the stats and target it may use are still there.
void BattleRole::OnHide(bool isShutdown, const Framework::AnyRef& userData) {
    EntityBase::OnHide(isShutdown, userData);
    SetPropertyFadeAmount(1.0f);
    StopAllRoutines();
    DestroyFsm();
    StopAnimation(BattleConstant::AnimationTrack, 0.0f);
    ChangeColor({1.0f, 1.0f, 1.0f, 1.0f});
    m_Hp = 0.0f;
    m_DizzyCount = 0;
    m_Target.Reset();
    if (m_AttributeInfo != nullptr) Engine::ReferencePool::Release(m_AttributeInfo);
    m_AttributeInfo = nullptr;
    m_AttackPriority = -1;
    m_Attacking = false;
    m_Hit = false;
    m_Ready = false;
    m_Data = nullptr;
    // On shutdown no hide requests are made for the bar and the stun effect; their ids are just
    // forgotten.
    if (!isShutdown) {
        HideHpBar();
        HideDizzy();
    }
    m_HpBarEntityId = m_DizzyEntityId = 0;
}

// A child can also leave without HideHpBar or HideDizzy being called. Forgetting its id stops
// later calls from addressing an entity that is no longer attached, and lets a new stun effect be
// shown.
void BattleRole::OnDetached(Framework::EntityLogic& childEntity, const Framework::AnyRef& userData) {
    EntityBase::OnDetached(childEntity, userData);
    if (childEntity.Id() == m_HpBarEntityId) m_HpBarEntityId = 0;
    if (childEntity.Id() == m_DizzyEntityId) m_DizzyEntityId = 0;
}

}  // namespace OrvelGame::Battle
