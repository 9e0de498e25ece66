// The whole-battle precalculation between two stat sets, stepped by hand with
// scripted draws: who strikes first, the alternation, the results and logs.
#include <gtest/gtest.h>

#include <optional>

#include "battle/battle_model.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "tests/battle/scripted_draws.h"

namespace {

using namespace OrvelGame::Battle;

// A role that only has stats.
class StatsOnly final : public ITargetable {
public:
    // The stats are copied into the role and stay as given, since ApplyDamage does nothing. The
    // falling hit points are the model's own and are read through HeroHp and EnemyHp.
    explicit StatsOnly(OrvelGame::PrecalculateInfo s) : stats(s) {}
    Engine::Transform& CachedTransform() const override { return object.GetTransform(); }
    Engine::Vector3 PositionText() const override { return {}; }
    ITargetable* Target() const override { return nullptr; }
    void SetTarget(ITargetable*) override {}
    const OrvelGame::PrecalculateInfo* AttributeInfo() const override { return &stats; }
    const AttackInfo& GetAttackInfo() const override { return info; }
    void SetAttackInfo(const AttackInfo& i) override { info = i; }
    float Hp() const override { return stats.Hp; }
    int DizzyCount() const override { return 0; }
    void SetDizzyCount(int) override {}
    int AttackPriority() const override { return 0; }
    void SetAttackPriority(int) override {}
    bool Attacking() const override { return false; }
    void SetAttacking(bool) override {}
    bool Hit() const override { return false; }
    void SetHit(bool) override {}
    bool IsDizzy() const override { return false; }
    bool IsDead() const override { return false; }
    bool CanAttack() const override { return false; }
    void ApplyDamage(int, int) override {}
    // The animation calls return null and drop their completion without calling it, so nothing
    // that waits for an animation can be tested with this role.
    std::shared_ptr<Engine::TrackEntry> PlayAnimation(std::string_view, bool, Completion) override { return nullptr; }
    void StopAnimation(int, float) override {}
    std::shared_ptr<Engine::TrackEntry> PlayAnimationIdle() override { return nullptr; }
    std::shared_ptr<Engine::TrackEntry> PlayAnimationDizzy(Completion) override { return nullptr; }
    std::shared_ptr<Engine::TrackEntry> PlayAnimationHit(Completion) override { return nullptr; }
    std::shared_ptr<Engine::TrackEntry> PlayAnimationAttack(Completion) override { return nullptr; }
    std::shared_ptr<Engine::TrackEntry> PlayAnimationDead() override { return nullptr; }
    std::shared_ptr<Engine::TrackEntry> PlayAnimationMiss(Completion) override { return nullptr; }
    void ChangeColor(Engine::Color) override {}
    void ShowTextDamage(int, bool) override {}
    void ShowTextRecovery(int) override {}
    std::string_view RoleName() const override { return "stats"; }

    OrvelGame::PrecalculateInfo stats;
    AttackInfo info;
    // Created in the current world and only referred to here, so a role can be made only while the
    // fixture's world exists.
    Engine::SceneObject& object = Engine::SceneObject::Create("Role");
};

// Sets the five stats the tests depend on and leaves the rest at their defaults. With a defence of
// 1 and no special draws a strike takes off the full attack: 10 against 25 hit points leaves 15.
OrvelGame::PrecalculateInfo Fighter(int attack, float hp, float speed) {
    OrvelGame::PrecalculateInfo s;
    s.Attack = attack;
    s.Agile = 1;
    s.Defence = 1;
    s.Hp = hp;
    s.Speed = speed;
    return s;
}

// Prepares the shared model with a fixed formula and scripted draws. Nothing runs by itself: each
// Precalculating call made by a test is one step.
class PrecalculateTest : public ::testing::Test {
protected:
    PrecalculateTest() {
        BattleFormula f;
        f.CriticalDamage = 1.5f;
        f.HitTriggerRate = f.VertigoTriggerRate = f.CritTriggerRate = 0.1f;
        f.HitFactor = f.CriticalFactor = f.VertigoFactor = 1.0f;
        model.SetFormula(f);
        // The model keeps a pointer to the fixture's draws, so the destructor has to take it back
        // before they are destroyed.
        model.SetDraws(&draws);
        // Earlier lines are removed so that the log checks can only match what this test caused.
        Engine::Log::Clear();
    }
    ~PrecalculateTest() override {
        // A test may end with a run in progress. The singleton would carry it, with pointers to
        // roles that no longer exist, into the next test.
        model.CancelPrecalculate();
        model.SetDraws(nullptr);
    }

    Engine::World world;  // the roles' objects live in it
    Engine::ScopedLogCapture log;
    BattleTest::ScriptedDraws draws;  // 9999: no miss, critical or stun
    BattleModel& model = BattleModel::Instance();
    // Empty until the completion is called, which keeps "not finished" apart from the results 1
    // (hero), 0 (enemy) and -1 (undecided).
    std::optional<int> result;
};

TEST_F(PrecalculateTest, EqualSpeedsGiveTheHeroTheFirstStrikeThenTheSidesAlternateUntilTheHeroWins) {
    StatsOnly hero(Fighter(10, 100, 1)), enemy(Fighter(3, 25, 1));
    model.Precalculate(&hero, &enemy, [this](int r) { result = r; });
    ASSERT_TRUE(model.IsPrecalculating());
    // Hero hits 10, enemy hits 3, in turn.
    const std::pair<float, float> after[] = {{100, 15}, {97, 15}, {97, 5}, {94, 5}, {94, -5}};
    // One strike per step, the hero first: 25 - 10 = 15, 100 - 3 = 97, 15 - 10 = 5, 97 - 3 = 94, 5
    // - 10 = -5.
    for (const auto& [heroHp, enemyHp] : after) {
        model.Precalculating();
        EXPECT_EQ(model.HeroHp(), heroHp);
        EXPECT_EQ(model.EnemyHp(), enemyHp);
    }
    // The fifth strike has already taken the enemy below zero, but the result is only given by the
    // next call, which finds a side down and strikes no more.
    EXPECT_FALSE(result);
    model.Precalculating();
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(model.IsPrecalculating());
    // The round counts single strikes and not pairs: three by the hero and two by the enemy make
    // 5.
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "Hero win, round: 5"));
}

TEST_F(PrecalculateTest, AFasterEnemyStrikesFirstAndWins) {
    // Speed 2 against 1 gives the enemy the first strike, and its 5 points are more than the
    // hero's 2.
    StatsOnly hero(Fighter(1, 2, 1)), enemy(Fighter(5, 100, 2));
    model.Precalculate(&hero, &enemy, [this](int r) { result = r; });
    model.Precalculating();
    // 2 - 5 = -3: the model does not stop the hit points at zero.
    EXPECT_EQ(model.HeroHp(), -3);
    EXPECT_EQ(model.EnemyHp(), 100);
    model.Precalculating();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "Enemy win, round: 1"));
}

TEST_F(PrecalculateTest, UndecidedAfterTheLastStepCompletesWithMinusOne) {
    // An attack of 0 never brings anyone down, so only the step limit can end this run.
    StatsOnly hero(Fighter(0, 1000, 1)), enemy(Fighter(0, 1000, 1));
    model.Precalculate(&hero, &enemy, [this](int r) { result = r; });
    // Steps 0 to 100 are played; the next call finds the counter above 100.
    for (int i = 0; i <= BattleModel::MaxPrecalculateRound; ++i) model.Precalculating();
    EXPECT_FALSE(result);
    // Steps 0 to 100 are 101 calls, and the counter now stands one above the limit while the
    // completion has still not been called.
    EXPECT_EQ(model.PrecalculateRound(), 101);
    model.Precalculating();
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Precalculate failed"));
    // A second start while none runs works; one while running is ignored.
    model.Precalculate(&hero, &enemy, {});
    // The run started just above has an empty completion and is still going, so this call with its
    // null hero must change nothing.
    model.Precalculate(nullptr, &enemy, [this](int r) { result = r + 10; });
    EXPECT_TRUE(model.IsPrecalculating());
    // Back at 0 from 101, so the accepted start has reset the counter.
    EXPECT_EQ(model.PrecalculateRound(), 0);
}

}  // namespace
