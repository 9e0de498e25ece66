// The lamp draw on the whole game against the loopback server, on the
// engine's seeded source, with the server's levels given as fixture lists.
// The sample "Draw" row of level L hides money 250 L and 500 L (indices 0
// and 1), jade 5 L (2) and ore 10 L (3); "DrawChance" 10 runs, "DrawCD" 30 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/account_interfaces.h"
#include "game/data_node_access.h"
#include "game/data_node_paths.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "game/player.h"
#include "kit/sound_type.h"
#include "platform/engine/random.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/setting_component.h"
#include "platform/sdk/native_host.h"
#include "tests/ui/equipment/equip_fixture.h"
#include "ui/equipment/draw_forms.h"
#include "ui/frame/draw_event_button.h"
#include "ui/frame/game_form.h"
#include "ui/frame/marquee_columns.h"
#include "kit/task_component.h"
#include "venue/lamp_item.h"

namespace EquipTest {
namespace {

using OrvelUI::DrawForm;

// The message stores the index in 8 bits, hence the cast. The index names the reward that wins the
// level, and boom says whether the first pick hits a bomb.
M::DrawData Level(int index, bool boom = false) {
    M::DrawData d;
    d.m_index = static_cast<std::int8_t>(index);
    d.m_boom = boom;
    return d;
}

// Ten levels winning index 0 without a bomb, but for the given ones.
std::vector<M::DrawData> Levels(std::initializer_list<std::pair<int, M::DrawData>> changes = {}) {
    // The positions given count from 0, so {3, ...} changes the fourth level. There are ten
    // entries because a run lasts ten levels.
    std::vector<M::DrawData> levels(10, Level(0));
    for (const auto& [at, level] : changes) levels[static_cast<std::size_t>(at)] = level;
    return levels;
}

// Runs the draw form on levels chosen by the test and not those the server sent, so wins and
// losses are known beforehand. Tests that check the reported end also start a run on the server.
class Draw : public EquipFixture {
protected:
    // A fixed seed makes the draws from the engine's random source repeat from run to run.
    void SetUp() override { Engine::Random::InitState(7); }
    // A run the server keeps (so that it answers the end), staged on the fixture's levels.
    DrawForm& OpenRun(std::vector<M::DrawData> levels, bool serverRun = true) {
        // A test that never looks at the end message can skip the server's part. Otherwise the
        // start request must have arrived before the form opens, or the server would have no run
        // to end.
        if (serverRun) {
            const std::size_t before = Requests<M::U2GS_DrawStart>().size();
            OrvelGame::GameController::Instance().StartDrawActivity(true);
            EXPECT_TRUE(Until([&] { return Requests<M::U2GS_DrawStart>().size() > before; }));
            Frames(5);
        }
        // The levels are moved into the run data, so the caller's list is used up; OpenRun takes
        // it by value, and a test can pass the same list again.
        EXPECT_TRUE(OpenById(UIFormType::U_Draw, Framework::AnyRef(OrvelUI::DrawRun::Create(std::move(levels)))));
        return *FormAs<DrawForm>(UIFormType::U_Draw);
    }
    Engine::SceneObject& Root() { return *Form(UIFormType::U_Draw); }
    // Picks lamp k and waits until the pick is played out (the next level staged, the end sent, or the lose form).
    void PickAndWait(DrawForm& form, int k) {
        // Read before the pick, because progress is recognised by the level growing past this
        // value.
        const int level = form.LevelIndex();
        form.Pick(k);
        // The pick must take effect at once; otherwise the wait below could not tell a finished
        // pick from one that never began.
        ASSERT_TRUE(form.Working());
        // After a middle level the form becomes idle on the next one. After the last there is no
        // next pick, so a sent end or a closed form also counts as done; a loss is caught by the
        // lose form.
        ASSERT_TRUE(Until([&] {
            return form.LevelIndex() > level && (!form.Working() || form.EndSent() || Form(UIFormType::U_Draw) == nullptr);
        }) || Form(UIFormType::U_DrawLose) != nullptr);
    }
    bool LoseShown() { return Until([] { return Form(UIFormType::U_DrawLose) != nullptr; }); }
    // Stands in for the lose form's advert: it raises the event with Leave false and then closes
    // the form itself, as no button was pressed to do so.
    void Continue() {
        auto* e = OrvelGame::DrawLoseArgs::Acquire();
        e->Leave = false;
        OrvelGame::RaiseEvent(nullptr, e);
        OrvelKit::UIExtension::CloseUIFormByType(UI(), UIFormType::U_DrawLose);
        Frames(3);
    }
    std::vector<M::U2GS_DrawEnd> Ends() { return Requests<M::U2GS_DrawEnd>(); }
};

TEST_F(Draw, EveryFormBuildsFromItsTemplate) {
    LogIn();
    ExpectFormsBuild({{UIFormType::U_DrawStart, {}},
                      {UIFormType::U_Draw, Framework::AnyRef(OrvelUI::DrawRun::Create(Levels()))},
                      {UIFormType::U_DrawLose, Framework::AnyRef(OrvelUI::DrawBonus::Create(1, 2, 3))},
                      {UIFormType::U_DrawWin, Framework::AnyRef(OrvelUI::DrawBonus::Create(1, 2, 3))},
                      {UIFormType::U_DrawInfo, {}}});
    EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Error, "has no required widget"));
}

// The bomb is not tied to a lamp beforehand: it is placed under whichever one is picked first, so
// the test goes through all four.
TEST_F(Draw, ABombLevelLosesOnTheFirstPickWhicheverLamp) {
    LogIn();
    for (int k = 0; k < DrawForm::kLamps; ++k) {
        SCOPED_TRACE(k);
        DrawForm& form = OpenRun(Levels({{0, Level(1, true)}}), false);
        form.Pick(k);
        // The layout is already settled when Pick returns, while the opening is still being played
        // out.
        EXPECT_EQ(form.RewardIndexLayout()[static_cast<std::size_t>(k)], DrawForm::kBomb);
        form.Pick((k + 1) % DrawForm::kLamps);  // ignored while the pick plays out
        ASSERT_TRUE(LoseShown());
        EXPECT_EQ(std::count(form.RewardIndexLayout().begin(), form.RewardIndexLayout().end(), DrawForm::kBomb), 1);
        EXPECT_TRUE(Shown(Root(), fmt::format("Lamp{0}/Bomb", k + 1)));
        // Looks at the next lamp, wrapping round: after k = 3, (3 + 1) % 4 + 1 gives lamp 1.
        EXPECT_FALSE(Shown(Root(), fmt::format("Lamp{0}/Reward", (k + 1) % 4 + 1))) << "the other lamps stay closed";
        EXPECT_EQ(recorder->sounds.back(), OrvelKit::SoundType::Sound_DrawWrong);
        OrvelKit::UIExtension::CloseUIFormByType(UI(), UIFormType::U_DrawLose);
        OrvelKit::UIExtension::CloseUIFormByType(UI(), UIFormType::U_Draw);
        // Both forms must be gone before the next turn, or the wait for the lose form could be met
        // by the old one.
        ASSERT_TRUE(Until([] { return Form(UIFormType::U_Draw) == nullptr && Form(UIFormType::U_DrawLose) == nullptr; }));
    }
}

TEST_F(Draw, AfterTheContinueTheBombLampLosesAgainAndAnotherWinsTheServersReward) {
    LogIn();
    // The level has both a bomb and a reward: the first pick loses, and index 2 is what another
    // lamp gives after the continue.
    DrawForm& form = OpenRun(Levels({{0, Level(2, true)}}), false);
    form.Pick(1);
    ASSERT_TRUE(LoseShown());
    // The lose form's advert, watched, continues the run.
    ASSERT_TRUE(Click(*Form(UIFormType::U_DrawLose), "AdButton"));
    // Waits for the form to become idle again, because a pick made while it is working would be
    // ignored.
    ASSERT_TRUE(Until([&] { return !form.Working(); }));
    EXPECT_EQ(Form(UIFormType::U_DrawLose), nullptr);
    // The bomb stays on lamp 2 after the continue, so the same pick loses a second time; only a
    // different lamp can win.
    form.Pick(1);
    ASSERT_TRUE(LoseShown());
    Continue();
    form.Pick(3);
    // Level 1's index 2, jade 5, on lamp 4; the others open on the bomb (lamp 2) and two other rewards.
    ASSERT_TRUE(Until([&] { return Shown(Root(), "Lamp2/Reward"); }));
    EXPECT_EQ(form.RewardIndexLayout()[3], 2);
    EXPECT_EQ(form.RewardIndexLayout()[1], DrawForm::kBomb);
    EXPECT_TRUE(Shown(Root(), "Lamp2/Bomb"));
    EXPECT_EQ(form.Lamp(3)->IconName(), "Jade_Icon2");
    ASSERT_TRUE(Until([&] { return !form.Working(); }));
    // Level 1 gives 5 * 1 jade. Two losses before the win neither add to the total nor take from
    // it, and the money row stays hidden at 0.
    EXPECT_EQ(form.TotalJade(), 5);
    EXPECT_EQ(Text(Root(), "GemText"), "5");
    EXPECT_TRUE(Shown(Root(), "RewardJade"));
    EXPECT_FALSE(Shown(Root(), "RewardMoney"));
    // Level indices count from 0, so 1 is the second level. Winning the first is what makes
    // leaving possible.
    EXPECT_EQ(form.LevelIndex(), 1);
    EXPECT_TRUE(Shown(Root(), "LeaveButton"));
}

// Four levels win the four different indices on different lamps, so each reward has to end up
// under the picked lamp and the other three must fill the rest without repeats.
TEST_F(Draw, RevealedRewardsAreDistinctOnEveryLevel) {
    LogIn();
    DrawForm& form = OpenRun(Levels({{1, Level(3)}, {2, Level(1)}, {3, Level(2)}}), false);
    // Follows the changes above: level 0 keeps the default index 0, then come 3, 1 and 2.
    const std::array won{0, 3, 1, 2};
    const std::array picks{0, 3, 2, 1};
    for (std::size_t level = 0; level < picks.size(); ++level) {
        SCOPED_TRACE(level);
        const int pick = picks[level];
        form.Pick(pick);
        // Checks while all four lamps are open; waiting for the form to be idle here could miss
        // this moment, as the next level is staged by then.
        ASSERT_TRUE(Until([&] {
            for (int k = 1; k <= DrawForm::kLamps; ++k)
                if (!Shown(Root(), fmt::format("Lamp{0}/Reward", k))) return false;
            return true;
        }));
        const auto& layout = form.RewardIndexLayout();
        EXPECT_EQ(layout[static_cast<std::size_t>(pick)], won[level]);
        EXPECT_EQ(std::set<int>(layout.begin(), layout.end()).size(), 4u);
        std::set<std::string> shown;
        // Icon and text are joined because two of the rewards are both money and differ by amount:
        // on level 1 they are 250 and 500.
        for (int k = 0; k < DrawForm::kLamps; ++k) shown.insert(form.Lamp(k)->IconName() + form.Lamp(k)->RewardText->GetText());
        EXPECT_EQ(shown.size(), 4u);
        // The next pick is only accepted once the form has finished this one.
        ASSERT_TRUE(Until([&] { return !form.Working(); }));
    }
}

// The round counts from 1 and includes the level being played when a loss ends the run: three wins
// and a cash-out report 3, three wins and a loss report 4.
TEST_F(Draw, TheEndReportsTheRoundReachedAndTheAdvertOfItsLevel) {
    LogIn();
    struct Case {
        const char* name;
        std::vector<M::DrawData> levels;
        int passes;      // levels won before the end
        bool loseLast;   // the next pick hits the bomb and the player gives up
        int round;
        bool ad;
    };
    std::vector<Case> cases{
        {"cash out after 3", Levels(), 3, false, 3, false},
        {"a loss on 4", Levels({{3, Level(0, true)}}), 3, true, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The end messages of both cases collect in one list, so each case waits for growth beyond
        // this count.
        const std::size_t ends = Ends().size();
        DrawForm& form = OpenRun(c.levels);
        // Lamps 0, 1 and 2 are used in turn; without a bomb the choice of lamp does not affect the
        // win.
        for (int i = 0; i < c.passes; ++i) PickAndWait(form, i % 4);
        if (c.loseLast) {
            form.Pick(0);
            ASSERT_TRUE(LoseShown());
            ASSERT_TRUE(Click(*Form(UIFormType::U_DrawLose), "GiveupButton"));
        } else {
            ASSERT_TRUE(Click(Root(), "LeaveButton"));
        }
        ASSERT_TRUE(Until([&] { return Ends().size() > ends; }));
        EXPECT_EQ(Ends().back().m_round, c.round);
        // No level was continued by an advert in either case, so the flag stays false.
        EXPECT_EQ(Ends().back().m_ad, c.ad);
        ASSERT_TRUE(Until([] { return Form(UIFormType::U_Draw) == nullptr && Form(UIFormType::U_DrawLose) == nullptr; }));
        // Gives the win form time to appear, so that its absence after a loss means something.
        Frames(10);
        EXPECT_EQ(Form(UIFormType::U_DrawWin) != nullptr, !c.loseLast);
        if (!c.loseLast) {
            // Three wins of index 0: money 250 + 500 + 750.
            EXPECT_EQ(Text(*Form(UIFormType::U_DrawWin), "CoinText"), "1500");
            OrvelKit::UIExtension::CloseUIFormByType(UI(), UIFormType::U_DrawWin);
            ASSERT_TRUE(Until([] { return Form(UIFormType::U_DrawWin) == nullptr; }));
        }
    }
}

// Position 9 is the tenth level. Nine wins lead up to it, then a bomb, a continue and a second
// pick bring the run to its full length.
TEST_F(Draw, TenLevelsReportRoundTenWithTheTenthLevelsAdvert) {
    LogIn();
    DrawForm& form = OpenRun(Levels({{9, Level(3, true)}}));
    for (int i = 0; i < 9; ++i) PickAndWait(form, i % 4);
    form.Pick(2);
    ASSERT_TRUE(LoseShown());
    Continue();
    // Must be another lamp than the one just lost on, since the bomb remains under lamp index 2.
    PickAndWait(form, 0);
    ASSERT_TRUE(Until([&] { return !Ends().empty(); }));
    EXPECT_EQ(Ends().back().m_round, 10);
    // The advert flag is set because the tenth level was won only after a continue.
    EXPECT_TRUE(Ends().back().m_ad);
    // Level 10 pays 10 * 10 ore, and it is the only level here that wins index 3.
    EXPECT_EQ(form.TotalOre(), 100);  // level 10's index 3
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_DrawWin) != nullptr; }));
}

TEST_F(Draw, TheWinFormHidesZeroRowsAndCreditsTheDoubledCutAmounts) {
    LogIn();
    // The local adds write the player record: the server's balance plus the change.
    OrvelGame::Player& player = OrvelGame::Player::Instance();
    using Keys = OrvelGame::CloudResourceKeys;
    // The difference between the record and the server's count is what was added on the device, so
    // the starting balances do not matter.
    const auto credited = [&](std::string_view key, int type) { return Info().GetResource(key) - player.GetItemNum(type); };
    // The fraction and the zero are deliberate: 250.7 shows when the amount is cut, and 0 jade
    // shows that an empty row is hidden.
    ASSERT_TRUE(OpenById(UIFormType::U_DrawWin, Framework::AnyRef(OrvelUI::DrawBonus::Create(250.7, 0, 3))));
    Engine::SceneObject& win = *Form(UIFormType::U_DrawWin);
    EXPECT_TRUE(Shown(win, "RewardMoney"));
    EXPECT_FALSE(Shown(win, "RewardJade"));
    EXPECT_TRUE(Shown(win, "RewardOre"));
    EXPECT_EQ(Text(win, "OreText"), "3");
    // Searches the whole list, as the reward sound need not be the last one played.
    EXPECT_NE(std::find(recorder->sounds.begin(), recorder->sounds.end(), OrvelKit::SoundType::Sound_DrawReward),
              recorder->sounds.end());
    // Kept as a baseline, because the jade difference need not be 0 at this point; the end of the
    // test compares with it.
    const std::int64_t jade = credited(Keys::Jade, 2);
    // An unwatched advert changes nothing.
    Framework::SettingComponent& settings = *OrvelKit::GameInstance::Setting();
    settings.SetBool(Sdk::DesktopNativeHost::AdCancelledSetting, true);
    ASSERT_TRUE(Click(win, "AdButton"));
    // Enough frames for the cancelled advert to report back; the form must stay open and the money
    // unchanged.
    Frames(40);
    ASSERT_NE(Form(UIFormType::U_DrawWin), nullptr);
    EXPECT_EQ(credited(Keys::Money, 5), 0);
    settings.SetBool(Sdk::DesktopNativeHost::AdCancelledSetting, false);
    ASSERT_TRUE(Click(win, "AdButton"));
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_DrawWin) == nullptr; }));
    // The amount is cut before it is doubled: 250.7 becomes 250 and then 500, where doubling first
    // would give 501. Ore goes from 3 to 6.
    EXPECT_EQ(credited(Keys::Money, 5), 500);
    EXPECT_EQ(credited(Keys::Ore, 109), 6);
    EXPECT_EQ(credited(Keys::Jade, 2), jade);
}

TEST_F(Draw, TheStartFormCountsTheCooldownDownOnTheServerClock) {
    LogIn();
    // No next time: no cooldown.
    ASSERT_TRUE(OpenById(UIFormType::U_DrawStart));
    auto* start = FormAs<OrvelUI::DrawStartForm>(UIFormType::U_DrawStart);
    EXPECT_FALSE(start->CoolingDown());
    EXPECT_TRUE(Shown(*Form(UIFormType::U_DrawStart), "StartButton"));
    EXPECT_FALSE(Shown(*Form(UIFormType::U_DrawStart), "CDButton"));
    OrvelKit::UIExtension::CloseUIFormByType(UI(), UIFormType::U_DrawStart);
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_DrawStart) == nullptr; }));

    // A run just started: DrawCD 30 s to go.
    auto* next = OrvelGame::NodeAccess::Find<OrvelGame::DataNodePath::DrawNextTime>();
    ASSERT_NE(next, nullptr);
    // The node holds milliseconds while the server clock is in seconds, so 30 seconds are added
    // before multiplying by 1000.
    next->SetValue((OrvelGame::GameController::Instance().ServerTimeNow() + 30) * 1000);
    ASSERT_TRUE(OpenById(UIFormType::U_DrawStart));
    // The first form was closed, so the pointer is fetched again for the new one.
    start = FormAs<OrvelUI::DrawStartForm>(UIFormType::U_DrawStart);
    Engine::SceneObject& root = *Form(UIFormType::U_DrawStart);
    EXPECT_TRUE(start->CoolingDown());
    EXPECT_TRUE(Shown(root, "CDButton"));
    EXPECT_TRUE(Shown(root, "AdButton"));
    EXPECT_FALSE(Shown(root, "StartButton"));
    // The time left is cut to whole seconds, so just under 30 already reads 00:29.
    EXPECT_EQ(Text(root, "TimeText"), "00:29");  // three frames into the 30 s
    Frames(32);
    EXPECT_EQ(Text(root, "TimeText"), "00:28");
    // The form swaps its buttons by itself when the time runs out, without being opened again.
    ASSERT_TRUE(Until([&] { return !start->CoolingDown(); }));
    EXPECT_TRUE(Shown(root, "StartButton"));
    EXPECT_FALSE(Shown(root, "CDButton"));
}

// The draw's button in the main screen's event column.
class DrawEvent : public Draw {
protected:
    // The game form returns its event button by a more general type, so the cast also checks that
    // the right kind of button sits there.
    OrvelUI::DrawEventButton& Button() {
        auto* game = FormAs<OrvelUI::GameForm>(UIFormType::U_Game);
        EXPECT_NE(game, nullptr);
        auto* button = game ? dynamic_cast<OrvelUI::DrawEventButton*>(game->DrawEventButton()) : nullptr;
        EXPECT_NE(button, nullptr);
        return *button;
    }
    OrvelUI::MarqueeColumns& Column() { return *rig->world.FindComponent<OrvelUI::MarqueeColumns>(); }
    // Compares addresses, so it asks for this very button and not for one of the same kind.
    bool InColumn(OrvelUI::ItemEventButton& b) {
        const auto shown = Column().ShownEventButtons();
        return std::find(shown.begin(), shown.end(), &b) != shown.end();
    }
};

TEST_F(DrawEvent, BeforeTheDrawsMainTaskTheButtonIsOffAndItsShowTaskWaitsWithoutCounting) {
    // Set before the login so the client starts with a main task short of the one that opens the
    // draw.
    world.player.mainTask = 10;  // before "Function5" (12)
    LogIn();
    Frames(64);
    OrvelUI::DrawEventButton& button = Button();
    EXPECT_FALSE(button.Owner().ActiveSelf());
    EXPECT_FALSE(InColumn(button));
    // Adds by hand the task that would bring the button into the column, to show that it waits
    // while the function is closed.
    auto& task = OrvelKit::GameInstance::Task()->AddParallelTask<OrvelUI::GameFormShowMarqueeEventButtonTask>();
    task.GameForm = OrvelUI::MarqueeHostHandle(Column());
    task.Handle = Engine::Ref<OrvelUI::ItemEventButton>(&button);
    task.Interval = 1;
    task.Start();
    Frames(64);
    EXPECT_NE(task.State(), OrvelKit::TaskState::Completed);
    // The time still stands at 0, which shows that the task never began counting, not merely that
    // it had not finished yet.
    EXPECT_FLOAT_EQ(task.CountTime(), 0.0f);
}

TEST_F(DrawEvent, TheDaysLastRunTakesTheButtonOutWhenTheDrawFormCloses) {
    LogIn();
    OrvelUI::DrawEventButton& button = Button();
    // Waits for both the list entry and the button's own shown state before pressing it.
    ASSERT_TRUE(Until([&] { return InColumn(button) && button.Shown(); }));
    EXPECT_FALSE(button.CoolingDown());
    ASSERT_TRUE(Click(*Form(UIFormType::U_Game), "m_DrawEventButton"));
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_DrawStart) != nullptr; }));
    OrvelKit::UIExtension::CloseUIFormByType(UI(), UIFormType::U_DrawStart);
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_DrawStart) == nullptr; }));

    // The tenth run of ten is answered: no more opening, and the cooldown runs.
    const std::int64_t next = (OrvelGame::GameController::Instance().ServerTimeNow() + 30) * 1000;
    // The event carries the run count and the next time, while the node beside it feeds the
    // countdowns; the test sets both to the same moment to keep them in step.
    OrvelGame::RaiseEvent(nullptr, OrvelGame::Event::DrawInfoUpdateEventArgs::Create(10, next));
    if (auto* node = OrvelGame::NodeAccess::Find<OrvelGame::DataNodePath::DrawNextTime>()) node->SetValue(next);
    Frames(3);
    // Calls the handler directly, so the refusal checked is the button's own, whatever state its
    // widget is in.
    button.OnClick();
    Frames(10);
    EXPECT_EQ(Form(UIFormType::U_DrawStart), nullptr);
    // The button stays in the column until the draw form has closed; the event raised next is what
    // takes it out.
    EXPECT_TRUE(InColumn(button));
    OrvelGame::RaiseEvent(nullptr, OrvelGame::DrawFormClosedArgs::Create());
    Frames(3);
    EXPECT_TRUE(button.CoolingDown());
    ASSERT_TRUE(Until([&] { return !InColumn(button); }));
    // The badge beside the column counts the same cooldown down on the server clock, then hides.
    Engine::SceneObject& main = *Form(UIFormType::U_Game);
    EXPECT_TRUE(Shown(main, "m_DrawButton/Badge"));
    const std::string left = Text(main, "m_DrawButton/m_TxtTime");
    // Two values are accepted because a second may pass between setting the time and reading the
    // text.
    EXPECT_TRUE(left == "00:30" || left == "00:29") << left;
    // Two seconds left by the server's next word: the badge follows, and hides at the end.
    const std::int64_t soon = (OrvelGame::GameController::Instance().ServerTimeNow() + 2) * 1000;
    OrvelGame::NodeAccess::Find<OrvelGame::DataNodePath::DrawNextTime>()->SetValue(soon);
    Frames(2);
    EXPECT_TRUE(Text(main, "m_DrawButton/m_TxtTime") == "00:02" || Text(main, "m_DrawButton/m_TxtTime") == "00:01");
    ASSERT_TRUE(Until([&] { return !Shown(main, "m_DrawButton/Badge"); }));
    // The badge must not disappear early: once it is hidden, the server clock has to have reached
    // the time in the node.
    EXPECT_GE(OrvelGame::GameController::Instance().ServerTimeNow() * 1000, soon);
}

}  // namespace
}  // namespace EquipTest
