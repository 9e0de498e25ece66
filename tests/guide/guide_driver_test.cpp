// The tutorial driver in the running game: which step a login enters, the
// step report, the form checks and the stop on leaving.
#include "config/state/setting_extension.h"
#include "guide_fixture.h"
#include "platform/framework/setting_component.h"
#include "ui/frame/login_forms.h"

namespace GuideTest {
namespace {

using Step = Guide::GuideStep;

// Runs the whole game with a chosen stored tutorial step, then checks the Guide singleton, the
// requests the loopback server received and the routines on the guide object. The stored step and
// the player's name are shaped in world before the rig is built, because the login works from
// them. Tests that need a quiet game log in at 11, which enters no step, or at 10, which starts no
// routine, and then call Guide directly.
class GuideDriverTest : public GuideFixture {
protected:
    // The key goes in after the rig is built, when the game's settings exist, and before the walk
    // to the main screen, so the launch finds it. The closing 20 frames are 20/32 = 0.625 s,
    // enough for one of the 0.5 s checks.
    void LogInWith(int storedStep, bool skipKey) {
        world.player.guide = static_cast<std::int16_t>(storedStep);
        rig.emplace(world, kStep);
        ASSERT_TRUE(rig->Ok());
        if (skipKey) OrvelKit::GameInstance::Setting()->SetInt(OrvelGame::SettingExtension::GuideStepId, 1);
        ASSERT_TRUE(rig->WalkToMain());
        host.emplace(*OrvelKit::GameInstance::UI());
        probe.emplace(rig->world, &rig->world.GetInput());
        probe->SetFormHost(&*host);
        Frames(20);  // the launch task checks every 0.5 s
    }
};

// A stored 0 is entered as step 1, so the step in memory can differ from the stored one. Where no
// step is entered, memory holds 0: for 11, and for 9 once the key is set.
TEST_F(GuideDriverTest, TheLoginEntersTheStoredStep) {
    struct Case {
        int stored;
        bool key;
        int step;  // in memory after the launch
        bool genMonster;
        bool guiding;  // the step's routine runs
    };
    // The key reads as 999 and 11 is past the tutorial: neither is entered; 10 starts nothing.
    for (const Case c : {Case{10, false, 10, true, false}, Case{0, false, 1, true, true}, Case{11, false, 0, true, false},
                         Case{9, true, 0, true, false}}) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << (c.key ? " with the key" : ""));
        LogInWith(c.stored, c.key);
        if (c.key) {
            // LogInWith wrote 1 under this key, yet the getter answers 999: the value read is not
            // the value written.
            EXPECT_EQ(OrvelGame::SettingExtension::GetGuideStepId(*OrvelKit::GameInstance::Setting()), 999);
        }
        const Guide& guide = Guide::Instance();
        EXPECT_EQ(guide.StepId(), c.step);
        EXPECT_EQ(guide.GenMonster(), c.genMonster);
        EXPECT_EQ(guide.Guiding(), c.guiding);
        if (c.step != 0) {
            EXPECT_TRUE(Engine::Log::Contains(fmt::format("m_StepId => {0}", c.step)));
        }
        // Ends this case's game before world is changed for the next login.
        rig.reset();
    }
}

TEST_F(GuideDriverTest, NothingStartsBeforeThePlayerHasANameAndTheNameFormClosed) {
    world.player.account.nickName = "";
    world.player.guide = 3;
    rig.emplace(world, kStep);
    ASSERT_TRUE(rig->Ok());
    ASSERT_TRUE(rig->WalkToLoginForm());
    // The game is not ready before the launch's first task ends: log in by hand.
    auto* login = OrvelKit::UIExtension::GetUIFormByType<OrvelUI::LoginForm>(UI(), UIFormType::U_Login);
    ASSERT_NE(login, nullptr);
    login->ToggleProtocol()->SetIsOn(true);
    login->OnBtnLogin();
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_Name) != nullptr && Form(UIFormType::U_Name)->FindDeep("m_TxtName"); }));
    probe.emplace(rig->world, &rig->world.GetInput());
    // 40 frames are 1.25 s, so the 0.5 s check comes round at least twice while the name form is
    // open, and the stored step 3 must still not start.
    Frames(40);
    EXPECT_TRUE(Guide::Instance().IsStep(Step::None));
    Engine::SceneObject* name = Form(UIFormType::U_Name);
    ASSERT_TRUE(probe->Within(*name).Type("Frame/m_TxtName", "Tutor")) << probe->LastError() << TestSupport::UiProbe::Dump(*name);
    ASSERT_TRUE(probe->Within(*name).Click("Frame/m_BtnOk")) << probe->LastError();
    ASSERT_TRUE(Until([] { return Guide::Instance().IsStep(Step::BigSecond3); }));
    // The step is already running here, so a form still open would mean it had started too early.
    EXPECT_EQ(Form(UIFormType::U_Name), nullptr);
}

TEST_F(GuideDriverTest, TheNextStepIsReportedToTheServer) {
    LogInWith(10, false);
    Guide& guide = Guide::Instance();
    // At step 9, its routine held back (as while it runs).
    guide.SetGuiding(true);
    guide.SetStepId(9);
    guide.GoToNextStep();
    // No frame runs between raising the flag and dropping it, so the driver never sees step 9
    // without the flag.
    guide.SetGuiding(false);
    EXPECT_TRUE(guide.IsStep(Step::Condition));
    ASSERT_TRUE(Until([&] { return !Requests<M::U2GS_UpdateGuide>().empty(); }));
    const auto sent = Requests<M::U2GS_UpdateGuide>();
    // Exactly one request also shows that neither the login at step 10 nor SetStepId(9) reported a
    // step; only GoToNextStep did.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_step, 10);
    Frames(2);
    EXPECT_FALSE(guide.Guiding());
    EXPECT_FALSE(OrvelGuide::GuideDriver::Current()->HasRoutines());
}

TEST_F(GuideDriverTest, OtherFormsAreThoseBesideTheFiveKeptOnes) {
    LogInWith(11, false);
    Guide& guide = Guide::Instance();
    guide.CloseAllOtherForms();
    Frames(3);
    EXPECT_FALSE(guide.HasOtherForms());
    // The overlay is one of the five.
    OrvelKit::UIExtension::OpenUIForm(UI(), UIFormType::U_Guide);
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_Guide) != nullptr; }));
    EXPECT_FALSE(guide.HasOtherForms());
    OrvelKit::UIExtension::OpenUIForm(UI(), UIFormType::U_Settings);
    // Pins the moment: the settings form has been asked for but is not up, so the next check
    // proves that a loading form counts as well as an open one.
    EXPECT_FALSE(UI().GetAllLoadingUIFormSerialIds().empty());
    EXPECT_TRUE(guide.HasOtherForms());  // still loading
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_Settings) != nullptr; }));
    EXPECT_TRUE(guide.HasOtherForms());
    guide.CloseAllOtherForms();
    Frames(3);
    EXPECT_FALSE(guide.HasOtherForms());
    EXPECT_NE(Form(UIFormType::U_Guide), nullptr);
    EXPECT_NE(Form(UIFormType::U_Game), nullptr);
}

// Stays suspended until something stops it. The flag belongs to the caller and must outlive the
// routine; it turns true only if the routine is resumed past its wait.
Engine::Routine WaitForever(bool* reachedEnd) {
    co_await Engine::WaitUntil([] { return false; });
    *reachedEnd = true;
}

TEST_F(GuideDriverTest, LeavingStopsTheRoutinesAndReleasesTheHolds) {
    LogInWith(11, false);
    Guide& guide = Guide::Instance();
    bool reachedEnd = false;
    Engine::RoutineHandle routine = Start(WaitForever(&reachedEnd));
    ASSERT_TRUE(routine.IsRunning());
    guide.SetGuiding(true);
    guide.BlockTest = true;
    guide.BlockShopCoin = true;
    guide.OnLeave();
    EXPECT_FALSE(routine.IsRunning());
    // Tells a stopped routine from a finished one: both are no longer running, but a finished one
    // would have set the flag.
    EXPECT_FALSE(reachedEnd);
    EXPECT_FALSE(guide.Guiding());
    EXPECT_FALSE(guide.BlockTest);
    EXPECT_FALSE(guide.BlockShopCoin);
    EXPECT_TRUE(guide.IsStep(Step::None));
}

TEST_F(GuideDriverTest, TheGuideObjectStandsAwayAndSurvivesSceneLoads) {
    LogInWith(11, false);
    // The driver is there even though a stored 11 enters no step, so its object does not depend on
    // a running tutorial.
    OrvelGuide::GuideDriver* driver = OrvelGuide::GuideDriver::Current();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->Owner().Name(), "Guide");
    EXPECT_TRUE(driver->Owner().SurvivesSceneChange());
    const Engine::Vector3 at = driver->Owner().GetTransform().LocalPosition();
    EXPECT_EQ(at, Engine::Vector3(9999.0f, 9999.0f, 0.0f));
}

}  // namespace
}  // namespace GuideTest
