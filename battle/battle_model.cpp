/*
 * Plays out a battle between two roles in memory, at most one attack per call to Precalculating,
 * and passes the outcome to a callback. Precalculate copies the stats and sets the turn order.
 * Each step then either finds the battle over or lets the side with the higher priority attack, a
 * stunned side losing its turn. Finishing and cancelling both give the pooled copies back.
 */
#include "battle/battle_model.h"

#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/reference_pool.h"

namespace OrvelGame::Battle {

// The parameters are read once and kept; after that only SetFormula changes the values.
const BattleFormula& BattleModel::Formula() {
    if (!formula_) formula_ = BattleFormula::FromParams();
    return *formula_;
}

AttackInfo BattleModel::CalcAttackInfo(const PrecalculateInfo& attacker, const PrecalculateInfo& target, bool ignoreDizzy) {
    return Battle::CalcAttackInfo(attacker, target, ignoreDizzy, Formula(), Draws());
}

void BattleModel::Precalculate(const ITargetable* hero, const ITargetable* enemy, std::function<void(int)> callback) {
    if (precalculating_ || hero == nullptr || enemy == nullptr || hero->AttributeInfo() == nullptr ||
        enemy->AttributeInfo() == nullptr)
        return;
    callback_ = std::move(callback);
    // The steps lower the model's own hit points, so the roles themselves are not touched.
    hero_ = {PrecalculateInfo::Create(*hero->AttributeInfo()), &heroHp_, 0, 0};
    enemy_ = {PrecalculateInfo::Create(*enemy->AttributeInfo()), &enemyHp_, 0, 0};
    // On equal speed the hero goes first.
    const bool heroFirst = hero_.info->Speed >= enemy_.info->Speed;
    hero_.priority = heroFirst ? 1 : 0;
    enemy_.priority = heroFirst ? 0 : 1;
    heroHp_ = hero_.info->Hp;
    enemyHp_ = enemy_.info->Hp;
    round_ = 0;
    precalculating_ = true;
}

void BattleModel::Precalculating() {
    if (!precalculating_) return;
    if (round_ > MaxPrecalculateRound) return PrecalculateCompleted(-1);
    // A death is noticed on the step after the fatal hit.
    if (heroHp_ <= 0.0f) return PrecalculateCompleted(0);
    if (enemyHp_ <= 0.0f) return PrecalculateCompleted(1);
    Side* attacker = nullptr;
    Side* target = nullptr;
    if (hero_.dizzy > 0) attacker = &enemy_, target = &hero_;
    else if (enemy_.dizzy > 0 || hero_.priority > enemy_.priority) attacker = &hero_, target = &enemy_;
    else if (enemy_.priority > hero_.priority) attacker = &enemy_, target = &hero_;
    if (attacker != nullptr) PrecalculatingRound(*attacker, *target, CalcAttackInfo(*attacker->info, *target->info, true));
    ++round_;
}

void BattleModel::PrecalculatingRound(Side& attacker, Side& target, const AttackInfo& info) {
    // The stun has now cost the target its turn. With both priorities at 0, the target is set to
    // 1, and the two lines below leave it at 2 against -1. Clearing the stun before reading the
    // new result lets this same attack stun again.
    if (target.dizzy > 0) {
        target.dizzy = 0;
        target.priority = attacker.priority + 1;
    }
    --attacker.priority;
    ++target.priority;
    // A miss still uses up the turn, as the priorities have already moved.
    if (info.IsMissing) return;
    if (info.IsDizzy) {
        target.priority = 0;
        ++target.dizzy;
    }
    if (info.Damage > 0) *target.hp -= static_cast<float>(info.Damage);
}

void BattleModel::PrecalculateCompleted(int result) {
    precalculating_ = false;
    // Emptied before the call, so the callback runs once and already sees IsPrecalculating() as
    // false.
    std::function<void(int)> callback = std::exchange(callback_, nullptr);
    if (callback) callback(result);
    ReleaseCopies();
    if (heroHp_ <= 0.0f) Engine::Log::Warning("Enemy win, round: {0}", round_);
    else if (enemyHp_ <= 0.0f) Engine::Log::Warning("Hero win, round: {0}", round_);
    else Engine::Log::Error("Precalculate failed");
}

void BattleModel::CancelPrecalculate() {
    precalculating_ = false;
    callback_ = nullptr;
    ReleaseCopies();
}

void BattleModel::ReleaseCopies() {
    // Clearing the pointer keeps a second call from releasing the same copy twice.
    for (Side* side : {&hero_, &enemy_}) {
        if (side->info != nullptr) Engine::ReferencePool::Release(side->info);
        side->info = nullptr;
    }
}

}  // namespace OrvelGame::Battle
