// The local battle model: the formula's tuning values, the source of its
// draws, and a whole-battle precalculation between two roles stepped once a
// frame. The server decides every battle the game plays, so nothing in the
// game starts a precalculation; the role states and tests use the rest.
// One instance (a plain singleton); main thread only.
#pragma once
#include <functional>
#include <optional>

#include "battle/attack_info.h"
#include "battle/targetable.h"
#include "cloud/equipment_records.h"
#include "kit/singleton.h"

namespace OrvelGame::Battle {

class BattleModel final : public Singleton<BattleModel> {
public:
    static constexpr int MaxPrecalculateRound = 100;  // steps before an undecided battle gives -1

    // The tuning values; until set, those ParamUtility holds at the first use.
    const BattleFormula& Formula();
    void SetFormula(const BattleFormula& formula) { formula_ = formula; }
    // Where the draws come from; nullptr: the engine's seeded random. Not owned.
    void SetDraws(IAttackDraws* draws) { draws_ = draws; }
    IAttackDraws& Draws() { return draws_ ? *draws_ : engineDraws_; }

    // CalcAttackInfo with the model's formula and draws.
    AttackInfo CalcAttackInfo(const PrecalculateInfo& attacker, const PrecalculateInfo& target, bool ignoreDizzy);

    // Starts a precalculation between the two roles; nothing while one runs or
    // when a role or its stats is missing. The callback gets 0 (the enemy
    // won), 1 (the hero won) or -1 (undecided after MaxPrecalculateRound steps).
    void Precalculate(const ITargetable* hero, const ITargetable* enemy, std::function<void(int)> callback);
    bool IsPrecalculating() const { return precalculating_; }
    // One step (the battle's per-frame call while IsPrecalculating).
    void Precalculating();
    // Steps made by the running (or last) precalculation; its own counter.
    int PrecalculateRound() const { return round_; }
    float HeroHp() const { return heroHp_; }
    float EnemyHp() const { return enemyHp_; }
    // Drops a running precalculation without calling back (leaving the battle).
    void CancelPrecalculate();

private:
    friend class Singleton<BattleModel>;
    BattleModel() = default;

    struct Side {
        PrecalculateInfo* info = nullptr;  // pooled copy
        float* hp = nullptr;
        int priority = 0;
        int dizzy = 0;
    };
    void PrecalculatingRound(Side& attacker, Side& target, const AttackInfo& info);
    void PrecalculateCompleted(int result);
    void ReleaseCopies();

    std::optional<BattleFormula> formula_;
    IAttackDraws* draws_ = nullptr;
    EngineAttackDraws engineDraws_;

    bool precalculating_ = false;
    int round_ = 0;
    Side hero_, enemy_;
    float heroHp_ = 0.0f, enemyHp_ = 0.0f;
    std::function<void(int)> callback_;
};

}  // namespace OrvelGame::Battle
