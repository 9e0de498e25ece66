// The tutorial's step, guiding flag and visitor hold.
#include "config/state/setting_extension.h"
#include "game/guide.h"
#include "player_fixture.h"

namespace {

using namespace OrvelGame;
using Step = Guide::GuideStep;

class GuideStandIn : public GameTest::PlayerFixture {};

// Each OnEnter works the step out afresh, so one guide object serves four cases in turn: no node,
// a stored 0, a stored 10, and the setting.
TEST_F(GuideStandIn, EnterTakesTheStepFromTheSettingsAndLeaveDropsIt) {
    // Set beforehand so that the later false shows OnEnter clearing the flag, not just its initial
    // value.
    guide.SetGuiding(true);
    guide.OnEnter();
    EXPECT_EQ(guide.StepId(), 1);  // no node
    EXPECT_FALSE(guide.Guiding());
    nodes.SetData<Framework::VarInt16>("player.guide", 0);
    guide.OnEnter();
    EXPECT_EQ(guide.StepId(), 1);
    nodes.SetData<Framework::VarInt16>("player.guide", 10);
    guide.OnEnter();
    EXPECT_TRUE(guide.IsStep(Step::Condition));
    // The node still holds 10 here, so 999 shows that the setting outranks the stored step.
    setting.SetBool(SettingExtension::GuideStepId, true);
    guide.OnEnter();
    EXPECT_EQ(guide.StepId(), 999);

    guide.TestGuide();
    EXPECT_TRUE(guide.IsGuideUnlockTest1);
    EXPECT_EQ(guide.StartedScript(), Guide::Script::Test);
    guide.OnLeave();
    EXPECT_TRUE(guide.IsStep(Step::None));
    EXPECT_FALSE(guide.StartedScript());
}

TEST_F(GuideStandIn, VisitorsAreHeldBackInSteps2To6UnlessTheTutorialShowsThem) {
    // The range runs past both ends of the hold: steps 1 and 7 let visitors in, steps 2 and 6 do
    // not.
    for (int step = 0; step <= 11; ++step) {
        guide.SetStepId(step);
        EXPECT_EQ(guide.GenMonster(), step < 2 || step > 6) << step;
    }
    // Step 4 is held back by itself, so a true result can come only from SetShowMonsters.
    guide.SetStepId(4);
    guide.SetShowMonsters(true);
    EXPECT_TRUE(guide.GenMonster());
}

TEST_F(GuideStandIn, TheOfflineCheckLogsTheInterval) {
    info.lastLogout = 1000;
    info.serverTime = IPlayerInfo::Clock::time_point(std::chrono::seconds(4600));
    nodes.SetData<Framework::VarInt16>("player.guide", 10);
    player.CheckOfflineInterval();
    EXPECT_TRUE(Engine::Log::Contains("[CheckOfflineInterval][offlineTime:1000][onlineTime:4600][seconds:3600]"));
}

}  // namespace
