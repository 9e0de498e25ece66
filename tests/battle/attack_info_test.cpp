// The attack formula with scripted draws: damage arithmetic at its edges, the
// three chances at their thresholds, zero divisors, and the roll's text.
#include <gtest/gtest.h>

#include <limits>

#include "battle/attack_info.h"
#include "tests/battle/scripted_draws.h"

namespace {

using OrvelGame::PrecalculateInfo;
using OrvelGame::Battle::AttackInfo;
using OrvelGame::Battle::BattleFormula;
using OrvelGame::Battle::CalcAttackInfo;
using BattleTest::ScriptedDraws;

// Draws count in ten-thousandths, so 9999 stands for 0.9999, far over the 0.1 that caps each
// chance here.
constexpr int kNo = 9999;  // a draw above every chance of these cases
constexpr int kMax = std::numeric_limits<std::int32_t>::max();

// The trigger rates act as upper limits on the chances. With the factors at 1, a chance is the
// plain ratio of the two attributes until it reaches 0.1, which lets the cases below be worked out
// by hand.
BattleFormula Formula() {
    BattleFormula f;
    f.CriticalDamage = 1.5f;
    f.HitTriggerRate = 0.1f;
    f.VertigoTriggerRate = 0.1f;
    f.CritTriggerRate = 0.1f;
    f.HitFactor = f.CriticalFactor = f.VertigoFactor = 1.0f;
    return f;
}

PrecalculateInfo Stats(int attack, int agile, int defence) {
    PrecalculateInfo s;
    s.Attack = attack;
    s.Agile = agile;
    s.Defence = defence;
    return s;
}

TEST(AttackInfoTest, DamageIsAttackTimesAgileOverDefenceAtLeastOneAndSaturated) {
    struct Case {
        const char* name;
        int attack, agile, defence;
        bool critical;
        int damage;
    };
    const Case cases[] = {
        {"300 / 1000 raised to 1", 100, 3, 1000, false, 1},
        {"critical of 1 is trunc(1.5)", 100, 3, 1000, true, 1},
        {"defence 0", 100, 3, 0, false, 1},
        {"plain", 100, 3, 10, false, 30},
        {"critical of 30", 100, 3, 10, true, 45},
        {"2,000,000 x 2,000 over 1", 2'000'000, 2'000, 1, false, kMax},
        {"its critical", 2'000'000, 2'000, 1, true, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrecalculateInfo attacker = Stats(c.attack, c.agile, 0);
        // A critical needs a ratio above zero as well as a low draw, so Critical and Violence are
        // both 1 here; the second draw alone then decides whether the case is critical.
        attacker.Critical = 1.0f;
        PrecalculateInfo target = Stats(0, 0, c.defence);
        target.Violence = 1.0f;
        // The draws are taken in the order miss, critical, stun.
        ScriptedDraws draws({kNo, c.critical ? 0 : kNo, kNo});
        const AttackInfo info = CalcAttackInfo(attacker, target, false, Formula(), draws);
        EXPECT_FALSE(info.IsMissing);
        EXPECT_EQ(info.IsCritical, c.critical);
        EXPECT_EQ(info.Damage, c.damage);
        EXPECT_EQ(info.SuckHp, 0);
    }
}

TEST(AttackInfoTest, EachChanceTriggersAtItsThresholdAndNotOneAbove) {
    // Ratios of 1 (or x / 0) times factor 1, capped at the rates of 0.1: draw 1000 is 0.1.
    enum Which { Miss, Critical, Dizzy };
    // value goes to the attacker's attribute and over to the target's opposing one, so the ratio
    // is value / over. For example 1 / 20 is 0.05, below the cap: draw 500 triggers and 501 does
    // not. 5 / 0 counts as the full 0.1, while 0 / 0 is no chance at all, even for draw 0.
    struct Case {
        const char* name;
        Which which;
        float value, over;
        int draw;
        bool triggers;
    };
    const Case cases[] = {
        {"miss at 0.1", Miss, 1, 1, 1000, true},         {"miss above", Miss, 1, 1, 1001, false},
        {"critical at 0.1", Critical, 1, 1, 1000, true}, {"critical above", Critical, 1, 1, 1001, false},
        {"stun at 0.1", Dizzy, 1, 1, 1000, true},        {"stun above", Dizzy, 1, 1, 1001, false},
        {"miss over 0 caps", Miss, 5, 0, 1000, true},     {"miss over 0 caps, above", Miss, 5, 0, 1001, false},
        {"stun over 0 caps", Dizzy, 5, 0, 1000, true},    {"miss 0 / 0 never", Miss, 0, 0, 0, false},
        {"critical 0 / 0 never", Critical, 0, 0, 0, false}, {"stun 0 / 0 never", Dizzy, 0, 0, 0, false},
        {"a small ratio", Miss, 1, 20, 500, true},        {"above a small ratio", Miss, 1, 20, 501, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrecalculateInfo attacker = Stats(10, 1, 0), target = Stats(0, 0, 1);
        // The other two draws stay at kNo, so only the chance under test can trigger.
        std::vector<int> draws{kNo, kNo, kNo};
        switch (c.which) {
        case Miss: attacker.HitTarget = c.value, target.Miss = c.over, draws[0] = c.draw; break;
        case Critical: attacker.Critical = c.value, target.Violence = c.over, draws[1] = c.draw; break;
        case Dizzy: attacker.Dizzy = c.value, target.DizzyResist = c.over, draws[2] = c.draw; break;
        }
        ScriptedDraws source(draws);
        const AttackInfo info = CalcAttackInfo(attacker, target, false, Formula(), source);
        const bool got = c.which == Miss ? info.IsMissing : c.which == Critical ? info.IsCritical : info.IsDizzy;
        EXPECT_EQ(got, c.triggers);
        if (c.which == Miss && c.triggers) {
            // Comparing the whole struct shows that a miss leaves every other field at its
            // default.
            EXPECT_EQ(info, AttackInfo{.IsMissing = true});
            EXPECT_EQ(source.taken, 1);  // a miss ends the roll
        }
    }
}

// The number of draws must not depend on the ignore flag, or later rolls from the same source
// would shift.
TEST(AttackInfoTest, IgnoringTheStunStillMakesTheThirdDraw) {
    PrecalculateInfo attacker = Stats(10, 1, 0), target = Stats(0, 0, 1);
    attacker.Dizzy = target.DizzyResist = 1.0f;
    // The fourth value is a spare: taken would reach 4 if the roll drew once too often.
    ScriptedDraws draws({kNo, kNo, 0, 0});
    const AttackInfo ignored = CalcAttackInfo(attacker, target, true, Formula(), draws);
    EXPECT_FALSE(ignored.IsDizzy);
    EXPECT_EQ(draws.taken, 3);
    // The same stats and draws without the flag do stun, which proves the flag suppressed it
    // above.
    ScriptedDraws again({kNo, kNo, 0});
    EXPECT_TRUE(CalcAttackInfo(attacker, target, false, Formula(), again).IsDizzy);
}

TEST(AttackInfoTest, TextForm) {
    const AttackInfo info{.IsMissing = false, .IsCritical = true, .IsDizzy = true, .Damage = 12};
    EXPECT_EQ(info.ToString(), "AttackInfo :{ Missing: false IsDizzy: true Critical: true Damage: 12 SuckHp: 0 }");
}

}  // namespace
