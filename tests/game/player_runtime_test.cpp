// The player's life cycle, ad boosts and time scale, cloud sync and venue-wide formulas.
#include <string>
#include <vector>

#include "fake_building_map.h"
#include "game/guide.h"
#include "config/state/setting_extension.h"
#include "kit/utilities.h"
#include "platform/engine/time.h"
#include "player_fixture.h"

namespace {

using namespace OrvelGame;

// Keeps the Start flag of each event in order, so one comparison checks both how many were raised
// and which came first.
struct SpeedUpListener : OrvelKit::Subscriber {
    std::vector<bool> heard;
    void Listen() { Subscribe<&SpeedUpListener::OnSpeedUp>(this); }
    void OnSpeedUp(const Framework::AnyRef&, const SpeedUpArgs& e) { heard.push_back(e.Start); }
};

class PlayerRuntime : public GameTest::PlayerFixture {
protected:
    PlayerRuntime() { speedUps.Listen(); }
    // One frame of the main procedure: the world's frame, then the player's update.
    void Frame(int count = 1) {
        // The order matters: a scale set in Update affects the delta only from the next frame, and
        // an event raised there is delivered by the next RunFrame. Tests therefore run one frame
        // more before they look at speedUps.
        for (int i = 0; i < count; ++i) {
            world.RunFrame();
            player.Update();
        }
    }
    SpeedUpListener speedUps;
};

TEST_F(PlayerRuntime, TheSpeedUpRaisesTheTimeScaleOnceAndDropsItOnce) {
    player.SetAdTranningSpeedUpActived(true);
    // The first frame raises the scale; the other two would expose a second raise or a second
    // event.
    Frame(3);
    EXPECT_EQ(Engine::Time::TimeScale(), 2.0f);
    player.SetAdTranningSpeedUpActived(false);
    Frame(3);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(speedUps.heard, (std::vector<bool>{true, false}));
}

TEST_F(PlayerRuntime, GuidingSwitchesTheSpeedUpOff) {
    guide.SetGuiding(true);
    // The request is made while guiding, so the getter reads false and the multiple stays 1.
    player.SetAdTranningSpeedUpActived(true);
    Frame(2);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(player.AdTranningSpeedUpActived());
    EXPECT_EQ(player.CurrentAdTranningSpeedUpMultiple(), 1.0f);

    guide.SetGuiding(false);
    // The boost is not requested again here, yet the scale rises. Guiding only masks the request,
    // which is still held.
    Frame();
    EXPECT_EQ(Engine::Time::TimeScale(), 2.0f);
    guide.SetGuiding(true);  // a running speed-up stops at the next frame
    Frame();
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    // This extra frame delivers the stop event raised by the update before it.
    Frame();
    EXPECT_EQ(speedUps.heard, (std::vector<bool>{true, false}));
}

TEST_F(PlayerRuntime, AForeignTimeScaleIsLeftAlone) {
    // A scale of 0.5 that the player did not set survives both switching on and switching off, and
    // no event is raised.
    Engine::Time::SetTimeScale(0.5f);
    player.SetAdTranningSpeedUpActived(true);
    Frame(2);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.5f);
    player.SetAdTranningSpeedUpActived(false);
    Frame(2);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.5f);
    EXPECT_TRUE(speedUps.heard.empty());
}

TEST_F(PlayerRuntime, ScalesOfZeroAndOneChangeNothingAndRaiseNothing) {
    ParamUtility::AdRewardValue3 = 0;  // tuning missing: 0 would stop every scaled clock
    player.SetAdTranningSpeedUpActived(true);
    Frame(3);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    // Three frames met the bad value but only one error was logged, so the message is not repeated
    // each frame.
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "not positive"));

    // A multiple of 1 equals the normal scale, so there is nothing to change and no start or stop
    // to announce.
    ParamUtility::AdRewardValue3 = 1;
    Frame(3);
    player.SetAdTranningSpeedUpActived(false);
    Frame(2);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(speedUps.heard.empty());
}

TEST_F(PlayerRuntime, AtScaleTwoTheSyncRunsEvery90SecondsOfRealTime) {
    player.SetAdTranningSpeedUpActived(true);
    Frame();  // raises the scale; this frame's delta was still unscaled
    // Drops syncs counted so far, so that the numbers below begin with the countdown Init
    // restarts.
    info.syncs = 0;
    player.Init();  // 180 s again
    // 0.25 s frames: 90 s of real time is 360 frames of 0.5 scaled seconds.
    Frame(359);
    // 359 frames of 0.5 s make 179.5 scaled seconds, just short of 180; the next frame reaches it.
    EXPECT_EQ(info.syncs, 0);
    Frame();
    EXPECT_EQ(info.syncs, 1);
    // Another full 360 frames are needed, so the countdown starts over after a sync.
    Frame(360);
    EXPECT_EQ(info.syncs, 2);
}

TEST_F(PlayerRuntime, IncomeMultiplesFollowTheBoosts) {
    // Differs from the fixture's 2, so the result must come from this parameter and be read at the
    // time of the call.
    ParamUtility::AdRewardValue1 = 3;
    EXPECT_EQ(player.CurrentAdIncomeMultiple(), 1.0f);
    player.SetAdDoubleIncomeActived(true);
    EXPECT_EQ(player.CurrentAdIncomeMultiple(), 3.0f);
}

TEST_F(PlayerRuntime, InitAndEnterReadAndStoreTheSettings) {
    setting.SetBool(SettingExtension::kIsLoggedout, true);
    setting.SetBool(SettingExtension::kFirstRun, false);
    player.Init();
    EXPECT_FALSE(player.FirstRun());
    // The fallback is true, so false can only be a stored value: Init wrote the setting and did
    // not merely read it.
    EXPECT_FALSE(setting.GetBool(SettingExtension::kIsLoggedout, true));

    // The version is set after Init, so the 7 must have been read by Enter.
    setting.SetInt(SettingExtension::GameVersion, 7);
    player.Enter();
    EXPECT_EQ(player.Version(), 7);
    EXPECT_TRUE(player.Start());
    player.Leave();
    EXPECT_EQ(player.CurrentMode(), nullptr);
}

class PlayerFormulas : public GameTest::PlayerFixture {
protected:
    // The formulas reach the rooms through the controller, so the map has to be set there first.
    PlayerFormulas() { controller.SetBuildingMap(&map); }
    GameTest::FakeMap map;
};

TEST_F(PlayerFormulas, ExerciseRoomPowerAddsOneCardPer20LevelsAndTheCoach) {
    LoadTable<OrvelKit::DRBuild>(BuildRow(11, 4, 0, 30) + BuildRow(12, 4, 0, 40));
    // FunctionCard: Id, Room, Icon, Name, Des, Power; a card of room 12 sits between.
    LoadTable<OrvelKit::DRFunctionCard>("\t1\t11\ti\tn\td\t5\n\t2\t12\ti\tn\td\t100\n\t3\t11\ti\tn\td\t7\n");
    GameTest::FakeRoom room;
    room.coachPowerAdd = 3;
    map.exercise = {&room};
    // Building 11 maps to slot 0, and slot 0 is listed as unlocked; both are needed before the
    // coach counts.
    map.exerciseSlots[11] = 0;
    map.unlockedExerciseSlots = {0};
    struct Case {
        int level, expected;
    };
    // Base power is 30 and the coach adds 3. Level 19 gives no card, so 33; level 20 gives one, 30
    // + 5 + 3 = 38; level 45 gives two, 30 + 5 + 7 + 3 = 45. The card worth 100 belongs to room 12
    // and must not be counted.
    for (const Case& c : {Case{19, 33}, Case{20, 38}, Case{45, 45}})
        EXPECT_EQ(player.CalculateExerciseRoomAdditionPower(11, c.level), c.expected) << c.level;

    map.unlockedExerciseSlots.clear();  // a locked room's coach adds nothing
    EXPECT_EQ(player.CalculateExerciseRoomAdditionPower(11, 45), 42);
    // Past the cards in the table: the missing ones add nothing, logged.
    EXPECT_EQ(player.CalculateExerciseRoomAdditionPower(11, 60), 42);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "lacks 1 function card"));
}

TEST_F(PlayerFormulas, TotalIncomeTakesTheShowRoomOnlyWhenUnlocked) {
    LoadTable<OrvelKit::DRBuild>(BuildRow(11, 4) + BuildRow(30, 7));
    GameTest::FakeRoom a, b, show;
    a.incomePerSecond = 1.5;
    b.incomePerSecond = 2.0;
    show.incomePerSecond = 10.0;
    // The null entries stand for missing rooms and must be skipped, which leaves 1.5 + 2.0 = 3.5.
    map.exercise = {&a, nullptr};
    map.leisure = {nullptr, &b};
    map.show = &show;
    EXPECT_DOUBLE_EQ(player.CalculateTotalIncomeRatePerSecond(), 3.5);
    // The show room was in the map before, but its 10.0 counts only once building 30 has a node.
    UnlockBuilding(30);
    EXPECT_DOUBLE_EQ(player.CalculateTotalIncomeRatePerSecond(), 13.5);
    controller.ClearBuildingMap();
    EXPECT_DOUBLE_EQ(player.CalculateTotalIncomeRatePerSecond(), 0.0);
}

TEST_F(PlayerFormulas, DemonAbilitySumsTheLevelsThePlayerHas) {
    // Demon: Id, RoleID, Lv, Ability, Cost, Fame.
    LoadTable<OrvelKit::DRDemon>("\t1\t5\t1\t10\t0\t0\n\t2\t5\t2\t25\t0\t0\n\t3\t6\t1\t7\t0\t0\n\t4\t7\t1\t9\t0\t0\n");
    // Role 5 gives 25, the ability of its own level, not 10 + 25. Role 6 at level 0 gives nothing,
    // and neither does role 7, so the sum is 25.
    info.demonLevels = {{5, 2}, {6, 0}, {7, 3}};  // role 7 has no row of level 3
    EXPECT_EQ(player.CalculateUnlockedDemonAbility(), 25);
}

TEST_F(PlayerFormulas, RecruitAccelerationRunsForLessThanItsDuration) {
    // RecruitAccelerate: Id, CostType, Cost, Duration (s), Speed.
    LoadTable<OrvelKit::DRRecruitAccelerate>("\t1\t1\t5\t10\t2\n\t2\t2\t5\t60\t2\n");
    Engine::ManualWallClock wall(Engine::UnixMillisecondsFromDateTime({2026, 3, 1, 12, 0, 10}));
    // The clock is a local object, so the test must take it out again before it ends.
    Engine::WallClock::Install(&wall);
    EXPECT_FALSE(player.InRecruitAcceleration());  // nothing started

    // The key ends with the fake record's player id, p1. At 10 s elapsed of 10 the boost is over;
    // at 9 s it still runs.
    setting.SetString("RrAcce_1_1_p1", "2026-03-01 12:00:00");  // exactly Duration ago
    EXPECT_FALSE(player.InRecruitAcceleration());
    wall.Set(Engine::UnixMillisecondsFromDateTime({2026, 3, 1, 12, 0, 9}));
    EXPECT_TRUE(player.InRecruitAcceleration());

    // Row 1 is now 30 s old and past its 10 s, so only row 2 could be running. Its unreadable
    // start time counts as not started.
    wall.Set(Engine::UnixMillisecondsFromDateTime({2026, 3, 1, 12, 0, 30}));
    setting.SetString("RrAcce_1_2_p1", "not a time");
    EXPECT_FALSE(player.InRecruitAcceleration());
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "is not a time"));
    Engine::WallClock::Install(nullptr);
}

}  // namespace
