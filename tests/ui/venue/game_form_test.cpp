// The main screen from its data template: visibility by tutorial step, the
// bottom bar, the feature locks, the task strip, the guide hand, the red dots
// and the way back to login; the city selection.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/seven_day_check_task.h"
#include "kit/developer_setting.h"
#include "kit/utilities.h"
#include "tests/ui/frame/marquee_fixture.h"
#include "ui/frame/game_form.h"
#include "ui/social/shop_form.h"
#include "ui/equipment/equip_templates.h"
#include "ui/venue/item_position.h"
#include "ui/venue/select_form.h"

namespace {

using OrvelKit::UIFormType;
using OrvelUI::GameForm;
using Params = std::vector<Framework::TermParameter>;

// What the main screen asks of the game, recorded; forms open for real.
class FakeHud final : public OrvelUI::IGameFormServices {
public:
    // Keeps a reference to the UI component, which must therefore outlive this object.
    explicit FakeHud(Framework::UIComponent& ui) : ui_(ui) {}

    // Records the id before it tries to open the form, so a request that the kit refuses is in the
    // list too. The kit's answer goes back unchanged, and an empty one tells the main screen that
    // its switch failed.
    std::optional<int> OpenUIForm(int formId, Framework::AnyRef userData) override {
        opened.push_back(formId);
        // As a tip form that the controller opens just before the asked one.
        if (openFirst) OrvelKit::UIExtension::OpenUIForm(ui_, *std::exchange(openFirst, std::nullopt));
        return OrvelKit::UIExtension::OpenUIForm(ui_, formId, std::move(userData));
    }
    void ShowTip(std::string term, Params params) override { tips.emplace_back(std::move(term), std::move(params)); }
    // The two tips without arguments are stored under their own terms in the same list as ShowTip,
    // so tests can check the order and kind of tips in one place.
    void ShowFunctionNotOpenTip() override { tips.emplace_back("String_FunctionNotOpenTip", Params{}); }
    void ShowNotSelectAreaTip() override { tips.emplace_back("String_NotSelectAreaTip", Params{}); }
    void ShowTaskCompleteTip(int taskId) override { completeTips.push_back(taskId); }
    void CityRank(std::int8_t type, std::int16_t seed) override { cityRanks.emplace_back(type, seed); }
    void BackToLoginForm(bool switched, const std::string& userId, const std::string& token,
                         const std::string& channelId) override {
        backs.push_back({switched, userId, token, channelId});
    }
    // Returns what the test has put in task and leaves the text widget alone.
    OrvelGame::TaskStatus CheckCurrentTask(Framework::Text*) override { return task; }
    // A gate is passed once the current main task is beyond it. With 25 as the current task the
    // gates 10 and 20 are open and 30 and 40 closed; with 5 the four of them are closed.
    bool IsPassConditionTask(int taskId) const override { return taskId < currentMainTask; }
    void ClearGotoMainTask() override { ++gotoCleared; }
    bool HasCanClaimReward7DaysTask() const override { return sevenDaysTask; }
    std::int64_t ServerNowSeconds() const override { return serverNow; }
    // Knows one building, type 4 at position 2, which is the treasure building. Any other question
    // is answered with locked.
    bool IsBuildingUnlocked(int type, int position) const override { return type == 4 && position == 2 && treasureUnlocked; }
    int SevenDayClaims() const override { return sevenDayClaims; }
    bool ShopHasTip() const override { return shop; }
    bool FightRewardHasTip() const override { return fight; }
    bool GamePassHasTip() const override { return gamePass; }
    bool HasUnreadMail() const override { return mail; }
    bool TreasureHasTip() const override { return treasure; }
    bool HandbookHasTip() const override { return handbook; }

    // One return to the login screen with its arguments. The comparison lets a test check the
    // whole list at once.
    struct Back {
        bool switched;
        std::string userId, token, channelId;
        friend bool operator==(const Back&, const Back&) = default;
    };
    std::optional<int> openFirst;
    std::vector<int> opened;
    std::vector<std::pair<std::string, Params>> tips;
    std::vector<int> completeTips;
    std::vector<std::pair<int, int>> cityRanks;
    std::vector<Back> backs;
    // Default state: no current task. A test that needs the task strip must set this before it
    // opens the screen.
    OrvelGame::TaskStatus task;
    int currentMainTask = 1000;  // every feature open
    int gotoCleared = 0;
    bool sevenDaysTask = false, treasureUnlocked = true;
    std::int64_t serverNow = 1'773'489'600;  // 2026-03-14 12:00:00 UTC, the fixture's start (s)
    int sevenDayClaims = 0;
    bool shop = false, fight = false, gamePass = false, mail = false, treasure = false, handbook = false;

private:
    Framework::UIComponent& ui_;
};

class GameFormTest : public MarqueeTest::MarqueeFixture {
protected:
    GameFormTest() {
        // The component types are registered before RegisterTemplates and before a form opens,
        // because the templates are built from them.
        OrvelUI::RegisterVenueComponents();
        OrvelUI::RegisterSocialComponents();  // the shop tab's screen
        OrvelUI::RegisterEquipmentComponents();  // the role tab's screen
        // The hud is a member and so already constructed when this body runs.
        OrvelUI::SetGameFormServices(&hud);
        LoadAds();
        // Task 7 has type 1 and target 10. Task 8 has type 18 and target 5, a target that the
        // strip must ignore.
        LoadRows<OrvelKit::DRTask>("\t7\t1\t0\t10\tTask_Des_7\t1\t200\n\t8\t18\t0\t5\tTask_Des_8\t1\t200\n");
        RegisterTemplates();
        // The gates of the role, battle, shop and rank tabs, in this order. They differ so that a
        // tip can be traced to its tab.
        P::taskOpen1 = 10;
        P::taskOpen2 = 20;
        P::taskOpen3 = 30;
        P::taskOpen4 = 40;
        // Step 10 shows the full screen, so a test about the tutorial has to set a lower step
        // itself.
        SetGuideStep(10);
    }
    ~GameFormTest() override {
        // The services pointer, the parameters and the developer setting are static and outlive
        // the test. The pointer is cleared while the hud still exists; the values below it include
        // those that single tests change.
        OrvelUI::SetGameFormServices(nullptr);
        P::taskOpen1 = P::taskOpen2 = P::taskOpen3 = P::taskOpen4 = 0;
        P::sevenDaysTaskEndTime = 0;
        P::taskOpen5 = 0;
        P::DefaultDrawChance = 0;
        OrvelKit::DeveloperSetting::SetEnabled(OrvelKit::DeveloperSetting::BuildDefault());
    }

    // Creates the table of a row type from tab-separated text. A failed ASSERT leaves this
    // function only, so the calling test goes on with an incomplete table.
    template <typename Row>
    void LoadRows(const char* rows) {
        auto& table = tables.CreateDataTable<Row>();
        std::string error;
        const std::string text(rows);
        ASSERT_TRUE(table.Load({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                               Framework::DataTableForm::Text, nullptr, error))
            << error;
    }

    // The finished tutorial (999) is stored in the settings and other steps in the player's data
    // node. A later call with a smaller step does not remove the stored 999, so within a test 999
    // has to come last.
    void SetGuideStep(int step) {
        if (step == 999)
            setting().SetInt(SE::GuideStepId, 999);
        else
            nodes.SetData<Framework::VarInt16>("player.guide", static_cast<std::int16_t>(step));
    }

    // Opens the main screen and hands its marquee to the fixture, which keeps the pointer until
    // CloseGame. The result is null after a reported failure, so callers assert on it before use.
    GameForm* OpenGame() {
        GameForm* form = Open<GameForm>(UIFormType::U_Game);
        EXPECT_NE(form, nullptr);
        if (!form) return nullptr;
        EXPECT_FALSE(form->InitFailed()) << form->InitError();
        marquee.mainScreen = form->Marquee();
        RunFrames(1);
        return form;
    }
    void CloseGame(GameForm& form) {
        // Cleared before the form goes, so that the fixture holds no pointer into a closed screen
        // while the frames run.
        marquee.mainScreen = nullptr;
        OrvelKit::UIExtension::CloseUIFormByType(ui, UIFormType::U_Game);
        (void)form;
        RunFrames(2);
    }

    static std::string PathOf(OrvelKit::CanvasForm& form, std::string_view name) {
        Engine::SceneObject* found = form.Owner().FindDeep(name);
        // An unknown widget yields its bare name, which then appears in the probe's failure
        // message.
        return found ? found->Path() : std::string(name);
    }
    // Clicks and runs one frame, so the form has reacted when this returns. A test that needs two
    // clicks within the same frame has to call the probe directly.
    bool Click(OrvelKit::CanvasForm& form, std::string_view name) {
        const bool done = probe.Click(PathOf(form, name));
        EXPECT_TRUE(done) << name << ": " << probe.LastError();
        RunFrames(1);
        return done;
    }
    // A widget by name anywhere under the form, then a path below it ("m_BtnMail/Tip").
    static Engine::SceneObject* Widget(OrvelKit::CanvasForm& form, std::string_view path) {
        const std::size_t slash = path.find('/');
        Engine::SceneObject* found = form.Owner().FindDeep(path.substr(0, slash));
        // Without a slash the position is npos, and npos + 1 wraps to 0: unchecked, the name would
        // be looked up a second time below the widget itself.
        if (found && slash != std::string_view::npos) found = found->Find(path.substr(slash + 1));
        EXPECT_NE(found, nullptr) << path;
        return found;
    }
    // True when the widget is really visible, its parents included. ActiveSelf below reads the
    // widget's own flag, which can be on under a hidden parent.
    static bool Active(OrvelKit::CanvasForm& form, std::string_view name) {
        Engine::SceneObject* found = Widget(form, name);
        return found && found->ActiveInHierarchy();
    }
    static bool ActiveSelf(OrvelKit::CanvasForm& form, std::string_view name) {
        Engine::SceneObject* found = Widget(form, name);
        return found && found->ActiveSelf();
    }
    // The bottom-bar item highlighted: its "Select" shown and its icon at 1.2.
    static std::vector<std::string> Highlighted(GameForm& form) {
        // Returns a list and not a single name, so a bar with two highlighted items, or none,
        // fails the comparison.
        std::vector<std::string> out;
        for (const auto& item : form.BottomBttnArrey()) {
            if (!item) continue;
            Engine::SceneObject* select = item->Find("Select");
            // The icon is read before the Select child is checked, so a bar item without an Icon
            // child would crash here.
            const float scale = item->Find("Icon")->GetTransform().LocalScale().x;
            if (select && select->ActiveSelf()) {
                EXPECT_FLOAT_EQ(scale, 1.2f) << item->Name();
                out.push_back(item->Name());
            } else {
                EXPECT_FLOAT_EQ(scale, 1.0f) << item->Name();
            }
        }
        return out;
    }
    bool IsOpen(int formId) const { return OrvelKit::UIExtension::HasUIForm(ui, formId); }

    // Sends an event from one of the Create or Fill functions and runs one frame, so the screen
    // has handled it when this returns.
    template <typename E>
    void Raise(E* e) {
        OrvelGame::RaiseEvent(nullptr, e);
        RunFrames(1);
    }

    // The UI component belongs to the base fixture, so it exists before this member and is
    // destroyed after it.
    FakeHud hud{ui};
};

TEST_F(GameFormTest, TheTutorialStepDecidesTheVisibleSetAtOpening) {
    // "player.guide" 0 reads as step 1 (the tutorial's start).
    struct Case {
        int step;
        bool shown;
    };
    const auto* tasksTable = tables.GetDataTable<OrvelKit::DRTask>();
    // An open task is set so that a hidden task button can only come from the tutorial step: with
    // no current task the strip would be hidden as well.
    hud.task = {0, tasksTable->GetDataRow(7), 0, 0.0f};
    for (const Case c : {Case{0, false}, Case{5, false}, Case{10, true}, Case{999, true}}) {
        SCOPED_TRACE(c.step);
        SetGuideStep(c.step);
        GameForm* form = OpenGame();
        ASSERT_NE(form, nullptr);
        for (const char* name : {"m_BtnTask", "BottomBarObj", "m_BtnSettings", "m_BtnStatistics", "m_BtnMail",
                                 "m_BtnRecruit", "m_Btn7Day", "m_BtnNovice"})
            EXPECT_EQ(ActiveSelf(*form, name), c.shown) << name;
        EXPECT_EQ(form->Marquee()->AdButtonActived(), c.shown);
        EXPECT_FALSE(ActiveSelf(*form, "m_BtnGamePass"));
        EXPECT_FALSE(ActiveSelf(*form, "m_BtnPlayerLvPack"));
        EXPECT_TRUE(ActiveSelf(*form, "m_BtnDailyTask"));  // follows the role lock only
        // The visible set is decided while the form opens, so each step needs a closed form and a
        // new opening.
        CloseGame(*form);
    }
}

TEST_F(GameFormTest, TheTutorialShowsWhatItHeldBack) {
    SetGuideStep(5);
    GameForm* form = OpenGame();
    ASSERT_NE(form, nullptr);
    // The tutorial calls these two on the open form. Together they show the bar, the buttons and
    // the advertisement button but leave the role tab hidden.
    form->ShowTaskButton(true);
    form->ShowOtherButtons();
    for (const char* name : {"m_BtnTask", "BottomBarObj", "m_BtnSettings", "m_BtnMail", "m_BtnMain", "m_MonsterButton"})
        EXPECT_TRUE(ActiveSelf(*form, name)) << name;
    EXPECT_TRUE(form->Marquee()->AdButtonActived());
    EXPECT_FALSE(ActiveSelf(*form, "Btn_Role"));  // shown when the task step completes
    // The completed step brings the role tab and also starts the periodic check behind the
    // seven-day button.
    Raise(OrvelGame::GuideStepCompleteEventArgs::Create(true, 9, 0));
    EXPECT_TRUE(ActiveSelf(*form, "Btn_Role"));
    EXPECT_TRUE(ActiveSelf(*form, "m_Btn7Day"));
    EXPECT_TRUE(tasks().HasTask<OrvelGame::SevenDayCheckTask>());
}

TEST_F(GameFormTest, SevenClaimedLoginRewardsHideTheSevenDayButton) {
    hud.sevenDayClaims = 7;
    GameForm* form = OpenGame();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(ActiveSelf(*form, "m_Btn7Day"));
}

// While open, the form is where the venue map's go-to routines find the widgets.
TEST_F(GameFormTest, TheGoToWidgetsAreTheOpenFormsOwn) {
    GameForm* form = OpenGame();
    ASSERT_NE(form, nullptr);
    // The form registers itself in this global slot while it is open, and the last check expects
    // the slot to be empty after the close. A stale entry would leave the map with a pointer to a
    // closed form.
    ASSERT_EQ(OrvelGame::IGoToScreens::Installed(), form);
    using W = OrvelGame::GoToWidget;
    EXPECT_EQ(form->Widget(W::RoleButton), &form->BtnRole()->Owner());
    EXPECT_EQ(form->Widget(W::DailyTaskButton), &form->BtnDailyTask()->Owner());
    ASSERT_NE(form->AdBtnDoubleIncome(), nullptr);
    EXPECT_EQ(form->Widget(W::DoubleIncomeAdButton), &form->AdBtnDoubleIncome()->Owner());
    form->Close();
    RunFrames(2);
    EXPECT_EQ(OrvelGame::IGoToScreens::Installed(), nullptr);
}

TEST_F(GameFormTest, ATabOpensItsScreenOnceAndTakesTheBarWhenItHasOpened) {
    GameForm* form = OpenGame();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Highlighted(*form), std::vector<std::string>{"m_BtnMain"});
    // The probe is used directly because the Click helper runs a frame, and both clicks must fall
    // before the shop has opened. The first starts the switch and the second has to be dropped
    // while it is pending, so one request is recorded.
    ASSERT_TRUE(probe.Click(PathOf(*form, "ShopButton")));
    ASSERT_TRUE(probe.Click(PathOf(*form, "ShopButton")));  // before the shop has opened
    EXPECT_TRUE(form->IsSwitching());
    RunFrames(2);
    EXPECT_EQ(hud.opened, std::vector<int>{UIFormType::U_Shop});
    EXPECT_TRUE(IsOpen(UIFormType::U_Shop));
    EXPECT_FALSE(form->IsSwitching());
    EXPECT_EQ(Highlighted(*form), std::vector<std::string>{"ShopButton"});

    // The equipment tab closes the shop once the equipment screen has opened.
    Click(*form, "Btn_Role");
    // Click has run one frame for the equipment screen to open; the second gives the old tab time
    // to close.
    RunFrames(1);
    EXPECT_TRUE(IsOpen(UIFormType::U_Equip));
    EXPECT_FALSE(IsOpen(UIFormType::U_Shop));
    EXPECT_EQ(Highlighted(*form), std::vector<std::string>{"Btn_Role"});

    Click(*form, "m_BtnMain");
    EXPECT_FALSE(IsOpen(UIFormType::U_Equip));
    EXPECT_EQ(Highlighted(*form), std::vector<std::string>{"m_BtnMain"});
    // -1 means that no tab screen is open, which is the state of the main tab.
    EXPECT_EQ(form->OpenTabSerialId(), -1);
}

TEST_F(GameFormTest, ARefusedSwitchEndsAtOnceAndAConstructionHoldsTheBuildingList) {
    GameForm* form = OpenGame();
    ASSERT_NE(form, nullptr);
    // Opened through the kit and not through the hud, so the recorded list is still empty when the
    // tab is clicked.
    OrvelKit::UIExtension::OpenUIForm(ui, UIFormType::U_Shop);  // already open: the kit refuses another
    RunFrames(2);
    Click(*form, "ShopButton");
    // The refusal has to end the switch. If the flag stayed set, waiting for an opening that never
    // comes, the next tab would be ignored.
    EXPECT_FALSE(form->IsSwitching());
    Click(*form, "Btn_Role");  // the next tab is not held back
    // The shop is in the list although it was refused, because the fake records the request first.
    EXPECT_EQ(hud.opened, (std::vector<int>{UIFormType::U_Shop, UIFormType::U_Equip}));

    // The shop and the equipment screen cover the main screen's buttons.
    OrvelKit::UIExtension::CloseUIFormByType(ui, UIFormType::U_Shop);
    OrvelKit::UIExtension::CloseUIFormByType(ui, UIFormType::U_Equip);
    RunFrames(2);
    // A process-wide flag, so it is taken back directly after the click. The size check then shows
    // that the click added no request to the earlier two.
    OrvelKit::Utilities::SetBuildingConstructing(true);
    Click(*form, "m_BtnStatistics");
    OrvelKit::Utilities::SetBuildingConstructing(false);
    EXPECT_EQ(hud.opened.size(), 2u);
    Click(*form, "m_BtnStatistics");
    EXPECT_EQ(hud.opened.back(), UIFormType::U_Build);
}

TEST_F(GameFormTest, AFormOpeningInBetweenDoesNotTakeTheTab) {
    GameForm* form = OpenGame();
    ASSERT_NE(form, nullptr);
    // The extra form opens from inside the shop's request, so the main screen sees a foreign form
    // open while it waits. It has to tell the two apart and not take the first one that arrives.
    hud.openFirst = UIFormType::U_Test;  // a plain form without a template of its own here
    Click(*form, "ShopButton");
    RunFrames(2);
    ASSERT_TRUE(IsOpen(UIFormType::U_Test));
    ASSERT_TRUE(IsOpen(UIFormType::U_Shop));
    EXPECT_EQ(Highlighted(*form), std::vector<std::string>{"ShopButton"});
    // The tab is the shop: the main tab closes the shop and leaves the other form.
    Click(*form, "m_BtnMain");
    EXPECT_FALSE(IsOpen(UIFormType::U_Shop));
    EXPECT_TRUE(IsOpen(UIFormType::U_Test));
}

TEST_F(GameFormTest, ALockedFeatureShowsItsTipWithTheGatingTask) {
    hud.currentMainTask = 5;  // every gate (10 to 40) ahead
    GameForm* form = OpenGame();
    ASSERT_NE(form, nullptr);
    struct Case {
        // A gate is the number of the task that opens the feature, as text, because the tip
        // receives it as a term parameter.
        const char* button;
        const char* gate;
        std::string_view lockedSprite;
        const char* icon;
    };
    for (const Case c : {Case{"Btn_Role", "10", GameForm::SpriteName_RoleEquip_Lock, "Btn_Role/Icon"},
                         Case{"Btn_Battle", "20", GameForm::SpriteName_Battle_Lock, "Btn_Battle/Icon"},
                         Case{"ShopButton", "30", GameForm::SpriteName_Shop_Lock, "ShopButton/Icon"},
                         Case{"m_BtnRank", "40", GameForm::SpriteName_Rank_Lock, "m_BtnRank/Icon"}}) {
        SCOPED_TRACE(c.button);
        hud.tips.clear();
        Click(*form, c.button);
        // One click must give exactly one tip; the list is emptied before each case.
        ASSERT_EQ(hud.tips.size(), 1u);
        EXPECT_EQ(hud.tips[0].first, "TaskLock");
        EXPECT_EQ(hud.tips[0].second, (Params{{"Int", c.gate}}));
        EXPECT_EQ(probe.SpriteOf(PathOf(*form, c.button) + "/Icon")->name, c.lockedSprite);
    }
    EXPECT_TRUE(hud.opened.empty());
    EXPECT_TRUE(hud.cityRanks.empty());
    // The daily task button shares the role tab's gate (10), and with task 5 current that gate is
    // still closed.
    EXPECT_FALSE(ActiveSelf(*form, "m_BtnDailyTask"));
    // The monster tab is never open.
    hud.tips.clear();
    Click(*form, "m_MonsterButton");
    ASSERT_EQ(hud.tips.size(), 1u);
    EXPECT_EQ(hud.tips[0].first, "String_FunctionNotOpenTip");
}

TEST_F(GameFormTest, RankWithoutASeedWaitsForTheServersAnswer) {
    GameForm* form = OpenGame();
    ASSERT_NE(form, nullptr);
    Click(*form, "m_BtnRank");
    // The first number is the ranking's type and the second the stored seed, -1 when there is
    // none. Nothing opens until an answer arrives.
    EXPECT_EQ(hud.cityRanks, (std::vector<std::pair<int, int>>{{1, -1}}));
    EXPECT_TRUE(hud.opened.empty());
    // The answer that asks for a city choice. It opens the selection as the rank tab's screen, so
    // the tab is already highlighted before the ranking is there.
    Raise(OrvelGame::Event::SelectRankCityEventArgs::Create());
    RunFrames(2);
    EXPECT_EQ(hud.opened, std::vector<int>{UIFormType::U_Select});
    EXPECT_EQ(Highlighted(*form), std::vector<std::string>{"m_BtnRank"});
    // The ranking arrives: the selection closes and the ranking takes the tab.
    Raise(OrvelGame::Event::CityRankEventArgs::Create());
    RunFrames(2);
    EXPECT_FALSE(IsOpen(UIFormType::U_Select));
    EXPECT_TRUE(IsOpen(UIFormType::U_Rank));
    EXPECT_EQ(Highlighted(*form), std::vector<std::string>{"m_BtnRank"});

    // With a stored seed the ranking opens at once, the seed sent as the server gave it.
    Click(*form, "m_BtnMain");
    // 300 does not fit into a signed byte: cut to eight bits it would arrive as 44, so the check
    // below also covers the seed's width.
    nodes.SetData<Framework::VarInt16>("owner.rank.1.seed", static_cast<std::int16_t>(300));
    hud.opened.clear();
    Click(*form, "m_BtnRank");
    EXPECT_EQ(hud.cityRanks.back(), (std::pair<int, int>{1, 300}));
    EXPECT_EQ(hud.opened, std::vector<int>{UIFormType::U_Rank});
}

TEST_F(GameFormTest, TreasureOpensOnlyWhenItsBuildingIsUnlocked) {
    hud.treasureUnlocked = false;
    GameForm* form = OpenGame();
    ASSERT_NE(form, nullptr);
    Click(*form, "TreasureButton");
    ASSERT_EQ(hud.tips.size(), 1u);
    EXPECT_EQ(hud.tips[0].first, "Tips_TreasureUnlock");
    EXPECT_FALSE(IsOpen(UIFormType::U_Treasure));
    // The building is unlocked while the screen stays open, so the form has to ask again at each
    // click and not remember the answer from its opening.
    hud.treasureUnlocked = true;
    Click(*form, "TreasureButton");
    RunFrames(1);
    EXPECT_TRUE(IsOpen(UIFormType::U_Treasure));
    EXPECT_EQ(Highlighted(*form), std::vector<std::string>{"TreasureButton"});
}

TEST_F(GameFormTest, TheTaskStripShowsProgressAndAsksForTheCompletionTipOnce) {
    // Task 7 counts to 10; task 8 passes a battle (type 18), whatever its target.
    const auto* tasksTable = tables.GetDataTable<OrvelKit::DRTask>();
    const OrvelKit::DRTask& countTask = *tasksTable->GetDataRow(7);
    const OrvelKit::DRTask& battleTask = *tasksTable->GetDataRow(8);
    // The first field is the state (0 open, 1 complete) and the third the progress reached, shown
    // against the task's target of 10.
    hud.task = {0, &countTask, 3, 0.0f};
    GameForm* form = OpenGame();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(probe.TextOf(PathOf(*form, "m_TxtTaskProgress")), "3/10");
    EXPECT_FALSE(ActiveSelf(*form, "m_AnimTaskMark"));

    hud.task = {0, &battleTask, 0, 0.0f};
    Raise(OrvelGame::Event::TaskInfoUpdateEventArgs::Create());
    // The row's target is 5, but a battle is either passed or not, so the strip counts to 1.
    EXPECT_EQ(probe.TextOf(PathOf(*form, "m_TxtTaskProgress")), "0/1");

    hud.task = {1, &battleTask, 0, 0.0f};
    // Two events report the same completion. The form has to remember that it has asked, or task 8
    // would appear twice in the list.
    Raise(OrvelGame::Event::UpdateMainTaskEventArgs::Create(8, 1));
    Raise(OrvelGame::Event::TaskInfoUpdateEventArgs::Create());
    EXPECT_TRUE(ActiveSelf(*form, "m_AnimTaskMark"));
    EXPECT_FALSE(ActiveSelf(*form, "m_TxtTaskProgress"));
    EXPECT_EQ(hud.completeTips, std::vector<int>{8});

    // A new open task brings the progress back and clears the flag.
    hud.task = {0, &countTask, 4, 0.0f};
    Raise(OrvelGame::Event::TaskInfoUpdateEventArgs::Create());
    EXPECT_TRUE(ActiveSelf(*form, "m_TxtTaskProgress"));
    EXPECT_FALSE(ActiveSelf(*form, "m_AnimTaskMark"));
    // The flag was cleared by the open state just before, so this completion gets a tip of its
    // own.
    hud.task = {1, &countTask, 10, 0.0f};
    Raise(OrvelGame::Event::TaskInfoUpdateEventArgs::Create());
    EXPECT_EQ(hud.completeTips, (std::vector<int>{8, 7}));

    // No current task: the strip goes, and a later task does not bring it back.
    hud.task = {};
    Raise(OrvelGame::Event::TaskInfoUpdateEventArgs::Create());
    EXPECT_FALSE(ActiveSelf(*form, "m_BtnTask"));
}

TEST_F(GameFormTest, EachRedDotFollowsItsEvent) {
    GameForm* form = OpenGame();
    ASSERT_NE(form, nullptr);
    struct Case {
        const char* dot;
        // A pointer to the hud's flag, so one loop can switch a different flag in each case.
        bool FakeHud::*flag;
        // A function and not a stored event, because each case sends its event twice and needs a
        // new one each time.
        std::function<void()> raise;
    };
    // The treasure and handbook dots stand here twice because two events redraw each of them. The
    // resource event serves both: a change of ore concerns the treasure and a change of fame the
    // handbook.
    const std::vector<Case> cases = {
        {"ShopTip", &FakeHud::shop, [] { OrvelGame::RaiseEvent(nullptr, OrvelGame::Event::ShopBuyEventArgs::Create(1, true, 1)); }},
        {"Btn_Battle/Tip", &FakeHud::fight,
         [] { OrvelGame::RaiseEvent(nullptr, OrvelGame::Event::SeasonChapterRankRewardEventArgs::Create()); }},
        {"m_BtnGamePass/Tip", &FakeHud::gamePass, [] { OrvelGame::RaiseEvent(nullptr, OrvelGame::GamePassRewardEventArgs::Fill()); }},
        {"m_BtnMail/Tip", &FakeHud::mail, [] { OrvelGame::RaiseEvent(nullptr, OrvelGame::MailRefreshEventArgs::Create()); }},
        {"TreasureTip", &FakeHud::treasure,
         [] { OrvelGame::RaiseEvent(nullptr, OrvelGame::Event::ResourceChangedEventArgs::Create(OrvelGame::Constant::ResourceType::Ore, 5.0)); }},
        {"TreasureTip", &FakeHud::treasure,
         [] { OrvelGame::RaiseEvent(nullptr, OrvelGame::TreasureUpgradeFormCloseArgs::Acquire()); }},
        {"HandbookTip", &FakeHud::handbook,
         [] { OrvelGame::RaiseEvent(nullptr, OrvelGame::Event::ResourceChangedEventArgs::Create(OrvelGame::Constant::ResourceType::Fame, 5.0)); }},
        {"HandbookTip", &FakeHud::handbook, [] { OrvelGame::RaiseEvent(nullptr, OrvelGame::CollectionInfoFormClosedArgs::Create()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dot);
        Engine::SceneObject* dot = Widget(*form, c.dot);
        ASSERT_NE(dot, nullptr);
        // Dots are off at the start. A case also ends with its flag off, so the second case of a
        // repeated dot starts from the same state.
        EXPECT_FALSE(dot->ActiveSelf());
        // Changing the flag alone draws nothing; the event makes the form ask again. Going on and
        // then off shows that the handler redraws the dot and does not just light it.
        hud.*c.flag = true;
        c.raise();
        RunFrames(1);
        EXPECT_TRUE(dot->ActiveSelf());
        hud.*c.flag = false;
        c.raise();
        RunFrames(1);
        EXPECT_FALSE(dot->ActiveSelf());
    }
}

TEST_F(GameFormTest, TheShopDotNeedsTheShopOpen) {
    // Set before the opening, so a dot that ignored the lock would show at once.
    hud.shop = true;
    hud.currentMainTask = 25;  // past the battle gate (20), before the shop's (30)
    GameForm* form = OpenGame();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(ActiveSelf(*form, "ShopTip"));
}

TEST_F(GameFormTest, TheSevenDayDotComparesClaimsWithTheLoginDay) {
    struct Case {
        int claims, loginDay;
        bool dot;
    };
    // The expected values agree with a dot when claims are fewer than the login day modulo 7. Day
    // 13 gives 6, so five claims show the dot and six do not; day 10 gives 3, so three claims are
    // up to date.
    for (const Case c : {Case{3, 10, false}, Case{3, 4, true}, Case{0, 0, false}, Case{6, 13, false}, Case{5, 13, true}, Case{7, 3, false}}) {
        SCOPED_TRACE(c.loginDay);
        hud.sevenDayClaims = c.claims;
        nodes.SetData<Framework::VarInt16>("player.loginDay", static_cast<std::int16_t>(c.loginDay));
        GameForm* form = OpenGame();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(ActiveSelf(*form, "m_Btn7Day/Tip"), c.dot);
        CloseGame(*form);
    }
    // A claim redraws it.
    hud.sevenDayClaims = 3;
    nodes.SetData<Framework::VarInt16>("player.loginDay", static_cast<std::int16_t>(4));
    GameForm* form = OpenGame();
    ASSERT_NE(form, nullptr);
    // With day 4 and three claims the dot is on. The fourth claim closes the gap, and its event
    // has to redraw the dot without a new opening.
    hud.sevenDayClaims = 4;
    Raise(OrvelGame::SevenDayRewardClaimEventArgs::Fill(4));
    EXPECT_FALSE(ActiveSelf(*form, "m_Btn7Day/Tip"));
}

TEST_F(GameFormTest, ALevelPastAMultipleOfTenClosesTheLevelPack) {
    GameForm* form = OpenGame();
    ASSERT_NE(form, nullptr);
    SE::SetIsPlayLvPackOpen(setting(), true);
    hud.gamePass = true;
    // From level 11 to 12 the tens stay the same (11 / 10 = 12 / 10 = 1), so the pack stays open.
    // The step from 9 to 11 below jumps over 10 without landing on it and still has to close the
    // pack.
    Raise(OrvelGame::Event::Player::AddExpEventArgs::Fill(11, 0, 0, 0, 12, 0));
    EXPECT_TRUE(ActiveSelf(*form, "m_BtnGamePass/Tip"));
    EXPECT_TRUE(SE::IsPlayLvPackOpen(setting()));
    Raise(OrvelGame::Event::Player::AddExpEventArgs::Fill(9, 0, 0, 0, 11, 0));
    EXPECT_FALSE(SE::IsPlayLvPackOpen(setting()));
}

TEST_F(GameFormTest, TheSevenDayTaskButtonEndsAtLocalMidnight) {
    // Account made 2026-03-14 10:00 UTC (12:00 local, two hours ahead):
    // with seven days the button goes at local midnight starting 2026-03-20.
    P::sevenDaysTaskEndTime = 7;
    // The creation time is in milliseconds, while the server time and kEnd are in seconds.
    nodes.SetData<Framework::VarInt64>("player.createTime", kStart - 2 * 3600 * 1000);
    constexpr std::int64_t kEnd = 1'773'957'600;  // 2026-03-19 22:00:00 UTC
    // One second before the end. From the fixture's start to kEnd it is 468,000 s, or 5 days and
    // 10 hours, which is 22:00 UTC and midnight two hours ahead.
    hud.serverNow = kEnd - 1;
    hud.sevenDaysTask = true;
    GameForm* form = OpenGame();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(ActiveSelf(*form, "m_Btn7DaysTask"));
    EXPECT_TRUE(ActiveSelf(*form, "m_Btn7DaysTask/Tip"));
    hud.serverNow = kEnd;
    // No event is raised here: the screen has to notice the passed time by itself within a frame.
    RunFrames(1);
    EXPECT_FALSE(ActiveSelf(*form, "m_Btn7DaysTask"));
}

TEST_F(GameFormTest, NetworkLossLogoutAndAccountSwitchReturnToLogin) {
    GameForm* form = OpenGame();
    ASSERT_NE(form, nullptr);
    // Three events that must change nothing: a network state other than 2, and a logout and an
    // account switch whose code is not 0.
    Raise(OrvelKit::NetStateChangedEventArgs::Create(1));
    Raise(OrvelGame::ChannelLoggedOutEventArgs::Create(1));
    Raise(OrvelGame::ChannelSwitchedAccountEventArgs::Create(1, "u", "t", "c"));
    EXPECT_TRUE(hud.backs.empty());
    Raise(OrvelKit::NetStateChangedEventArgs::Create(2));
    Raise(OrvelGame::ChannelLoggedOutEventArgs::Create(0));
    Raise(OrvelGame::ChannelSwitchedAccountEventArgs::Create(0, "new-user", "new-token", "ch-7"));
    // The account switch alone sets the flag and hands over the new user's values; the loss of the
    // network and the logout pass none.
    EXPECT_EQ(hud.backs, (std::vector<FakeHud::Back>{{false, "", "", ""}, {false, "", "", ""}, {true, "new-user", "new-token", "ch-7"}}));
}

TEST_F(GameFormTest, TheGuideHandMovesToANewParentAndStaysForTheSame) {
    GameForm* form = OpenGame();
    ASSERT_NE(form, nullptr);
    Engine::SceneObject& first = *form->Owner().FindDeep("m_BtnMail");
    Engine::SceneObject& second = *form->Owner().FindDeep("m_BtnSettings");
    form->ShowUIGuideHand(first);
    Engine::SceneObject* hand = form->MainTaskGuideHand();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->Parent(), &first);
    EXPECT_TRUE(hand->ActiveSelf());
    // A repeated call for the same parent must keep the hand it has and not create another.
    form->ShowUIGuideHand(first);
    EXPECT_EQ(form->MainTaskGuideHand(), hand);
    form->ShowUIGuideHand(second);
    EXPECT_EQ(hand->Parent(), &second);
    form->HideUIGuideHand();
    EXPECT_FALSE(hand->ActiveSelf());
    // The hidden hand goes back to the form's root, so it does not depend on the button it last
    // pointed at.
    EXPECT_EQ(hand->Parent(), &form->Owner());
    EXPECT_EQ(hud.gotoCleared, 1);
    form->HideUIGuideHand();
    // Hiding a hidden hand must not clear the go-to task again, since by then a new one could have
    // been set.
    EXPECT_EQ(hud.gotoCleared, 1);
}

// The real template's event column: the lamp draw while draws remain, and the
// two timed reward events from fame "Event_Unlock" (100 here) on, each in a row
// of its own.
TEST_F(GameFormTest, TheEventColumnTakesTheLampDrawAndFromTheFameConditionTheRewardEventsEachInItsOwnRow) {
    // Main task 5 is current (the state fake): the draw's gate 3 is passed.
    P::taskOpen5 = 3;
    // Two draws a day. The stored count of 2 is not below it, so the draw button stays away until
    // the update event below brings the count down to 1.
    P::DefaultDrawChance = 2;
    nodes.SetData<Framework::VarSByte>("activity.draw.count", static_cast<std::int8_t>(2));
    services.balances[4] = 99;  // fame, one short of the reward events' condition
    GameForm* form = OpenGame();
    ASSERT_NE(form, nullptr);
    OrvelUI::ItemEventButton* draw = form->DrawEventButton();
    ASSERT_NE(draw, nullptr);
    ASSERT_NE(form->RewardEventButton1(), nullptr);
    ASSERT_NE(form->RewardEventButton2(), nullptr);
    // The column works over time and not within a frame, so the test waits some seconds before it
    // looks, here to be sure that nothing appears.
    RunSeconds(4);
    EXPECT_FALSE(draw->Shown());  // the day's count (2) is not below the chances
    Raise(OrvelGame::Event::DrawInfoUpdateEventArgs::Create(1, 0));
    RunSeconds(4);
    EXPECT_TRUE(draw->Shown());
    EXPECT_EQ(At(*draw).x, 120.0f);
    EXPECT_EQ(At(*draw).y, -80.0f);
    EXPECT_EQ(form->Marquee()->ShownEventButtons(), std::vector<OrvelUI::ItemEventButton*>{draw});

    // Exactly the condition of 100, which therefore has to count as reached. No event follows, so
    // the column has to find the change while time runs.
    services.balances[4] = 100;
    RunSeconds(10);
    EXPECT_TRUE(form->RewardEventButton1()->Shown());
    EXPECT_TRUE(form->RewardEventButton2()->Shown());
    const std::vector<OrvelUI::ItemEventButton*> shown = form->Marquee()->ShownEventButtons();
    ASSERT_EQ(shown.size(), 3u);
    std::vector<float> rows;
    for (const OrvelUI::ItemEventButton* button : shown) {
        EXPECT_EQ(At(*button).x, 120.0f) << button->Owner().Name();
        rows.push_back(At(*button).y);
    }
    // Which button takes which row is left open. Sorted, the three rows lie 180 apart, from -80
    // down to -440, so two buttons in one row would fail.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<float>{-440.0f, -260.0f, -80.0f}));
    Click(*form, "m_DrawEventButton");
    RunFrames(1);
    EXPECT_TRUE(IsOpen(UIFormType::U_DrawStart));
}

TEST_F(GameFormTest, TheDeveloperButtonExistsOnlyWithTheDeveloperSetting) {
    // Set before the opening, because the form decides then whether the button is kept. The
    // fixture's destructor puts the build's default back.
    OrvelKit::DeveloperSetting::SetEnabled(false);
    GameForm* form = OpenGame();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(ActiveSelf(*form, "m_BtnGM"));
    CloseGame(*form);
    ui.CloseAllLoadedUIForms();
    RunFrames(1);
}

// ---- the default services' treasure and handbook dots ----

class CollectionTipsTest : public GameFormTest {
protected:
    CollectionTipsTest() {
        // The base constructor has installed the fake. Removing it brings the default services
        // back, so these tests run the real dot rules on the sample tables.
        OrvelUI::SetGameFormServices(nullptr);
        LoadTable<OrvelKit::DRBuild>("Build.txt");
        LoadTable<OrvelKit::DRTreasure>("Treasure.txt");
        LoadTable<OrvelKit::DRRole>("Role.txt");
        LoadTable<OrvelKit::DRDemon>("Demon.txt");
    }
    // A building counts as unlocked as soon as its node exists, so no value is stored in it.
    void Unlock(int buildId) { nodes.GetOrAddNode("player.building." + std::to_string(buildId)); }
    void SetBalance(int costType, std::int64_t amount) {
        nodes.SetData<Framework::VarInt64>("player.resource." + std::to_string(costType), amount);
    }
    // Hides the fixture's services member of the same name: in this class the name means the
    // default services of the main screen.
    OrvelUI::IGameFormServices& services() { return OrvelUI::GameFormServices(); }
};

TEST_F(CollectionTipsTest, TheTreasureDotNeedsAnIdleTreasureWhoseNextLevelTheOreCovers) {
    // Only treasure kind 1 idle, at level 0: its level 1 costs 50 ore (sample "Buff" row 101).
    for (const auto& row : tables.GetDataTable<OrvelKit::DRTreasure>()->Rows())
        if (row->Type() != 1) record.buffStarts[row->Type()] = OrvelGame::IPlayerRecord::Clock::now();
    // Exactly the price of level 1. The ore is enough from the start, so the first check can fail
    // only because of the locked building.
    SetBalance(109, 50);
    EXPECT_FALSE(services().TreasureHasTip());  // the treasure building (type 4, position 2: row 6) is locked
    Unlock(6);
    EXPECT_TRUE(services().TreasureHasTip());
    // One ore short, which together with the check before pins the comparison: a balance equal to
    // the price is enough.
    SetBalance(109, 49);
    EXPECT_FALSE(services().TreasureHasTip());
    SetBalance(109, 200);
    record.buffs[1] = 1;  // level 2 costs 200
    EXPECT_TRUE(services().TreasureHasTip());
    // A start time marks the treasure as upgrading, so it is no longer idle and the dot goes
    // although the ore would still do.
    record.buffStarts[1] = OrvelGame::IPlayerRecord::Clock::now();  // upgrading
    EXPECT_FALSE(services().TreasureHasTip());
}

TEST_F(CollectionTipsTest, TheHandbookDotFollowsNewRolesAndReachedRewards) {
    // With fame 0 only role 1 counts (its level-1 demon asks for no fame);
    // its thresholds are 100, 300 and 600.
    SetBalance(4, 0);
    // A role marked as new lights the dot by itself, so the marks are removed first to test the
    // rewards alone.
    for (const auto& row : tables.GetDataTable<OrvelKit::DRRole>()->Rows()) SE::SetRoleIsNewUnlock(setting(), row->Id(), false);
    Unlock(7);  // the collection building (type 4, position 3)
    // 350 lies between the second and third thresholds, so two rewards are reached and the third
    // is not.
    record.power[1] = 350;
    EXPECT_TRUE(services().HandbookHasTip());  // phases 1 and 2 reached, unclaimed
    // A reward's id is role x 100 + phase, so 101 and 102 are the first two phases of role 1.
    record.claimed = {101, 102};
    EXPECT_FALSE(services().HandbookHasTip());  // phase 3 (600) not reached
    // Equal to the third threshold, which has to count as reached.
    record.power[1] = 600;
    EXPECT_TRUE(services().HandbookHasTip());
    record.claimed.insert(103);
    EXPECT_FALSE(services().HandbookHasTip());
    // The three rewards are claimed by now, so the new mark is the one remaining reason for the
    // dot.
    SE::SetRoleIsNewUnlock(setting(), 1, true);
    EXPECT_TRUE(services().HandbookHasTip());
    // Role 2 is new as well but needs 50 fame first.
    SE::SetRoleIsNewUnlock(setting(), 1, false);
    SE::SetRoleIsNewUnlock(setting(), 2, true);
    EXPECT_FALSE(services().HandbookHasTip());
    SetBalance(4, 50);
    EXPECT_TRUE(services().HandbookHasTip());
}

// ---- the city selection ----

class SelectFormTest : public GameFormTest {
protected:
    SelectFormTest() { events.Subscribe<&SelectFormTest::OnOpened>(this); }
    // The handler is bound to this object, so it has to be removed before the object goes.
    ~SelectFormTest() override { events.Unsubscribe<&SelectFormTest::OnOpened>(this); }
    void OnOpened(const Framework::AnyRef&, const Framework::OpenUIFormSuccessEventArgs& e) {
        // Other forms opening, the selection itself among them, raise the same event and are
        // skipped.
        if (e.UIFormAssetName != KitTest::FormTest::PathOf(UIFormType::U_TipConfirm)) return;
        // The conversion gives null when the form was opened with something other than an int.
        // Recording -1 then makes the comparison fail visibly and does not lose the opening.
        const int* id = e.UserData.As<int>();
        confirmed.push_back(id ? *id : -1);
    }
    std::vector<int> confirmed;  // the ids form 76 opened with
    OrvelUI::SelectForm* OpenSelect() {
        auto* form = Open<OrvelUI::SelectForm>(UIFormType::U_Select);
        EXPECT_NE(form, nullptr);
        if (form) {
            EXPECT_FALSE(form->InitFailed()) << form->InitError();
        }
        RunFrames(1);
        return form;
    }
    // Returns the names in the visible cells. Inactive cells are skipped, since the list can hold
    // more cells than the current choice fills.
    std::vector<std::string> Cells(OrvelUI::SelectForm& form) {
        std::vector<std::string> out;
        for (Engine::SceneObject* cell : probe.ListCells(PathOf(form, "m_ScrollRect")))
            if (cell->ActiveSelf()) out.push_back(cell->FindDeep("m_TxtName")->GetComponent<Framework::Text>()->Term());
        return out;
    }
    // The index counts the list's cells with the inactive ones included, so it matches the result
    // of Cells as long as the active ones come first. The ASSERTs leave this function only and not
    // the calling test.
    void Choose(OrvelUI::SelectForm& form, int index) {
        const auto cells = probe.ListCells(PathOf(form, "m_ScrollRect"));
        ASSERT_LT(static_cast<std::size_t>(index), cells.size());
        ASSERT_TRUE(probe.Click(cells[static_cast<std::size_t>(index)]->FindDeep("m_BtnSelect")->Path())) << probe.LastError();
        RunFrames(1);
    }
    static std::string TermOf(OrvelUI::SelectForm& form, const char* name) {
        return form.Owner().FindDeep(name)->GetComponent<Framework::Text>()->Term();
    }
};

// Province 1's rows are not adjacent: row 13 comes after province 2's first row.
constexpr const char* kCities =
    "\t11\t1\t0\tProv_1\tCity_11\n\t12\t2\t0\tProv_2\tCity_12\n\t13\t1\t0\tProv_1\tCity_13\n\t14\t3\t0\tProv_3\tCity_14\n";

TEST_F(SelectFormTest, ProvincesComeOncePerProvinceAndCitiesFromTheChosenOne) {
    LoadRows<OrvelKit::DRRankCity>(kCities);
    auto* form = OpenSelect();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(Active(*form, "m_SelectInfoPanel"));
    ASSERT_TRUE(Click(*form, "m_BtnSelectArea"));
    EXPECT_TRUE(Active(*form, "m_SelectInfoPanel"));
    // Four rows give three names: province 1 is listed once although its second row comes after
    // another province.
    EXPECT_EQ(Cells(*form), (std::vector<std::string>{"Prov_1", "Prov_2", "Prov_3"}));
    Choose(*form, 0);
    EXPECT_FALSE(Active(*form, "m_SelectInfoPanel"));
    EXPECT_EQ(TermOf(*form, "m_TXTSelectArea"), "Prov_1");
    // Choosing a province also shows its first city, so a start would already have one to use.
    EXPECT_EQ(TermOf(*form, "m_TXTSelectCity"), "City_11");

    ASSERT_TRUE(Click(*form, "m_BtnSelectCity"));
    EXPECT_EQ(Cells(*form), (std::vector<std::string>{"City_11", "City_13"}));
    // The second visible city is row 13. The id sent to the confirmation must be that row's id and
    // not the position in the list.
    Choose(*form, 1);
    EXPECT_EQ(TermOf(*form, "m_TXTSelectCity"), "City_13");
    ASSERT_TRUE(Click(*form, "m_BtnStart"));
    RunFrames(1);
    EXPECT_EQ(confirmed, std::vector<int>{13});
}

TEST_F(SelectFormTest, StartWithoutAProvinceGivesTheTipAndAnotherProvinceDropsTheCity) {
    LoadRows<OrvelKit::DRRankCity>(kCities);
    auto* form = OpenSelect();
    ASSERT_NE(form, nullptr);
    // Neither button may go on without a province. Both give the same tip, so the list has to hold
    // it twice.
    ASSERT_TRUE(Click(*form, "m_BtnStart"));
    ASSERT_TRUE(Click(*form, "m_BtnSelectCity"));
    ASSERT_EQ(hud.tips.size(), 2u);
    EXPECT_EQ(hud.tips[0].first, "String_NotSelectAreaTip");
    EXPECT_EQ(hud.tips[1].first, "String_NotSelectAreaTip");
    EXPECT_FALSE(IsOpen(UIFormType::U_TipConfirm));
    EXPECT_FALSE(Active(*form, "m_SelectInfoPanel"));

    ASSERT_TRUE(Click(*form, "m_BtnSelectArea"));
    Choose(*form, 0);
    ASSERT_TRUE(Click(*form, "m_BtnSelectCity"));
    Choose(*form, 1);  // City_13
    ASSERT_TRUE(Click(*form, "m_BtnSelectArea"));
    Choose(*form, 2);  // Prov_3
    // The chosen city belonged to province 1 and is dropped. The text shows City_14, the first of
    // province 3, and the start below confirms that one although no city was picked by hand.
    EXPECT_EQ(form->CurSelectCity(), nullptr);
    EXPECT_EQ(TermOf(*form, "m_TXTSelectCity"), "City_14");
    ASSERT_TRUE(Click(*form, "m_BtnStart"));
    RunFrames(1);
    EXPECT_EQ(confirmed, std::vector<int>{14});
}

TEST_F(SelectFormTest, ReopeningStartsWithNoChoice) {
    LoadRows<OrvelKit::DRRankCity>(kCities);
    auto* form = OpenSelect();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(Click(*form, "m_BtnSelectArea"));
    Choose(*form, 1);
    OrvelKit::UIExtension::CloseUIFormByType(ui, UIFormType::U_Select);
    RunFrames(1);
    // The old pointer must not be used after the close, so it is replaced here. A reused form
    // would still hold the earlier province if its opening did not reset the choice.
    form = OpenSelect();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->CurSelectArea(), nullptr);
    EXPECT_EQ(TermOf(*form, "m_TXTSelectArea"), "SelectArea");
    EXPECT_EQ(TermOf(*form, "m_TXTSelectCity"), "SelectCity");
    EXPECT_EQ(form->ClickIndex(), 0);
}

}  // namespace
