// The controller's scene operations: the role draw and the visitors' birth
// places, demon forms, the map's shown handler, tips, the effect-object pool,
// flights and the battle switch.
#include <gtest/gtest.h>

#include "config/state/setting_extension.h"
#include "game/game_events.h"
#include "game/monster_data.h"
#include "game/seven_day_check_task.h"
#include "kit/task_group.h"
#include "tests/game/scene_fixture.h"

namespace {

using GameTest::g_Scene;
using OrvelGame::GameController;
using OrvelGame::SettingExtension;

// Counts the captured lines of one level that contain the fragment. The fixture empties the log at
// the end of its set-up, so the count covers the test body unless the test clears it again.
int CountLog(Engine::LogLevel level, std::string_view fragment) {
    int n = 0;
    for (const Engine::LogLine& line : Engine::Log::Lines())
        if (line.level == level && line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

// The draw takes the rates off the roll one after another and picks the role at which the roll is
// used up. Every input that names no role falls back to index 0.
TEST(RoleDraw, TheFirstRateThatTheRollRunsOutOn) {
    struct Case {
        const char* rates;
        float roll;
        int index;  // 0-based role
    };
    // With rates 0.5, 0.3, 0.2 a roll of 0.6 leaves 0.1 after the first rate and is used up by the
    // second, so the index is 1. A roll of 0.95 leaves 0.45, then 0.15, and ends on the third.
    // With 0.2, 0.2 a roll of 0.9 still has 0.5 left at the end, which gives index 0.
    for (const Case& c : std::initializer_list<Case>{
             {"0.5,0.3,0.2", 0.6f, 1},  // role 2
             {"0.5,0.3,0.2", 0.3f, 0},  // role 1
             {"0.5,0.3,0.2", 0.95f, 2},
             {"0.2,0.2", 0.9f, 0},      // the list runs out: role 1
             {"", 0.1f, 0},
             {"0.5,x", 0.9f, 0},        // a cell that is no number: role 1, logged
         })
        EXPECT_EQ(GameController::DrawRoleIndex(c.rates, c.roll), c.index) << c.rates << " @ " << c.roll;
}

class SceneTest : public GameTest::SceneFixture {
protected:
    // The visitors shown so far: role id, birth position, birth mode, room.
    struct Visitor {
        int role;
        Engine::Vector3 at;
        int flag;
        int room;
        bool ad;
    };
    // Runs three frames so that requested visitors finish loading, then copies their data out, so
    // the result stays valid when the entities go. Each call therefore also moves the clock by
    // 0.15 s. Visitors shown earlier are listed again, in the order they were shown.
    std::vector<Visitor> Visitors() {
        Frames(3);
        std::vector<Visitor> all;
        for (GameTest::FakeMonster* m : Shown<GameTest::FakeMonster>()) {
            auto* data = dynamic_cast<OrvelGame::MonsterData*>(m->Data());
            if (data) all.push_back({data->RoleData->Id(), data->Position, data->Flag, data->RoomIndex, data->Ad});
        }
        return all;
    }
};

// Five visitors are requested before any frame runs and are then read together, so index i in the
// result is the i-th ShowMonster call. The map must be up first, because modes 1, 2 and 3 take
// their places from its anchors.
TEST_F(SceneTest, VisitorsByBirthModeWithTheFirstAndExamVisitorsOfRoleOne) {
    ShowMapAndWait();
    // The rate row is chosen by the number of unlocked monsters, hence id 3 here and the count of
    // 3 on the next line.
    LoadTable<OrvelKit::DRStudentRate>("\t3\t0,0,1\n");  // every roll gives role 3
    controller.UnlockedMonsterCount = 3;
    // Makes the next mode-1 visitor the tutorial one. It gets role 1 although the rates give role
    // 3, so the role shows that the draw was passed over.
    OrvelGame::SceneSeams::SetFirstMonster(true);

    controller.ShowMonster(1, false, {}, 0);  // first after entry: role 1, the tutorial birth point
    controller.ShowMonster(1, false, {}, 0);  // then one of the two birth points
    controller.ShowMonster(3, false, {}, 0);  // exam step: role 1 at the first exam's entry
    controller.ShowMonster(2, true, {}, 0);
    controller.ShowMonster(5, false, {7, 0, 8}, 2);
    const std::vector<Visitor> v = Visitors();
    // Asserted, not just expected, since the lines below index the list.
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[0].role, 1);
    EXPECT_EQ(v[0].at, Engine::Vector3(1, 0, 0));
    EXPECT_EQ(v[1].role, 3);
    // Either birth point is right, because the choice between them is random.
    EXPECT_TRUE(v[1].at == Engine::Vector3(10, 0, 0) || v[1].at == Engine::Vector3(11, 0, 0));
    EXPECT_EQ(v[2].role, 1);
    EXPECT_EQ(v[2].at, Engine::Vector3(3, 0, 0));
    EXPECT_EQ(v[3].role, 3);
    EXPECT_EQ(v[3].at, Engine::Vector3(2, 0, 0));
    EXPECT_TRUE(v[3].ad);
    // Mode 5 uses the position passed in by the caller instead of a map anchor, and the room index
    // travels with it.
    EXPECT_EQ(v[4].at, Engine::Vector3(7, 0, 8));
    EXPECT_EQ(v[4].flag, 5);
    EXPECT_EQ(v[4].room, 2);
    // Showing the first visitor also ends the stored guide-monster state.
    EXPECT_FALSE(SettingExtension::IsGuideMonster(setting));

    // The tutorial birth point stays used: later mode-1 visitors use the birth points.
    controller.ShowMonster(1, false, {}, 0);
    const std::vector<Visitor> after = Visitors();
    // The five earlier visitors are still shown, so the new one is at index 5.
    ASSERT_EQ(after.size(), 6u);
    EXPECT_NE(after[5].at, Engine::Vector3(1, 0, 0));
}

// The table has a row 3 but the count is 7, so the lookup fails for both visitors. Both still
// appear, as role 1, and the error is logged for the first miss alone.
TEST_F(SceneTest, AMissingRateRowIsLoggedOnceAndGivesRoleOne) {
    ShowMapAndWait();
    LoadTable<OrvelKit::DRStudentRate>("\t3\t0,0,1\n");
    controller.UnlockedMonsterCount = 7;  // no row
    controller.ShowMonster(4, false, {}, 0);
    controller.ShowMonster(4, false, {}, 1);
    const std::vector<Visitor> v = Visitors();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].role, 1);
    EXPECT_EQ(v[1].role, 1);
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "StudentRate has no row 7"), 1);
}

TEST_F(SceneTest, WithoutAMapTheAnchoredModesShowNothing) {
    LoadTable<OrvelKit::DRStudentRate>("\t0\t1\n");
    // Mode 2 takes its place from the map's ComingPosition. ShowMapAndWait wasn't called, so there
    // is no map to ask, and the visitor is dropped with an error instead of being put at the
    // origin.
    controller.ShowMonster(2, true, {}, 0);
    EXPECT_TRUE(Visitors().empty());
    EXPECT_GE(CountLog(Engine::LogLevel::Error, "no venue map"), 1);
}

// The first half checks the level thresholds as plain arithmetic, the second that a shown demon
// gets the right asset and reaches the player object.
TEST_F(SceneTest, DemonFormsByEvolutionLevel) {
    // The form is the number of thresholds reached: level 4 has reached 0 alone and gives 1, level
    // 5 gives 2, level 10 gives 3, and anything higher stays at 3.
    OrvelGame::ParamUtility::DefaultEvolutionLevel = {0, 5, 10};
    for (auto [level, type] : std::initializer_list<std::pair<int, int>>{{0, 1}, {4, 1}, {5, 2}, {9, 2}, {10, 3}, {30, 3}})
        EXPECT_EQ(GameController::DemonFormType(level), type) << level;

    // Level 0 (no player record): the student form, handed to the player once shown.
    controller.ShowDemon(3, {1, 2, 3});
    Frames(3);
    // The player is told once, after the entity has been shown, not when it is requested.
    ASSERT_EQ(g_Scene.shownDemons, std::vector<int>{3});
    auto figures = Shown<GameTest::FakeFigure>();
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(figures[0]->EntityAssetName(), OrvelKit::AssetUtility::GetEntityAsset("Role/Student/Student3"));
    EXPECT_EQ(figures[0]->Data()->Position, Engine::Vector3(1, 2, 3));
}

// The x of 4 is the map's EnemyPosition, so the place comes from the anchor. The controller keeps
// a pointer to the shown enemy, which is available after the load frames.
TEST_F(SceneTest, TheEnemyStandsAtItsAnchorAndIsKept) {
    ShowMapAndWait();
    controller.ShowEnemy("Boss", "icon", 9);
    Frames(3);
    ASSERT_NE(controller.ShownEnemy(), nullptr);
    // The stored pointer is cast to EntityBase first to reach Data(), then the data is cast to its
    // concrete type.
    auto* data = dynamic_cast<OrvelGame::EnemyData*>(static_cast<OrvelKit::EntityBase*>(controller.ShownEnemy())->Data());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Position, Engine::Vector3(4, 0, 0));
    EXPECT_EQ(data->Ability, 9);
}

// Follows the loading sequence on the manual clock: the shown map reports full progress at once,
// while the login form stays for another 0.1 s.
TEST_F(SceneTest, MapShownThenTheLoginFormClosesATenthOfASecondLater) {
    std::vector<float> progress;
    struct Listener {
        std::vector<float>* out;
        void On(const Framework::AnyRef&, const OrvelGame::UpdateLoadingProgressEventArgs& e) { out->push_back(e.Value); }
    } listener{&progress};
    // Declared after the listener and the progress list, so it is destroyed before them and
    // doesn't outlive what it points to.
    OrvelKit::Subscriptions subs;
    subs.Subscribe<&Listener::On>(&listener);
    nodes.SetData<Framework::VarInt16>("player.guide", 10);
    ASSERT_TRUE(controller.OpenUIForm(OrvelKit::UIFormType::U_Login));
    Frames(3);
    ASSERT_TRUE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_Login));

    ShowMapAndWait();
    Frames(1);
    // Exactly one report of 1.0; a handler that ran twice would add a second entry.
    EXPECT_EQ(progress, std::vector<float>{1.0f});
    EXPECT_TRUE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_Login));  // 0.05 s in
    // Three more frames bring the wait to about 0.2 s, past the 0.1 s delay and with room for the
    // close itself.
    Frames(3);
    EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_Login));

    // The hidden map is forgotten.
    controller.HideMap();
    // Checked without running a frame: the controller drops its map pointer in HideMap itself, not
    // when the entity has gone.
    EXPECT_EQ(controller.BuildingMap(), nullptr);
}

TEST_F(SceneTest, TheSevenDayCheckStartsOnlyFromTutorialStepTen) {
    int opened = 0;
    // The claimed-count callback serves as a probe: it is called when the check runs, so the
    // counter shows whether it started. It captures a local by reference and must be cleared
    // before the test returns.
    OrvelGame::SevenDayCheckTask::SetClaimedCount([&] {
        ++opened;
        return 7;
    });
    nodes.SetData<Framework::VarInt16>("player.guide", 9);
    ShowMapAndWait();
    Frames(6);
    EXPECT_EQ(opened, 0);
    // Hiding the map lets the second half show it again and go through the shown handler once more
    // with step 10.
    controller.HideMap();

    nodes.SetData<Framework::VarInt16>("player.guide", 10);
    ShowMapAndWait();
    Frames(6);
    // Greater than zero, because how often the task asks for the count isn't part of the rule
    // tested here.
    EXPECT_GT(opened, 0);
    OrvelGame::SevenDayCheckTask::SetClaimedCount({});
    Frames(2);
}

TEST_F(SceneTest, OneSceneGuideHandWhichOpeningAFormHidesWhileUnlockingARoom) {
    controller.ShowSceneGuideHand({1, 0, 0});
    Frames(3);
    // The id is kept to prove that the second call replaces the first hand with a new entity
    // instead of moving it.
    const int first = controller.GuideHandEntityId();
    controller.ShowSceneGuideHand({2, 0, 0});
    Frames(3);
    ASSERT_EQ(Shown<GameTest::FakeFigure>().size(), 1u);
    EXPECT_FALSE(entities.HasEntity(first));
    EXPECT_EQ(Shown<GameTest::FakeFigure>()[0]->Data()->Position, Engine::Vector3(2, 0, 0));

    player.gotoType = 10;  // led to fame: the scene hand stays
    controller.OpenUIForm(OrvelKit::UIFormType::U_Settings);
    Frames(2);
    EXPECT_EQ(Shown<GameTest::FakeFigure>().size(), 1u);
    player.gotoType = 4;  // led to unlock a room
    // A different form from the one above, since Settings is already open and a second opening of
    // an open form fails.
    controller.OpenUIForm(OrvelKit::UIFormType::U_Task);
    Frames(2);
    EXPECT_TRUE(Shown<GameTest::FakeFigure>().empty());
    // An id of 0 means that no hand is shown.
    EXPECT_EQ(controller.GuideHandEntityId(), 0);
}

// The repeated call for task 5 is swallowed, while task 6 gets its own tip. Both tips carry the
// same term, so the number of entries is what tells the cases apart.
TEST_F(SceneTest, TheTaskTipShowsOncePerTask) {
    controller.ShowTaskCompleteTip(5);
    controller.ShowTaskCompleteTip(5);
    controller.ShowTaskCompleteTip(6);
    EXPECT_EQ(TipTerms(), (std::vector<std::string>{"String_TaskComplete", "String_TaskComplete"}));
}

// Tests both sides of the limit: 5 claims give the tip alone, 4 claims also open the advert form.
TEST_F(SceneTest, TheFreeCoinAdvertOpensAtFourClaimsOrFewer) {
    nodes.SetData<Framework::VarInt16>("player.guide", 4);
    SettingExtension::SetTodayFreeCoinClaimTimes(setting, 5);
    controller.ShowNotEnoughCoinTip();
    Frames(3);
    EXPECT_EQ(TipTerms(), std::vector<std::string>{"Tips_InsufficietMaterials"});
    EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_AD));

    SettingExtension::SetTodayFreeCoinClaimTimes(setting, 4);
    controller.ShowNotEnoughCoinTip();
    Frames(3);
    EXPECT_TRUE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_AD));
}

// A zero amount, resource id 0 and a negative amount are each ignored, checked together by the
// empty tip list. A gain is shown with a plus sign and no digit grouping.
TEST_F(SceneTest, ResourceTipsIgnoreNothingToShow) {
    controller.ShowResourceChangedTip2(0, 1);
    controller.ShowResourceChangedTip2(5, 0);
    controller.ShowResourceChangedTip2(-3, 1);
    EXPECT_TRUE(tips.ShownTips().empty());
    controller.ShowResourceChangedTip2(1200, 1);
    ASSERT_EQ(tips.ShownTips().size(), 1u);
    const auto& lines = static_cast<OrvelKit::TipForm*>(tips.ShownTips()[0])->TipItems();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->GetComponent<OrvelKit::TipItem>()->Label()->GetText(), "+1200");
}

// Walks one pool through its states: two objects in use, one returned, and that one handed out
// again. Count stays at 2 at the end, so reuse adds no entry.
TEST_F(SceneTest, ATemplateInUseYieldsANewRegisteredInstance) {
    const std::string name = "Effect/Firework";
    // Each user: spawn a free one, else make and register it.
    auto take = [&]() -> Engine::SceneObject* {
        if (controller.CanSpawnInstantiatedObject(name)) return controller.SpawnInstantiatedObject(name, nullptr);
        Engine::SceneObject& made = world.CreateObject("Firework");
        // The scale is set before registering, because registration saves the placement that a
        // later spawn restores.
        made.GetTransform().SetLocalScale({3, 3, 3});
        controller.RegisterInstantiatedObject(name, made, true);
        return &made;
    };
    Engine::SceneObject* first = take();
    Engine::SceneObject* second = take();
    EXPECT_NE(first, second);
    auto* pool = pools.GetObjectPool<OrvelGame::InstantiatedObject>("AllInstantiatedObjects");
    EXPECT_EQ(pool->Count(), 2u);

    // Changed while in use, to show that the next spawn brings back the saved scale of 3 and not
    // the last one.
    first->GetTransform().SetLocalScale({9, 9, 9});
    controller.UnspawnInstantiatedObject(first);
    EXPECT_FALSE(first->ActiveSelf());
    Engine::SceneObject* again = take();
    // The second object is still in use, so the returned one is the only candidate.
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->ActiveSelf());
    EXPECT_EQ(again->GetTransform().LocalScale(), Engine::Vector3(3, 3, 3));  // the saved placement
    EXPECT_EQ(pool->Count(), 2u);
    controller.UnspawnInstantiatedObject(nullptr);  // ignored
}

class MainModeScene : public SceneTest {
protected:
    // The mode is made current before OnEnter, so calls that reach it through the seam find it.
    // Four frames give its forms time to open. OnUpdate is called by hand, because nothing in the
    // fixture drives the mode.
    void Enter() {
        mode = std::make_unique<OrvelGame::MainMode>();
        OrvelGame::SceneSeams::SetCurrentMode(mode.get());
        mode->OnEnter();
        Frames(4);
        mode->OnUpdate(0.05f);
    }
    // Runs before the base fixture's destructor, so the mode leaves while the controller's
    // handlers and services are still in place. The seam is cleared before the pointer is freed. A
    // test that didn't call Enter has no mode to leave.
    ~MainModeScene() override {
        if (mode) mode->OnLeave();
        OrvelGame::SceneSeams::SetCurrentMode(nullptr);
    }
    std::unique_ptr<OrvelGame::MainMode> mode;
};

// Covers two ways of having nowhere to draw: no current mode, and a mode that wasn't entered and
// so has no effect form. Both calls are dropped quietly.
TEST_F(SceneTest, FlightsOnlyInTheMainMode) {
    OrvelGame::MainMode notEntered;
    controller.PlayUIEffectCoin({0, 0, 0});
    OrvelGame::SceneSeams::SetCurrentMode(&notEntered);  // no effect layer open
    controller.PlayUIEffectCoin({0, 0, 0});
    controller.PlayUIEffectGetResource(1, {0, 0, 0});
    EXPECT_TRUE(g_Scene.flights.empty());
    EXPECT_TRUE(g_Scene.resourceFlights.empty());
}

// Fame and gem aim at their icon on the resource bar, so their x is the cost type: 4 and 2. Jade
// uses the target it was given.
TEST_F(MainModeScene, FlightsGoToTheirTargets) {
    Enter();
    ASSERT_NE(mode->EffectForm(), nullptr);
    controller.PlayUIEffectFame({0, 0, 0});
    controller.PlayUIEffectJade({0, 0, 0}, {7, 7, 7});
    controller.PlayUIEffectGem({0, 0, 0});
    ASSERT_EQ(g_Scene.flights.size(), 3u);
    EXPECT_EQ(g_Scene.flights[0], std::make_pair(OrvelGame::UIEffectType::Fame, Engine::Vector3(4, 1000, 0)));
    EXPECT_EQ(g_Scene.flights[1], std::make_pair(OrvelGame::UIEffectType::Jade, Engine::Vector3(7, 7, 7)));
    EXPECT_EQ(g_Scene.flights[2], std::make_pair(OrvelGame::UIEffectType::Gem, Engine::Vector3(2, 1000, 0)));

    controller.PlayUIEffectGetResource(1, {0, 0, 0});    // 50 above the role image
    controller.PlayUIEffectGetResource(3, {0, 0, 0});    // 50 above the rank image
    controller.PlayUIEffectGetResource(5, {0, 0, 0});    // the bar's money item
    controller.PlayUIEffectGetResource(200, {0, 0, 0});  // the origin
    using OrvelGame::CostType;
    // The last entry shows the fallback: id 200 has no image and no special case, so its flight is
    // still played, with the origin as its target.
    EXPECT_EQ(g_Scene.resourceFlights, (std::vector<std::pair<CostType, Engine::Vector3>>{
                                           {CostType::Coin, {100, 250, 0}},
                                           {CostType::Power, {300, 450, 0}},
                                           {CostType::Money, {5, 1000, 0}},
                                           {static_cast<CostType>(200), {0, 0, 0}}}));

    // The fame shortage is shown by an animation on the resource bar, which the main mode opened.
    controller.ShowNotEnoughFameTip();
    EXPECT_EQ(g_Scene.fameAnims, 1);
}

// Runs enter, enter again, exit and exit again, checking the counters after each so that a
// repeated event can't be taken for a new one.
TEST_F(MainModeScene, BattleEnterClosesOtherFormsAndASecondRestartsTheLevel) {
    Enter();
    ASSERT_TRUE(controller.OpenUIForm(OrvelKit::UIFormType::U_Settings));
    Frames(3);
    ASSERT_TRUE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_Settings));

    OrvelGame::RaiseEvent(nullptr, OrvelGame::BattleEnterEventArgs::Create());
    Frames(2);
    EXPECT_EQ(g_Scene.battleEnters, 1);
    // Entering closes forms opened over the venue but keeps the main screen and the effect layer,
    // which the battle also uses.
    EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_Settings));
    auto* hud = OrvelKit::UIExtension::GetUIForm(ui, OrvelKit::UIFormType::U_Game);
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_Effect));

    ASSERT_TRUE(controller.OpenUIForm(OrvelKit::UIFormType::U_Settings));
    Frames(3);
    OrvelGame::RaiseEvent(nullptr, OrvelGame::BattleEnterEventArgs::Create());
    Frames(2);
    EXPECT_EQ(g_Scene.battleEnters, 1);
    EXPECT_EQ(g_Scene.battleResets, 1);
    // A restart resets the level without closing forms, so Settings, opened during the battle,
    // stays.
    EXPECT_TRUE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_Settings));

    OrvelGame::RaiseEvent(nullptr, OrvelGame::BattleExitEventArgs::Create());
    Frames(4);
    EXPECT_EQ(g_Scene.battleLeaves, 1);
    ASSERT_TRUE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_Fight));
    // Leaving opens the chapter form and reports it to the bottom bar as button 2 with that form's
    // serial id, so the bar is tied to this very instance.
    ASSERT_EQ(g_Scene.bottomBar.size(), 1u);
    EXPECT_EQ(g_Scene.bottomBar[0].first, 2);
    EXPECT_EQ(g_Scene.bottomBar[0].second, OrvelKit::UIExtension::GetUIForm(ui, OrvelKit::UIFormType::U_Fight)->SerialId());

    // An exit while no battle runs changes nothing.
    OrvelGame::RaiseEvent(nullptr, OrvelGame::BattleExitEventArgs::Create());
    Frames(2);
    EXPECT_EQ(g_Scene.battleLeaves, 1);
}

TEST_F(MainModeScene, ABattleExitWithoutTheChapterFormIsLoggedAndBringsTheVenueBack) {
    Enter();
    ASSERT_TRUE(controller.OpenUIForm(OrvelKit::UIFormType::U_Fight));  // already open: the exit's opening fails
    Frames(3);
    // Set directly, so the exit finds a running battle without the form closing that an enter
    // event would bring.
    battle.running = true;
    OrvelGame::RaiseEvent(nullptr, OrvelGame::BattleExitEventArgs::Create());
    Frames(3);
    EXPECT_EQ(g_Scene.battleLeaves, 1);
    // With no form opened there is no serial id to report, so the bottom bar isn't told anything.
    // The leave itself isn't held back by the failure.
    EXPECT_TRUE(g_Scene.bottomBar.empty());
    EXPECT_EQ(CountLog(Engine::LogLevel::Warning, "battle chapter form did not open"), 1);
    EXPECT_TRUE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_Game));
}

}  // namespace
