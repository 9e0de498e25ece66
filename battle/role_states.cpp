/*
 * Plays a simulated exchange of blows, with each state doing its work on entering and resetting
 * its own fields on leaving. AttackState computes the result from both roles' attributes and
 * stores it on the attacker; HitState, running for the struck role, reads it back through
 * Target(), so the attack has to be entered before the hit. Attack priority and dizzy count live
 * on the roles and therefore outlast the states. Animation callbacks only raise flags that whoever
 * drives the machine can read.
 */
#include "battle/role_states.h"

#include <typeinfo>

#include "battle/battle_constant.h"
#include "battle/battle_model.h"
#include "game/scene_services.h"
#include "platform/engine/log.h"
#include "platform/framework/variable.h"

namespace OrvelGame::Battle {

namespace {

// "NextRound" set to true: the battle mode's next round, once.
void TakeNextRound(RoleFsm& fsm) {
    const auto* next = fsm.GetData<Framework::VarBoolean>(BattleConstant::NextRoundData);
    // An item holding false stays in the data; one holding true is removed even when there is no
    // battle mode to ask.
    if (next == nullptr || !next->Value()) return;
    if (IBattleMode* battle = SceneServices::Battle()) battle->NextRound();
    fsm.RemoveData(BattleConstant::NextRoundData);
}

void LogEnter(const ITargetable& owner, const char* state) {
    Engine::Log::Warning("{0} enter {1}", owner.RoleName(), state);
}

}  // namespace

// States keep their owner and flags in fields, so each role needs its own set.
std::vector<std::unique_ptr<RoleState>> CreateRoleStates() {
    std::vector<std::unique_ptr<RoleState>> states;
    states.push_back(std::make_unique<IdleState>());
    states.push_back(std::make_unique<AttackState>());
    states.push_back(std::make_unique<DeadState>());
    states.push_back(std::make_unique<HitState>());
    states.push_back(std::make_unique<DizzyState>());
    return states;
}

void IdleState::OnEnter(RoleFsm& fsm) {
    m_Owner = &fsm.Owner();
    m_Owner->SetHit(false);
    m_Owner->SetAttacking(false);
    m_Owner->SetDizzyCount(0);
    m_Owner->PlayAnimationIdle();
    // Comes last, so the next round is requested only after the role's flags and dizzy count are
    // reset.
    TakeNextRound(fsm);
}

void IdleState::OnLeave(RoleFsm&, bool) {
    m_Owner = nullptr;
    m_WaitTimer = 0.0f;
}

void AttackState::OnEnter(RoleFsm& fsm) {
    m_Owner = &fsm.Owner();
    LogEnter(*m_Owner, "AttackState");
    m_Owner->SetAttacking(true);
    // The attacker drops by one here and HitState raises the struck role by one: from 3 and 3 they
    // go to 2 and 4.
    m_Owner->SetAttackPriority(m_Owner->AttackPriority() - 1);
    ITargetable* target = m_Owner->Target();
    // Without a target or either attribute set, the attack still plays but the stored AttackInfo
    // stays as it was.
    if (target != nullptr && m_Owner->AttributeInfo() != nullptr && target->AttributeInfo() != nullptr)
        m_Owner->SetAttackInfo(
            BattleModel::Instance().CalcAttackInfo(*m_Owner->AttributeInfo(), *target->AttributeInfo(), target->DizzyCount() > 0));
    std::shared_ptr<Engine::TrackEntry> entry = m_Owner->PlayAnimationAttack([this] { m_Attacked = true; });
    if (entry == nullptr) return;
    // The impact: the first event of the attack, when it is "Dizzy".
    auto id = std::make_shared<int>(0);
    *id = entry->AddEventListener([owner = m_Owner, id](Engine::TrackEntry& e, const Engine::SkeletonEventData& event) {
        // The owner is captured by value because OnLeave nulls m_Owner; the target is looked up
        // when the event fires.
        if (event.name == BattleConstant::ImpactEvent)
            if (ITargetable* t = owner->Target()) t->SetHit(true);
        // The id is known only after AddEventListener returns, hence the shared pointer.
        e.RemoveEventListener(*id);
    });
}

void AttackState::OnLeave(RoleFsm&, bool) {
    m_Owner = nullptr;
    m_Attacked = false;
}

void DeadState::OnEnter(RoleFsm& fsm) {
    m_Owner = &fsm.Owner();
    LogEnter(*m_Owner, "DeadState");
    m_Owner->PlayAnimationDead();
}

void DeadState::OnLeave(RoleFsm&, bool) {
    m_Owner = nullptr;
    m_Timer = 0.0f;
}

void HitState::OnEnter(RoleFsm& fsm) {
    m_Owner = &fsm.Owner();
    ITargetable* attacker = m_Owner->Target();
    if (attacker == nullptr) return;
    const AttackInfo info = attacker->GetAttackInfo();
    // A dizzy role, whose priority was set to 0, recovers when struck: with the attacker at 2 it
    // gets 3 here and 4 from the next step.
    if (m_Owner->DizzyCount() > 0) {
        m_Owner->SetDizzyCount(0);
        m_Owner->SetAttackPriority(attacker->AttackPriority() + 1);
    }
    m_Owner->SetAttackPriority(m_Owner->AttackPriority() + 1);
    if (info.IsMissing) m_Owner->PlayAnimationMiss([this] { m_Missed = true; });
    // Not an else branch: the same hit can stun and do damage. Stunning comes after the raise
    // above, so the priority ends at 0.
    if (info.IsDizzy) {
        m_Owner->SetDizzyCount(m_Owner->DizzyCount() + 1);
        m_Owner->SetAttackPriority(0);
    }
    if (info.Damage > 0) {
        m_Owner->ApplyDamage(info.Damage, 0);
        m_Owner->ChangeColor({1.0f, 0.0f, 0.0f, 1.0f});
        m_Owner->PlayAnimationHit([this] { m_Hit = true; });
        m_Owner->ShowTextDamage(info.Damage, info.IsCritical);
    }
    Engine::Log::Warning("{0} hit by {1}, AttackInfo:{2} remain hp: {3}", m_Owner->RoleName(), attacker->RoleName(),
                         info.ToString(), m_Owner->Hp());
}

void HitState::OnLeave(RoleFsm&, bool) {
    m_Owner = nullptr;
    m_Missed = false;
    m_Hit = false;
}

void DizzyState::OnEnter(RoleFsm& fsm) {
    m_Owner = &fsm.Owner();
    LogEnter(*m_Owner, "DizzyState");
    // Unlike idle, the dizzy count is kept, since AttackState and HitState read it on the next
    // blow.
    m_Owner->SetHit(false);
    m_Owner->PlayAnimationDizzy({});
    TakeNextRound(fsm);
}

void DizzyState::OnLeave(RoleFsm&, bool) {
    m_Owner = nullptr;
    m_WaitTimer = 0.0f;
}

}  // namespace OrvelGame::Battle
