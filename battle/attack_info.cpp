/*
 * Rolls one attack from two stat records. CalcAttackInfo makes each chance with Chance, compares
 * it with a draw in Triggers, and narrows the damage to 32 bits with Saturate. The order and
 * number of draws are part of the result, because a seeded or scripted source gives the same fight
 * only if they stay the same.
 */
#include "battle/attack_info.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "config/param_utility.h"
#include "platform/engine/random.h"

namespace OrvelGame::Battle {

namespace {

// a / b by IEEE rules, written out so that no sanitizer reads a zero divisor as a fault.
float Ratio(float a, float b) {
    if (b != 0.0f) return a / b;
    if (a == 0.0f || std::isnan(a)) return std::numeric_limits<float>::quiet_NaN();
    // The sign of a zero divisor counts: 5 over 0 gives plus infinity, 5 over -0 gives minus
    // infinity.
    return (a > 0.0f) != std::signbit(b) ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
}

// min(ratio x factor, rate); a NaN ratio stays NaN, so no comparison with it holds.
float Chance(float value, float over, float factor, float rate) {
    const float p = Ratio(value, over) * factor;
    return std::isnan(p) ? p : std::min(p, rate);
}

bool Triggers(int draw, float chance) {
    // The comparison includes the chance itself: at 0.25 the draws 0 to 2500 trigger, and at 0 the
    // draw 0 still does.
    return static_cast<float>(draw) / static_cast<float>(kDrawRange) <= chance;
}

std::int32_t Saturate(std::int64_t v) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t Saturate(float v) {
    if (std::isnan(v)) return 0;
    // 2^31 is exact as a float and the largest int32 is not, so the limit is tested with >=.
    // Converting a float outside the int32 range is undefined, hence the tests before the cast.
    if (v >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);  // truncates toward zero
}

}  // namespace

std::string AttackInfo::ToString() const {
    return fmt::format("AttackInfo :{{ Missing: {0} IsDizzy: {1} Critical: {2} Damage: {3} SuckHp: {4} }}", IsMissing, IsDizzy,
                       IsCritical, Damage, SuckHp);
}

BattleFormula BattleFormula::FromParams() {
    using P = OrvelGame::ParamUtility;
    // The values are matched to the fields by position, so this order must follow the struct; two
    // swapped floats would still compile.
    return {P::CriticalDamage, P::HitTriggerRate, P::VertigoTriggerRate, P::CritTriggerRate,
            P::CriticalFactor, P::VertigoFactor,  P::HitFactor};
}

int EngineAttackDraws::Next() {
    return Engine::Random::Range(0, kDrawRange);
}

AttackInfo CalcAttackInfo(const PrecalculateInfo& attacker, const PrecalculateInfo& target, bool ignoreDizzy,
                          const BattleFormula& formula, IAttackDraws& draws) {
    AttackInfo info;
    if (Triggers(draws.Next(), Chance(attacker.HitTarget, target.Miss, formula.HitFactor, formula.HitTriggerRate))) {
        info.IsMissing = true;
        return info;
    }
    info.IsCritical =
        Triggers(draws.Next(), Chance(attacker.Critical, target.Violence, formula.CriticalFactor, formula.CritTriggerRate));
    const std::int64_t product = static_cast<std::int64_t>(attacker.Attack) * attacker.Agile;
    // Integer division drops the fraction: Attack 30 x Agile 7 over Defence 40 is 210 / 40 = 5. A
    // critical of 1.5 then gives 7.5, cut to 7.
    const std::int32_t base = target.Defence == 0 ? 0 : Saturate(product / target.Defence);
    info.Damage = base > 1 ? base : 1;
    if (info.IsCritical) {
        const float critical = formula.CriticalDamage * static_cast<float>(info.Damage);
        if (!std::isnan(critical)) info.Damage = Saturate(critical);
    }
    // Drawn into its own variable before ignoreDizzy is looked at; inside the && below, the draw
    // would be skipped and later rolls would shift.
    const bool dizzy =
        Triggers(draws.Next(), Chance(attacker.Dizzy, target.DizzyResist, formula.VertigoFactor, formula.VertigoTriggerRate));
    info.IsDizzy = !ignoreDizzy && dizzy;
    info.SuckHp = 0;
    return info;
}

}  // namespace OrvelGame::Battle
