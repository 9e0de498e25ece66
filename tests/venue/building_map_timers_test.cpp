// The venue map's timed behaviours: treasure-buff upgrades on a fake UTC
// clock, the task go-to routines (form, data, camera target, hand, tips), the
// advert crowd, the replays after a form closes with the reputation check,
// and the offline-earnings check.
#include <gtest/gtest.h>

#include "config/param_utility.h"
#include "game/events/all_events.h"
#include "game/game_events.h"
#include "game/main_mode.h"
#include "game/player.h"
#include "map_fixture.h"
#include "venue/diggings.h"
#include "venue/lock_panel.h"

namespace VenueTest {
namespace {

using OrvelGame::BuildingMap;
using Clock = std::chrono::system_clock;

class MapTimersTest : public MapFixture {
protected:
    MapTimersTest() {
        // Treasure 1 of buff type 2; its levels 3 and 4 wait 600 and 300 s,
        // treasure 2 (type 3) waits 3,600 s for level 2 and 200,000 s for level 3.
        LoadTable<OrvelKit::DRTreasure>("\t1\t2\tI1\tN1\tD1\tE1\n\t2\t3\tI2\tN2\tD2\tE2\n");
        LoadTable<OrvelKit::DRBuff>(
            "\t203\t2\t3\t0.3\t10\t600\n\t204\t2\t4\t0.4\t10\t300\n\t302\t3\t2\t0.2\t10\t3600\n\t303\t3\t3\t0.3\t10\t200000\n");
        LoadFile<OrvelKit::DRAD>("data/DataTables/AD.txt");
        buffSubscription.Subscribe<&MapTimersTest::OnBuff>(this);
    }
    ~MapTimersTest() override { buffSubscription.Clear(); }

    struct Buff {
        int type, flag;
        float remain;
        int cd;
    };
    std::vector<Buff> buffs;
    OrvelKit::Subscriptions buffSubscription;
    void OnBuff(const Framework::AnyRef&, const OrvelGame::BuffEventArgs& e) {
        buffs.push_back({static_cast<int>(e.BuffType), e.Flag, e.RemainCD, e.CD});
    }
    const OrvelKit::DRTreasure& Treasure(int id) { return *tables.GetDataTable<OrvelKit::DRTreasure>()->GetDataRow(id); }
    Clock::time_point WallNow() const { return Clock::time_point(std::chrono::milliseconds(wall.UnixMilliseconds())); }
    // Runs until the next poll's events have been handled (a poll's events
    // all reach their handlers in one frame); false when none came.
    bool Poll() {
        const std::size_t before = buffs.size();
        for (int i = 0; i < 20 && buffs.size() == before; ++i) world.RunFrame();
        return buffs.size() != before;
    }
};

TEST_F(MapTimersTest, AnUpgradeOf600SecondsCountsDownAndCompletesWithBothFlagsInOnePoll) {
    record.buffLevels[2] = 2;
    BuildingMap& m = ShowMap();
    EXPECT_FALSE(m.BuffUpgradeCor);
    m.BuffStart(Treasure(1));
    EXPECT_EQ(record.buffStarts.at(2), WallNow());
    Poll();
    ASSERT_FALSE(buffs.empty());
    EXPECT_EQ(buffs.back().flag, 1);
    EXPECT_EQ(buffs.back().cd, 600);
    EXPECT_FLOAT_EQ(buffs.back().remain, 600.0f);
    wall.Advance(599'500);
    buffs.clear();
    Poll();
    ASSERT_FALSE(buffs.empty());
    EXPECT_EQ(buffs.back().flag, 1);
    EXPECT_FLOAT_EQ(buffs.back().remain, 0.5f);
    EXPECT_EQ(record.buffLevels[2], 2);
    wall.Advance(500);
    buffs.clear();
    Poll();
    ASSERT_EQ(buffs.size(), 2u);
    EXPECT_EQ(buffs[0].flag, 1);
    EXPECT_LE(buffs[0].remain, 0.0f);
    EXPECT_EQ(buffs[1].flag, 2);
    EXPECT_EQ(buffs[1].type, 2);
    EXPECT_EQ(record.buffLevels[2], 3);
    EXPECT_FALSE(record.buffStarts.contains(2));
    buffs.clear();
    EXPECT_FALSE(Poll());
    EXPECT_TRUE(m.PendingBuffList.empty());
    EXPECT_FALSE(m.BuffUpgradeCor);
}

TEST_F(MapTimersTest, AnUpgradeThatEndedWhileTheAppWasClosedCompletesAtTheFirstPoll) {
    record.buffLevels[2] = 3;  // level 4 waits 300 s
    record.buffStarts[2] = WallNow() - std::chrono::minutes(10);
    BuildingMap& m = ShowMap();  // its first poll runs within the show's frames
    ASSERT_EQ(buffs.size(), 2u);
    EXPECT_FLOAT_EQ(buffs[0].remain, -300.0f);
    EXPECT_EQ(buffs[1].flag, 2);
    EXPECT_EQ(record.buffLevels[2], 4);
    EXPECT_TRUE(m.PendingBuffList.empty());
}

TEST_F(MapTimersTest, TheEarlyFinishCompletesAtTheNextPollWhateverTheWait) {
    for (int level : {1, 2}) {  // waits of 3,600 s and of 200,000 s, over two days
        SCOPED_TRACE(level);
        record.buffLevels[3] = level;
        BuildingMap& m = ShowMap();
        m.BuffStart(Treasure(2));
        Poll();
        m.FinishBuffUpgrade(Treasure(2));
        buffs.clear();
        Poll();
        ASSERT_EQ(buffs.size(), 2u);
        EXPECT_EQ(buffs[1].flag, 2);
        EXPECT_EQ(record.buffLevels[3], level + 1);
        HideMap();
    }
}

TEST_F(MapTimersTest, ATreasureWithoutItsNextRowStartsNothing) {
    record.buffLevels[2] = 4;  // no level 5
    BuildingMap& m = ShowMap();
    m.BuffStart(Treasure(1));
    EXPECT_TRUE(m.PendingBuffList.empty());
    EXPECT_FALSE(record.buffStarts.contains(2));
    EXPECT_FALSE(m.BuffUpgradeCor);
}

TEST_F(MapTimersTest, HidingStopsThePollAndTheNextShowResumesFromTheRecord) {
    record.buffLevels[2] = 2;
    BuildingMap& m = ShowMap();
    m.BuffStart(Treasure(1));
    Poll();
    HideMap();
    EXPECT_FALSE(m.BuffUpgradeCor);
    EXPECT_TRUE(m.PendingBuffList.empty());
    wall.Advance(600'000);
    BuildingMap& again = ShowMap();
    Poll();
    EXPECT_EQ(record.buffLevels[2], 3);
    EXPECT_TRUE(again.PendingBuffList.empty());
}

// ---- go-to ----

class GoToTest : public MapFixture {
protected:
    GoToTest() {
        // Main tasks: type, Param, Target.
        LoadTable<OrvelKit::DRTask>(
            "\t1\t5\t4\t0\tD\t1\t1\n\t2\t14\t4\t0\tD\t1\t1\n\t3\t1\t0\t0\tD\t1\t1\n\t4\t12\t0\t0\tD\t1\t1\n"
            "\t5\t4\t0\t5\tD\t1\t1\n\t6\t5\t8\t0\tD\t1\t1\n\t7\t19\t0\t0\tD\t1\t1\n");
        // Daily tasks: Type, SubType.
        LoadTable<OrvelKit::DRDailyTask>(
            "\t1\t1\t4\tD\t1\t0\t0\t0\n\t2\t1\t7\tD\t1\t0\t0\t0\n\t3\t1\t1\tD\t1\t0\t0\t0\n\t4\t1\t5\tD\t1\t0\t0\t0\n");
        LoadFile<OrvelKit::DRExercise>("data/DataTables/Exercise.txt");
    }
    const OrvelKit::DRTask& MainTask(int id) { return *tables.GetDataTable<OrvelKit::DRTask>()->GetDataRow(id); }
    const OrvelKit::DRDailyTask& DailyTask(int id) { return *tables.GetDataTable<OrvelKit::DRDailyTask>()->GetDataRow(id); }
    const OrvelKit::DRBuild* BuildRow(int id) { return tables.GetDataTable<OrvelKit::DRBuild>()->GetDataRow(id); }
    // The camera's look target after a go-to's 0.6 s move, its frames and the form's opening.
    void RunGoTo() { world.RunFrames(26); }
};

TEST_F(GoToTest, MainTasksMoveTheCameraToTheirPlaceAndOpenItsFormWithItsData) {
    Unlock({4, 5, 23});  // exercise rooms 4 and 5, the booth
    struct Case {
        int task;
        int form;
        int building;       // the data's row (0: none)
        bool roomFormData;  // RoomFormData instead of the row
        bool coach;
    };
    const Case cases[] = {
        {1, 11, 4, true, false},  // UpgradeRoom on exercise room 4
        {2, 11, 4, true, true},   // UpgradeCoach opens on the coach board
        {3, 10, 3, true, false},  // UpgradeRecruit: the first Type 3 row
        {4, 20, 23, false, false},  // UpgradeShopItem: the booth's row
    };
    BuildingMap& m = ShowMap();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task);
        opened.clear();
        ui.CloseAllLoadedUIForms();
        m.GoToFinishMainTask(MainTask(c.task));
        RunGoTo();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].asset, FormAsset(c.form));
        if (c.roomFormData) {
            const auto* data = opened[0].data.As<OrvelGame::RoomFormData>();
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->BuildData, BuildRow(c.building));
            EXPECT_EQ(data->ShowCoach, c.coach);
        } else {
            EXPECT_EQ(opened[0].data.As<const OrvelKit::DRBuild>(), BuildRow(c.building));
        }
        const Engine::Vector3 target = c.task == 3   ? m.Config().RecruitPlace->Position()
                                       : c.task == 4 ? m.Booth->GetTransform().Position()
                                                     : m.FindBuild(4)->GetTransform().Position();
        EXPECT_EQ(rig->WantedLookAt(), target);
        EXPECT_EQ(OrvelGame::Player::Instance().GotoMainTask()->Id(), c.task);
    }
}

TEST_F(GoToTest, UnlockRoomPointsTheHandAtTheLockPanel) {
    Unlock({4});
    BuildingMap& m = ShowMap();
    m.GoToFinishMainTask(MainTask(5));  // UnlockRoom, Target 5
    RunGoTo();
    const OrvelGame::LockPanel* panel = m.FindLockPanel(5);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(rig->WantedLookAt(), panel->GetTransform().Position());
    EXPECT_EQ(HandPosition(), panel->GetTransform().Position());
    EXPECT_TRUE(opened.empty());
}

TEST_F(GoToTest, ARoomNotPlacedOnAClosedIslandShowsOnlyTheIslandTip) {
    BuildingMap& m = ShowMap();
    const Engine::Vector3 before = rig->WantedLookAt();
    m.GoToFinishMainTask(MainTask(6));  // UpgradeRoom on room 8, senior island closed
    RunGoTo();
    EXPECT_EQ(controller.tips, (std::vector<std::string>{"String_IslandUnlockTip"}));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(rig->WantedLookAt(), before);
    // Every go-to records its task, also one that finds nothing to do.
    m.GoToFinishMainTask(MainTask(7));
    RunGoTo();
    EXPECT_EQ(OrvelGame::Player::Instance().GotoMainTask()->Id(), 7);
    EXPECT_EQ(controller.tips.size(), 1u);
}

TEST_F(GoToTest, DailyTasksPointAtTheirPlaceOrTipWhenThereIsNone) {
    Unlock({4, 6});  // exercise room 4 without a coach; building 6 unlocks the mine
    BuildingMap& m = ShowMap();
    m.GoToFinishDailyTask(DailyTask(1));  // UpgradeBuildingCoach
    RunGoTo();
    EXPECT_EQ(controller.tips, (std::vector<std::string>{"String_FunctionNotOpenTip"}));
    m.GoToFinishDailyTask(DailyTask(2));  // GainOre
    RunGoTo();
    EXPECT_EQ(rig->WantedLookAt(), m.Cave()->GetTransform().Position());
    EXPECT_EQ(HandPosition(), m.Cave()->GetTransform().Position());
    m.GoToFinishDailyTask(DailyTask(3));  // UpgradeBuildingLevel: the cheapest room
    RunGoTo();
    EXPECT_EQ(HandPosition(), m.FindBuild(4)->GetTransform().Position());
    EXPECT_EQ(OrvelGame::Player::Instance().GotoDailyTaskType(), 1);
}

TEST_F(GoToTest, TheMonsterGoToActsOnlyInTheMainMode) {
    BuildingMap& m = ShowMap();
    m.GoToFinishDailyTask(DailyTask(4));  // UpgradeDemonLevel, chapter 8 not passed
    RunGoTo();
    EXPECT_TRUE(controller.tips.empty());
    OrvelGame::MainMode mode;
    OrvelGame::SceneSeams::SetCurrentMode(&mode);
    m.GoToFinishDailyTask(DailyTask(4));
    RunGoTo();
    OrvelGame::SceneSeams::SetCurrentMode(nullptr);
    EXPECT_EQ(controller.tips, (std::vector<std::string>{"Tips_MonsterUnlock"}));
}

// ---- crowd, replays, reputation, offline, firework ----

TEST_F(MapTimersTest, TheBoothFireworkGoesBackToThePoolWhenItEndsOrTheMapHides) {
    Unlock({4, 5, 23});
    BuildingMap& m = ShowMap();
    ASSERT_TRUE(m.Booth);
    m.ShowEffectFirework();
    EXPECT_EQ(controller.effectsTaken, (std::vector<std::string>{"Assets/GameMain/Entities/Effect/P_Firework.prefab"}));
    ASSERT_EQ(controller.effectsTaken.size(), 1u);
    world.RunFrames(40);  // its particles end after 0.75 s
    EXPECT_EQ(controller.effectsReturned.size(), 1u);
    m.ShowEffectFirework();
    world.RunFrame();
    HideMap();
    EXPECT_EQ(controller.effectsReturned.size(), 2u);
}

TEST_F(MapTimersTest, AnAdvertForMoreStudentsBringsItsCrowdThroughThePortal) {
    BuildingMap& m = ShowMap();
    OrvelGame::RaiseEvent(nullptr, OrvelGame::Event::ActivedAdEventArgs::Create(3));  // another advert
    OrvelGame::RaiseEvent(nullptr, OrvelGame::Event::ActivedAdEventArgs::Create(4));
    world.RunFrame();  // handled at the start of this frame
    const double start = Engine::Time::Now();
    world.RunFrames(96);  // 3 s
    ASSERT_EQ(controller.spawns.size(), 5u);  // the sample "AD" row of Type 4
    // Waits end in the first frame at or after their time (frames of 1/32 s).
    constexpr double kFrame = 1.0 / 32.0;
    double previous = start;
    for (std::size_t i = 0; i < controller.spawns.size(); ++i) {
        const FakeController::Spawn& s = controller.spawns[i];
        EXPECT_EQ(s.mode, 2);
        EXPECT_TRUE(s.ad);
        EXPECT_EQ(s.at, Engine::Vector3(0.0f));
        EXPECT_EQ(s.room, 0);
        const double wait = i == 0 ? 0.8 : 0.3;
        EXPECT_GE(s.time - previous, wait - 1e-9) << i;
        EXPECT_LE(s.time - previous, wait + 2 * kFrame) << i;
        previous = s.time;
    }
    EXPECT_EQ(rig->WantedLookAt(), m.Config().PPortalBlue->GetTransform().Position());
}

TEST_F(MapTimersTest, ClosingALeisureFormReplaysItsQueuedConstructionAfterTheReputationCheck) {
    Unlock({4, 5, 12});
    record.guides[4] = true;
    player.balances[4] = 10;  // fame: the cheapest leisure room's
    BuildingMap& m = ShowMap();
    auto* leisure = dynamic_cast<PlacedRoom*>(m.FindBuild(12));
    ASSERT_NE(leisure, nullptr);
    // The first leisure slot holds an unlocked room: chapter 5 stays open.
    OrvelGame::RaiseEvent(nullptr, OrvelGame::RoomFormClosedArgs::Acquire());
    world.RunFrames(4);
    EXPECT_FALSE(record.GetConditionGuide(5));
    EXPECT_EQ(leisure->replays, 0);
    leisure->queued = 1;
    OrvelGame::RaiseEvent(nullptr, OrvelGame::LeisureFormClosedArgs::Acquire());
    world.RunFrames(80);  // zoom 0.3 s, move 1.2 s, the replay 0.5 s
    EXPECT_EQ(leisure->replays, 1);
    EXPECT_EQ(rig->WantedLookAt(), leisure->GetTransform().Position());
}

TEST_F(MapTimersTest, TheReputationCheckOpensChaptersFiveAndEight) {
    Unlock({4, 5});
    record.guides[4] = true;
    BuildingMap& m = ShowMap();
    player.balances[4] = 9;  // below the cheapest leisure room (10)
    m.CheckReputationGuide();
    EXPECT_FALSE(record.GetConditionGuide(5));
    player.balances[4] = 10;
    m.CheckReputationGuide();
    EXPECT_TRUE(record.GetConditionGuide(5));
    EXPECT_FALSE(record.GetConditionGuide(8));  // building 12 is locked
    Unlock({12});
    player.balances[4] = 500;
    m.CheckReputationGuide();
    EXPECT_TRUE(record.GetConditionGuide(8));
}

TEST_F(MapTimersTest, TheOfflineFormOpensAfterTwoMinutesAwayWithIncome) {
    struct Case {
        std::int64_t away;  // s
        bool tutorialDone;
        std::int64_t lastOutputAgo;  // s before the server's now
        bool opens;
    };
    const Case cases[] = {
        {119, true, 600, false},
        {120, true, 600, true},
        {120, false, 600, false},  // the tutorial's step is below 10
        {120, true, -600, false},  // a last output ahead of the server clock earns nothing
    };
    constexpr std::int64_t kNow = 1'700'000'000;
    // Ten decorations: the check at their end comes after the rooms are placed.
    std::string decorations;
    for (int i = 1; i <= 10; ++i) decorations += "\t" + std::to_string(i) + "\t9999\tDecor\n";
    LoadTable<OrvelKit::DRSceneConfig>(decorations);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.away);
        opened.clear();
        SetServerTime(kNow);
        nodes.SetData<OrvelGame::DataNodePath::LastLogoutTime::Var>(OrvelGame::DataNodePath::LastLogoutTime::Pattern_, kNow - c.away);
        if (c.tutorialDone) settings.SetBool(std::string(OrvelGame::SettingExtension::GuideStepId), true);
        else settings.RemoveSetting(std::string(OrvelGame::SettingExtension::GuideStepId));
        SetBuilding(4, kNow - c.lastOutputAgo);
        ShowMap();
        world.RunFrames(8);
        EXPECT_EQ(!opened.empty() && opened.back().asset == FormAsset(19), c.opens);
        HideMap();
    }
}

}  // namespace
}  // namespace VenueTest
