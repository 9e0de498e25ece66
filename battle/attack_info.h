// One attack's roll and the formula that makes it: miss, critical hit, damage
// and stun from the two fighters' stats, three draws of 0..9999 each compared
// as r / 10000 against the formula's chance. The draws come from an
// IAttackDraws (the engine's seeded random by default), so a test can script them.
#pragma once
#include <cstdint>
#include <string>

#include "cloud/equipment_records.h"

namespace OrvelGame::Battle {

struct AttackInfo {
    bool IsMissing = false;
    bool IsCritical = false;
    bool IsDizzy = false;
    std::int32_t Damage = 0;
    std::int32_t SuckHp = 0;  // always 0

    // "AttackInfo :{ Missing: ... IsDizzy: ... Critical: ... Damage: ... SuckHp: ... }"
    std::string ToString() const;
    friend bool operator==(const AttackInfo&, const AttackInfo&) = default;
};

// The tuning values of the formula ("Param" rows through ParamUtility).
struct BattleFormula {
    float CriticalDamage = 0.0f;
    float HitTriggerRate = 0.0f;
    float VertigoTriggerRate = 0.0f;
    float CritTriggerRate = 0.0f;
    float CriticalFactor = 0.0f;
    float VertigoFactor = 0.0f;
    float HitFactor = 0.0f;

    // The values ParamUtility holds now.
    static BattleFormula FromParams();
};

// Where the rolls come from: each call one integer of 0..9999.
class IAttackDraws {
public:
    virtual ~IAttackDraws() = default;
    virtual int Next() = 0;
};

// The engine's seeded gameplay random (Engine::Random).
class EngineAttackDraws final : public IAttackDraws {
public:
    int Next() override;
};

inline constexpr int kDrawRange = 10000;  // draws are 0 .. kDrawRange - 1

// Miss (first draw; a miss ends the roll), critical (second), damage, stun
// (third, drawn even when ignoreDizzy is set). Damage is Attack x Agile in 64
// bits over Defence, saturated to 32 bits, at least 1 (a Defence of 0 gives
// 1); a critical multiplies it by CriticalDamage, truncated and saturated.
// Chances are min(ratio x factor, trigger rate) in IEEE float: a positive
// value over 0 is capped at the rate, 0 over 0 never triggers.
AttackInfo CalcAttackInfo(const PrecalculateInfo& attacker, const PrecalculateInfo& target, bool ignoreDizzy,
                          const BattleFormula& formula, IAttackDraws& draws);

}  // namespace OrvelGame::Battle
