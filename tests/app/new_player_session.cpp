// The new player's session: a fresh game on the new player's world, the
// start-up played as a player plays it, the tutorial's opening played by the
// opening bot through the hit test, then a lost connection and a new login.
// The expected values come from the sample tables: the opening buys reception
// line 1 to level 2 (120 coins), building 4 (200), its levels 2 to 10 (1,120)
// and its seats to 2 (600) out of the world's 2,500 coins.
#include <cstdlib>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/state/setting_extension.h"
#include "game/game_controller.h"
#include "game/game_procedures.h"
#include "game/guide.h"
#include "kit/game_instance.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/framework/procedure_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/ui_component.h"
#include "protocol/messages.h"
#include "venue/building.h"
#include "venue/lock_panel.h"
#include "platform/engine/camera.h"
#include "venue/building_map.h"
#include "guide/guide_form.h"
#include "tests/app/player_session.h"
#include "tests/app/session_driver.h"
#include "tests/guide/opening_bot.h"
#include "tests/kit/form_fixture.h"
#include "tests/support/received_requests.h"
#include "tests/support/ui_probe.h"
#include "tools/venue_rig/venue_rig.h"

namespace PlayerSession {

namespace {

namespace M = Network::Messages;
using OrvelGame::Guide;
using OrvelKit::GameInstance;
using OrvelKit::UIFormType;

// The server's clock and the manual wall clock: 2027-01-15 08:00:00 UTC.
constexpr std::int64_t kServerNow = 1'800'000'000;
constexpr int kCoin = 1;  // CostType
constexpr int kStepDone = 10;  // the step after the opening's last

// The buttons of the main screen the tutorial holds back until its task step.
constexpr const char* kHeldBack[] = {"m_BtnTask",     "m_BtnSettings", "m_BtnStatistics", "m_BtnRank",
                                     "ShopButton",    "m_BtnMail",     "m_BtnRecruit",    "m_BtnMain",
                                     "m_BtnCollection", "m_MonsterButton", "BottomBarObj", "Btn_Role",
                                     "Btn_Battle"};

class NewPlayer {
public:
    NewPlayer(const StepHook& hook, Loopback::World world) : hook_(hook), rig_(std::move(world)) {}

    VenueRig::GameRig& Rig() { return rig_; }
    TestSupport::UiProbe& Probe() { return probe_; }
    void Step(const std::string& name) {
        if (hook_) hook_(rig_.world, name);
    }
    bool Until(const std::function<bool()>& holds) { return rig_.RunUntil(holds, std::chrono::seconds(20)); }
    static Engine::SceneObject* Form(int formId) {
        Framework::UIFormLogic* form = OrvelKit::UIExtension::GetUIFormByType(*GameInstance::UI(), formId);
        return form ? &form->Owner() : nullptr;
    }
    bool Click(Engine::SceneObject& root, std::string_view name) { return ClickObject(probe_, root, root.FindDeep(name), name); }
    // The held-back buttons of the main screen that show.
    std::vector<std::string> ShownButtons() {
        std::vector<std::string> shown;
        Engine::SceneObject* main = Form(UIFormType::U_Game);
        if (main == nullptr) return shown;
        for (const char* name : kHeldBack)
            if (Engine::SceneObject* b = main->FindDeep(name); b && b->ActiveInHierarchy()) shown.emplace_back(name);
        return shown;
    }

    // Consent (when asked), the agreement ticked, the login pressed, a name
    // given (when asked), until the map is shown and the game ready.
    bool LogIn() {
        if (!Until([&] { return Form(UIFormType::U_Protocol) != nullptr || VenueRig::GameRig::LoginPressable(); })) {
            ADD_FAILURE() << "neither the consent nor the login form came";
            return false;
        }
        if (Engine::SceneObject* consent = Form(UIFormType::U_Protocol)) {
            rig_.world.RunFrame();
            rig_.world.RunFrame();
            if (!Click(*consent, "m_BtnOk")) return false;
        }
        if (!Until([&] { return VenueRig::GameRig::LoginPressable() && Form(UIFormType::U_Health) == nullptr; })) {
            ADD_FAILURE() << "the login form did not come";
            return false;
        }
        Engine::SceneObject* login = Form(UIFormType::U_Login);
        Engine::SceneObject* tick = login->FindDeep("m_ToggleProtocol");
        if (!tick || !probe_.Within(*tick->Parent()).SetToggle("m_ToggleProtocol", true)) {
            ADD_FAILURE() << probe_.LastError();
            return false;
        }
        if (!Click(*login, "m_BtnLogin")) return false;
        const auto inGame = [] {
            return GameInstance::Procedure()->IsCurrent<OrvelGame::ProcedureMain>() && VenueRig::GameRig::Map() != nullptr &&
                   OrvelGame::GameController::Instance().Ready();
        };
        const auto named = [] {
            Engine::SceneObject* name = Form(UIFormType::U_Name);
            return name != nullptr && name->FindDeep("m_TxtName") != nullptr;
        };
        if (!Until([&] { return inGame() || named(); })) {
            ADD_FAILURE() << "the main game was not reached";
            return false;
        }
        if (named()) {
            Engine::SceneObject* name = Form(UIFormType::U_Name);
            if (!probe_.Within(*name).Type("Frame/m_TxtName", "Keeper") || !probe_.Within(*name).Click("Frame/m_BtnOk")) {
                ADD_FAILURE() << probe_.LastError();
                return false;
            }
            if (!Until(inGame)) {
                ADD_FAILURE() << "the main game was not reached after the name";
                return false;
            }
        }
        return true;
    }

private:
    StepHook hook_;
    VenueRig::GameRig rig_;
    TestSupport::UiProbe probe_{rig_.world, &rig_.world.GetInput()};
};

std::vector<int> StepsSent(Loopback::LoopbackServer& server) {
    std::vector<int> out;
    for (const auto& r : TestSupport::ReceivedRequests<M::U2GS_UpdateGuide>(server)) out.push_back(r.m_step);
    return out;
}

}  // namespace

void RunNewPlayer(const StepHook& afterStep) {
    setenv("LC_ALL", "en_US.UTF-8", 1);
    Engine::ScopedLogCapture log;
    std::optional<Loopback::World> world =
        Loopback::World::Load(std::string(ORVEL_SOURCE_DIR) + "/tools/loopback_server/new_player_world.json");
    ASSERT_TRUE(world);
    SessionWallClock clock(kServerNow);

    NewPlayer s(afterStep, std::move(*world));
    ASSERT_TRUE(s.Rig().Ok());
    Loopback::LoopbackServer& server = s.Rig().Server();
    server.SetServerTime(kServerNow);
    KitTest::KitFormHost host(*GameInstance::UI());
    s.Probe().SetFormHost(&host);

    ASSERT_TRUE(s.LogIn());
    // The tutorial starts at its first step; the main screen holds its buttons back.
    ASSERT_TRUE(s.Until([] { return Guide::Instance().IsStep(Guide::GuideStep::Preface) && Guide::Instance().Guiding(); }));
    EXPECT_EQ(s.ShownButtons(), std::vector<std::string>{});

    // The opening, step by step: the step's view before each of the bot's
    // taps (the last one stays); the first step makes no visitor.
    GuideTest::OpeningBot bot(s.Rig(), s.Probe());
    std::vector<std::string> shownAtStepDone;
    std::vector<std::vector<std::string>> shownInTask;  // at each of the bot's acts in step 9
    bot.OnAct([&](int step) {
        if (step == 9) shownInTask.push_back(s.ShownButtons());
        if (step >= 1 && step <= 9) s.Step(kNewPlayerSteps[step - 1]);
    });
    bot.OnStepChanged([&](int from, int to) {
        if (from == 1) {
            EXPECT_TRUE(VenueRig::GameRig::Visitors().empty());
        }
        if (to == kStepDone) shownAtStepDone = s.ShownButtons();
    });
    ASSERT_TRUE(bot.PlayUntil([] { return Guide::Instance().StepId() >= kStepDone; }, std::chrono::seconds(240)))
        << "stuck at step " << Guide::Instance().StepId();
    EXPECT_EQ(bot.StepsSeen(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // What the player tapped through the holes: the counter and reception line 1's upgrade, the
    // reception closed (step 3); building 4's lock panel (step 5) and the room (step 7), its level
    // upgrade to 10, the notice of the next stage closed, its seats and the room form closed; the
    // task button and the task's go-to (step 9).
    const std::string venue = GuideTest::OpeningBot::kVenueSpot;
    EXPECT_EQ(bot.Pointed(), (std::vector<std::string>{venue, "m_BtnUpgrade", "m_BtnClose", venue, "m_BtnRoomUpgrade", "BtnClose",
                                                       "m_BtnPositionUpgrade", "m_BtnClose", "m_BtnTask", "m_BtnGoTo"}));
    // Step 9 shows the task button alone until the room form is open.
    ASSERT_FALSE(shownInTask.empty());
    for (const auto& shown : shownInTask) EXPECT_LE(shown.size(), 1u);
    EXPECT_EQ(shownInTask.back(), std::vector<std::string>{"m_BtnTask"});

    // The task step ended on the room form with the overlay closed; the
    // main screen shows the buttons it shows itself at once, and those the
    // step's event shows a frame later.
    EXPECT_FALSE(Guide::Instance().Guiding());
    EXPECT_EQ(NewPlayer::Form(UIFormType::U_Guide), nullptr);
    EXPECT_NE(NewPlayer::Form(UIFormType::U_Room), nullptr);
    for (const char* later : {"Btn_Role", "Btn_Battle"})
        EXPECT_EQ(std::count(shownAtStepDone.begin(), shownAtStepDone.end(), later), 0) << later;
    EXPECT_TRUE(std::count(shownAtStepDone.begin(), shownAtStepDone.end(), std::string("m_BtnSettings")));
    s.Rig().world.RunFrame();
    EXPECT_EQ(s.ShownButtons(), std::vector<std::string>(std::begin(kHeldBack), std::end(kHeldBack)));
    // The pass time is the wall clock's UTC time.
    EXPECT_EQ(Engine::FormatDateTime(OrvelGame::SettingExtension::GetPassTaskGuideTime(*GameInstance::Setting())),
              "2027-01-15 08:00:00");
    ASSERT_TRUE(s.Until([&] { return StepsSent(server).size() >= 9; }));
    EXPECT_EQ(StepsSent(server), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // The task step starts the login-gift check: the first login day's gift
    // (day 1 of "7Days": 100 coins) waits, so the gift opens by itself; the
    // player claims it and closes it.
    ASSERT_TRUE(s.Until([] { return NewPlayer::Form(UIFormType::U_7Days) != nullptr; }));
    const std::int64_t coinsBeforeGift = OrvelGame::ReadResourceBalance(kCoin);
    ASSERT_TRUE(s.Click(*NewPlayer::Form(UIFormType::U_7Days), "m_BtnClaim"));
    ASSERT_TRUE(s.Until([&] { return OrvelGame::ReadResourceBalance(kCoin) == coinsBeforeGift + 100; }));
    ASSERT_TRUE(s.Click(*NewPlayer::Form(UIFormType::U_7Days), "m_BtnClose"));
    ASSERT_TRUE(s.Until([] { return NewPlayer::Form(UIFormType::U_7Days) == nullptr; }));

    // The second room: ten minutes on, room 4's output collected (level 10's 14, seats level 2's 4 and
    // the first decoration's 3 coins a 10 s visit: 126 a minute) lifts the balance past room 5's Cost of
    // 600; the coin gain starts the second-room guide, whose hand points at room 5's lock panel, and the
    // player buys the room through the hole.
    if (Engine::SceneObject* room = NewPlayer::Form(UIFormType::U_Room)) {
        ASSERT_TRUE(s.Click(*room, "m_BtnClose"));
        ASSERT_TRUE(s.Until([] { return NewPlayer::Form(UIFormType::U_Room) == nullptr; }));
    }
    clock.Clock().Advance(600 * 1000);
    server.SetServerTime(kServerNow + 600);
    OrvelGame::Building* room4 = VenueRig::GameRig::Map()->FindBuild(4);
    ASSERT_TRUE(room4);
    ASSERT_TRUE(s.Until([&] { return room4->BubbleShown(); }));
    EXPECT_FALSE(Guide::Instance().Guiding());
    const std::int64_t coinsBeforeOutput = OrvelGame::ReadResourceBalance(kCoin);
    EXPECT_EQ(coinsBeforeOutput, 2500 - 120 - 200 - 1120 - 600 + 100);
    SessionDriver::Tap(*room4);
    ASSERT_TRUE(s.Until([&] { return OrvelGame::ReadResourceBalance(kCoin) == coinsBeforeOutput + 126 * 10; }));
    ASSERT_TRUE(bot.PlayUntil([] { return Guide::Instance().Guiding() && NewPlayer::Form(UIFormType::U_Guide) != nullptr; },
                              std::chrono::seconds(20)));
    EXPECT_EQ(Guide::Instance().StartedScript(), std::optional(OrvelGame::GuideScript::Exercise2));
    // The player taps room 5's sign in the hole (its centre lies under the main screen's ad-free button).
    // Played until the hand shows, before the bot's next act.
    const auto overlayOf = [] { return OrvelKit::UIExtension::GetUIFormByType<OrvelGuide::GuideForm>(*GameInstance::UI(), UIFormType::U_Guide); };
    ASSERT_TRUE(bot.PlayUntil([&] {
        const OrvelGuide::GuideForm* o = overlayOf();
        return o != nullptr && !o->m_ClickAction && o->PassEvent() && !o->TouchRect().IsZero();
    }, std::chrono::seconds(20))) << bot.Waiting();
    const OrvelGuide::GuideForm* overlay = overlayOf();
    ASSERT_TRUE(overlay);
    const std::size_t pointedBefore = bot.Pointed().size();
    // The hand over the venue: room 5 still stands as its lock panel, its sign in the hole.
    OrvelGame::LockPanel* panel = VenueRig::GameRig::Map()->FindLockPanel(5);
    ASSERT_TRUE(panel && panel->SignUnlock);
    EXPECT_FALSE(OrvelGame::SettingExtension::IsBuildingUnlocked(*GameInstance::Setting(), 5));
    const Engine::Vector3 sign = Engine::Camera::Main()->WorldToScreenPoint(panel->SignUnlock->GetTransform().Position());
    ASSERT_TRUE(overlay->TouchRect().Contains({sign.x, sign.y}));
    s.Step(kNewPlayerSteps[9]);
    Engine::SceneObject* took = s.Probe().TapAt({sign.x, sign.y});
    EXPECT_EQ(bot.Pointed().size(), pointedBefore);  // the bot left the hole alone
    ASSERT_TRUE(s.Until([] { return !Guide::Instance().Guiding(); })) << (took ? took->Name() : "nothing") << " took the tap";
    EXPECT_TRUE(OrvelGame::SettingExtension::IsBuildingUnlocked(*GameInstance::Setting(), 5));
    ASSERT_TRUE(s.Until([] { return NewPlayer::Form(UIFormType::U_Guide) == nullptr; }));
    EXPECT_EQ(OrvelGame::ReadResourceBalance(kCoin), coinsBeforeOutput + 1260 - 600);
    EXPECT_EQ(StepsSent(server).size(), 9u);  // the side guide stores no step

    // A lost connection and a new login: what the server kept, no tutorial
    // step, and the main screen's buttons at once.
    server.CloseConnections();
    ASSERT_TRUE(s.Until([] { return GameInstance::Procedure()->IsCurrent<OrvelGame::ProcedureLogin>(); }));
    ASSERT_TRUE(s.LogIn());
    EXPECT_EQ(TestSupport::ReceivedRequests<M::U2GS_Login>(server).size(), 2u);
    EXPECT_EQ(s.ShownButtons(), std::vector<std::string>(std::begin(kHeldBack), std::end(kHeldBack)));
    OrvelGame::GameController& game = OrvelGame::GameController::Instance();
    EXPECT_EQ(OrvelGame::SettingExtension::GetGuideStepId(*GameInstance::Setting()), kStepDone);
    EXPECT_EQ(game.GetReceptionLevel(1), 2);
    EXPECT_EQ(game.GetBuildingLevel(4), 10);
    EXPECT_EQ(game.GetExerciseBuildingHoleLevel(4), 2);
    EXPECT_TRUE(OrvelGame::SettingExtension::IsBuildingUnlocked(*GameInstance::Setting(), 5));
    // The gift, room 4's ten minutes and room 5.
    EXPECT_EQ(OrvelGame::ReadResourceBalance(kCoin), 2500 - 120 - 200 - 1120 - 600 + 100 + 1260 - 600);
    // The launch's task checks every 0.5 s: two seconds of game time start no step.
    const double from = Engine::Time::Now();
    bool started = false;
    ASSERT_TRUE(s.Until([&] {
        started = started || Guide::Instance().Guiding() || NewPlayer::Form(UIFormType::U_Guide) != nullptr;
        return Engine::Time::Now() - from > 2.0;
    }));
    EXPECT_FALSE(started);
    EXPECT_EQ(NewPlayer::Form(UIFormType::U_7Days), nullptr);  // the day's gift is claimed: the check cancels
    EXPECT_EQ(Guide::Instance().StepId(), kStepDone);
    s.Step(kNewPlayerSteps[10]);
}

}  // namespace PlayerSession
