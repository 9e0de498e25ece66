// The show-room form: the level track's stage at levels 0, 30 and the top,
// the local upgrade step then the request, the new-stage popup at a multiple
// of ten, the stands, the guide hand and closing.
#include "ui/venue/show_form.h"

#include "tests/ui/venue/leisure_forms_fixture.h"
#include "ui/venue/new_lock_form.h"

namespace RoomFormTest {
namespace {

using OrvelUI::ShowForm;

// All tests here work on show room 22. A room has to be placed before Open, and server replies are
// played through ServerBuilding while the form is open.
class ShowFormTests : public LeisureFormsFixture {
protected:
    ShowForm* Open() { return OpenWith<ShowForm>(OrvelKit::UIFormType::U_Show, 22); }
    static Engine::SceneObject& Root(ShowForm& form) { return form.Owner(); }
    // Looks the popup up afresh at each call, so nullptr means that none is open and no stale
    // pointer is kept across frames.
    OrvelUI::NewLockForm* Popup() {
        return OrvelKit::UIExtension::GetUIFormByType<OrvelUI::NewLockForm>(ui, OrvelKit::UIFormType::U_NewLock);
    }
    // A failed ASSERT leaves this helper but not the test that called it. The popup is fetched
    // again after the closing animation to prove that it has gone.
    void ClosePopup() {
        ASSERT_NE(Popup(), nullptr);
        Popup()->OnBtnCloseClicked();
        world.RunFrames(30);  // Frame_Out and BG_Out, 0.2 s each
        ASSERT_EQ(Popup(), nullptr);
    }
};

// A stage spans ten levels and the fill is the part of it already done: level 45 gives (45 - 40) /
// 10 = 0.5. A multiple of ten starts the next stage empty, so 30 shows 0 towards 40 and decoration
// 30 / 10 + 1 = 4, which earns 10 x 5 = 50. Level 50 has no next stage and keeps decoration 5 with
// a full bar.
TEST_F(ShowFormTests, TheLevelTrackAtLevelsZeroThirtyAndTheTop) {
    struct Case {
        int level;
        float fill;
        const char* stageEnd;
        const char* decoration;
        const char* nextIncome;  // nullptr: hidden
    };
    // Top 50; decoration k earns 10 (k + 1).
    const Case cases[] = {
        {0, 0.0f, "10", "ShowDeco_1", "20"},
        {30, 0.0f, "40", "ShowDeco_4", "50"},
        {45, 0.5f, "50", "ShowDeco_5", nullptr},  // the stage ends at the top
        {50, 1.0f, "50", "ShowDeco_5", nullptr},
    };
    OrvelGame::ShowRoom& room = PlaceShowRoom(0);
    for (const Case& c : cases) {
        // The room is placed once and its levels are changed before each opening, so every case
        // checks what a freshly opened form draws.
        SetBuilding(22, c.level, c.level, c.level);
        ShowForm* form = Open();
        ASSERT_NE(form, nullptr);
        Engine::SceneObject& root = Root(*form);
        const bool top = c.level == 50;
        EXPECT_EQ(TextOf(root, "m_TxtTitle").Term(), "Room_22");
        EXPECT_FLOAT_EQ(FillOf(root, "m_ImgRoomLevelFill"), c.fill) << c.level;
        EXPECT_EQ(Param(TextOf(root, "m_TxtRoomLevelNext")), c.stageEnd) << c.level;
        // At the top the current level, the next income and the upgrade button give way to the
        // maximum label.
        EXPECT_EQ(Shown(root, "m_TxtRoomLevelNow"), !top) << c.level;
        if (!top) {
            EXPECT_EQ(Param(TextOf(root, "m_TxtRoomLevelNow")), std::to_string(c.level));
        }
        EXPECT_EQ(TextOf(root, "m_TxtDecorateName").Term(), c.decoration) << c.level;
        EXPECT_EQ(Shown(root, "m_TxtRoomLevelNextAdditionIncome"), c.nextIncome != nullptr) << c.level;
        if (c.nextIncome) {
            EXPECT_EQ(TextOf(root, "m_TxtRoomLevelNextAdditionIncome").GetText(), c.nextIncome);
        }
        EXPECT_EQ(Shown(root, "m_BtnRoomUpgrade"), !top) << c.level;
        EXPECT_EQ(Shown(root, "m_TxtRoomUpgradeMax"), top) << c.level;
        // The expected text is taken from the room's own income, so this checks that the form
        // shows it, not how it is calculated.
        EXPECT_EQ(TextOf(root, "m_TxtRoomIncome").GetText(), OrvelKit::Utilities::Format::FormatFloatValue(room.GetMonsterIncoming()));
        form->Close();
        world.RunFrames(2);
    }
}

TEST_F(ShowFormTests, ALevelReplyReachingFortyOpensTheNewStageAndFortyOneDoesNot) {
    PlaceShowRoom(39);
    ShowForm* form = Open();
    ASSERT_NE(form, nullptr);
    Engine::SceneObject& root = Root(*form);
    ASSERT_TRUE(Click(root, "m_BtnRoomUpgrade")) << probe.LastError();
    world.RunFrames(1);
    // An operation is the room id and the kind of track: 1 is the level, 2 the stands and 3 the
    // show time.
    EXPECT_EQ(controller.operations, (std::vector<VenueTest::FakeController::Operate>{{22, 1}}));
    // This must hold before the next check, since front() on an empty list is undefined.
    ASSERT_FALSE(player.changes.empty());
    EXPECT_EQ(player.changes.front(), (VenueTest::FakePlayer::Change{-10, 1})) << "the room paid its step before the request";
    EXPECT_EQ(Param(TextOf(root, "m_TxtRoomLevelNow")), "39") << "nothing moves before the reply";

    // The level is a multiple of ten on purpose: a form that did not compare the room id would
    // open the popup here.
    ServerBuilding(23, 40, 40, 40);  // another room's reply
    EXPECT_EQ(Popup(), nullptr);
    // Level 40 completes a stage, so the popup presents decoration 40 / 10 = 4 with its income 10
    // x (4 + 1) = 50.
    ServerBuilding(22, 40, 40, 40);
    EXPECT_EQ(Param(TextOf(root, "m_TxtRoomLevelNow")), "40");
    ASSERT_NE(Popup(), nullptr);
    ASSERT_NE(Popup()->Data(), nullptr);
    EXPECT_EQ(Popup()->Data()->Title, "ShowDeco_4");
    EXPECT_EQ(Popup()->Data()->Income, 50);
    EXPECT_EQ(Popup()->Data()->BuildType, OrvelGame::BuildType::ShowRoom);
    // The popup has to be gone before the next step, or the last check could not tell an old one
    // from a new one.
    ClosePopup();

    ASSERT_TRUE(Click(root, "m_BtnRoomUpgrade")) << probe.LastError();
    ServerBuilding(22, 41, 41, 41);
    EXPECT_EQ(Param(TextOf(root, "m_TxtRoomLevelNow")), "41");
    EXPECT_EQ(Popup(), nullptr);
}

TEST_F(ShowFormTests, ARefusedStepSendsNothingAndAReplyBeforeAnyRequestShowsTheServersLevel) {
    PlaceShowRoom(19);
    ShowForm* form = Open();
    ASSERT_NE(form, nullptr);
    // No button was pressed before this reply, yet the form must draw the level it brings.
    ServerBuilding(22, 20, 20, 20);
    EXPECT_EQ(Param(TextOf(Root(*form), "m_TxtRoomLevelNow")), "20");
    player.balances[4] = 20;  // level 21 needs fame 21
    // The handler is called directly, so the refusal is tested in the handler itself. Fame 20 is
    // one short, no request goes out, and the last operation stays 0 because neither the unasked
    // reply nor the refused step records one.
    form->OnBtnRoomUpgradeClick();
    EXPECT_TRUE(controller.operations.empty());
    EXPECT_EQ(form->LastOperateType(), 0);
}

TEST_F(ShowFormTests, MissingDecorationAndTimeRowsAreLoggedAndDisableTheirTracks) {
    // The old table is removed before its replacement is loaded. The new one ends at decoration 1,
    // while level 30 asks for 30 / 10 + 1 = 4.
    tables.DestroyDataTable<OrvelKit::DRShowDecorate>();
    LoadTable<OrvelKit::DRShowDecorate>("\t2200\t22\t\tShowDeco_0\t10\t0\t0\t\tNone\t2\t1,1\t0,0\n"
                                        "\t2201\t22\t\tShowDeco_1\t20\t1\t0\t\tNone\t2\t1,1\t0,0\n");
    PlaceShowRoom(0);
    SetBuilding(22, 30, 30, 30);  // decoration 4 is missing
    ShowForm* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "no \"ShowDecorate\" row 4"));
    // Button and maximum label are both hidden: a missing row must not look like a finished track.
    EXPECT_FALSE(Shown(Root(*form), "m_BtnRoomUpgrade"));
    EXPECT_FALSE(Shown(Root(*form), "m_TxtRoomUpgradeMax"));
    EXPECT_FALSE(Shown(Root(*form), "m_TxtRoomLevelNextAdditionIncome"));
    form->OnBtnRoomUpgradeClick();
    EXPECT_TRUE(controller.operations.empty()) << "the room's step is not even tried";
    form->Close();
    world.RunFrames(2);

    // Levels are set while the form is closed, and the next opening draws them. At level 0 the
    // level track needs decoration 1, which the short table has, so the time track alone is
    // disabled.
    SetBuilding(22, 0, 0, 0);  // no time row at level 0
    form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "no \"Show\" time row 0"));
    EXPECT_FALSE(Shown(Root(*form), "m_BtnTimeUpgrade"));
    EXPECT_FALSE(Shown(Root(*form), "m_TextTimeLevelMax"));
    EXPECT_TRUE(Shown(Root(*form), "m_BtnRoomUpgrade")) << "the other tracks stay";
}

TEST_F(ShowFormTests, StandsAndShowTime) {
    PlaceShowRoom(3);
    ShowForm* form = Open();
    ASSERT_NE(form, nullptr);
    Engine::SceneObject& root = Root(*form);
    ASSERT_EQ(form->Seats().size(), 8u);
    // The stand level is the number of open stands: at level 3 the indexes 0 to 2 are unlocked and
    // the other five are not.
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(form->Seats()[i]->Unlocked(), i < 3) << i;
    EXPECT_EQ(W(root, "m_PositionGroup").GetComponent<Framework::GridLayoutGroup>()->ConstraintCount(), 4);
    EXPECT_FLOAT_EQ(FillOf(root, "m_ImgTimeFill"), 3.0f / 50.0f);
    ASSERT_TRUE(Click(root, "m_BtnPositionUpgrade")) << probe.LastError();
    world.RunFrames(1);
    EXPECT_EQ(controller.operations, (std::vector<VenueTest::FakeController::Operate>{{22, 2}}));
    ServerBuilding(22, 4, 4, 4);
    // The reply raises the stand level to 4 and opens index 3 in the form already on screen,
    // without reopening it.
    EXPECT_EQ(form->Seats()[3]->Unlocked(), true);
}

TEST_F(ShowFormTests, ALevelReplyRedrawsEveryTrackAndEachTrackAsksForItsRowsFame) {
    // One level for every kind; seat and time row n need fame 20 n.
    tables.DestroyDataTable<OrvelKit::DRShow>();
    // Builds the rows for all three kinds with one running id, since the ids must differ across
    // kinds. The stands stop at level 8 while level and time go on to 50. The seventh column is
    // the fame: the level number for kind 1 and 20 times it for kinds 2 and 3.
    std::string show;
    int id = 1;
    for (int lv = 1; lv <= 50; ++lv) {
        show += fmt::format("\t{0}\t22\t1\t{1}\t{2}\t10\t{1}\t1\n", id++, lv, 70 + lv);
        show += fmt::format("\t{0}\t22\t3\t{1}\t{2}\t10\t{3}\t1\n", id++, lv, 60.0 - lv / 2.0, 20 * lv);
        if (lv <= 8) show += fmt::format("\t{0}\t22\t2\t{1}\t{1}\t10\t{2}\t1\n", id++, lv, 20 * lv);
    }
    LoadTable<OrvelKit::DRShow>(show);
    PlaceShowRoom(3);
    ShowForm* form = Open();
    ASSERT_NE(form, nullptr);
    Engine::SceneObject& root = Root(*form);
    ASSERT_TRUE(Click(root, "m_BtnRoomUpgrade")) << probe.LastError();
    world.RunFrames(1);
    ServerBuilding(22, 4, 4, 4);
    EXPECT_TRUE(form->Seats()[3]->Unlocked()) << "the stands follow a level press";
    EXPECT_FLOAT_EQ(FillOf(root, "m_ImgTimeFill"), 4.0f / 50.0f) << "and so does the show time";

    // The level press above left one operation in the list; without clearing it the empty checks
    // below would fail.
    controller.operations.clear();
    // All tracks stand at 4, so the next row is 5 and needs 20 x 5 = 100. With 99 the buttons can
    // still be clicked but send nothing; exactly 100 is enough.
    player.balances[4] = 99;  // level 5 of the seats and the time needs fame 100
    for (const char* button : {"m_BtnPositionUpgrade", "m_BtnTimeUpgrade"}) {
        ASSERT_TRUE(Click(root, button)) << probe.LastError();
        world.RunFrames(1);
        EXPECT_TRUE(controller.operations.empty()) << button << ": below the row's fame nothing is sent";
    }
    player.balances[4] = 100;
    ASSERT_TRUE(Click(root, "m_BtnTimeUpgrade")) << probe.LastError();
    world.RunFrames(1);
    EXPECT_EQ(controller.operations, (std::vector<VenueTest::FakeController::Operate>{{22, 3}}));
}

TEST_F(ShowFormTests, TheGuideHandPointsAtTheTracksButton) {
    PlaceShowRoom(5);
    // The task numbers are not the operation kinds: task 5 points at the level button although its
    // kind is 1, and task 1 at the time button although its kind is 3. Tasks 8 and 0 have no
    // target, so null is expected.
    const std::pair<int, const char*> cases[] = {
        {5, "m_BtnRoomUpgrade"}, {1, "m_BtnTimeUpgrade"}, {2, "m_BtnPositionUpgrade"}, {8, ""}, {0, ""}};
    for (const auto& [task, target] : cases) {
        // The task is set before the opening, and the form is closed after each case so that the
        // next one starts from a new opening.
        GoTo(task);
        ShowForm* form = Open();
        ASSERT_NE(form, nullptr);
        Engine::SceneObject* expected = std::string_view(target).empty() ? nullptr : &W(Root(*form), target);
        EXPECT_EQ(form->GuideHandTarget(), expected) << task;
        form->Close();
        world.RunFrames(2);
    }
}

TEST_F(ShowFormTests, ClosingTellsTheMap) {
    struct Closed {
        void On(const Framework::AnyRef&, const OrvelGame::ShowFormClosedArgs&) { ++count; }
        int count = 0;
    } closed;
    // Declared after the counter, so it is destroyed first and the handler's object outlives the
    // subscription.
    OrvelKit::Subscriptions subscriptions;
    subscriptions.Subscribe<&Closed::On>(&closed);
    PlaceShowRoom(5);
    ShowForm* form = Open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(Click(Root(*form), "m_BtnClose")) << probe.LastError();
    world.RunFrames(2);
    EXPECT_EQ(closed.count, 1);
    // The seat cells are still listed in the closed form, but each must have been hidden with it.
    for (const auto& seat : form->Seats()) EXPECT_FALSE(seat->IsAvailable());
}

}  // namespace
}  // namespace RoomFormTest
