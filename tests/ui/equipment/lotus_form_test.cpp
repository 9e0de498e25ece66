// The lotus pool on the whole game against the loopback server: the won
// reward moved under the pick, a pick before the server's index, the games
// left, and the endings: the normal one pays the pick, a watched advert all
// three, once, and an unwatched one nothing. The sample "LotusReward" gives
// 100, 200 and 300 coins at positions 0 to 2; "LotusNum" 3 games a day.
#include <gtest/gtest.h>

#include "game/data_node_access.h"
#include "game/game_controller.h"
#include "game/player.h"
#include "game/game_events.h"
#include "kit/subscriptions.h"
#include "platform/framework/widget_click_area.h"
#include "venue/lotus_pool.h"
#include "platform/framework/setting_component.h"
#include "platform/sdk/native_host.h"
#include "tests/ui/equipment/equip_fixture.h"
#include "ui/equipment/lotus_form.h"

namespace EquipTest {
namespace {

using OrvelUI::LotusForm;

// The coins the game's local add operation paid (the player is their sender).
struct LocalCoins {
    // The resource event can come from other senders and for other resources; both checks are
    // needed, or unrelated changes would be counted as lotus payments.
    void On(const Framework::AnyRef& sender, const OrvelGame::Event::ResourceChangedEventArgs& e) {
        if (sender.As<OrvelGame::Player>() == &OrvelGame::Player::Instance() && e.ResourceType == OrvelGame::Constant::ResourceType::Coin)
            paid.push_back(static_cast<std::int64_t>(e.Coin));
    }
    // One entry for each payment, in order, so a test can tell three payments from a single sum.
    std::vector<std::int64_t> paid;
};

// Adds a recorder of local coin payments to the fixture. Tests that check the payout use
// LogInAndListen, the others plain LogIn.
class Lotus : public EquipFixture {
protected:
    // The subscription holds a pointer to coins, so it is ended here, before the members and the
    // base fixture go.
    ~Lotus() override { subscriptions.Clear(); }
    void LogInAndListen() {
        // Subscribing after the login keeps coin changes raised during it out of the record.
        LogIn();
        subscriptions.Subscribe<&LocalCoins::On>(&coins);
    }
    LotusForm& Open() {
        EXPECT_TRUE(OpenById(UIFormType::U_Lotus));
        return *FormAs<LotusForm>(UIFormType::U_Lotus);
    }
    // A game the server runs, as the lotus visitor's press starts it.
    LotusForm& OpenWithGame() {
        LotusForm& form = Open();
        // The form is opened first so that it is there to hear the start. RewardIndex stays below
        // 0 until the server's answer names the won position.
        OrvelGame::GameController::Instance().StartLotus();
        EXPECT_TRUE(Until([&] { return form.RewardIndex() >= 0; }));
        return form;
    }
    bool Revealed() { return Until([] { return Shown(*Form(UIFormType::U_Lotus), "PanelButton"); }); }
    // Positions run from 0 to 2 here, while the widgets are named 1 to 3.
    static double Amount(const LotusForm& f, int k) { return f.Rewards()[static_cast<std::size_t>(k)].Amount; }

    LocalCoins coins;
    OrvelKit::Subscriptions subscriptions;
};

// Feeds the form a start event by hand, so the won position is known and the exchange can be
// checked with fixed numbers.
TEST_F(Lotus, TheWonRewardMovesUnderThePickAndShows) {
    LogIn();
    LotusForm& form = Open();
    // No index yet: the pick is refused.
    form.Pick(1);
    EXPECT_EQ(form.ClickedIndex(), -1);
    // A refused pick must leave the flowers pressable, or the player could not choose once the
    // index arrives.
    EXPECT_TRUE(W(*Form(UIFormType::U_Lotus), "Lotus2").GetComponent<Framework::Button>()->Interactable());
    OrvelGame::RaiseEvent(nullptr, OrvelGame::Event::LotusStartEventArgs::Create(2));
    Frames(1);
    ASSERT_TRUE(Click(*Form(UIFormType::U_Lotus), "Lotus1"));
    EXPECT_EQ(form.ClickedIndex(), 0);
    EXPECT_EQ(form.RewardIndex(), 0);
    // The win was 300 at position 2 and the pick is position 0. The two change places, so 100,
    // 200, 300 becomes 300, 200, 100 and the won index becomes 0.
    EXPECT_EQ(Amount(form, 0), 300);
    EXPECT_EQ(Amount(form, 1), 200);
    EXPECT_EQ(Amount(form, 2), 100);
    EXPECT_FALSE(W(*Form(UIFormType::U_Lotus), "Lotus2").GetComponent<Framework::Button>()->Interactable());
    ASSERT_TRUE(Revealed());
    Engine::SceneObject& root = *Form(UIFormType::U_Lotus);
    EXPECT_EQ(Text(root, "RewardText1"), "x300");
    EXPECT_EQ(Text(root, "RewardText3"), "x100");
    EXPECT_TRUE(Shown(root, "Select1"));
    EXPECT_FALSE(Shown(root, "DescText"));
    EXPECT_FLOAT_EQ(W(root, "RewardImage1").GetComponent<Framework::Image>()->MaterialOpacity(), 1.0f);
}

// Pick and won position are both 1, so the rewards keep their order of 100, 200, 300.
TEST_F(Lotus, APickOnTheServersIndexMovesNothing) {
    LogIn();
    LotusForm& form = Open();
    OrvelGame::RaiseEvent(nullptr, OrvelGame::Event::LotusStartEventArgs::Create(1));
    Frames(1);
    form.Pick(1);
    EXPECT_EQ(Amount(form, 0), 100);
    EXPECT_EQ(Amount(form, 1), 200);
    EXPECT_EQ(Amount(form, 2), 300);
}

TEST_F(Lotus, TheNormalEndingPaysThePickAndCountsTheGame) {
    LogInAndListen();
    LotusForm& form = OpenWithGame();
    // Read before the pick, because the pick moves both the reward and its index. The server
    // chooses the position, so the test takes the amount from the form instead of fixing it.
    const int won = form.RewardIndex();
    const double reward = Amount(form, won);
    form.Pick(2);
    EXPECT_EQ(Amount(form, 2), reward);
    ASSERT_TRUE(Revealed());
    ASSERT_TRUE(Click(*Form(UIFormType::U_Lotus), "NormalButton"));
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_Lotus) == nullptr; }));
    // Comparing the whole list also proves that there was just one payment.
    EXPECT_EQ(coins.paid, std::vector<std::int64_t>{static_cast<std::int64_t>(reward)});
    const auto ends = Requests<M::U2GS_LotusEnd>();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_FALSE(ends[0].m_all);
    EXPECT_FALSE(Requests<M::U2GS_Lotus>().empty());
    // One game of three played: two left.
    ASSERT_TRUE(Until([] { return OrvelGame::NodeAccess::Find<OrvelGame::DataNodePath::LotusTime>() &&
                                  OrvelGame::NodeAccess::Find<OrvelGame::DataNodePath::LotusTime>()->Value() == 1; }));
    Engine::SceneObject* again = OpenById(UIFormType::U_Lotus);
    ASSERT_TRUE(again);
    // The node counts games played, here 1, and the text shows the rest of the day's 3: 3 - 1 = 2.
    auto* times = W(*again, "LotusTimes").GetComponent<Framework::Text>();
    std::string left;
    for (const auto& [k, v] : times->Parameters())
        if (k == "Int") left = v;
    EXPECT_EQ(left, "2");
}

// Runs both advert endings on one game: the cancelled one has to leave the form open and unpaid,
// so that a second try can still pay.
TEST_F(Lotus, AWatchedAdvertPaysAllThreeOnceAndAnUnwatchedOneNothing) {
    LogInAndListen();
    LotusForm& form = OpenWithGame();
    form.Pick(0);
    ASSERT_TRUE(Revealed());
    Framework::SettingComponent& settings = *OrvelKit::GameInstance::Setting();
    // The desktop host reads this setting to play the advert as cancelled.
    settings.SetBool(Sdk::DesktopNativeHost::AdCancelledSetting, true);
    ASSERT_TRUE(Click(*Form(UIFormType::U_Lotus), "AdButton"));
    Frames(40);  // past the advert's second
    EXPECT_TRUE(Requests<M::U2GS_LotusEnd>().empty());
    EXPECT_TRUE(coins.paid.empty());
    ASSERT_NE(Form(UIFormType::U_Lotus), nullptr);
    EXPECT_TRUE(Shown(*Form(UIFormType::U_Lotus), "PanelButton"));

    settings.SetBool(Sdk::DesktopNativeHost::AdCancelledSetting, false);
    ASSERT_TRUE(Click(*Form(UIFormType::U_Lotus), "AdButton"));
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_Lotus) == nullptr; }));
    // In position order; the pick took the won reward's place.
    std::vector<std::int64_t> all{static_cast<std::int64_t>(Amount(form, 0)), static_cast<std::int64_t>(Amount(form, 1)),
                                  static_cast<std::int64_t>(Amount(form, 2))};
    EXPECT_EQ(coins.paid, all);
    // More frames run after the form has closed, so that a repeated payout would show up in the
    // count.
    Frames(10);
    EXPECT_EQ(coins.paid.size(), 3u);
    const auto ends = Requests<M::U2GS_LotusEnd>();
    // The cancelled advert has sent no ending, so the single request here belongs to the watched
    // one.
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_TRUE(ends[0].m_all);
    EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Error, "Form template"));
    EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Error, "has no required widget"));
}

TEST_F(Lotus, TheReadyVisitorsBubbleIsATapTargetThatStartsAGame) {
    world.player.mainTask = 16;  // past "Function6", which opens the pool
    LogIn();
    OrvelGame::LotusRole* role = nullptr;
    ASSERT_TRUE(Until([&] {
        // The visitor appears and becomes ready over several frames, so the component is searched
        // for again on each poll and kept in role for the checks below.
        role = rig->world.FindComponent<OrvelGame::LotusRole>();
        return role && role->Status == OrvelGame::LotusRole::kReady;
    }));
    ASSERT_TRUE(role->BubbleObject);
    EXPECT_NE(role->BubbleObject->GetComponent<Framework::ClickArea>(), nullptr);  // the window's pointer reaches it
    Framework::PointerEventData tap;
    // Press and release share one point, which makes this a tap and not a drag.
    tap.position = tap.pressPosition = {270.0f, 480.0f};
    role->OnPointerClick(tap);
    // Waiting for the index covers the whole way: the tap opens the form, the start request goes
    // out and the server's answer reaches the form.
    ASSERT_TRUE(Until([] { return FormAs<LotusForm>(UIFormType::U_Lotus) && FormAs<LotusForm>(UIFormType::U_Lotus)->RewardIndex() >= 0; }));
    EXPECT_EQ(Requests<M::U2GS_LotusStart>().size(), 1u);
}

}  // namespace
}  // namespace EquipTest
