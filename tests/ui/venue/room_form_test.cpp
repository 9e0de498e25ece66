// The exercise-room form on the venue map: the level click and the server's
// reply, the tracks' milestones and tops, the cards' unlock driven by the
// new-stage popup, seats and room switching, the coach tab, closing.
#include "ui/venue/room_form.h"

#include "game/guide.h"
#include "kit/subscriptions.h"
#include "kit/utilities.h"
#include "tests/ui/venue/room_form_fixture.h"
#include "ui/venue/new_lock_form.h"

namespace RoomFormTest {
namespace {

using OrvelUI::RoomForm;

// Helpers for reading the form's widgets and for driving the new-stage popup, which the form waits
// for before it shows a card as unlocked.
class RoomFormTests : public RoomFormFixture {
protected:
    Engine::SceneObject& Root(RoomForm& form) { return form.Owner(); }
    // Counts hidden parents too: a widget that is itself active reads as not shown when the board
    // around it is off.
    bool Shown(RoomForm& form, std::string_view name) { return W(Root(form), name).ActiveInHierarchy(); }
    float LevelFill(RoomForm& form) { return W(Root(form), "m_ImgRoomLevelFill").GetComponent<Framework::Image>()->FillAmount(); }
    // Reads what the player sees, the lock panel's own switch, and not the card's State(). The two
    // differ while the popup is open, which the unlock test relies on.
    bool CardLocked(RoomForm& form, std::size_t i) { return form.Cards().at(i)->Owner().FindDeep("m_LockPanel")->ActiveSelf(); }
    // Null while no popup is open, so tests use it both to reach the popup and to check that none
    // came.
    OrvelUI::NewLockForm* Popup() {
        return OrvelKit::UIExtension::GetUIFormByType<OrvelUI::NewLockForm>(ui, OrvelKit::UIFormType::U_NewLock);
    }
    // Calls the close handler directly and then waits out the animations: 30 frames of 1/32 s are
    // about 0.94 s, more than the 0.4 s they take. A failed ASSERT leaves only this helper, not
    // the test that called it.
    void ClosePopup() {
        ASSERT_NE(Popup(), nullptr);
        Popup()->OnBtnCloseClicked();
        world.RunFrames(30);  // Frame_Out and BG_Out, 0.2 s each
        ASSERT_EQ(Popup(), nullptr);
    }
};

TEST_F(RoomFormTests, LevelClickSendsTheUpgradeAndTheServerReplyRedrawsTheTrack) {
    PlaceRoom(4, 15);
    RoomForm* form = Open(4);
    ASSERT_NE(form, nullptr);
    Engine::SceneObject& root = Root(*form);
    EXPECT_EQ(TextOf(root, "m_TxtTitle").Term(), "Room_4");
    EXPECT_EQ(Param(TextOf(root, "m_TxtRoomLevelNow")), "15");
    EXPECT_EQ(Param(TextOf(root, "m_TxtRoomLevelNext")), "20");
    // Level 15 lies between the milestones 10 and 20: (15 - 10) / 10 = 0.5.
    EXPECT_FLOAT_EQ(LevelFill(*form), 0.5f);
    // The next decoration (row 2, earned at 20) announces its income.
    EXPECT_TRUE(Shown(*form, "m_TxtRoomLevelNextAdditionIncome"));
    // Decoration row 2 has Effect1 10 * (2 + 1) = 30 in the fixture's table.
    EXPECT_EQ(TextOf(root, "m_TxtRoomLevelNextAdditionIncome").GetText(), "30");
    EXPECT_EQ(TextOf(root, "m_TxtDecorateName").Term(), "Deco_4_2");

    ASSERT_TRUE(Click(root, "m_BtnRoomUpgrade")) << probe.LastError();
    world.RunFrames(1);
    // The pair is the room and its track: 1 for level, 2 for seats, as in the step table's type
    // column.
    EXPECT_EQ(controller.operations, (std::vector<VenueTest::FakeController::Operate>{{4, 1}}));
    EXPECT_EQ(player.changes.front().num, -100) << "the room paid the step locally";
    EXPECT_EQ(Param(TextOf(root, "m_TxtRoomLevelNow")), "15") << "nothing changes before the server's reply";

    // A reply for room 5 must leave the form on room 4 untouched; the single main-task request
    // expected below shows that it does not count there either.
    ServerBuilding(5, 9, 1, 1);  // another room's reply
    EXPECT_EQ(Param(TextOf(root, "m_TxtRoomLevelNow")), "15");
    ServerBuilding(4, 16, 1, 1);
    EXPECT_EQ(Param(TextOf(root, "m_TxtRoomLevelNow")), "16");
    EXPECT_FLOAT_EQ(LevelFill(*form), 0.6f);
    EXPECT_EQ(player.mainTaskAsks, 1);
    EXPECT_EQ(Popup(), nullptr) << "16 is no new stage";
}

// Checks the milestone arithmetic alone, without a form. The next milestone is the next multiple
// of ten, cut off at the top level, and the fill is the share covered since the last multiple of
// ten.
TEST_F(RoomFormTests, MilestonesAndFills) {
    struct Case {
        int level, max, next;
        float fill;
    };
    // For 95 of 97 the stage runs from 90 to 97, so the fill is 5 / 7. Level 10 already belongs to
    // the stage up to 20 and starts it empty, while a level at the top reads as full.
    const Case cases[] = {{15, 100, 20, 0.5f}, {95, 97, 97, 5.0f / 7.0f}, {97, 97, 97, 1.0f},
                          {0, 100, 10, 0.0f},  {10, 100, 20, 0.0f},        {99, 100, 100, 0.9f}};
    for (const Case& c : cases) {
        const OrvelUI::LevelMilestone m = OrvelUI::MilestoneOf(c.level, c.max);
        EXPECT_EQ(m.Next, c.next) << c.level << " of " << c.max;
        EXPECT_FLOAT_EQ(m.Fill, c.fill) << c.level << " of " << c.max;
    }
}

TEST_F(RoomFormTests, NearAndAtTheTopLevel) {
    PlaceRoom(4, 95);
    RoomForm* form = Open(4);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Param(TextOf(Root(*form), "m_TxtRoomLevelNext")), "100");
    EXPECT_FALSE(Shown(*form, "m_TxtRoomLevelNextAdditionIncome")) << "the milestone is the top level";
    form->Close();
    world.RunFrames(2);

    // Writes the room's levels straight into the data nodes while no form is open, so the second
    // form starts at the top of all three tracks: level 100, 8 seats and 5 times.
    SetBuilding(4, 100, 8, 5);
    form = Open(4);
    ASSERT_NE(form, nullptr);
    EXPECT_FLOAT_EQ(LevelFill(*form), 1.0f);
    EXPECT_FALSE(Shown(*form, "m_TxtRoomLevelNow"));
    EXPECT_FALSE(Shown(*form, "m_BtnRoomUpgrade"));
    EXPECT_FALSE(Shown(*form, "m_TxtRoomLevelNextAdditionIncome"));
    EXPECT_TRUE(Shown(*form, "m_TxtRoomUpgradeMax"));
    EXPECT_EQ(TextOf(Root(*form), "m_TxtDecorateName").Term(), "Deco_4_10") << "the last decoration";
    // The seat and time tracks follow the level track's rule: at the top, a text replaces the
    // button.
    for (const char* top : {"m_TextPositionLevelMax", "m_TextTimeLevelMax"}) EXPECT_TRUE(Shown(*form, top)) << top;
    EXPECT_FALSE(Shown(*form, "m_BtnPositionUpgrade"));
    EXPECT_FALSE(Shown(*form, "m_BtnTimeUpgrade"));
}

TEST_F(RoomFormTests, CardsUnlockWhenTheNewStagePopupCloses) {
    // One level below a stage, so the first reply already brings a popup. Card 0 is open by now
    // and card 1 opens at 40.
    PlaceRoom(4, 29);
    RoomForm* form = Open(4);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->Cards().size(), 3u);
    EXPECT_FALSE(CardLocked(*form, 0));
    EXPECT_TRUE(CardLocked(*form, 1));
    EXPECT_EQ(TextOf(Root(*form), "m_TxtAdditionPowerCount").GetText(), "+25") << "power 20 and card 0's 5";

    // 30 is a new stage without a card: the popup shows decoration row 3.
    ASSERT_TRUE(Click(Root(*form), "m_BtnRoomUpgrade")) << probe.LastError();
    ServerBuilding(4, 30, 1, 1);
    ASSERT_NE(Popup(), nullptr);
    ASSERT_NE(Popup()->Data(), nullptr);
    EXPECT_EQ(Popup()->Data()->Title, "Deco_4_3");
    // Row 3 has Effect1 10 * (3 + 1) = 40.
    EXPECT_EQ(Popup()->Data()->Income, 40);
    // -1 means that no card waits for the popup to close.
    EXPECT_EQ(form->UnlockedNewFunctionCardIndex(), -1);
    ClosePopup();
    EXPECT_TRUE(CardLocked(*form, 1));

    // 39 to 40 unlocks card 1, whose lock stays until the popup closes.
    ServerBuilding(4, 39, 1, 1);  // the last click was the level's: the track follows
    // The handler is called directly; the click makes level the track that the reply of 40 is then
    // judged by.
    form->OnBtnRoomUpgradeClick();
    ServerBuilding(4, 40, 1, 1);
    EXPECT_EQ(form->UnlockedNewFunctionCardIndex(), 1);
    // The card's state changes with the reply, but its lock panel stays until the popup closes, so
    // the unlocking is not played out of sight.
    EXPECT_TRUE(form->Cards()[1]->State());
    EXPECT_TRUE(CardLocked(*form, 1)) << "still locked under the popup";
    EXPECT_EQ(Count(services.sounds, 8), 0);
    ClosePopup();
    EXPECT_EQ(Count(services.sounds, 8), 1) << "the function-unlock sound";
    EXPECT_EQ(OrvelGame::Guide::Instance().StartedScript(), OrvelGame::Guide::Script::FunCard);
    // Closing the popup uses up the waiting index; otherwise the next stage's popup would play the
    // same card again.
    EXPECT_EQ(form->UnlockedNewFunctionCardIndex(), -1);
    // About 0.94 s, enough for the 0.8 s that both animations take together.
    world.RunFrames(30);  // "Special" 0.5 s, then the lock's 0.3 s tween
    EXPECT_FALSE(CardLocked(*form, 1));
    EXPECT_TRUE(CardLocked(*form, 2));
    // The card's own data holds the index as well, and it has to be cleared there too.
    EXPECT_EQ(form->Cards()[1]->Data()->UnlockedNewFunctionCardIndex, -1);

    // The next stage's popup replays no card, and the tutorial ran once.
    ServerBuilding(4, 49, 1, 1);
    form->OnBtnRoomUpgradeClick();
    // 50 is a new stage and brings a popup, but the sound count must stay at 1 from card 1.
    ServerBuilding(4, 50, 1, 1);
    ClosePopup();
    world.RunFrames(30);
    EXPECT_EQ(Count(services.sounds, 8), 1);
    EXPECT_FALSE(CardLocked(*form, 1));
}

TEST_F(RoomFormTests, UnlockedCardsOpenTheirInformation) {
    PlaceRoom(4, 20);
    RoomForm* form = Open(4);
    ASSERT_NE(form, nullptr);
    // Calls the handler directly to show that the card itself refuses while locked; the three
    // frames after it would give a form time to open.
    form->Cards()[1]->OnBtnInfoClick();  // locked
    world.RunFrames(3);
    EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_TranningCardInfo));
    ASSERT_TRUE(probe.Within(form->Cards()[0]->Owner()).Click("m_BtnInfo")) << probe.LastError();
    world.RunFrames(3);
    auto* info = OrvelKit::UIExtension::GetUIFormByType<OrvelUI::TranningCardInfoForm>(ui, OrvelKit::UIFormType::U_TranningCardInfo);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(TextOf(info->Owner(), "m_TxtTitle").Term(), "Card_1");
    EXPECT_EQ(TextOf(info->Owner(), "m_TxtDes").Term(), "CardDes_1");
    // The value is card 1's power from the function-card table.
    EXPECT_EQ(Param(TextOf(info->Owner(), "m_TxtValue")), "5");
}

// Room 4 has 8 seat levels and room 5 has 6, with 3 and 2 of them reached; room 6 is never placed,
// so the switching ends at room 5.
TEST_F(RoomFormTests, SeatGridsAndSwitchingRooms) {
    PlaceRoom(4, 5, 3, 1);
    PlaceRoom(5, 5, 2, 1);
    RoomForm* form = Open(4);
    ASSERT_NE(form, nullptr);
    auto* grid = W(Root(*form), "m_PositionGroup").GetComponent<Framework::GridLayoutGroup>();
    EXPECT_EQ(grid->ConstraintCount(), 4) << "8 seat levels";
    // Collects only the visible cells, so the length of the result checks how many seats are drawn
    // and the values check which are unlocked.
    auto open = [&] {
        std::vector<bool> seats;
        for (const auto& cell : form->Seats())
            if (cell->IsVisible()) seats.push_back(cell->Unlocked());
        return seats;
    };
    EXPECT_EQ(open(), (std::vector<bool>{true, true, true, false, false, false, false, false}));
    EXPECT_FALSE(Shown(*form, "m_BtnSwitchLeft")) << "the leftmost room";
    EXPECT_TRUE(Shown(*form, "m_BtnSwitchRight"));
    EXPECT_EQ(form->Cards().size(), 3u);

    ASSERT_TRUE(Click(Root(*form), "m_BtnSwitchRight")) << probe.LastError();
    world.RunFrames(1);
    EXPECT_EQ(form->CurrentBuildData(), Row(5));
    // The index is the room's slot counted from 0, so room 5 has 1.
    EXPECT_EQ(form->CurrentBuildIndex(), 1);
    EXPECT_EQ(TextOf(Root(*form), "m_TxtTitle").Term(), "Room_5");
    EXPECT_EQ(grid->ConstraintCount(), 3) << "6 seat levels";
    EXPECT_EQ(open(), (std::vector<bool>{true, true, false, false, false, false})) << "the surplus cells are hidden";
    // Room 5 has one card. The cards made for room 4 are kept and the surplus hidden, which is why
    // [1] and [2] can still be read.
    EXPECT_TRUE(form->Cards()[0]->IsVisible());
    EXPECT_FALSE(form->Cards()[1]->IsVisible());
    EXPECT_FALSE(form->Cards()[2]->IsVisible());
    EXPECT_TRUE(Shown(*form, "m_BtnSwitchLeft"));
    EXPECT_FALSE(Shown(*form, "m_BtnSwitchRight")) << "room 6 is locked";
    EXPECT_EQ(Count(services.sounds, 13), 1);

    // The seat click and its reply redraw the seats.
    ASSERT_TRUE(Click(Root(*form), "m_BtnPositionUpgrade")) << probe.LastError();
    // The request must name the room switched to, not the one the form was opened on.
    EXPECT_EQ(controller.operations, (std::vector<VenueTest::FakeController::Operate>{{5, 2}}));
    // Only the seat level differs from what the room had, 3 instead of 2, so the third cell is the
    // one to open.
    ServerBuilding(5, 5, 3, 1);
    EXPECT_EQ(open(), (std::vector<bool>{true, true, true, false, false, false}));
}

// Room 6 stands at level 5 and its table has no row for level 6, so the level track has no next
// step to offer.
TEST_F(RoomFormTests, AMissingStepRowDisablesOnlyItsTrack) {
    PlaceRoom(6, 5);
    RoomForm* form = Open(6);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "no \"Exercise\" level row 6"));
    EXPECT_FALSE(Shown(*form, "m_BtnRoomUpgrade"));
    // Neither button nor top text: a missing row must not pass for the highest level.
    EXPECT_FALSE(Shown(*form, "m_TxtRoomUpgradeMax"));
    EXPECT_EQ(Param(TextOf(Root(*form), "m_TxtRoomLevelNow")), "5");
    EXPECT_TRUE(Shown(*form, "m_BtnPositionUpgrade"));
    EXPECT_TRUE(Shown(*form, "m_BtnTimeUpgrade"));
    // The hidden button cannot be clicked through the probe, so the handler is called directly;
    // without a step it must send nothing.
    form->OnBtnRoomUpgradeClick();
    EXPECT_TRUE(controller.operations.empty());
}

TEST_F(RoomFormTests, TheCoachTabIsClosedWhileCoachesCannotBeUnlocked) {
    PlaceRoom(4, 5);
    // Asks for the coach tab at opening. The form falls back to the room tab and shows one tip.
    RoomForm* form = Open(4, true);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(Shown(*form, "m_RoomBoard"));
    EXPECT_FALSE(Shown(*form, "m_CoachBoard"));
    EXPECT_TRUE(Shown(*form, "m_CoachLock"));
    EXPECT_EQ(controller.tips, std::vector<std::string>{"String_FunctionNotOpenTip"});

    ASSERT_TRUE(Click(Root(*form), "m_TogCoach")) << probe.LastError();
    world.RunFrames(1);
    // The press is undone: the toggle goes back to off, a second tip appears and the room tab
    // keeps its highlight colour.
    EXPECT_TRUE(form->GetToggleCoach() && !form->GetToggleCoach()->IsOn());
    EXPECT_TRUE(Shown(*form, "m_RoomBoard"));
    EXPECT_EQ(controller.tips.size(), 2u);
    EXPECT_EQ(TextOf(Root(*form), "m_TxtRoom").GetColor(), OrvelKit::Utilities::Format::ParseColor(RoomForm::TabOnColor));
}

TEST_F(RoomFormTests, ClosingTellsTheMapUnlessTheTutorialHoldsIt) {
    struct Closed {
        void On(const Framework::AnyRef&, const OrvelGame::RoomFormClosedArgs& e) { ids.push_back(e.BuildId); }
        std::vector<int> ids;
    } closed;
    OrvelKit::Subscriptions subscriptions;
    // Subscribed through an object declared after the recorder, so the subscription ends before
    // the recorder is destroyed.
    subscriptions.Subscribe<&Closed::On>(&closed);
    PlaceRoom(4, 20);
    // Opened as the room's click opens it, with the room's build row.
    const auto serial = OrvelKit::UIExtension::OpenUIForm(ui, OrvelKit::UIFormType::U_Room, Framework::AnyRef(Row(4)));
    ASSERT_TRUE(serial);
    world.RunFrames(3);
    RoomForm* form = ui.GetUIForm<RoomForm>(*serial);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->CurrentBuildData(), Row(4));
    // While the tutorial is guiding, the close press is accepted by the button but the form stays
    // open.
    OrvelGame::Guide::Instance().SetGuiding(true);
    ASSERT_TRUE(Click(Root(*form), "m_BtnClose")) << probe.LastError();
    world.RunFrames(2);
    EXPECT_TRUE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_Room)) << "level 20 while guiding";
    OrvelGame::Guide::Instance().SetGuiding(false);
    ASSERT_TRUE(Click(Root(*form), "m_BtnClose")) << probe.LastError();
    world.RunFrames(2);
    EXPECT_FALSE(OrvelKit::UIExtension::HasUIForm(ui, OrvelKit::UIFormType::U_Room));
    // A single id for two presses: the refused close sent no event.
    EXPECT_EQ(closed.ids, std::vector<int>{4});
    // The closed form's cards are still reachable through the pointer, and none may keep its data.
    for (const auto& card : form->Cards()) EXPECT_EQ(card->Data(), nullptr) << "the cards gave their data back";
}

}  // namespace
}  // namespace RoomFormTest
