// The reception and the fitting room on the venue map: open lines from the
// item levels, service time and payment, the desk rule, the restore at load,
// the local upgrade, the line-opening effect, figures, curtains and clicks.
#include "venue/line_room.h"

#include <gtest/gtest.h>

#include "game/game_events.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/skeleton_track.h"
#include "platform/engine/tween_animation.h"
#include "room_fixture.h"
#include "venue/changing_area.h"
#include "venue/counter.h"

namespace {

using Engine::Vector3;
using OrvelGame::Building;
using OrvelGame::ChangingArea;
using OrvelGame::Counter;
using OrvelGame::MonsterStep;
using VenueTest::VisitorDouble;

// Shared setup for the tests of both line rooms. A test stores the guide step, makes a room from a
// list of line levels, lets visitors join, then raises the events the rooms listen to and runs
// frames. State lives in the fixture's nodes, tables and player doubles, so it must be written
// before the room or event that reads it.
class LineRoomTest : public VenueTest::RoomFixture {
protected:
    // The stored step decides whether a room restores visitors when it loads. Most tests store 1,
    // below the threshold of 10, so only visitors they add themselves are present. The running
    // step used by clicks is a separate value, guide.step.
    void SetStoredGuideStep(int step) { nodes.SetData<Framework::VarInt16>("player.guide", static_cast<std::int16_t>(step)); }

    // The building and its line levels are stored before the component is added, so it starts from
    // them. Entry i of the list is the level of line index i, and 0 means closed: {1, 0, 0} opens
    // just the first line.
    Counter& MakeCounter(std::initializer_list<int> levels) {
        SetBuilding(1, 0);
        SetLines(1, levels);
        return RoomObject("Counter").AddComponent<Counter>();
    }
    ChangingArea& MakeFittingRoom(std::initializer_list<int> levels) {
        SetBuilding(2, 0);
        SetLines(2, levels);
        return RoomObject("FittingRoom").AddComponent<ChangingArea>();
    }
    // The visitor is the sender of the event, which is how a room can tell whether the arrival
    // concerns one of its own desks.
    void Reach(VisitorDouble& v) { OrvelGame::RaiseEvent(Framework::AnyRef(&v), OrvelGame::MonsterReachTargetArgs::Acquire()); }
    std::vector<Vector3> MapAnchors(std::string_view list) {
        std::vector<Vector3> out;
        for (Engine::Transform* t : Engine::SceneLayout::Anchors(*map, list)) out.push_back(t->Position());
        return out;
    }
    // The step is set before joining, and the index Enqueue returns is stored on the visitor.
    // Enqueue chooses the line, so tests that need a particular line fill QueueDict by hand
    // instead.
    VisitorDouble& QueuedVisitor(Building& room, MonsterStep step) {
        VisitorDouble& v = ShowVisitor();
        v.SetStep(step);
        v.SetQueueIndex(room.Enqueue(v));
        return v;
    }
};

TEST_F(LineRoomTest, OpenLinesFollowTheItemLevels) {
    SetStoredGuideStep(1);
    Counter& counter = MakeCounter({1, 0, 0});
    EXPECT_EQ(counter.QueueCount, 3);
    EXPECT_EQ(counter.UnlockedQueueCount, 1);
    EXPECT_EQ(counter.UnlockedServiceCount, 1);
    EXPECT_TRUE(counter.Lines[0]->ActiveSelf());
    EXPECT_FALSE(counter.Lines[1]->ActiveSelf());
    EXPECT_FALSE(counter.Bosses[2]->Owner().ActiveSelf());
    // All three visitors get index 0 although that line grows longer each time, because the other
    // two lines are closed.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(QueuedVisitor(counter, MonsterStep::RecruitQueue).QueueIndex(), 0);

    // An item update recounts at once; the queued keep their line.
    SetLines(1, {1, 1, 1});
    OrvelGame::RaiseEvent(nullptr, OrvelGame::Event::ItemsUpdateEventArgs::Create());
    world.RunFrame();
    EXPECT_EQ(counter.UnlockedQueueCount, 3);
    EXPECT_TRUE(counter.Bosses[2]->Owner().ActiveSelf());
    EXPECT_EQ(player.mainTaskAsks, 1);
    EXPECT_TRUE(counter.QueueDict[1].empty());
    EXPECT_TRUE(counter.QueueDict[2].empty());
}

TEST_F(LineRoomTest, ServiceTimeIsSixtyOverEfficiencyTimesTheTreasureRate) {
    SetStoredGuideStep(1);
    Counter& counter = MakeCounter({1, 2, 0});
    EXPECT_FLOAT_EQ(counter.GetServiceTime(0), 5.0f);   // Efficiency 12
    EXPECT_FLOAT_EQ(counter.GetServiceTime(1), 3.0f);   // Efficiency 20
    // The rate is changed after the counter was made, so the next call must read it afresh: 60 /
    // 12 = 5 s, times 1.5 gives 7.5 s.
    OrvelGame::DRBuff2::CounterFittingTimeRate = 1.5f;
    EXPECT_FLOAT_EQ(counter.GetServiceTime(0), 7.5f);
}

TEST_F(LineRoomTest, ALineWithoutAUsableRowStaysClosed) {
    SetStoredGuideStep(1);
    // The default table has to go before its replacement is loaded, and both steps come before the
    // counter is made, since the open lines are worked out from these rows.
    tables.DestroyDataTable<OrvelKit::DRCounter>();
    LoadTable<OrvelKit::DRCounter>("\t101\t1\t1\t12\t1\t0\t0\t1\n\t201\t2\t1\t0\t1\t0\t0\t1\n");
    Counter& counter = MakeCounter({1, 1, 1});  // line 2 Efficiency 0, line 3 no row
    EXPECT_EQ(counter.UnlockedQueueCount, 1);
    EXPECT_FALSE(counter.Lines[1]->ActiveSelf());
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "stays closed"));
}

TEST_F(LineRoomTest, EachVisitorPaysTheTruncatedIncome) {
    SetStoredGuideStep(1);
    struct Case {
        int income;
        float rate, multiple;
        int coins;
    };
    // Income times rate times multiple, cut to a whole number: 10 x 1.5 x 2 = 30, while 10 x 1.25
    // x 1 = 12.5 pays 12. The second case would also catch rounding up.
    const Case cases[] = {{10, 1.5f, 2.0f, 30}, {10, 1.25f, 1.0f, 12}};
    for (const Case& c : cases) {
        ChangingArea& room = MakeFittingRoom({1, 0, 0});
        OrvelGame::ParamUtility::DefaultFittingRoomIncome = c.income;
        playerInfo.incomeRate = c.rate;
        player.adMultiple = c.multiple;
        player.changes.clear();
        VisitorDouble& v = ShowVisitor();
        EXPECT_FALSE(room.EndService(v));  // the visitor goes on by itself
        // A change is an amount and a currency id, so this expects one payment in currency 1. The
        // visitor must be told the same amount.
        EXPECT_EQ(player.changes, (std::vector<VenueTest::FakePlayer::Change>{{c.coins, 1}}));
        EXPECT_EQ(v.coins, std::vector<int>{c.coins});
        // Each case needs a room of its own, so this one is destroyed and a frame is run before
        // the next is made.
        room.Destroy();
        world.RunFrame();
    }
}

TEST_F(LineRoomTest, ALineHeadGoesOnlyToItsOwnDeskWhenThatIsTheFirstFree) {
    SetStoredGuideStep(1);
    Counter& counter = MakeCounter({1, 1, 0});
    VisitorDouble& second = ShowVisitor();
    second.SetStep(MonsterStep::RecruitQueue);
    second.SetQueueIndex(1);
    counter.QueueDict[1].push_back(second.Handle());
    world.RunFrames(3);
    EXPECT_TRUE(second.dispatches.empty());  // desk 0 is the first free one

    VisitorDouble& first = QueuedVisitor(counter, MonsterStep::RecruitQueue);
    ASSERT_EQ(first.QueueIndex(), 0);
    world.RunFrame();  // desk 0 reserved for the head of line 0, then desk 1 for line 1
    EXPECT_EQ(first.dispatches, std::vector<int>{0});
    EXPECT_EQ(second.dispatches, std::vector<int>{1});
    EXPECT_EQ(second.walks.back(), counter.ServicePositions[1]->Position());

    // Served from the reach on: 5 s at Efficiency 12, then paid.
    Reach(first);
    // Only the first visitor reports its arrival. The second has desk 1 reserved but its service
    // never starts, so a single payment is expected below.
    const int frames = RunUntil([&] { return first.ends > 0; });
    EXPECT_EQ(frames, 160);
    EXPECT_EQ(player.changes, (std::vector<VenueTest::FakePlayer::Change>{{10, 1}}));
}

TEST_F(LineRoomTest, TheReachOfAnotherRoomsVisitorIsIgnored) {
    SetStoredGuideStep(1);
    Counter& counter = MakeCounter({1, 0, 0});
    ChangingArea& fitting = MakeFittingRoom({1, 0, 0});
    VisitorDouble& v = QueuedVisitor(fitting, MonsterStep::ChagingQueue);
    world.RunFrame();
    // A dispatched visitor reserves its desk with kReserved. The ticker turns positive only once
    // the visitor has arrived and service runs.
    ASSERT_EQ(fitting.ServiceTicker[0], Building::kReserved);
    Reach(v);
    world.RunFrame();
    EXPECT_GT(fitting.ServiceTicker[0], 0.0f);
    // The counter's desk 0 has the same index as the cubicle in use, so a room that matched by
    // index alone would fail here.
    EXPECT_EQ(counter.ServiceTicker[0], Building::kFree);
    EXPECT_EQ(v.services.size(), 1u);
}

TEST_F(LineRoomTest, VisitorsAreRestoredFromStepTenOn) {
    struct Case {
        int step;
        bool skipped;  // the key "GuideStepId": 999
        std::size_t spawns;
    };
    // Step 9 restores nobody and step 10 restores three rows on two open lines, 6 in all. A
    // skipped guide counts as past the threshold even with step 1 stored.
    const Case cases[] = {{9, false, 0}, {10, false, 6}, {1, true, 6}};
    for (const Case& c : cases) {
        controller.spawns.clear();
        SetStoredGuideStep(c.step);
        if (c.skipped) settings.SetBool("GuideStepId", true);
        Counter& counter = MakeCounter({1, 1, 0});
        world.RunFrames(60);  // every spawn is due by 0.1 + 6 x 0.1 + 2 x 0.1 s
        // This stops the test on a wrong count, since the loop below indexes spawns up to the
        // expected number.
        ASSERT_EQ(controller.spawns.size(), c.spawns) << c.step;
        const std::vector<Vector3> anchors = MapAnchors("RecruitQueuePoints");
        for (std::size_t k = 0; k < c.spawns; ++k) {
            const auto& s = controller.spawns[k];
            const int row = static_cast<int>(k / 2), line = static_cast<int>(k % 2);
            EXPECT_EQ(s.mode, Counter::kBirthMode);
            EXPECT_FALSE(s.ad);
            EXPECT_EQ(s.room, line);
            EXPECT_EQ(s.at, anchors[line] - Vector3(0.0f, 0.0f, row + 1.0f));
        }
        counter.Destroy();
        // The skip flag must not outlive its case, or a later case with a low step would restore
        // visitors too.
        settings.RemoveAllSettings();
        world.RunFrame();
    }
}

TEST_F(LineRoomTest, TheFittingRoomRestoresAtItsWaitPointsEndOfFrameApart) {
    SetStoredGuideStep(10);
    MakeFittingRoom({1, 1, 1});
    world.RunFrames(60);
    ASSERT_EQ(controller.spawns.size(), 9u);
    const std::vector<Vector3> anchors = MapAnchors("ChagingWaitPoints");
    EXPECT_EQ(controller.spawns[4].mode, ChangingArea::kBirthMode);
    EXPECT_EQ(controller.spawns[4].at, anchors[1] - Vector3(0.0f, 0.0f, 2.0f));
    // Rows 0.15 s apart.
    EXPECT_GE(controller.spawns[3].time - controller.spawns[2].time, 0.15 - 1e-9);
}

TEST_F(LineRoomTest, LocalUpgradeChecksCostAndFameAndQueuesTheOpeningEffect) {
    SetStoredGuideStep(1);
    Counter& counter = MakeCounter({3, 1, 0});
    // One upgrade attempt: balances and paid changes use currency ids, where 2 is jade and 4 is
    // fame. Reason 1 means too little money, 2 too little fame, 3 already at the top level, and 0
    // goes with success.
    struct Row {
        int line;
        std::map<int, std::int64_t> balances;
        bool ok, full;
        int reason, level;
        std::vector<VenueTest::FakePlayer::Change> paid;
    };
    // The rows run in order on one counter, each with its own balances. Fame is a threshold and is
    // not spent: the fourth row needs 3 but pays only 300 jade. The last row pays 100 coins and
    // gains 1 fame.
    const Row rows[] = {
        {0, {{1, 9999}, {4, 99}}, false, false, 3, 0, {}},                 // level 3 is the highest
        {1, {{2, 299}, {4, 99}}, false, false, 1, 0, {}},                  // line 2 level 2 costs 300 jade
        {1, {{2, 300}, {4, 2}}, false, false, 2, 0, {}},                   // needs fame 3
        {1, {{2, 300}, {4, 3}}, true, true, 0, 2, {{-300, 2}}},            // FameAdd 0: no fame
        {2, {{1, 100}, {4, 0}}, true, false, 0, 1, {{-100, 1}, {1, 4}}},  // opens line 3
    };
    for (const Row& r : rows) {
        player.balances = r.balances;
        player.changes.clear();
        const OrvelGame::BuildingUpgradeResult result = counter.Upgrade(r.line);
        EXPECT_EQ(result.Successful, r.ok) << r.line;
        EXPECT_EQ(result.IsFullLevel, r.full) << r.line;
        EXPECT_EQ(result.FailedReason, r.reason) << r.line;
        EXPECT_EQ(result.Level, r.level) << r.line;
        EXPECT_EQ(player.changes, r.paid) << r.line;
    }
    EXPECT_EQ(controller.fameTips, 1);
    ASSERT_EQ(counter.NewLines.size(), 1u);
    EXPECT_EQ(counter.NewLines[0], counter.Lines[2]);
    EXPECT_TRUE(counter.HasDelayEffect());

    // The effect: line 3 and its receptionist shown, then recounted from the levels.
    SetLines(1, {3, 1, 1});
    counter.StartDelayEffect();
    world.RunFrame();
    EXPECT_TRUE(counter.Lines[2]->ActiveSelf());
    // The line shows within the first frame, but its receptionist is checked only after the effect
    // has had these further frames to finish.
    world.RunFrames(45);
    EXPECT_TRUE(counter.Bosses[2]->Owner().ActiveSelf());
    EXPECT_FALSE(counter.HasDelayEffect());
    EXPECT_EQ(counter.UnlockedQueueCount, 3);
    EXPECT_EQ(counter.UnlockedServiceCount, 3);
}

TEST_F(LineRoomTest, ReceptionistsAndCurtainsPlayWhatTheVisitorAsks) {
    SetStoredGuideStep(1);
    std::string error;
    auto data = Engine::ParseSkeletonData("Boss", R"({"animations": {"Idle": 1.0, "Hello": 0.5, "Write": 1.0}})", error);
    ASSERT_TRUE(data) << error;
    const auto shared = std::make_shared<const Engine::SkeletonData>(*data);
    // Only the first two receptionists get a skeleton; the third is left without one for the
    // Write(2) call below. They are added before the counter is made, and Idle is expected right
    // after with no frame run.
    for (const char* boss : {"Counter/Bosses/0", "Counter/Bosses/1"})
        map->Find(boss)->AddComponent<Engine::SkeletonAnimation>().Initialize(shared);
    for (int i = 0; i < 3; ++i) {
        Engine::SceneObject& curtain = *map->Find("FittingRoom/Curtains/" + std::to_string(i));
        curtain.AddComponent<Engine::TweenAnimation>("In");
        curtain.AddComponent<Engine::TweenAnimation>("Out");
    }
    Counter& counter = MakeCounter({1, 1, 0});
    ChangingArea& fitting = MakeFittingRoom({1, 1, 1});
    const auto track0 = [&](int line) {
        return counter.Bosses[line]->sAnimation()->GetAnimationState()->GetCurrent(0)->AnimationName();
    };
    EXPECT_EQ(track0(0), "Idle");
    counter.SayHello(1);
    EXPECT_EQ(track0(1), "Hello");
    counter.Write(1);
    EXPECT_EQ(track0(1), "Write");
    counter.EndWrite(1);
    EXPECT_EQ(track0(1), "Idle");
    counter.Write(2);  // a receptionist without a skeleton shows nothing
    counter.Write(7);

    fitting.PlayCurtainInAnim(1);
    // Asking twice must play the curtain again rather than be dropped, hence the count of 2 for
    // "In".
    fitting.PlayCurtainInAnim(1);
    fitting.PlayCurtainOutAnim(2);
    fitting.PlayCurtainOutAnim(-1);
    const auto plays = [&](int i, const char* id) {
        return Engine::TweenAnimation::Find(*fitting.Curtains[i], id)->PlayCount();
    };
    EXPECT_EQ(plays(1, "In"), 2);
    EXPECT_EQ(plays(1, "Out"), 0);
    EXPECT_EQ(plays(2, "Out"), 1);
    EXPECT_EQ(plays(0, "In"), 0);
}

TEST_F(LineRoomTest, ClicksOpenTheirFormsWhenUnlocked) {
    SetStoredGuideStep(1);
    Counter& counter = MakeCounter({1, 0, 0});
    ChangingArea& fitting = MakeFittingRoom({1, 0, 0});
    const Framework::PointerEventData tap;
    struct Case {
        bool unlocked;
        int step;
        bool reception, fittingRoom;
    };
    // At kGuideStepBigSecond the fitting room refuses the click while the reception still opens.
    // When the buildings are locked neither opens, whatever the step.
    const Case cases[] = {{true, 11, true, true}, {true, ChangingArea::kGuideStepBigSecond, true, false}, {false, 11, false, false}};
    for (const Case& c : cases) {
        guide.step = c.step;
        if (c.unlocked) {
            SetBuilding(1, 0);
            SetBuilding(2, 0);
        } else {
            // A building counts as unlocked while its node exists, so removing the nodes locks
            // both rooms that are already running.
            nodes.RemoveNode("player.building.1");
            nodes.RemoveNode("player.building.2");
        }
        counter.OnPointerClick(tap);
        fitting.OnPointerClick(tap);
        world.RunFrames(3);
        EXPECT_EQ(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_Reception), c.reception) << c.step;
        EXPECT_EQ(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_FittingRoom), c.fittingRoom) << c.step;
        // Both forms are closed before the next case; a form left open would make HasUIForm true
        // there without any click having worked.
        OrvelKit::UIExtension::CloseUIFormByType(ui, OrvelKit::UIFormType::U_Reception);
        OrvelKit::UIExtension::CloseUIFormByType(ui, OrvelKit::UIFormType::U_FittingRoom);
        world.RunFrame();
    }
    // The reception and the fitting room stay shown while locked.
    EXPECT_TRUE(counter.Owner().ActiveSelf());
    EXPECT_TRUE(fitting.Owner().ActiveSelf());
}

}  // namespace

namespace {

// Counts the error lines holding a fragment.
std::size_t ErrorsHolding(std::string_view fragment) {
    std::size_t n = 0;
    for (const Engine::LogLine& l : Engine::Log::Lines())
        if (l.level == Engine::LogLevel::Error && l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

TEST_F(LineRoomTest, ALineOpenedOutOfOrderServesOnItsOwnDesk) {
    SetStoredGuideStep(1);
    Counter& counter = MakeCounter({1, 0, 1});  // line 3 open, line 2 closed
    EXPECT_TRUE(counter.Lines[2]->ActiveSelf());
    EXPECT_FALSE(counter.Lines[1]->ActiveSelf());
    std::vector<VisitorDouble*> visitors;
    for (int i = 0; i < 4; ++i) visitors.push_back(&ShowVisitor());
    std::vector<int> joined;
    for (VisitorDouble* v : visitors) {
        v->SetStep(MonsterStep::RecruitQueue);
        v->SetQueueIndex(counter.Enqueue(*v));
        joined.push_back(v->QueueIndex());
    }
    EXPECT_EQ(joined, (std::vector<int>{0, 2, 0, 2}));  // never the closed line

    // The head of line 3 is served at desk 3 in the 5 s of its row (Efficiency 12), like line 1's.
    VisitorDouble& first = *visitors[0];
    VisitorDouble& third = *visitors[1];
    world.RunFrame();
    EXPECT_EQ(first.dispatches, std::vector<int>{0});
    // The desk is chosen by the line's index, not by its place among the open lines, which would
    // have sent this visitor to desk 1.
    EXPECT_EQ(third.dispatches, std::vector<int>{2});
    Reach(first);
    Reach(third);
    EXPECT_LT(RunUntil([&] { return third.ends > 0; }), 200);
    EXPECT_EQ(third.services, std::vector<float>{5.0f});
    // A gap between open lines is a valid state, so nothing in the whole run may log an error.
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 0u);
}

TEST_F(LineRoomTest, ALevelPastTheTableKeepsTheNearestRowAndLogsOnce) {
    SetStoredGuideStep(1);
    // Levels outside the table are clamped to the nearest row: 7 falls back to 3, giving 60 / 1 =
    // 60 s, and -3 rises to 1, giving 60 / 12 = 5 s.
    Counter& counter = MakeCounter({7, -3, 0});  // line 1 tops at level 3, line 2 starts at level 1
    EXPECT_FLOAT_EQ(counter.GetServiceTime(0), 60.0f);  // level 3's Efficiency 1
    EXPECT_FLOAT_EQ(counter.GetServiceTime(1), 5.0f);   // level 1's Efficiency 12
    world.RunFrames(30);
    EXPECT_FLOAT_EQ(counter.GetServiceTime(0), 60.0f);
    // The log names lines from 1, so this is index 0. After 30 frames and several reads, a count
    // of 1 shows that the message is not repeated.
    EXPECT_EQ(ErrorsHolding("line 1 at level 7"), 1u);

    // A new level past the table is news once more.
    SetLines(1, {9, 0, 0});
    OrvelGame::RaiseEvent(nullptr, OrvelGame::Event::ItemsUpdateEventArgs::Create());
    world.RunFrames(30);
    EXPECT_FLOAT_EQ(counter.GetServiceTime(0), 60.0f);
    EXPECT_EQ(ErrorsHolding("line 1 at level 9"), 1u);
}

TEST_F(LineRoomTest, ALineTheServerClosesEndsItsServiceAndSendsItsQueueToAnOpenLine) {
    SetStoredGuideStep(1);
    ChangingArea& room = MakeFittingRoom({1, 1, 0});
    VisitorDouble& served = ShowVisitor();
    served.SetStep(MonsterStep::ChagingQueue);
    served.SetQueueIndex(1);
    room.QueueDict[1].push_back(served.Handle());
    VisitorDouble& blocker = QueuedVisitor(room, MonsterStep::ChagingQueue);
    world.RunFrame();
    ASSERT_EQ(served.dispatches, std::vector<int>{1});
    Reach(served);
    // With the blocker being served in cubicle 0, the visitor who is moved there later has to stay
    // in the queue, where its new index can be checked.
    Reach(blocker);
    world.RunFrames(2);
    VisitorDouble& waiting = ShowVisitor();
    waiting.SetStep(MonsterStep::ChagingQueue);
    waiting.SetQueueIndex(1);
    room.QueueDict[1].push_back(waiting.Handle());

    // The second line's level drops to 0 while one visitor is in its cubicle and another waits.
    // The update event makes the room notice.
    SetLines(2, {1, 0, 0});
    OrvelGame::RaiseEvent(nullptr, OrvelGame::Event::ItemsUpdateEventArgs::Create());
    world.RunFrames(2);
    EXPECT_EQ(served.ends, 1);               // its cubicle closed: it goes on
    // The ticker must return to kFree, or the cubicle would still look occupied if the line opened
    // again.
    EXPECT_FLOAT_EQ(room.ServiceTicker[1], Building::kFree);
    EXPECT_EQ(waiting.QueueIndex(), 0);     // and the waiting one moved to line 1
    EXPECT_TRUE(room.QueueDict[1].empty());
}

}  // namespace
