// What the battle drives of a fighter (the hero or the enemy): its place,
// opponent and stats, the local turn state, hit points, animations on track 0
// with completion callbacks, tint, and floating texts. BattleRole implements it.
#pragma once
#include <functional>
#include <memory>
#include <string_view>

#include "battle/attack_info.h"
#include "cloud/equipment_records.h"
#include "platform/engine/math.h"
#include "platform/engine/skeleton_track.h"
#include "platform/engine/transform.h"

namespace OrvelGame::Battle {

class ITargetable {
public:
    using Completion = std::function<void()>;
    virtual ~ITargetable() = default;

    virtual Engine::Transform& CachedTransform() const = 0;
    // World position of the role's "HP_Position": where texts appear.
    virtual Engine::Vector3 PositionText() const = 0;
    // The opposing role, or nullptr (also once it is hidden).
    virtual ITargetable* Target() const = 0;
    virtual void SetTarget(ITargetable* target) = 0;
    // The role's twelve battle stats; nullptr while not shown.
    virtual const PrecalculateInfo* AttributeInfo() const = 0;
    virtual const AttackInfo& GetAttackInfo() const = 0;
    virtual void SetAttackInfo(const AttackInfo& info) = 0;
    virtual float Hp() const = 0;
    virtual int DizzyCount() const = 0;
    virtual void SetDizzyCount(int count) = 0;
    virtual int AttackPriority() const = 0;
    virtual void SetAttackPriority(int priority) = 0;
    virtual bool Attacking() const = 0;
    virtual void SetAttacking(bool attacking) = 0;
    // The impact flag of the replay.
    virtual bool Hit() const = 0;
    virtual void SetHit(bool hit) = 0;
    virtual bool IsDizzy() const = 0;
    virtual bool IsDead() const = 0;
    virtual bool CanAttack() const = 0;
    // Local hit points less damage; the bar shows the server's percent.
    virtual void ApplyDamage(int damage, int percent) = 0;
    // The entry started on track 0; nullptr without a skeleton (then the
    // completion runs in the next frame).
    virtual std::shared_ptr<Engine::TrackEntry> PlayAnimation(std::string_view name, bool loop, Completion completion) = 0;
    virtual void StopAnimation(int trackIndex, float mixDuration) = 0;
    virtual std::shared_ptr<Engine::TrackEntry> PlayAnimationIdle() = 0;
    virtual std::shared_ptr<Engine::TrackEntry> PlayAnimationDizzy(Completion completion) = 0;
    virtual std::shared_ptr<Engine::TrackEntry> PlayAnimationHit(Completion completion) = 0;
    virtual std::shared_ptr<Engine::TrackEntry> PlayAnimationAttack(Completion completion) = 0;
    virtual std::shared_ptr<Engine::TrackEntry> PlayAnimationDead() = 0;
    virtual std::shared_ptr<Engine::TrackEntry> PlayAnimationMiss(Completion completion) = 0;
    virtual void ChangeColor(Engine::Color color) = 0;
    virtual void ShowTextDamage(int value, bool critical) = 0;
    virtual void ShowTextRecovery(int value) = 0;
    // The name the role's logs use (its object's name).
    virtual std::string_view RoleName() const = 0;
};

}  // namespace OrvelGame::Battle
