// The ore mine and the lotus pool on the shown venue map: production on the
// scaled clock, the cap and the tutorial's fill, collection; the lotus
// visitor's cooldown on the fake server clock, the used-up marker, the click
// and the pool's opening.
#include <gtest/gtest.h>

#include <cmath>

#include "config/param_utility.h"
#include "game/events/all_events.h"
#include "game/game_events.h"
#include "platform/framework/widget_graphic.h"
#include "platform/framework/widget_selectable.h"
#include "map_fixture.h"
#include "venue/diggings.h"
#include "venue/lotus_pool.h"

namespace VenueTest {
namespace {

using OrvelGame::BuildingMap;
using OrvelGame::Diggings;
using OrvelGame::LotusRole;
using OrvelGame::ParamUtility;

// Production is driven through the static ParamUtility values and the manual clock. The
// constructor sets a cap of 100 and a gain of 30 before a test shows the map, Watch runs frames
// and turns the stock into a list of changes, and the destructor zeroes the statics because they
// outlive the fixture and would leak into later tests.
class OreMineTest : public MapFixture {
protected:
    static constexpr int kUnlockSource = 6;  // the first exercise row at Position 2
    OreMineTest() {
        // A quarter second is exact in binary, so the ticker's sum reaches 60 without rounding and
        // the frame counts in the tests can be compared for equality.
        clock.SetStep(0.25);  // 60 s of game time are 240 frames
        ParamUtility::OreLimit = 100;
        ParamUtility::OreGain = 30;
    }
    ~OreMineTest() override {
        ParamUtility::OreLimit = 0;
        ParamUtility::OreGain = 0;
    }
    // Every change of the stock within the frames, with the frames since the previous change.
    struct Step {
        int ore;
        int frames;
        friend bool operator==(const Step&, const Step&) = default;
    };
    // Compares the stock after every frame, so a step's frame count includes the frame that
    // brought the change. The first count runs from this call and not from an earlier change,
    // which is why the tests leave steps[0].frames out. Frames after the last change add no entry,
    // so an idle mine gives an empty list.
    std::vector<Step> Watch(const Diggings& mine, int frames) {
        std::vector<Step> steps;
        int last = mine.Ore, since = 0;
        for (int i = 0; i < frames; ++i) {
            world.RunFrame();
            ++since;
            if (mine.Ore != last) {
                steps.push_back({mine.Ore, since});
                last = mine.Ore;
                since = 0;
            }
        }
        return steps;
    }
};

TEST_F(OreMineTest, StepsEverySixtySecondsUpToTheCapThenIdles) {
    Unlock({kUnlockSource});
    BuildingMap& m = ShowMap();
    Diggings* mine = m.Cave();
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->Unlocked);
    EXPECT_TRUE(m.IsCaveUnlocked());
    EXPECT_FALSE(mine->BubbleObject->ActiveSelf());
    // 2000 frames leave room for eight steps of 241, yet four are expected. The cap is held
    // against the stock before a gain and does not trim it: 90 is below 100, so one more gain of
    // 30 is added, and 120 then stops production.
    const std::vector<Step> steps = Watch(*mine, 2000);
    ASSERT_EQ(steps.size(), 4u);  // nothing after the cap, over 500 s
    EXPECT_EQ(steps[0].ore, 30);
    // The step comes in the frame that carries the ticker past 60 (frame 241)
    // and drops the overshoot, so every later step takes 241 frames again.
    EXPECT_EQ((std::vector<Step>(steps.begin() + 1, steps.end())), (std::vector<Step>{{60, 241}, {90, 241}, {120, 241}}));
    EXPECT_FLOAT_EQ(mine->Fill(), 1.2f);
    EXPECT_FLOAT_EQ(mine->BubbleProgress->FillAmount(), 1.0f);  // the image holds at most 1
    EXPECT_EQ(mine->CurrentAnimation(), "Idle");
    EXPECT_TRUE(mine->BubbleObject->ActiveSelf());
}

TEST_F(OreMineTest, ALockedMineStandsStill) {
    BuildingMap& m = ShowMap();
    Diggings& mine = *m.Cave();
    EXPECT_FALSE(m.IsCaveUnlocked());
    // 300 frames are 75 s, longer than one production step of 241 frames, so an unlocked mine
    // would have changed its stock within them.
    EXPECT_TRUE(Watch(mine, 300).empty());
    EXPECT_EQ(mine.CurrentAnimation(), "Static");
    mine.GuideUnlock();  // the tutorial's ore step
    world.RunFrame();
    EXPECT_EQ(mine.CurrentAnimation(), "Light");
}

TEST_F(OreMineTest, CollectingAddsTheStockOnceAndReturnsEachEffect) {
    Unlock({kUnlockSource});
    Diggings& mine = *ShowMap().Cave();
    // 250 frames hold one step of 241 but not two, so the stock is exactly 30 when the button is
    // clicked.
    ASSERT_EQ(Watch(mine, 250).size(), 1u);
    Framework::Button& button = *mine.BubbleButton;
    button.OnClick().Invoke();
    EXPECT_EQ(player.changes, (std::vector<FakePlayer::Change>{{30, 109}}));
    EXPECT_EQ(mine.Ore, 0);
    button.OnClick().Invoke();  // nothing left to collect
    EXPECT_EQ(player.changes.size(), 1u);
    EXPECT_EQ(controller.effectsTaken, (std::vector<std::string>{"Assets/GameMain/Entities/Effect/P_Ore.prefab",
                                                                 "Assets/GameMain/Entities/Effect/ValueAdd.prefab"}));
    world.RunFrame();
    EXPECT_FALSE(mine.BubbleObject->ActiveSelf());
    world.RunFrames(8);  // 2 s: the particles end after 0.75 s, the text after 0.8 s
    EXPECT_EQ(controller.effectsReturned.size(), 2u);
    EXPECT_FALSE(mine.POrePrefab);
    EXPECT_FALSE(mine.ValueAddPrefab);
}

TEST_F(OreMineTest, ASecondCollectionWhileTheEffectsPlayStillReturnsTheFirstOnes) {
    Unlock({kUnlockSource});
    Diggings& mine = *ShowMap().Cave();
    Watch(mine, 250);
    mine.Collect();
    world.RunFrame();
    // One frame is 0.25 s, so both effects of the first collection are still playing here.
    // GuideFull refills the emptied stock without waiting for a production step, and the second
    // collection then takes another pair, which makes four to return.
    mine.GuideFull();  // something to collect again at once
    mine.Collect();
    world.RunFrames(12);
    ASSERT_EQ(controller.effectsTaken.size(), 4u);
    EXPECT_EQ(controller.effectsReturned.size(), 4u);
}

TEST_F(OreMineTest, HidingTheMapGivesBackEveryEffectStillPlaying) {
    Unlock({kUnlockSource});
    Diggings& mine = *ShowMap().Cave();
    Watch(mine, 250);
    mine.Collect();
    mine.GuideFull();
    // The two collections follow each other without a frame in between, and one frame later none
    // of the four effects has reached its end. The returns counted below therefore have to come
    // from hiding the map.
    mine.Collect();
    world.RunFrame();
    HideMap();
    ASSERT_EQ(controller.effectsTaken.size(), 4u);
    EXPECT_EQ(controller.effectsReturned.size(), 4u);
}

TEST_F(OreMineTest, AfterGuideFullARaisedCapKeepsProducing) {
    Unlock({kUnlockSource});
    Diggings& mine = *ShowMap().Cave();
    // This has to follow ShowMap, since the show would overwrite the rate. With the cap at 100 x
    // 1.5 = 150, the stock goes 100, 130, 160 and then stops, although 1000 frames would allow
    // more steps.
    OrvelGame::DRBuff2::BuffMaxCapRate = 1.5f;  // cap 150 (the show recomputed the multipliers)
    mine.GuideFull();
    EXPECT_EQ(mine.Ore, 100);  // OreLimit, without the multiplier
    // Against the raised cap of 150, a stock of 100 would read about 0.67, so the full bar
    // expected here goes by OreLimit alone.
    EXPECT_FLOAT_EQ(mine.Fill(), 1.0f);
    const std::vector<Step> steps = Watch(mine, 1000);  // the ticker kept running since the show
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].ore, 130);
    EXPECT_EQ(steps[1], (Step{160, 241}));
    EXPECT_EQ(mine.CurrentAnimation(), "Idle");
}

TEST_F(OreMineTest, ACapOfZeroIsALoggedTableErrorAndProducesNothing) {
    ParamUtility::OreLimit = 0;
    Unlock({kUnlockSource});
    Diggings& mine = *ShowMap().Cave();
    EXPECT_TRUE(Watch(mine, 300).empty());
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Ore mine: the cap is 0"));
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error) > 0, true);
}

// The visitor's state follows from the next lotus time and the games played, both in data nodes,
// and from the fake server clock. Whether there is a visitor at all depends on the main task or
// the opening event. The constructor sets up an opened pool with a 1800 s cooldown and five games
// a day, and tests change these inputs before they show the map.
class LotusPoolTest : public MapFixture {
protected:
    static constexpr std::int64_t kNow = 1'700'000'000;  // s, server clock
    LotusPoolTest() {
        ParamUtility::LotusCD = 30;  // minutes
        ParamUtility::LotusTime = 5;
        ParamUtility::taskOpen6 = 3;
        gameState.currentMainTask = 4;  // task 3 is passed
        SetServerTime(kNow);
    }
    ~LotusPoolTest() override {
        ParamUtility::LotusCD = 0;
        ParamUtility::LotusTime = 0;
        ParamUtility::taskOpen6 = 0;
    }
    // The node holds milliseconds while the tests count in seconds. Once the map is shown, a new
    // value is followed by LotusUpdateNextTimeEventArgs, which carries no time itself, so the node
    // has to be written first.
    void SetNextLotus(std::int64_t seconds) {
        nodes.SetData<OrvelGame::DataNodePath::NexLotusTime::Var>(OrvelGame::DataNodePath::NexLotusTime::Pattern_, seconds * 1000);
    }
    void SetPlayed(std::int64_t games) {
        nodes.SetData<OrvelGame::DataNodePath::LotusTime::Var>(OrvelGame::DataNodePath::LotusTime::Pattern_, games);
    }
    // The visitor may arrive some frames after the map is shown. After 40 frames without one the
    // result is null, which the tests of an open pool treat as fatal and the test of a locked pool
    // expects.
    LotusRole* ShownRole(BuildingMap& m) {
        RunUntil([&m] { return m.LotusPool()->GetLotusRole() != nullptr; }, 40);
        return m.LotusPool()->GetLotusRole();
    }
    // Reads the parameter given to the text instead of the rendered words. A parameter that has
    // not been set yet gives an empty string, which matches none of the expected times.
    static std::string Remaining(const LotusRole& role) {
        for (const auto& [name, value] : role.ProgressText->Parameters())
            if (name == "String") return value;
        return "";
    }
    // Builds a pointer event whose release lies the given distance to the right of the press. The
    // tests treat 9 as a tap and 10 as a drag.
    static Framework::PointerEventData Tap(float moved) {
        Framework::PointerEventData e;
        e.pressPosition = {100.0f, 100.0f};
        e.position = {100.0f + moved, 100.0f};
        return e;
    }
};

TEST_F(LotusPoolTest, CoolsDownTenMinutesAndBecomesReadyAtTheNextTime) {
    // The 30 minute cooldown ends 600 s from now, so it began 1200 s ago and the visitor starts
    // out two thirds through it.
    SetNextLotus(kNow + 600);
    SetPlayed(1);
    BuildingMap& m = ShowMap();
    LotusRole* role = ShownRole(m);
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(&role->Owner().Parent()->GetTransform(), m.Config().LotusRolePos.Get());
    EXPECT_EQ(role->Status, LotusRole::kCooling);
    EXPECT_EQ(m.LotusPool()->FlowerAnimation(), "Idle2");
    world.RunFrames(2);  // the text shows the counter of the frame before
    EXPECT_EQ(Remaining(*role), "10:00");
    EXPECT_NEAR(role->Fill(), 2.0f / 3.0f, 1e-6f);  // 1200 of 1800 s
    EXPECT_TRUE(role->SliderObject->ActiveSelf());
    EXPECT_FALSE(role->BubbleObject->ActiveSelf());
    EXPECT_EQ(role->CurrentAnimation(), "Idle");
    SetServerTime(kNow + 599);
    world.RunFrames(2);
    EXPECT_EQ(role->Status, LotusRole::kCooling);
    EXPECT_EQ(Remaining(*role), "00:01");
    // The next time itself already counts as ready: at 599 s one second is left, at 600 s none.
    SetServerTime(kNow + 600);
    world.RunFrames(2);
    EXPECT_EQ(role->Status, LotusRole::kReady);
    EXPECT_EQ(Remaining(*role), "00:00");
    EXPECT_FLOAT_EQ(role->Fill(), 1.0f);
    EXPECT_TRUE(role->BubbleObject->ActiveSelf());
    EXPECT_FALSE(role->SliderObject->ActiveSelf());
    EXPECT_EQ(role->CurrentAnimation(), "Idle_UI");
    EXPECT_EQ(m.LotusPool()->FlowerAnimation(), "Idle");
    // A lotus reply starts the next cooldown.
    SetNextLotus(kNow + 600 + 1800);
    OrvelGame::RaiseEvent(nullptr, OrvelGame::Event::LotusUpdateNextTimeEventArgs::Create());
    world.RunFrames(2);
    EXPECT_EQ(role->Status, LotusRole::kCooling);
    EXPECT_EQ(m.LotusPool()->FlowerAnimation(), "Idle2");
}

TEST_F(LotusPoolTest, BeforeAnyLotusReplyTheVisitorIsReadyAndStaysSo) {
    BuildingMap& m = ShowMap();  // no "player.nexLotusTime", no "player.LotusTime"
    LotusRole* role = ShownRole(m);
    ASSERT_NE(role, nullptr);
    world.RunFrames(4);
    EXPECT_EQ(role->Status, LotusRole::kReady);
    EXPECT_EQ(m.LotusPool()->FlowerAnimation(), "Idle");
}

TEST_F(LotusPoolTest, TodaysGamesUsedUpShowTheMarkerAndIgnoreTaps) {
    SetPlayed(5);  // LotusTime games
    BuildingMap& m = ShowMap();
    LotusRole* role = ShownRole(m);
    ASSERT_NE(role, nullptr);
    world.RunFrame();
    EXPECT_EQ(role->Status, LotusRole::kUsedUp);
    EXPECT_TRUE(role->Slider2Object->ActiveSelf());
    EXPECT_FALSE(role->BubbleObject->ActiveSelf());
    // A press without movement would count as a tap, and no next time is set that could keep the
    // visitor cooling, so the used-up state alone has to stop the form.
    role->OnPointerClick(Tap(0.0f));
    world.RunFrames(3);
    EXPECT_TRUE(opened.empty());
}

TEST_F(LotusPoolTest, ATapOnTheReadyVisitorOpensTheLotusFormButADragDoesNot) {
    BuildingMap& m = ShowMap();
    LotusRole* role = ShownRole(m);
    ASSERT_NE(role, nullptr);
    // The drag comes first, so a form opened by it would show in the list before the real tap adds
    // its own.
    role->OnPointerClick(Tap(10.0f));
    world.RunFrames(3);
    EXPECT_TRUE(opened.empty());
    role->OnPointerClick(Tap(9.0f));
    world.RunFrames(3);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].asset, FormAsset(37));
}

TEST_F(LotusPoolTest, APoolOpensOnceOnItsTaskAndTheVisitorGoesWithTheMap) {
    gameState.currentMainTask = 3;  // task 3 not passed yet
    BuildingMap& m = ShowMap();
    EXPECT_EQ(ShownRole(m), nullptr);
    EXPECT_EQ(m.LotusPool()->FlowerAnimation(), "Lock");
    EXPECT_FALSE(m.HasLotusFigure());
    // The main task stays at 3 here, so the event alone opens the pool. Raising it twice shows
    // that a second opening adds no second visitor, hence the child count of 1.
    for (int i = 0; i < 2; ++i) {
        OrvelGame::RaiseEvent(nullptr, OrvelGame::LotusOpenArgs::Acquire());
        world.RunFrames(4);
    }
    EXPECT_NE(ShownRole(m), nullptr);
    EXPECT_EQ(m.Config().LotusRolePos->Owner().ChildCount(), 1u);
    EXPECT_TRUE(m.HasLotusFigure());
    HideMap();
    world.RunFrame();
    EXPECT_EQ(m.Config().LotusRolePos->Owner().ChildCount(), 0u);
    // With task 3 passed, showing the map again brings the visitor without an event, and the child
    // count shows that nothing is left over from the first show.
    gameState.currentMainTask = 4;
    BuildingMap& again = ShowMap();
    EXPECT_NE(ShownRole(again), nullptr);
    EXPECT_EQ(again.Config().LotusRolePos->Owner().ChildCount(), 1u);
}

TEST_F(LotusPoolTest, ACooldownOfZeroIsALoggedTableErrorAndTheNextTimeStillHolds) {
    // With no length, the cooldown starts and ends at the next time. The visitor must still wait
    // for that moment, and the fill must not become infinite or NaN.
    ParamUtility::LotusCD = 0;
    SetNextLotus(kNow + 600);  // the last date is the next time itself
    BuildingMap& m = ShowMap();
    LotusRole* role = ShownRole(m);
    ASSERT_NE(role, nullptr);
    world.RunFrames(3);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "LotusCD is 0"));
    EXPECT_EQ(role->Status, LotusRole::kCooling);
    EXPECT_TRUE(std::isfinite(role->Fill()));  // no division by the zero length
    SetServerTime(kNow + 600);
    world.RunFrames(2);
    EXPECT_EQ(role->Status, LotusRole::kReady);
}

}  // namespace
}  // namespace VenueTest
