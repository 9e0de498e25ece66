/*
 * Runs particle effects that hang on another entity. The base class records the template's local
 * transform in OnInit and, on show, attaches to the parent and restores it; the derived classes
 * then start the particles. They differ in who ends them: the stun effect plays until it is
 * stopped or hidden from outside, while the recovery effect waits in a routine and hides itself.
 */
#include "battle/battle_effects.h"

#include <fmt/format.h>

#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/framework/entity_component.h"
#include "venue/child_entity_data.h"

namespace OrvelGame::Battle {

void BattleChildEffect::OnInit(const Framework::AnyRef& userData) {
    EntityBase::OnInit(userData);
    const Engine::Transform& t = GetTransform();
    m_OriginalPosition = t.LocalPosition();
    m_OriginalRotation = t.LocalRotation();
    m_OriginalScale = t.LocalScale();
    m_Ps = Engine::Ref<Engine::ParticleSystem>(Owner().GetComponentInChildren<Engine::ParticleSystem>(true));
}

void BattleChildEffect::OnShow(const Framework::AnyRef& userData) {
    EntityBase::OnShow(userData);
    const auto* data = dynamic_cast<const ChildEntityData*>(Data());
    // Without a parent record the effect stays unattached, but the derived OnShow still goes on
    // and plays it where it is.
    if (data == nullptr) {
        Engine::Log::Error("{0}: the data is not a ChildEntityData.", Owner().Name());
        return;
    }
    if (Framework::EntityComponent* entities = OrvelKit::GameInstance::Entity())
        entities->AttachEntity(Id(), data->ParentEntityId, data->ParentPath);
    Engine::Transform& t = GetTransform();
    // Restored after the attach, because local values are relative to the parent and changing the
    // parent can alter them.
    t.SetLocalPosition(m_OriginalPosition);
    t.SetLocalRotation(m_OriginalRotation);
    t.SetLocalScale(m_OriginalScale);
}

void BattleEffectDizzy::OnShow(const Framework::AnyRef& userData) {
    BattleChildEffect::OnShow(userData);
    Owner().SetName(fmt::format("BattleEffectDizzy [{0}]", Id()));
    if (Engine::ParticleSystem* ps = m_Ps.Get()) ps->Play();
}

void BattleEffectDizzy::Stop() {
    if (Engine::ParticleSystem* ps = m_Ps.Get()) ps->Stop();
}

void BattleEffectDizzy::OnHide(bool isShutdown, const Framework::AnyRef& userData) {
    Stop();
    BattleChildEffect::OnHide(isShutdown, userData);
}

void BattleEffectRecovery::OnShow(const Framework::AnyRef& userData) {
    BattleChildEffect::OnShow(userData);
    Owner().SetName(fmt::format("BattleEffectRecovery [{0}]", Id()));
    StartRoutine(PlayCo());
}

Engine::Routine BattleEffectRecovery::PlayCo() {
    if (Engine::ParticleSystem* ps = m_Ps.Get()) ps->Play();
    // Gives the particles a frame to start before they are tested for having stopped. Without a
    // particle system the effect just hides itself after this frame.
    co_await Engine::NextFrame{};
    while (m_Ps && !m_Ps->IsStopped()) co_await Engine::NextFrame{};
    if (Framework::EntityComponent* entities = OrvelKit::GameInstance::Entity(); entities && entities->IsValidEntity(this))
        entities->HideEntity(*this);
}

void BattleEffectRecovery::OnHide(bool isShutdown, const Framework::AnyRef& userData) {
    // The routine goes first: stopping the particles would otherwise fulfil its wait and lead it
    // to hide the entity again.
    StopAllRoutines();
    if (Engine::ParticleSystem* ps = m_Ps.Get()) ps->Stop(true, true);
    BattleChildEffect::OnHide(isShutdown, userData);
}

}  // namespace OrvelGame::Battle
