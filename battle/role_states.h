// The five states of a role's state machine (owner: the role), created in
// the order idle, attack, dead, hit, dizzy. The roles start idle and nothing
// requests a change, so in the game they stay there; the other four play a
// locally simulated battle on the roles (BattleModel) for whoever drives them.
// When the machine holds the data item "NextRound" set to true, entering idle
// or dizzy asks the battle mode for the next round and removes it.
#pragma once
#include <memory>
#include <vector>

#include "battle/targetable.h"
#include "platform/framework/fsm.h"

namespace OrvelGame::Battle {

using RoleFsm = Framework::Fsm<ITargetable>;
using RoleState = Framework::FsmState<ITargetable>;

class IdleState final : public RoleState {
protected:
    void OnEnter(RoleFsm& fsm) override;
    void OnLeave(RoleFsm& fsm, bool isShutdown) override;

private:
    ITargetable* m_Owner = nullptr;
    float m_WaitTimer = 0.0f;  // seconds, scaled
};

class AttackState final : public RoleState {
public:
    bool Attacked() const { return m_Attacked; }

protected:
    void OnEnter(RoleFsm& fsm) override;
    void OnLeave(RoleFsm& fsm, bool isShutdown) override;

private:
    ITargetable* m_Owner = nullptr;
    bool m_Attacked = false;
};

class DeadState final : public RoleState {
public:
    static constexpr float Delay = 1.0f;  // seconds, scaled

protected:
    void OnEnter(RoleFsm& fsm) override;
    void OnLeave(RoleFsm& fsm, bool isShutdown) override;

private:
    ITargetable* m_Owner = nullptr;
    float m_Timer = 0.0f;  // seconds, scaled
};

class HitState final : public RoleState {
public:
    bool Missed() const { return m_Missed; }
    bool HitDone() const { return m_Hit; }

protected:
    void OnEnter(RoleFsm& fsm) override;
    void OnLeave(RoleFsm& fsm, bool isShutdown) override;

private:
    ITargetable* m_Owner = nullptr;
    bool m_Missed = false;
    bool m_Hit = false;
};

class DizzyState final : public RoleState {
protected:
    void OnEnter(RoleFsm& fsm) override;
    void OnLeave(RoleFsm& fsm, bool isShutdown) override;

private:
    ITargetable* m_Owner = nullptr;
    float m_WaitTimer = 0.0f;  // seconds, scaled
};

// The five states in their order.
std::vector<std::unique_ptr<RoleState>> CreateRoleStates();

}  // namespace OrvelGame::Battle
