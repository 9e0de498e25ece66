// The battle's roles and effects shown through the entity component from the
// templates of data/Battle/BattleLayout.json (registered by the battle's
// installer), on a manual clock of 1/30 s a frame: the enemy's stats from the
// level tables, the fade-in and its bar, texts and their effects, the bar's
// percents.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "battle/battle_constant.h"
#include "battle/battle_effect_text.h"
#include "battle/battle_effects.h"
#include "battle/battle_hp_bar.h"
#include "battle/battle_install.h"
#include "battle/enemy_role.h"
#include "battle/role_states.h"
#include "config/data_rows.h"
#include "config/param_utility.h"
#include "game/game_controller.h"
#include "kit/game_entity_extension.h"
#include "kit/game_instance.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/entity_component.h"
#include "platform/framework/event_component.h"
#include "platform/framework/resource_component.h"
#include "tests/battle/stage_fixture.h"

namespace {

using namespace OrvelGame::Battle;

using RolesTest = BattleTest::StageFixture;

// Shows one enemy for each of two levels and compares all of its stats, so a change in how the
// tables are combined shows up here.
TEST_F(RolesTest, AnEnemyTakesItsStatsFromTheLevelTables) {
    struct Case {
        int level, entityRow;
        int attack, agile, defence;
        float hp;
    };
    // Hit points are whole numbers: the second enemy's 1.5 x 101 = 151.5 becomes 151.
    const Case cases[] = {{1, 29, 60, 12, 25, 360.0f}, {101, 30, 10, 5, 8, 151.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Enemy& enemy = ShowEnemy(c.level, c.entityRow);
        ASSERT_NE(enemy.AttributeInfo(), nullptr);
        const OrvelGame::PrecalculateInfo& s = *enemy.AttributeInfo();
        EXPECT_EQ(s.Attack, c.attack);
        EXPECT_EQ(s.Agile, c.agile);
        EXPECT_EQ(s.Defence, c.defence);
        EXPECT_EQ(s.Hp, c.hp);
        EXPECT_EQ(enemy.Hp(), c.hp);
        // One sum covers seven stats that the level tables do not give to an enemy and that are
        // expected to be 0.
        EXPECT_EQ(s.Speed + s.Dizzy + s.DizzyResist + s.HitTarget + s.Miss + s.Critical + s.Violence, 0.0f);
        EXPECT_EQ(s.CriticalDamage, 1.5f);
        // Idle, and staying there.
        ASSERT_NE(enemy.StateMachine(), nullptr);
        EXPECT_TRUE(enemy.StateMachine()->IsCurrent<IdleState>());
        EXPECT_EQ(enemy.Owner().Name(), fmt::format("Enemy [{0}]", enemy.Id()));
        // Hidden, and given two frames to go, before the next level's enemy is shown.
        entities.HideEntity(enemy);
        Frames(2);
    }
}

// Shows the same enemy twice. The second pass runs on the pooled object, so whatever the first one
// left behind (fade, readiness, bar) has to be reset.
TEST_F(RolesTest, ARoleShownAgainFromThePoolFadesInAgainAndGetsANewBarAfterHalfASecond) {
    int firstBar = 0;
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        Enemy& enemy = ShowEnemy(1, 29);
        // Fully faded is 1 and fully visible is 0. The check allows for a little fading in the
        // frames that ShowEnemy itself takes.
        EXPECT_GT(enemy.FadeAmount(), 0.9f);
        EXPECT_FALSE(enemy.Ready());
        EXPECT_EQ(enemy.HpBarEntityId(), 0);
        const double shownAt = Engine::Time::Now();
        while (!enemy.Ready() && Engine::Time::Now() - shownAt < 2.0) world.RunFrame();
        // The loop above gives up after 2 s, so a role that never gets ready fails here instead of
        // hanging the test.
        EXPECT_NEAR(Engine::Time::Now() - shownAt, BattleRole::kReadySeconds, 2.0 / 30.0);
        EXPECT_EQ(enemy.FadeAmount(), 0.0f);
        ASSERT_NE(enemy.HpBarEntityId(), 0);
        // On the first pass firstBar is still 0 and the check is met by any bar. On the second it
        // proves that the old bar was not kept.
        EXPECT_NE(enemy.HpBarEntityId(), firstBar);
        firstBar = enemy.HpBarEntityId();
        // The bar's id is known at once, but the bar itself takes some frames to be shown.
        Frames(3);
        ASSERT_NE(Bar(enemy), nullptr);
        EXPECT_EQ(Bar(enemy)->FillAmount(), 1.0f);
        entities.HideEntity(enemy);
        Frames(2);
        // The hidden role waits in the pool with its fade already back at 1, ready to fade in
        // again.
        EXPECT_EQ(enemy.FadeAmount(), 1.0f);
    }
}

TEST_F(RolesTest, TheBarShowsTheServersPercentNotTheLocalHitPoints) {
    Enemy& enemy = ShowEnemy(1, 29);
    // 20 frames are 0.67 s, past the half second after which the bar is requested.
    Frames(20);
    ASSERT_NE(Bar(enemy), nullptr);
    struct Step {
        int percent;
        float fill;
    };
    // The damage is the same 10 every time while the percent jumps about, so a fill worked out
    // from the hit points would not match. The last step shows that a negative percent leaves the
    // bar at 0.
    for (const Step& s : {Step{75, 0.75f}, Step{30, 0.30f}, Step{0, 0.0f}, Step{-5, 0.0f}}) {
        enemy.ApplyDamage(10, s.percent);
        EXPECT_FLOAT_EQ(Bar(enemy)->FillAmount(), s.fill) << s.percent;
    }
    // Four hits of 10 take 360 down to 320.
    EXPECT_EQ(enemy.Hp(), 320.0f);  // local hit points stay above 0 with an empty bar
    EXPECT_FALSE(enemy.IsDead());
    enemy.Reset();
    EXPECT_EQ(enemy.Hp(), 360.0f);
    EXPECT_EQ(Bar(enemy)->FillAmount(), 1.0f);
}

TEST_F(RolesTest, DamageTextsTheirColoursAndTheCriticalEffect) {
    Enemy& enemy = ShowEnemy(1, 29);
    Frames(20);
    struct Case {
        bool critical;
        const char* colour;
        std::size_t effects;
    };
    // Both kinds are shown on one enemy, one after the other. The first text must have gone before
    // the second pass counts exactly one.
    for (const Case& c : {Case{false, "#ffffff", 0}, Case{true, "#f63e3e", 1}}) {
        SCOPED_TRACE(c.critical);
        enemy.ShowTextDamage(300, c.critical);
        // The text and the effect are entities as well and appear some frames after the request.
        Frames(3);
        const std::vector<BattleEffectText*> texts = Shown<BattleEffectText>();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->TxtValue()->Text(), "-300");
        // The number is drawn twice, as the value and as its border. Both must carry the same
        // text, while the colour is checked on the border.
        EXPECT_EQ(texts[0]->TxtValueBorder()->Text(), "-300");
        const Engine::Color want = *Framework::ParseHexColor(c.colour);
        const Engine::Color got = texts[0]->TxtValueBorder()->GetColor();
        EXPECT_NEAR(got.r, want.r, 1e-3f);
        EXPECT_NEAR(got.g, want.g, 1e-3f);
        EXPECT_NEAR(got.b, want.b, 1e-3f);
        std::size_t criticals = 0;
        for (BattleEffectRecovery* e : Shown<BattleEffectRecovery>())
            if (e->Data() && e->Data()->DataId == BattleConstant::CriticalEffect) ++criticals;
        // An ordinary hit shows the text alone; a critical one brings exactly one effect with it.
        EXPECT_EQ(criticals, c.effects);
        // Both hide themselves: the text after its rise and fades, the effect once its particles stop.
        for (int i = 0; i < 90 && (!Shown<BattleEffectText>().empty() || !Shown<BattleEffectRecovery>().empty()); ++i) world.RunFrame();
        EXPECT_TRUE(Shown<BattleEffectText>().empty());
        EXPECT_TRUE(Shown<BattleEffectRecovery>().empty());
    }
}

TEST_F(RolesTest, ATextShownAgainStartsFromItsTemplatePose) {
    const Engine::Vector3 at{3.0f, 1.0f, 2.0f};
    // The second pass gets the text back from the pool, where it was left raised and faded out.
    // Position and alpha must both start over.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        auto* data = BattleEffectTextData::Create(BattleConstant::TextEntity, at, "-7", {1, 1, 1, 1});
        // Read before the data is handed over, and used below to find the entity it belongs to.
        const int id = data->EntityId;
        ASSERT_TRUE(controller.ShowEffectEntity<BattleEffectText>(data));
        for (int i = 0; i < 30 && entities.GetEntity<BattleEffectText>(id) == nullptr; ++i) world.RunFrame();
        BattleEffectText* text = entities.GetEntity<BattleEffectText>(id);
        ASSERT_NE(text, nullptr);
        // Not an exact match, because the text may already have begun to rise by the time it is
        // found.
        EXPECT_LT(glm::distance(text->GetTransform().Position(), at), 0.05f);
        EXPECT_EQ(text->TxtValue()->GetColor().a, 1.0f);
        EXPECT_EQ(text->TxtValueBorder()->GetColor().a, 1.0f);
        // It rises 0.6 and fades out, then hides.
        Frames(15);
        EXPECT_NEAR(text->GetTransform().Position().y, at.y + BattleEffectText::kRise, 0.01f);
        for (int i = 0; i < 60 && text->Available(); ++i) world.RunFrame();
        // The text may still be asked after it has hidden, since the pool keeps the object.
        EXPECT_FALSE(text->Available());
        Frames(2);
    }
}

TEST_F(RolesTest, ARoleWithoutASkeletonCompletesItsAnimationsInTheNextFrame) {
    Enemy& enemy = ShowEnemy(1, 29);
    // The enemy does have its skeleton, so what happens below depends on the animation's name
    // alone.
    ASSERT_NE(enemy.Skeleton(), nullptr);
    bool done = false;
    // An animation the skeleton lacks plays nothing: the wait ends a frame later.
    EXPECT_EQ(enemy.PlayAnimation("NoSuchAnimation", false, [&done] { done = true; }), nullptr);
    // The completion is not run inside the call. The caller gets its null result first, and the
    // callback follows in a later frame as it would after a real animation.
    EXPECT_FALSE(done);
    Frames(2);
    EXPECT_TRUE(done);
    // One that exists completes after its length.
    done = false;
    ASSERT_NE(enemy.PlayAnimationHit([&done] { done = true; }), nullptr);
    // 0.1 s is too short for "Hit" to end. The 12 frames after it bring the total to 0.5 s, by
    // which time it must have.
    Frames(3);
    EXPECT_FALSE(done);
    Frames(12);
    EXPECT_TRUE(done);
}

}  // namespace
