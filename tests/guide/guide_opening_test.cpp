// The opening steps played on the new player's world by a bot that acts as a
// player through the hit test: it taps a waiting dialogue line, clicks a
// pointed button and taps a pointed spot of the venue, and otherwise lets the
// venue run.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <span>
#include <map>
#include <set>

#include "cloud/mobile_sdk_driver.h"
#include "config/state/setting_extension.h"
#include "game/game_procedures.h"
#include "platform/framework/procedure_component.h"
#include "guide_fixture.h"
#include "tests/guide/opening_bot.h"
#include "guide/guide_script_support.h"
#include "kit/camera_controller.h"
#include "platform/engine/camera.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/data_table_file.h"
#include "platform/framework/localization_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/widget_graphic.h"
#include "venue/monster.h"

namespace GuideTest {
namespace {

using Step = Guide::GuideStep;
using SE = OrvelGame::SettingExtension;

std::optional<Loopback::World> NewPlayerWorld() {
    return Loopback::World::Load(std::string(ORVEL_SOURCE_DIR) + "/tools/loopback_server/new_player_world.json");
}

class GuideOpeningTest : public GuideFixture {
protected:
    GuideOpeningTest() {
        std::optional<Loopback::World> loaded = NewPlayerWorld();
        EXPECT_TRUE(loaded);
        if (loaded) world = std::move(*loaded);
    }

    static GuideForm* Overlay() { return OrvelKit::UIExtension::GetUIFormByType<GuideForm>(UI(), UIFormType::U_Guide); }

    // The first room's track as the server last reported it (level 1, seats 2).
    static int RoomTrack(int upType) { return SE::GetExerciseRoomLevel(*OrvelKit::GameInstance::Setting(), 4, upType); }

    // The shown text of a row of the Guide table.
    static std::string RowText(int id) {
        const auto* rows = OrvelKit::GameInstance::DataTable()->GetDataTable<OrvelKit::DRGuide>();
        return OrvelKit::GameInstance::Localization()->GetString(rows->GetDataRow(id)->Des());
    }

    // The bot, made at the login over its rig and probe.
    void LogIn() {
        GuideFixture::LogIn();
        bot.emplace(*rig, *probe);
    }
    bool PlayUntil(const std::function<bool()>& holds, std::chrono::seconds deadline = std::chrono::seconds(60)) {
        return bot->PlayUntil(holds, deadline);
    }
    std::vector<int> StepsSent() {
        std::vector<int> out;
        for (const auto& r : Requests<M::U2GS_UpdateGuide>()) out.push_back(r.m_step);
        return out;
    }

    std::optional<OpeningBot> bot;
};

TEST_F(GuideOpeningTest, ANewPlayerPlaysTheOpeningThroughTheHoles) {
    LogIn();
    ASSERT_TRUE(Guide::Instance().IsStep(Step::Preface));
    std::map<int, std::size_t> visitorsAtStart;  // step -> visitors shown as it began
    int sentEarly = 0;  // steps the server had before the game reached them
    bot->OnStepChanged([&](int, int to) {
        visitorsAtStart[to] = VenueRig::GameRig::Visitors().size();
        for (int sent : StepsSent()) sentEarly += sent > to ? 1 : 0;
    });
    // Step 1 makes no visitor.
    ASSERT_TRUE(PlayUntil([] { return Guide::Instance().StepId() >= 2; }));
    EXPECT_TRUE(VenueRig::GameRig::Visitors().empty());

    // Step 2 ends only once the first visitor is at the counter.
    ASSERT_TRUE(PlayUntil([] { return Guide::Instance().StepId() >= 3; }));
    ASSERT_EQ(VenueRig::GameRig::Visitors().size(), 1u);
    EXPECT_TRUE(VenueRig::GameRig::Visitors().front()->ReachCounter());

    ASSERT_TRUE(PlayUntil([] { return Guide::Instance().StepId() >= 9; }, std::chrono::seconds(120)))
        << "stuck at step " << Guide::Instance().StepId();
    ASSERT_TRUE(Until([&] { return StepsSent().size() >= 8; }));
    EXPECT_EQ(StepsSent(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(bot->StepsSeen(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Step 2 makes the guide visitor; steps 3 to 6 make none (the recruit point waits until step 7).
    for (const auto& [step, visitors] : std::map<int, std::size_t>{{2, 0}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}})
        EXPECT_EQ(visitorsAtStart[step], visitors) << "at the start of step " << step;
    // The camera: force-locked and following after step 2, not following in step 4 (after it,
    // at 5), following in step 5 (seen at 6), released at the end of step 8.
    const auto& camera = bot->CameraAtStep();
    EXPECT_TRUE(camera.at(3).locked);
    EXPECT_TRUE(camera.at(3).following);
    EXPECT_FALSE(camera.at(5).following);
    EXPECT_TRUE(camera.at(6).following);
    EXPECT_FALSE(camera.at(9).locked);

    // What the player did through the holes.
    ASSERT_TRUE(Until([&] { return RoomTrack(1) == 10 && RoomTrack(2) == 2; }));
    Framework::SettingComponent& setting = *OrvelKit::GameInstance::Setting();
    EXPECT_EQ(SE::GetCounterLevel(setting, 0), 2);
    EXPECT_GT(bot->LineTaps(), 0);
    // Building 4 bought once: the bot taps the lock panel again only once the venue answered.
    std::vector<int> bought;
    for (const auto& r : Requests<M::U2GS_UpBuilding>())
        if (r.m_type == 0) bought.push_back(r.m_id);
    EXPECT_EQ(bought, std::vector<int>{4});

    // Step 9: the task button, the task form's go-to, the room form; then the overlay closes,
    // the main screen shows its buttons and the server holds step 10.
    ASSERT_TRUE(PlayUntil([] { return Guide::Instance().StepId() >= 10; })) << "stuck at step " << Guide::Instance().StepId();
    EXPECT_FALSE(Guide::Instance().Guiding());
    EXPECT_EQ(Form(UIFormType::U_Guide), nullptr);
    EXPECT_NE(Form(UIFormType::U_Room), nullptr);
    ASSERT_TRUE(Until([&] { return StepsSent().size() >= 9; }));
    EXPECT_EQ(StepsSent(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(sentEarly, 0);
    Frames(2);
    EXPECT_TRUE(Form(UIFormType::U_Game)->FindDeep("Btn_Role")->ActiveInHierarchy());
    EXPECT_TRUE(Form(UIFormType::U_Game)->FindDeep("m_BtnSettings")->ActiveInHierarchy());
    // The task step starts the login-gift check: the first login day's gift waits, so the gift opens.
    ASSERT_TRUE(Until([&] { return Form(UIFormType::U_7Days) != nullptr; }));

    // Every line of steps 1 to 9 in table order (rows 19 and 20 of step 8 are step 9's).
    std::vector<std::string> lines = bot->Lines();
    lines.resize(std::min<std::size_t>(lines.size(), 20));
    std::vector<std::string> expected;
    for (int id = 1; id <= 20; ++id) expected.push_back(RowText(id));
    EXPECT_EQ(lines, expected);
}

TEST_F(GuideOpeningTest, ResumedStepsSkipWhatIsOnRecord) {
    struct Case {
        const char* what;
        int stored;
        std::function<void(Loopback::PlayerState&)> shape;
        int stepAfter;  // the step the bot reaches
    };
    const Case cases[] = {
        {"stored 5 with building 4 unlocked ends step 5 at once", 5,
         [](Loopback::PlayerState& p) { p.buildings.push_back({4, 1, 1, 1, 0}); }, 7},
        {"stored 7 at level 12 and seats 2 ends step 7 without a line", 7,
         [](Loopback::PlayerState& p) { p.buildings.push_back({4, 12, 2, 1, 0}); }, 8},
        {"stored 7 at level 12 and seats 1 points at the room, its seats and its close button", 7,
         [](Loopback::PlayerState& p) { p.buildings.push_back({4, 12, 1, 1, 0}); }, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Loopback::World> loaded = NewPlayerWorld();
        ASSERT_TRUE(loaded);
        world = std::move(*loaded);
        world.player.guide = static_cast<std::int16_t>(c.stored);
        c.shape(world.player);
        LogIn();
        ASSERT_TRUE(PlayUntil([&] { return Guide::Instance().StepId() >= c.stepAfter; }));
        ASSERT_TRUE(Until([&] { return !StepsSent().empty(); }));
        EXPECT_EQ(StepsSent().front(), c.stored + 1);
        if (c.stored == 7) {
            EXPECT_TRUE(Until([] { return RoomTrack(2) == 2; }));
            // Row 2 of step 7 and the hands over the room, its seat button and its close
            // button only where the seats were still to buy.
            const bool seatsToBuy = world.player.buildings.back().holeLevel == 1;
            using Texts = std::vector<std::string>;
            const Texts lines = seatsToBuy ? Texts{RowText(14)} : Texts{};
            const Texts pointed = seatsToBuy ? Texts{OpeningBot::kVenueSpot, "m_BtnPositionUpgrade", "m_BtnClose"} : Texts{};
            EXPECT_EQ(bot->Lines(), lines);
            EXPECT_EQ(bot->Pointed(), pointed);
        }
        bot.reset();
        probe.reset();
        host.reset();
        rig.reset();
    }
}

TEST_F(GuideOpeningTest, ResumingStepThreeWithTheLineUpgradedSaysTheLastTwoLinesAndPointsAtNothing) {
    world.player.guide = 3;
    for (auto& item : world.player.items)
        if (item.type == 1 && item.id == 1) item.level = 2;
    LogIn();
    bool pointed = false;
    ASSERT_TRUE(PlayUntil([&] {
        if (GuideForm* o = Overlay(); o && (o->TouchArea() || !o->TouchRect().IsZero())) pointed = true;
        return Guide::Instance().StepId() >= 4;
    }));
    EXPECT_FALSE(pointed);
    EXPECT_EQ(bot->Lines(), (std::vector<std::string>{RowText(7), RowText(8)}));
}

// Before each act of the bot on a hole, a tap away from it: on the close
// button of the form on top when one shows (a tap there would close it), else
// on the far half of the screen. The overlay takes it, and nothing changes: the
// step, the open forms and the requests sent.
TEST_F(GuideOpeningTest, TapsOutsideTheHoleChangeNothing) {
    LogIn();
    // Requests but the heartbeats and the task queries every lock panel sends on a building's
    // update (the answer to the bot's last press may come in while the poke's frames run).
    const auto requests = [&] {
        const auto frames = rig->Server().ReceivedFrames();
        return std::count_if(frames.begin(), frames.end(),
                             [](const auto& f) { return f.id != M::MSG_U2GS_HeartBeat && f.id != M::MSG_U2GS_Task; });
    };
    const auto openForms = [] {
        std::vector<int> ids;
        for (Framework::UIFormLogic* f : UI().GetAllLoadedUIForms()) ids.push_back(f->SerialId());
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    std::set<int> pokedSteps;
    int pokes = 0;
    bool poking = false;
    bot->OnAct([&](int step) {
        GuideForm* o = Overlay();
        if (poking || o == nullptr || !o->PassEvent()) return;
        Engine::Vector2 hole{0.0f, 0.0f};
        if (o->TouchArea() != nullptr) hole = Framework::RectCenterOnScreen(*o->TouchArea());
        else if (!o->TouchRect().IsZero()) hole = {o->TouchRect().x + o->TouchRect().width / 2.0f, o->TouchRect().y + o->TouchRect().height / 2.0f};
        else return;
        const float h = static_cast<float>(Engine::Screen::Height());
        Engine::Vector2 away{Engine::Screen::Width() / 2.0f, hole.y < h / 2.0f ? h - 60.0f : 60.0f};
        const auto forms = UI().GetUIFormsInDrawOrder();
        for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
            if (&(*it)->Owner() == &o->Owner()) continue;
            Engine::SceneObject* close = (*it)->Owner().FindDeep("m_BtnClose");
            if (close && close->ActiveInHierarchy() && close->GetRectTransform()) {
                const Engine::Vector2 c = Framework::RectCenterOnScreen(*close->GetRectTransform());
                if (std::abs(c.x - hole.x) + std::abs(c.y - hole.y) > 100.0f) away = c;
            }
            break;
        }
        SCOPED_TRACE("step " + std::to_string(step));
        EXPECT_TRUE(InOverlay(PickAt(away), *o));
        const auto sent = requests();
        const auto before = openForms();
        poking = true;
        probe->TapAt(away);
        Frames(10);
        poking = false;
        EXPECT_EQ(Guide::Instance().StepId(), step);
        EXPECT_EQ(openForms(), before);
        EXPECT_EQ(requests(), sent);
        pokedSteps.insert(step);
        ++pokes;
    });
    ASSERT_TRUE(PlayUntil([] { return Guide::Instance().StepId() >= 10; }, std::chrono::seconds(180)))
        << "stuck at step " << Guide::Instance().StepId();
    // The steps with holes: 3 (the counter, the reception's button), 5 (the lock panel), 7 (the
    // room, its buttons) and 9 (the task button, the go-to); step 8's hole shows while lines wait.
    EXPECT_EQ(pokedSteps, (std::set<int>{3, 5, 7, 9})) << pokes << " pokes";
}

// Resumed in step 5, the connection lost while it points: after the new login
// step 5 starts again, and building 4 is bought and reported once.
TEST_F(GuideOpeningTest, AReturnToLoginInStepFiveStartsStepFiveAgain) {
    world.player.guide = 5;
    LogIn();
    ASSERT_TRUE(PlayUntil([] {
        GuideForm* o = Overlay();
        return Guide::Instance().IsStep(Step::BigSecond5) && o && o->PassEvent() && (o->TouchArea() || !o->TouchRect().IsZero());
    }));
    rig->Server().CloseConnections();
    ASSERT_TRUE(Until([] { return OrvelKit::GameInstance::Procedure()->IsCurrent<OrvelGame::ProcedureLogin>(); }));
    EXPECT_FALSE(Guide::Instance().Guiding());
    ASSERT_TRUE(rig->WalkToMain());
    ASSERT_TRUE(Until([] { return Guide::Instance().IsStep(Step::BigSecond5) && Guide::Instance().Guiding(); }));
    ASSERT_TRUE(PlayUntil([] { return Guide::Instance().StepId() >= 6; }));
    ASSERT_TRUE(Until([&] { return !StepsSent().empty(); }));
    Frames(10);
    EXPECT_EQ(StepsSent(), std::vector<int>{6});
    std::vector<int> bought;
    for (const auto& r : Requests<M::U2GS_UpBuilding>())
        if (r.m_type == 0) bought.push_back(r.m_id);
    EXPECT_EQ(bought, std::vector<int>{4});
}

// The all-in-one opening, which nothing starts, on the new player's world in
// place of step 2's routine: steps 2 to 8 as one run through the holes (lines
// 4 to 18, the counter and the first room bought and upgraded), analytics 2
// to 7 in order, the camera released and the stored step advanced once. The
// sample venue has no exam room yet, so its look at one is skipped.
TEST_F(GuideOpeningTest, TheAllInOneOpeningPlaysStepsTwoToEightInOneRun) {
    world.player.guide = 2;
    LogIn();
    ASSERT_TRUE(Until([] { return Guide::Instance().IsStep(Step::BigSecond) && Guide::Instance().Guiding() && Overlay() != nullptr; }));
    OrvelGuide::GuideDriver::Current()->StopAllRoutines();
    Start(OrvelGuide::GuideDriver::UnstartedRoutine(OrvelGuide::GuideDriver::Unstarted::BigSecond));
    auto* sdk = dynamic_cast<OrvelGame::MobileSDKDriver*>(OrvelKit::GameInstance::MobileSDK());
    ASSERT_NE(sdk, nullptr);
    std::vector<std::string> statuses;
    std::string seen;
    ASSERT_TRUE(PlayUntil(
        [&] {
            const std::string& record = sdk->LastRecord();
            if (record != seen && record.find("QV_Guide\"") != std::string::npos) {
                const std::size_t at = record.find("\"QV_Status\":\"");
                if (at != std::string::npos) statuses.push_back(record.substr(at + 13, record.find('"', at + 13) - at - 13));
            }
            seen = record;
            return !Guide::Instance().IsStep(Step::BigSecond);
        },
        std::chrono::seconds(120)))
        << bot->Waiting();
    EXPECT_TRUE(Guide::Instance().IsStep(Step::BigSecond3));
    EXPECT_EQ(statuses, (std::vector<std::string>{"2", "3", "4", "5", "6", "7"}));
    ASSERT_TRUE(Until([&] { return !StepsSent().empty(); }));
    Frames(10);
    EXPECT_EQ(StepsSent(), std::vector<int>{3});
    EXPECT_EQ(RoomTrack(1), 10);
    EXPECT_EQ(RoomTrack(2), 2);
    EXPECT_EQ(SE::GetCounterLevel(*OrvelKit::GameInstance::Setting(), 0), 2);
    std::vector<int> bought;
    for (const auto& r : Requests<M::U2GS_UpBuilding>())
        if (r.m_type == 0) bought.push_back(r.m_id);
    EXPECT_EQ(bought, std::vector<int>{4});
    std::vector<std::string> expected;
    for (int id = 4; id <= 18; ++id) expected.push_back(RowText(id));
    EXPECT_EQ(bot->Lines(), expected);
    OrvelKit::CameraController* camera = OrvelGuide::Scripts::Rig();
    ASSERT_NE(camera, nullptr);
    EXPECT_FALSE(camera->ForceLock());
    EXPECT_TRUE(Engine::Log::Contains("no first exam room"));
}

// Logged in at step 8 with the recruit point's visitors gone (sent away as a
// visitor leaves) before the step starts: it waits, saying nothing, and goes
// on with the next visitor the recruit point makes.
TEST_F(GuideOpeningTest, StepEightWaitsForAVisitorAtTheRecruitPoint) {
    world.player.guide = 8;
    world.player.buildings.push_back({4, 10, 2, 1, 0});
    rig.emplace(world, kStep);
    ASSERT_TRUE(rig->Ok());
    ASSERT_TRUE(rig->WalkToMain());
    host.emplace(UI());
    probe.emplace(rig->world, &rig->world.GetInput());
    probe->SetFormHost(&*host);
    bot.emplace(*rig, *probe);
    ASSERT_TRUE(Until([] {
        for (OrvelGame::Monster* m : VenueRig::GameRig::Visitors()) OrvelGame::GameController::Instance().HideEntity(*m);
        return Guide::Instance().IsStep(Step::BigSecond8) && Guide::Instance().Guiding();
    }));
    int waited = 0;  // frames of step 8 with no visitor
    ASSERT_TRUE(PlayUntil(
        [&] {
            if (VenueRig::GameRig::Visitors().empty() && Guide::Instance().IsStep(Step::BigSecond8)) {
                ++waited;
                EXPECT_TRUE(bot->Lines().empty());
            }
            return Guide::Instance().StepId() >= 9;
        },
        std::chrono::seconds(120)));
    EXPECT_GT(waited, 0);
    EXPECT_EQ(bot->Lines(), (std::vector<std::string>{RowText(15), RowText(16), RowText(17), RowText(18)}));
}

// A Guide table without step 3's second row (Id 6): the step says the three
// it has, skips the fourth it reads (logged) and goes on.
TEST_F(GuideOpeningTest, ARowTheTableLacksIsSkippedAndTheStepGoesOn) {
    world.player.guide = 3;
    rig.emplace(world, kStep);
    ASSERT_TRUE(rig->Ok());
    // The table swapped at the login form, once the game has loaded its tables.
    ASSERT_TRUE(rig->WalkToLoginForm());
    Framework::DataTableComponent& tables = *OrvelKit::GameInstance::DataTable();
    ASSERT_TRUE(tables.GetDataTable<OrvelKit::DRGuide>() && tables.GetDataTable<OrvelKit::DRGuide>()->HasDataRow(6));
    std::ifstream in(std::string(ORVEL_SOURCE_DIR) + "/data/DataTables/Guide.txt");
    std::string text, line;
    while (std::getline(in, line))
        if (!line.starts_with("\t6\t")) text += line + "\n";
    tables.DestroyDataTable<OrvelKit::DRGuide>();
    std::string error;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    ASSERT_TRUE(tables.CreateDataTable<OrvelKit::DRGuide>().Load(bytes, Framework::DataTableForm::Text, nullptr, error)) << error;
    ASSERT_FALSE(tables.GetDataTable<OrvelKit::DRGuide>()->HasDataRow(6));
    ASSERT_TRUE(rig->WalkToMain());
    host.emplace(UI());
    probe.emplace(rig->world, &rig->world.GetInput());
    probe->SetFormHost(&*host);
    bot.emplace(*rig, *probe);
    ASSERT_TRUE(PlayUntil([] { return Guide::Instance().StepId() >= 4; }));
    EXPECT_EQ(bot->Lines(), (std::vector<std::string>{RowText(5), RowText(7), RowText(8)}));
    ASSERT_TRUE(Until([&] { return !StepsSent().empty(); }));
    EXPECT_EQ(StepsSent().front(), 4);
}

TEST_F(GuideOpeningTest, ABotThatStopsActingLeavesItsStepWaiting) {
    LogIn();
    Frames(60 * 32);
    EXPECT_TRUE(Guide::Instance().IsStep(Step::Preface));
    EXPECT_TRUE(Guide::Instance().Guiding());
    EXPECT_TRUE(StepsSent().empty());
}

}  // namespace
}  // namespace GuideTest
