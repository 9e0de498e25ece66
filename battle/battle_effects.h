// The small particle effects of a battle, attached to a role and restoring
// their template's local transform when shown: the stun effect (row 44, under
// "HP_Position", playing until its role hides it) and the one-shot effect of
// the recovery, critical-hit and miss rows 43, 45 and 46 (on the role's
// root), which hides itself once its particles have stopped.
#pragma once
#include "kit/entity_base.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/particles.h"
#include "platform/engine/routine.h"

namespace OrvelGame::Battle {

class BattleChildEffect : public OrvelKit::EntityBase {
public:
    Engine::ParticleSystem* Particles() const { return m_Ps.Get(); }

protected:
    BattleChildEffect() = default;
    BattleChildEffect(const BattleChildEffect&) = default;
    void OnInit(const Framework::AnyRef& userData) override;
    // Attaches to the record's parent (a ChildEntityData) and restores the template's local transform.
    void OnShow(const Framework::AnyRef& userData) override;

    Engine::Vector3 m_OriginalPosition{0.0f};
    Engine::Quaternion m_OriginalRotation = Engine::IdentityRotation;
    Engine::Vector3 m_OriginalScale{1.0f};
    Engine::Ref<Engine::ParticleSystem> m_Ps;
};

class BattleEffectDizzy final : public BattleChildEffect {
public:
    BattleEffectDizzy() = default;
    BattleEffectDizzy(const BattleEffectDizzy&) = default;
    void Stop();

protected:
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutdown, const Framework::AnyRef& userData) override;
};

class BattleEffectRecovery final : public BattleChildEffect {
public:
    BattleEffectRecovery() = default;
    BattleEffectRecovery(const BattleEffectRecovery&) = default;

protected:
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    Engine::Routine PlayCo();
};

}  // namespace OrvelGame::Battle
