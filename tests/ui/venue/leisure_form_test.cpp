// The leisure-room form: its item cards' unlock rule and looks, the item,
// seat and time requests with one press while a request is on its way, the
// redraw from the server's replies, the extra income, the guide hand, missing
// rows and closing.
#include "ui/venue/leisure_form.h"

#include "tests/ui/venue/leisure_forms_fixture.h"

namespace RoomFormTest {
namespace {

using OrvelUI::ItemCardItem;
using OrvelUI::LeisureForm;

// Shared steps for the tests below. Each test first sets the server's levels, then opens the form,
// which draws itself from them. Item levels come from ServerItems as pairs of item id and level;
// the last two arguments of SetBuilding are the seat level and the time level.
class LeisureFormTests : public LeisureFormsFixture {
protected:
    // Building 12 is the id that later comes back in the seat and time requests and in the closed
    // event. The tests check the result for null before using it.
    LeisureForm* Open() { return OpenWith<LeisureForm>(OrvelKit::UIFormType::U_Leisure, 12); }
    static Engine::SceneObject& Root(LeisureForm& form) { return form.Owner(); }
    ItemCardItem& Card(LeisureForm& form, std::size_t i) { return *form.Cards().at(i); }
    // The search starts at the card's own object because every card has widgets with the same
    // names; a search from the form's root could not tell the cards apart.
    bool CardShows(LeisureForm& form, std::size_t i, std::string_view widget) { return ShownSelf(Card(form, i).Owner(), widget); }
    bool ClickCard(LeisureForm& form, std::size_t i) { return Click(Card(form, i).Owner(), "m_Button"); }
    // Counts the seats that are both available and unlocked, so a seat object that exists but is
    // still locked does not count. At seat level 2 the result is 2, although the table has 8 seat
    // rows.
    int OpenSeats(LeisureForm& form) {
        int open = 0;
        for (const auto& seat : form.Seats())
            if (seat->IsAvailable() && seat->Unlocked()) ++open;
        return open;
    }
};

TEST_F(LeisureFormTests, TheNextItemCanBeBoughtOnceThePreviousOneReachesLevelTen) {
    struct Case {
        int item1;
        bool card1Unlockable;
    };
    // 9 and 10 sit on either side of the unlock level, so an off-by-one in the rule fails one of
    // the two passes.
    for (const Case c : {Case{9, false}, Case{10, true}}) {
        SetBuilding(12, 1, 2, 1);
        ServerItems(0, {{1, c.item1}});
        LeisureForm* form = Open();
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->Cards().size(), 3u) << "one card per item row; the seat row is no item";
        EXPECT_FALSE(Card(*form, 0).Locked());
        EXPECT_EQ(Param(TextOf(Card(*form, 0).Owner(), "m_TxtLevel")), std::to_string(c.item1));
        EXPECT_EQ(Card(*form, 1).Unlockable(), c.card1Unlockable) << "item 1 at " << c.item1;
        // Locked and Unlockable are separate states: item 2 is not owned in either pass, so its
        // card stays locked even when it can be bought. Only the picture changes, from the lock to
        // the add sign with a dimmed icon.
        EXPECT_TRUE(Card(*form, 1).Locked());
        EXPECT_EQ(CardShows(*form, 1, "m_ImgAdd"), c.card1Unlockable);
        EXPECT_EQ(CardShows(*form, 1, "m_ImgLock"), !c.card1Unlockable);
        EXPECT_EQ(CardShows(*form, 1, "m_ImgIcon"), c.card1Unlockable);
        if (c.card1Unlockable) {
            const OrvelKit::Color dim = OrvelGame::Constant::Color::UnlockWhite;
            EXPECT_EQ(Card(*form, 1).Icon()->GetColor(), (Engine::Color{dim.r, dim.g, dim.b, dim.a}));
            ASSERT_NE(Card(*form, 1).Current(), nullptr);
            EXPECT_EQ(Card(*form, 1).Current()->Lv(), 1);
            // An item not yet owned has no level of its own, so the step to buy leads to level 1
            // and both pointers name that same row object.
            EXPECT_EQ(Card(*form, 1).Next(), Card(*form, 1).Current()) << "both are the level-1 row";
        }
        // Each card looks only at the item just before it, so item 1 at level 10 does not open the
        // third card.
        EXPECT_FALSE(Card(*form, 2).Unlockable()) << "item 2 is not owned";

        // A tap on a card that cannot be bought yet keeps the selection and says why.
        controller.tips.clear();
        // The tips were emptied just before because the first pass leaves its own entry, and the
        // exact comparison below would then see it in the second pass.
        ASSERT_TRUE(ClickCard(*form, 2)) << probe.LastError();
        world.RunFrames(1);
        EXPECT_EQ(form->SelectedItemIndex(), 0);
        EXPECT_EQ(controller.tips, std::vector<std::string>{"Tips_UnlockPrevious"});
        ASSERT_TRUE(ClickCard(*form, 1)) << probe.LastError();
        world.RunFrames(1);
        // The same tap has two outcomes: with item 1 at 10 the selection moves to card 1, with
        // item 1 at 9 it stays on card 0.
        EXPECT_EQ(form->SelectedItemIndex(), c.card1Unlockable ? 1 : 0);
        EXPECT_EQ(Card(*form, 1).Selected(), c.card1Unlockable);
        EXPECT_EQ(Card(*form, 0).Selected(), !c.card1Unlockable);
        form->Close();
        world.RunFrames(2);
    }
}

TEST_F(LeisureFormTests, TheFirstCardIsNeverOfferedAsBuyable) {
    // No items are set here, so item 1 is not owned. Card 0 has no card before it whose level
    // could unlock it, so it stays locked and not buyable, and the form logs the error checked at
    // the end.
    SetBuilding(12, 1, 1, 1);
    LeisureForm* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(Card(*form, 0).Locked());
    EXPECT_FALSE(Card(*form, 0).Unlockable());
    EXPECT_TRUE(CardShows(*form, 0, "m_ImgLock"));
    EXPECT_FALSE(CardShows(*form, 0, "m_ImgIcon"));
    EXPECT_FALSE(Shown(Root(*form), "m_BtnItemUpgradeNow")) << "nothing to buy behind card 0";
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "neither owned nor buyable"));
}

TEST_F(LeisureFormTests, AnItemPressSendsOnceAndTheServersReplyRedrawsTheCards) {
    SetBuilding(12, 1, 2, 1);
    ServerItems(0, {{1, 3}});
    LeisureForm* form = Open();
    ASSERT_NE(form, nullptr);
    Engine::SceneObject& root = Root(*form);
    EXPECT_EQ(Param(TextOf(root, "m_TxtItemLevelNow")), "3");
    EXPECT_EQ(TextOf(root, "m_TxtItemNameNow").Term(), "Item_1");
    EXPECT_EQ(TextOf(root, "m_TxtItemIncomeNow").GetText(), "3");
    EXPECT_EQ(form->GetItemUpgradeButton()->Level(), 3);

    // Three presses with no frame run between them. The first one starts the wait; the second item
    // press and the seat press must both be dropped, which shows that item and seat requests share
    // one wait.
    ASSERT_TRUE(Click(root, "m_BtnItemUpgradeNow")) << probe.LastError();
    ASSERT_TRUE(Click(root, "m_BtnItemUpgradeNow")) << probe.LastError();
    ASSERT_TRUE(Click(root, "m_BtnPositionUpgrade")) << probe.LastError();
    world.RunFrames(1);
    EXPECT_EQ(controller.itemRequests, (std::vector<VenueTest::FakeController::Operate>{{1, 0}})) << "one request on its way";
    EXPECT_TRUE(controller.operations.empty());
    EXPECT_EQ(Param(TextOf(root, "m_TxtItemLevelNow")), "3") << "nothing moves before the reply";

    // With the form open, this call plays the server's reply. The checks follow without running a
    // frame, so the form has to redraw within the call itself.
    ServerItems(0, {{1, 4}});
    EXPECT_FALSE(form->Upgrading());
    EXPECT_EQ(Param(TextOf(root, "m_TxtItemLevelNow")), "4");
    EXPECT_EQ(Param(TextOf(Card(*form, 0).Owner(), "m_TxtLevel")), "4");
    // The step from 3 to 4 is reported exactly once, for building 12.
    EXPECT_EQ(itemUpgrades, (std::vector<ItemUpgrade>{{12, 4, 5}}));
    ASSERT_TRUE(Click(root, "m_BtnItemUpgradeNow")) << probe.LastError();
    world.RunFrames(1);
    EXPECT_EQ(controller.itemRequests.size(), 2u) << "the reply ended the wait";

    // Reaching 10 lets card 1 be bought: the reply redraws it.
    ServerItems(0, {{1, 10}});
    // The level jumped from 4 to 10 in one reply, so the form must take the level as sent and not
    // add one per request. Card 1 has to be judged again although the reply only changed item 1.
    EXPECT_TRUE(Card(*form, 1).Unlockable());
    EXPECT_TRUE(CardShows(*form, 1, "m_ImgAdd"));
}

TEST_F(LeisureFormTests, TheTopItemLevelShowsTheTopTextAndSendsNothing) {
    SetBuilding(12, 1, 2, 1);
    ServerItems(0, {{1, 12}});
    LeisureForm* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(Shown(Root(*form), "m_BtnItemUpgradeNow"));
    EXPECT_TRUE(Shown(Root(*form), "m_TxtItemUpgradeMaxNow"));
    EXPECT_FALSE(Card(*form, 0).ArrowShown());
    // The button is hidden at the top level, so the handler is called directly: it must refuse by
    // itself and not rely on the button being out of reach.
    form->OnBtnItemUpgradeClick();
    EXPECT_TRUE(controller.itemRequests.empty());
}

TEST_F(LeisureFormTests, TheCardArrowAndTheItemButtonPriceTheStepInCoins) {
    // Item 1's row names currency 2, but the server takes its level 4 in coins: 40 coins and fame 4.
    struct Case {
        std::int64_t coins, jade, fame;
        bool affordable;
    };
    // The first case is one coin short with plenty of jade, so jade must not stand in for coins.
    // The second has exactly 40 coins and no jade, which is enough. The third has the coins but is
    // one short of the fame.
    for (const Case c : {Case{39, 1000, 100, false}, Case{40, 0, 100, true}, Case{40, 1000, 3, false}}) {
        // The balances are keyed by currency id: 1 for coins, 2 for jade and 4 for fame.
        services.balances = {{1, c.coins}, {2, c.jade}, {4, c.fame}};
        SetBuilding(12, 1, 2, 1);
        ServerItems(0, {{1, 3}});
        LeisureForm* form = Open();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(Card(*form, 0).ArrowShown(), c.affordable) << c.coins << " coins, " << c.jade << " jade, fame " << c.fame;
        // The affordable pass leaves its request in the list, so the list is emptied before each
        // press is counted.
        controller.itemRequests.clear();
        ASSERT_TRUE(Click(Root(*form), "m_BtnItemUpgradeNow")) << probe.LastError();
        world.RunFrames(1);
        EXPECT_EQ(controller.itemRequests.size(), c.affordable ? 1u : 0u) << c.coins << " coins, " << c.jade << " jade, fame " << c.fame;
        form->Close();
        world.RunFrames(2);
    }
}

TEST_F(LeisureFormTests, SeatAndTimeRequestsWaitForTheServerAndRedrawFromItsLevels) {
    SetBuilding(12, 1, 2, 1);
    ServerItems(0, {{1, 2}});
    LeisureForm* form = Open();
    ASSERT_NE(form, nullptr);
    Engine::SceneObject& root = Root(*form);
    EXPECT_EQ(OpenSeats(*form), 2);
    EXPECT_EQ(W(root, "m_PositionGroup").GetComponent<Framework::GridLayoutGroup>()->ConstraintCount(), 4) << "8 seat rows";
    // Time level 1 out of five time rows fills one fifth of the bar.
    EXPECT_FLOAT_EQ(FillOf(root, "m_ImgTimeFill"), 1.0f / 5.0f);

    ASSERT_TRUE(Click(root, "m_BtnPositionUpgrade")) << probe.LastError();
    ASSERT_TRUE(Click(root, "m_BtnPositionUpgrade")) << probe.LastError();
    ASSERT_TRUE(Click(root, "m_BtnTimeUpgrade")) << probe.LastError();
    world.RunFrames(1);
    // Only the first of the three presses gets through. The pair is the building id and the track:
    // 2 for seats, 3 for time.
    EXPECT_EQ(controller.operations, (std::vector<VenueTest::FakeController::Operate>{{12, 2}}));
    EXPECT_EQ(form->LastOperateType(), 2);

    // Another room's reply changes no track but ends the wait.
    ServerBuilding(22, 1, 1, 1);
    // The wait ends on a reply for building 22 too, but that building's levels must not leak in:
    // two seats stay open and the main task is not asked for.
    EXPECT_FALSE(form->Upgrading());
    EXPECT_EQ(OpenSeats(*form), 2);
    EXPECT_EQ(player.mainTaskAsks, 0);

    // The room's reply: levels read again from the server's record (seats
    // 2 -> 3 and, changed on the server meanwhile, time 1 -> 3).
    ServerBuilding(12, 1, 3, 3);
    // Both tracks are taken from the reply, so time moves by two levels although only a seat
    // upgrade was requested.
    EXPECT_EQ(OpenSeats(*form), 3);
    EXPECT_FLOAT_EQ(FillOf(root, "m_ImgTimeFill"), 3.0f / 5.0f);
    EXPECT_EQ(TextOf(root, "m_TxtAdditionIncome").GetText(), "17") << "item 1 at 2 earns 2, seat row 3 earns 15";
    // The count goes from 0 to 1: only the reply for this form's own building asks for the main
    // task.
    EXPECT_EQ(player.mainTaskAsks, 1);

    ASSERT_TRUE(Click(root, "m_BtnTimeUpgrade")) << probe.LastError();
    world.RunFrames(1);
    // The list still holds the seat request from before, so only the last entry is compared.
    EXPECT_EQ(controller.operations.back(), (VenueTest::FakeController::Operate{12, 3}));
}

TEST_F(LeisureFormTests, TracksAtTheTopAndWithoutTheirRow) {
    SetBuilding(12, 1, 8, 5);
    ServerItems(0, {{1, 2}});
    LeisureForm* form = Open();
    ASSERT_NE(form, nullptr);
    Engine::SceneObject& root = Root(*form);
    // 8 and 5 are the last rows of the two tracks, so the top text takes the place of the button
    // and the time bar is full.
    EXPECT_TRUE(Shown(root, "m_TxtPositionUpgradeMax"));
    EXPECT_FALSE(Shown(root, "m_BtnPositionUpgrade"));
    EXPECT_TRUE(Shown(root, "m_TxtTimeUpgradeMax"));
    EXPECT_FLOAT_EQ(FillOf(root, "m_ImgTimeFill"), 1.0f);
    form->Close();
    world.RunFrames(2);

    // Seat level 9 and time level 0 have no rows: logged, neither button nor top text.
    SetBuilding(12, 1, 9, 0);
    form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "no \"Exercise\" seat row 9"));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "no \"Exercise\" time row 0"));
    for (const char* hidden : {"m_BtnPositionUpgrade", "m_TxtPositionUpgradeMax", "m_BtnTimeUpgrade", "m_TxtTimeUpgradeMax"})
        EXPECT_FALSE(Shown(Root(*form), hidden)) << hidden;
    // With the button hidden the handler is called directly; without a seat row it must send
    // nothing.
    form->OnBtnPositionUpgradeClick();
    EXPECT_TRUE(controller.operations.empty());
}

TEST_F(LeisureFormTests, ExtraIncomeCountsOwnedItemsWithTheMultipliersAndTheSeatRow) {
    player.adMultiple = 2.0f;
    playerInfo.incomeRate = 1.5f;
    SetBuilding(12, 1, 4, 1);
    LeisureForm* form = Open();
    ASSERT_NE(form, nullptr);
    // The multipliers are 2 and 1.5, yet seat row 4 gives plain 20 and not 60: they do not touch
    // the seat income.
    EXPECT_EQ(TextOf(Root(*form), "m_TxtAdditionIncome").GetText(), "20") << "no item owned: seat row 4's income alone";
    form->Close();
    world.RunFrames(2);
    ServerItems(0, {{1, 10}, {2, 4}});
    form = Open();
    ASSERT_NE(form, nullptr);
    // The items earn 14, times 3 makes 42, and the seat's 20 is added afterwards. Multiplying the
    // seat income as well would give 102.
    EXPECT_EQ(TextOf(Root(*form), "m_TxtAdditionIncome").GetText(), "62") << "(10 + 4) x 2 x 1.5 + 20";
}

TEST_F(LeisureFormTests, TheGuideHandPointsAtTheButtonTheTaskNeeds) {
    SetBuilding(12, 1, 2, 1);
    // Two items are owned, so a task can point at a card other than the first one.
    ServerItems(0, {{1, 10}, {2, 1}});
    struct Case {
        int main, daily;
        const char* target;  // "" for none
        std::size_t card;    // for the card icons
    };
    const Case cases[] = {
        {1, 0, "m_BtnTimeUpgrade", 0},  {2, 0, "m_BtnPositionUpgrade", 0},
        {3, 0, "m_ImgIcon", 1},         {4, 0, "m_ImgIcon", 0},  // item 99 is no card: card 0
        {0, 1, "m_BtnPositionUpgrade", 0}, {0, 2, "m_BtnTimeUpgrade", 0},  // daily tasks
        {8, 0, "", 0},
    };
    for (const Case& c : cases) {
        // The tasks are set before the form opens, because the hand's target is read straight
        // after opening.
        GoTo(c.main, c.daily);
        LeisureForm* form = Open();
        ASSERT_NE(form, nullptr);
        const std::string where = std::to_string(c.main) + "/" + std::to_string(c.daily);
        // The target is wrapped in a string_view because == on two char pointers would compare
        // addresses, not text.
        if (std::string_view(c.target).empty()) {
            EXPECT_EQ(form->GuideHandTarget(), nullptr) << where;
        } else if (std::string_view(c.target) == "m_ImgIcon") {
            // Every card has an icon with this name, so the target is compared with the object of
            // the expected card's icon.
            EXPECT_EQ(form->GuideHandTarget(), &Card(*form, c.card).Icon()->Owner()) << where;
        } else {
            EXPECT_EQ(form->GuideHandTarget(), &W(Root(*form), c.target)) << where;
        }
        form->Close();
        world.RunFrames(2);
    }
}

TEST_F(LeisureFormTests, ClosingTellsTheRoomAndHidesAndDeselectsTheCards) {
    struct Closed {
        void On(const Framework::AnyRef&, const OrvelGame::LeisureFormClosedArgs& e) { ids.push_back(e.BuildId); }
        std::vector<int> ids;
    } closed;
    // Declared after the listener, so it is destroyed first and the subscription cannot outlive
    // the object it calls.
    OrvelKit::Subscriptions subscriptions;
    subscriptions.Subscribe<&Closed::On>(&closed);
    SetBuilding(12, 1, 2, 1);
    ServerItems(0, {{1, 10}});
    LeisureForm* form = Open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(ClickCard(*form, 1)) << probe.LastError();
    world.RunFrames(1);
    ASSERT_TRUE(Card(*form, 1).Selected());
    ASSERT_TRUE(ClickCard(*form, 1)) << probe.LastError();
    world.RunFrames(1);
    EXPECT_EQ(form->SelectedItemIndex(), 1) << "tapping the selected card changes nothing";
    // Closing goes through the button here, not through Close(), so the button's wiring is covered
    // as well.
    ASSERT_TRUE(Click(Root(*form), "m_BtnClose")) << probe.LastError();
    world.RunFrames(2);
    // The whole list is compared, so a second closed event would fail the test too.
    EXPECT_EQ(closed.ids, std::vector<int>{12});
    // The form and its cards are still read after closing: the cards stay in the list, but emptied
    // and deselected.
    for (const auto& card : form->Cards()) {
        EXPECT_FALSE(card->IsAvailable());
        EXPECT_FALSE(card->Selected());
        EXPECT_EQ(card->ItemId(), 0) << "the card gave its data back";
    }
    EXPECT_FLOAT_EQ(W(Card(*form, 1).Owner(), "m_ImgLight").GetComponent<Framework::Image>()->GetColor().a, 0.0f);
    // -1 stands for no selection, since 0 is a real card.
    EXPECT_EQ(form->SelectedItemIndex(), -1);
}

TEST_F(LeisureFormTests, AnUnchangedBuyableFlagAfterTheFirstDrawingChangesNothing) {
    SetBuilding(12, 1, 2, 1);
    ServerItems(0, {{1, 10}});
    LeisureForm* form = Open();
    ASSERT_NE(form, nullptr);
    ItemCardItem& card = Card(*form, 1);
    W(card.Owner(), "m_ImgAdd").SetActive(false);  // marks whether a redraw happens
    // The second argument says whether this is the first drawing. The flag is already true, so the
    // add sign hidden by hand above must stay hidden; a redraw would bring it back.
    card.SetUnlockable(true, false);
    EXPECT_FALSE(CardShows(*form, 1, "m_ImgAdd")) << "same flag: no redraw";
    card.SetUnlockable(false, false);
    EXPECT_TRUE(CardShows(*form, 1, "m_ImgLock"));
    // A card that cannot be bought also lets go of its level-1 row.
    EXPECT_EQ(card.Current(), nullptr);
    card.SetUnlockable(true, true);
    EXPECT_TRUE(CardShows(*form, 1, "m_ImgAdd")) << "a first drawing always draws";
}



TEST_F(LeisureFormTests, SeatAndTimeButtonsAskForTheFameOfTheirRows) {
    // Seat level s and time level t need fame 20 s and 20 t.
    tables.DestroyDataTable<OrvelKit::DRExercise>();
    std::string exercise;
    int id = 1;
    // The ids run on through both loops: seat rows get 1 to 8, time rows 9 to 13. Seat row 3, for
    // example, has income 15 and fame 60.
    for (int s = 1; s <= 8; ++s) exercise += fmt::format("\t{0}\t12\t2\t{1}\t{1}\t1\t{2}\t0\t{3}\t{4}\t2\n", id++, s, 100 * s, 5 * s, 20 * s);
    for (int t = 1; t <= 5; ++t) exercise += fmt::format("\t{0}\t12\t3\t{1}\t{2}\t1\t{3}\t0\t0\t{4}\t3\n", id++, t, 10 - t, 50 * t, 20 * t);
    // The fixture's own table was destroyed above, and this one has to be in place before the form
    // opens and looks up its rows.
    LoadTable<OrvelKit::DRExercise>(exercise);
    services.balances[4] = 50;  // seat 3 needs 60, time 2 needs 40
    SetBuilding(12, 1, 2, 1);
    ServerItems(0, {{1, 2}});
    LeisureForm* form = Open();
    ASSERT_NE(form, nullptr);
    Engine::SceneObject& root = Root(*form);
    ASSERT_TRUE(Click(root, "m_BtnPositionUpgrade")) << probe.LastError();
    world.RunFrames(1);
    EXPECT_TRUE(controller.operations.empty()) << "below the seat row's fame nothing is sent";
    // A press refused for lack of fame must not start the wait, or the time press below would be
    // dropped.
    EXPECT_FALSE(form->Upgrading());
    ASSERT_TRUE(Click(root, "m_BtnTimeUpgrade")) << probe.LastError();
    world.RunFrames(1);
    // Time goes from level 1 to 2 and needs fame 40, which 50 covers. Each track is therefore
    // checked against its own next row, not against a shared limit.
    EXPECT_EQ(controller.operations, (std::vector<VenueTest::FakeController::Operate>{{12, 3}}));
}

}  // namespace
}  // namespace RoomFormTest
