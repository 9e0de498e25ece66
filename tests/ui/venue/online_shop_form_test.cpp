// The booth's item panel and its cards: which card can be bought, the
// arrow, the request on a press, the redraw from the server's item reply,
// the income lines, the guide hand and closing.
#include "ui/venue/online_shop_form.h"

#include "tests/ui/venue/leisure_forms_fixture.h"

namespace RoomFormTest {
namespace {

using OrvelUI::ItemCardIdle;
using OrvelUI::OnlineShopForm;

class OnlineShopFormTests : public LeisureFormsFixture {
protected:
    // Levels are {item id, level} pairs, and card i shows item i + 1. They are sent before the
    // booth is placed and the form opens, so the first drawing can use them. A second call within
    // one test keeps the booth and only sends new levels.
    OnlineShopForm* Open(const std::vector<std::pair<int, int>>& levels) {
        ServerItems(3, levels);
        if (!venue->Booth) PlaceBooth();
        return OpenWith<OnlineShopForm>(OrvelKit::UIFormType::U_OnlineShop, 23);
    }
    static Engine::SceneObject& Root(OnlineShopForm& form) { return form.Owner(); }
    // at() throws on an index without a card instead of reading past the end.
    ItemCardIdle& Card(OnlineShopForm& form, std::size_t i) { return *form.Cards().at(i); }
    bool CardShows(OnlineShopForm& form, std::size_t i, std::string_view widget) { return ShownSelf(Card(form, i).Owner(), widget); }
};

TEST_F(OnlineShopFormTests, ItemsAtTwelveAndThreeLetTheSecondBeRaisedAndLockTheThird) {
    OnlineShopForm* form = Open({{1, 12}, {2, 3}});
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->Cards().size(), 3u);
    ASSERT_NE(venue->Booth.Get(), nullptr);
    EXPECT_EQ(dynamic_cast<OrvelGame::BoothRoom&>(*venue->Booth).GetUnlockedItemCount(), 1);
    // Card 0 at its top: no arrow, the top text instead of the button.
    EXPECT_FALSE(Card(*form, 0).ArrowShown());
    EXPECT_FALSE(Shown(Root(*form), "m_BtnItemUpgradeNow"));
    EXPECT_TRUE(Shown(Root(*form), "m_TxtItemUpgradeMaxNow"));
    // Card 1 owned at 3; card 2 locked: lock, no icon, never a frame.
    EXPECT_FALSE(Card(*form, 1).Lock());
    EXPECT_EQ(Param(TextOf(Card(*form, 1).Owner(), "m_TxtLevel")), "3");
    EXPECT_TRUE(Card(*form, 2).Lock());
    EXPECT_TRUE(CardShows(*form, 2, "m_ImgLock"));
    EXPECT_FALSE(CardShows(*form, 2, "m_ImgIcon"));
    // The click itself succeeds on the locked card, so it is the form that drops it: the selection
    // stays on card 0, where it stood at opening.
    ASSERT_TRUE(Click(Card(*form, 2).Owner(), "m_Button")) << probe.LastError();
    world.RunFrames(1);
    EXPECT_EQ(form->ItemSelectedIndex(), 0) << "a locked card is ignored";
    // Selecting the card directly, past the press that was just ignored, must not light its frame
    // either.
    Card(*form, 2).SetSelected(2);
    EXPECT_FALSE(CardShows(*form, 2, "m_ImgLight"));

    ASSERT_TRUE(Click(Card(*form, 1).Owner(), "m_Button")) << probe.LastError();
    world.RunFrames(1);
    EXPECT_EQ(form->ItemSelectedIndex(), 1);
    EXPECT_TRUE(CardShows(*form, 1, "m_ImgLight"));
    EXPECT_FALSE(CardShows(*form, 0, "m_ImgLight"));
    EXPECT_EQ(form->GetUpgradeButton()->Level(), 3);
    ASSERT_TRUE(Click(Root(*form), "m_BtnItemUpgradeNow")) << probe.LastError();
    world.RunFrames(1);
    // The request names item 2, the one card 1 shows. The 3 is not its level: the next test
    // expects the same 3 for an item at level 0.
    EXPECT_EQ(controller.itemRequests, (std::vector<VenueTest::FakeController::Operate>{{2, 3}}));
}

TEST_F(OnlineShopFormTests, WithNoItemAtTenOnlyTheFirstCanBeBought) {
    OnlineShopForm* form = Open({});
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(Card(*form, 0).EnableUnlock());
    EXPECT_TRUE(CardShows(*form, 0, "m_ImgAdd"));
    EXPECT_TRUE(CardShows(*form, 0, "m_ImgIcon"));
    const OrvelKit::Color dim = OrvelGame::Constant::Color::UnlockWhite;
    // The game's colour and the engine's are different types, so the constant is rebuilt field by
    // field for the comparison.
    EXPECT_EQ(Card(*form, 0).Icon()->GetColor(), (Engine::Color{dim.r, dim.g, dim.b, dim.a}));
    for (std::size_t i : {1u, 2u}) EXPECT_TRUE(Card(*form, i).Lock()) << i;
    EXPECT_EQ(form->GetUpgradeButton()->Level(), 0) << "the button reads Unlock";
    EXPECT_EQ(Param(TextOf(Root(*form), "m_TxtItemLevelNow")), "0");
    // Presses before the server answers send again.
    ASSERT_TRUE(Click(Root(*form), "m_BtnItemUpgradeNow")) << probe.LastError();
    // No frame runs and no reply arrives between the two presses, so the expected pair of equal
    // requests shows that the button does not wait for an answer.
    ASSERT_TRUE(Click(Root(*form), "m_BtnItemUpgradeNow")) << probe.LastError();
    world.RunFrames(1);
    EXPECT_EQ(controller.itemRequests, (std::vector<VenueTest::FakeController::Operate>{{1, 3}, {1, 3}}));
    // The first form gets two frames to close before the next one opens on new levels.
    form->Close();
    world.RunFrames(2);

    form = Open({{1, 5}});
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(Card(*form, 1).Lock()) << "item 1 below 10";
}

TEST_F(OnlineShopFormTests, TheArrowFollowsTheBalancesAndTheItemReplyRedrawsThePanel) {
    // Level 6 costs 60 coins and needs fame 6.
    services.balances = {{1, 59}, {4, 100}};
    OnlineShopForm* form = Open({{1, 5}});
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(Card(*form, 0).ArrowShown());
    // The balance is changed before the event is raised, so a handler that reads it again finds
    // 60, the exact cost, which is enough.
    services.balances[1] = 60;
    OrvelGame::RaiseEvent(Framework::AnyRef(), OrvelGame::Event::ResourceChangedEventArgs::Create(OrvelGame::Constant::ResourceType::Coin, 60));
    world.RunFrames(2);
    EXPECT_TRUE(Card(*form, 0).ArrowShown());
    EXPECT_EQ(TextOf(Root(*form), "m_TxtItemIncomeNow").Term(), "IncomeEfficiency2");
    // This text's parameter is named "String", not Param's default "Int"; asking for the wrong
    // name would yield "(none)".
    EXPECT_EQ(Param(TextOf(Root(*form), "m_TxtItemIncomeNow"), "String"), "50");
    EXPECT_EQ(Param(TextOf(Root(*form), "m_TxtAdditionIncome"), "String"), "80") << "item income 50 plus the base 30";

    ServerItems(3, {{1, 12}});
    EXPECT_EQ(Param(TextOf(Root(*form), "m_TxtItemLevelNow")), "12");
    EXPECT_FALSE(Card(*form, 0).ArrowShown()) << "at the top";
    EXPECT_EQ(player.mainTaskAsks, 1);
    // Only the event carries 1 here; the test leaves the stored balance at 60. The arrow has to
    // stay hidden because of the level, whatever the coins say.
    OrvelGame::RaiseEvent(Framework::AnyRef(), OrvelGame::Event::ResourceChangedEventArgs::Create(OrvelGame::Constant::ResourceType::Coin, 1));
    world.RunFrames(2);
    EXPECT_FALSE(Card(*form, 0).ArrowShown()) << "a balance change keeps it hidden";
    EXPECT_TRUE(Card(*form, 1).EnableUnlock()) << "item 1 reached 10";
}

TEST_F(OnlineShopFormTests, TheGuideHandPointsAtTheCostButtonOrTheTasksCard) {
    // Each task is paired with the place the hand should point at; the empty string stands for no
    // hand.
    const std::pair<int, const char*> cases[] = {{6, "button"}, {7, "card 2"}, {8, ""}};
    for (const auto& [task, target] : cases) {
        GoTo(task);
        // Item 2 at 10 leaves card 2 open, so its icon can be a target. The form is new on each
        // pass, so the expected object is looked up after opening.
        OnlineShopForm* form = Open({{1, 10}, {2, 10}});
        ASSERT_NE(form, nullptr);
        Engine::SceneObject* expected = std::string_view(target) == "button"   ? &form->GetUpgradeButton()->Owner()
                                        : std::string_view(target) == "card 2" ? &Card(*form, 2).Icon()->Owner()
                                                                               : nullptr;
        EXPECT_EQ(form->GuideHandTarget(), expected) << target;
        // Closing fully here keeps one task's form from being open when the next task's form is
        // asked for.
        form->Close();
        world.RunFrames(2);
    }
}

TEST_F(OnlineShopFormTests, ClosingTellsTheMapAndHidesTheCards) {
    struct Closed {
        void On(const Framework::AnyRef&, const OrvelGame::ShopFormCloseArgs&) { ++count; }
        int count = 0;
    } closed;
    // Declared after the counter, so it is destroyed first and no subscription outlives the object
    // it calls.
    OrvelKit::Subscriptions subscriptions;
    subscriptions.Subscribe<&Closed::On>(&closed);
    OnlineShopForm* form = Open({{1, 2}});
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(Click(Root(*form), "m_BtnClose")) << probe.LastError();
    world.RunFrames(2);
    EXPECT_EQ(closed.count, 1);
    // The form object is still read after it has closed: its item state must be reset and its
    // cards given up.
    EXPECT_FALSE(form->ItemInfoLoaded());
    for (const auto& card : form->Cards()) EXPECT_FALSE(card->IsAvailable());
}

}  // namespace
}  // namespace RoomFormTest
