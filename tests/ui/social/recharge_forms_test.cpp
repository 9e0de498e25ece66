// The first-recharge pack, the game pass and the ad-free offer in the whole
// game against the loopback server, on the sample tables (FirstRecharge.txt,
// GamePass.txt, Shop.txt), through the UI probe.
#include <gtest/gtest.h>

#include "cloud/cloud_player.h"
#include "cloud/player_info.h"
#include "config/param_utility.h"
#include "game/data_node_paths.h"
#include "game/game_controller.h"
#include "game/account_interfaces.h"
#include "game/game_procedures.h"
#include "platform/framework/procedure_component.h"
#include "kit/timer_component.h"
#include "kit/ui_form_type.h"
#include "platform/framework/data_node_component.h"
#include "platform/sdk/fake_backend_client.h"
#include "tests/ui/social/social_fixture.h"
#include "ui/social/first_recharge_form.h"
#include "ui/social/game_pass_form.h"

namespace {

using OrvelGame::CloudPlayer;
using OrvelGame::PlayerInfo;
using OrvelKit::GameInstance;
using OrvelKit::UIFormType;
using SocialTest::kNow;
namespace Path = OrvelGame::DataNodePath;
namespace M = Network::Messages;

// Seconds in a day. The tests count in seconds, like kNow, and multiply by 1000 where a purchase
// time is stored, since that is kept in milliseconds.
constexpr std::int64_t kDay = 86400;
// The id of jade, both for reading the resource balance and in the list of recorded flights.
constexpr int kJade = 2;

// Days 1 and 2 claimed of a pack bought three days ago.
Loopback::World TwoDaysClaimed() {
    // The claims are kept as one bit per day: 3 is binary 011, days 1 and 2, which leaves day 3
    // open. The purchase lies three whole days back, so day 3 has already been reached.
    Loopback::World world = SocialTest::SampleWorld();
    world.player.shop.firstRecharge = (kNow - 3 * kDay) * 1000;
    world.player.shop.firstRechargeReward = 3;
    return world;
}

// Adds to the social fixture a way to reach the main screen, to move the client's clock and to set
// the level. The tests assert ok first, because nothing after it makes sense if the start-up did
// not succeed.
class RechargeForms : public SocialTest::SocialForms {
protected:
    // The world is taken at construction so that a derived fixture can start from another player
    // state; the default is the plain sample world.
    explicit RechargeForms(Loopback::World world = SocialTest::SampleWorld()) : SocialForms(std::move(world)) {}
    // The form is dereferenced without a check, so call this only while the main screen is open.
    Engine::SceneObject& Main() { return OrvelKit::UIExtension::GetUIFormByType(*GameInstance::UI(), UIFormType::U_Game)->Owner(); }
    // The client's server clock at s (s since 1970), as a heartbeat would set it.
    void ServerClock(std::int64_t s) {
        // The stored time and the timer are set together, then one frame runs so that an open form
        // can redraw before the caller looks at its buttons. The loopback server's own clock is
        // not touched.
        GameInstance::DataNode()->SetData<Path::ServerTime::Var>(Path::ServerTime::Pattern_, s);
        GameInstance::TimerMgr()->ResetTimer(OrvelGame::GameController::GameServerTimerName);
        Frames(1);
    }
    // Writes the level straight into the client's record, without asking the server. Set it before
    // opening the pass, as the tests here do.
    void SetLevel(int level) { PlayerInfo::Instance().PlayerServerInfo()->Set(CloudPlayer::Key::Lv, std::int32_t{level}); }
    // The record's own jade, which the pass's rewards go to: the server's balance plus the last credit.
    static std::int64_t LocalJade() { return PlayerInfo::Instance().GetResource(OrvelGame::CloudResourceKeys::Jade); }
};

class RechargeDaysClaimed : public RechargeForms {
protected:
    // The claimed days must be in the world before the base fixture is built, so they go in
    // through the constructor and not from the test body.
    RechargeDaysClaimed() : RechargeForms(TwoDaysClaimed()) {}
};

TEST_F(RechargeForms, FirstRechargeBoughtAt2359ShowsDayTwoAtMidnight) {
    ASSERT_TRUE(ok);
    ASSERT_TRUE(Active(Main(), "m_BtnNovice"));
    ASSERT_TRUE(Click(Main(), "m_BtnNovice"));
    ASSERT_TRUE(rig.RunUntil([&] { return IsOpen(UIFormType::U_FirstRecharge); }));
    Frames(3);
    auto* form = OrvelKit::UIExtension::GetUIFormByType<OrvelUI::FirstRechargeForm>(*GameInstance::UI(), UIFormType::U_FirstRecharge);
    ASSERT_TRUE(form);
    Engine::SceneObject& root = form->Owner();
    EXPECT_EQ(Params(root, "m_TxtPrice"), std::vector<std::string>{"6"});
    EXPECT_TRUE(Active(root, "m_BtnPurchase"));
    EXPECT_FALSE(Active(root, "m_TxtBought"));
    // True if one of the three day cells shows a claim button or a claimed text. Before the
    // purchase neither may show, so both are looked at.
    const auto anyClaimShown = [&] {
        for (int day = 0; day < 3; ++day) {
            Engine::SceneObject& cell = Cell(root, "m_Items", day);
            if (Active(cell, "m_BtnClaim") || Active(cell, "m_TxtClaimed")) return true;
        }
        return false;
    };
    // Day 2: 200 jade, 10000 coins, 10 box upgrades.
    Engine::SceneObject& day2 = Cell(root, "m_Items", 1);
    EXPECT_EQ(Params(day2, "m_TxtTitle"), std::vector<std::string>{"2"});
    EXPECT_EQ(Text(day2, "m_TxtCount1"), "x200");
    EXPECT_EQ(Text(day2, "m_TxtCount3"), "x10");
    EXPECT_EQ(Sprite(day2, "m_ImgIcon3"), "Icon_BoxUpgrade");
    EXPECT_FALSE(anyClaimShown());
    // A buy reply for another row changes nothing.
    OrvelGame::RaiseEvent(nullptr, OrvelGame::Event::ShopBuyEventArgs::Create(2, true, 1));
    Frames(3);
    EXPECT_TRUE(Active(root, "m_BtnPurchase"));
    EXPECT_FALSE(anyClaimShown());

    // Bought through the desktop channel: the server's buy reply marks it.
    ASSERT_TRUE(Click(root, "Frame/m_BtnPurchase"));
    ASSERT_TRUE(rig.RunUntil([&] { return Active(root, "m_TxtBought"); }));
    EXPECT_FALSE(Active(root, "m_BtnPurchase"));
    EXPECT_FALSE(form->Pending());
    EXPECT_TRUE(Active(Cell(root, "m_Items", 0), "m_BtnClaim"));

    // The purchase at 23:59 UTC: day 2 shows at 00:00, day 3 the day after.
    const std::int64_t midnight = (kNow / kDay + 1) * kDay;
    GameInstance::DataNode()->SetData<Path::FirstRecharge::Var>(Path::FirstRecharge::Pattern_, (midnight - 60) * 1000);
    // At this second the pack is 59 s old, and at midnight 60 s. Day 2 must open between the two,
    // which shows that calendar days count and not 24 hours since the purchase.
    ServerClock(midnight - 1);
    EXPECT_FALSE(Active(day2, "m_BtnClaim"));
    ServerClock(midnight);
    EXPECT_TRUE(Active(day2, "m_BtnClaim"));
    EXPECT_FALSE(Active(Cell(root, "m_Items", 2), "m_BtnClaim"));
    ServerClock(midnight + kDay);
    EXPECT_TRUE(Active(Cell(root, "m_Items", 2), "m_BtnClaim"));

    // Day 1 claimed: the server pays it and the cell reads claimed.
    const std::int64_t jade = OrvelGame::ReadResourceBalance(kJade);
    Engine::SceneObject& day1 = Cell(root, "m_Items", 0);
    ASSERT_TRUE(Click(day1, "m_BtnClaim"));
    ASSERT_TRUE(rig.RunUntil([&] { return Active(day1, "m_TxtClaimed"); }));
    EXPECT_EQ(Text(day1, "m_TxtClaimed"), "String_ClaimDes");
    EXPECT_FALSE(Active(day1, "m_BtnClaim"));
    ASSERT_TRUE(rig.RunUntil([&] { return OrvelGame::ReadResourceBalance(kJade) == jade + 100; }));
    // The server still counts from its own purchase time: day 2 is refused, its button stays.
    ASSERT_TRUE(Click(day2, "m_BtnClaim"));
    // The first of the two requests was the claim of day 1. Waiting for the second proves that the
    // click was really sent, and the ten frames after it leave time for the refusal to come back.
    ASSERT_TRUE(rig.RunUntil([&] { return Sent(M::MSG_U2GS_FirstRechargeReward) == 2; }));
    Frames(10);
    EXPECT_TRUE(Active(day2, "m_BtnClaim"));
    // Still the bit of day 1 alone; had day 2 been accepted, the value would be 3.
    EXPECT_EQ(GameInstance::DataNode()->GetData<Path::FirstRechargeReward::Var>(Path::FirstRechargeReward::Pattern_)->Value(), 1);
}

TEST_F(RechargeDaysClaimed, ClaimingTheLastDayClosesTheFormAndHidesTheNoviceButton) {
    ASSERT_TRUE(ok);
    ASSERT_TRUE(Active(Main(), "m_BtnNovice"));
    auto* form = Open<OrvelUI::FirstRechargeForm>(UIFormType::U_FirstRecharge);
    ASSERT_TRUE(form);
    Engine::SceneObject& root = form->Owner();
    EXPECT_TRUE(Active(root, "m_TxtBought"));
    for (int day : {0, 1}) {
        EXPECT_TRUE(Active(Cell(root, "m_Items", day), "m_TxtClaimed")) << day;
        EXPECT_FALSE(Active(Cell(root, "m_Items", day), "m_BtnClaim")) << day;
    }
    // Day 3 is the last open bit: 3 plus 4 makes 7, all three days. The form then closes by
    // itself, so the final check looks at the main screen and no longer at the form's cells.
    ASSERT_TRUE(Click(Cell(root, "m_Items", 2), "m_BtnClaim"));
    ASSERT_TRUE(rig.RunUntil([&] { return !IsOpen(UIFormType::U_FirstRecharge); }));
    EXPECT_FALSE(Active(Main(), "m_BtnNovice"));
}

TEST_F(RechargeForms, GamePassFillsAtTheCuratorLevelAndKeepsItsCells) {
    ASSERT_TRUE(ok);
    struct Case {
        int level;
        float fill;
    };
    std::vector<Engine::SceneObject*> made;
    // The expected fills fit 0.02 a level up to 5 and 0.03 a level above, capped at 1. Level 7
    // gives 0.10 + 2 * 0.03 = 0.16, and level 12 gives 0.10 + 7 * 0.03 = 0.31. Level 10 comes
    // after 40 so that the reused form must also draw a lower level correctly.
    for (const Case c : {Case{3, 0.06f}, Case{7, 0.16f}, Case{12, 0.31f}, Case{40, 1.0f}, Case{10, 0.25f}}) {
        SetLevel(c.level);
        auto* pass = Open<OrvelUI::GamePassForm>(UIFormType::U_GamePass);
        ASSERT_TRUE(pass);
        // The cells may not be there on the frame the form opens, so wait before reading or
        // counting them.
        ASSERT_TRUE(rig.RunUntil([&] { return pass->CellsReady(); }));
        Engine::SceneObject& root = pass->Owner();
        EXPECT_NEAR(root.FindDeep("m_ImgProgress")->GetComponent<Framework::Image>()->FillAmount(), c.fill, 1e-5) << c.level;
        EXPECT_EQ(Params(root, "m_TxtTitle"), std::vector<std::string>{"1400"});
        // The same seven cells of each kind at every opening.
        std::vector<Engine::SceneObject*> cells;
        for (const char* content : {"m_LvContent", "m_RewardContent"})
            for (const auto& cell : root.FindDeep(content)->Children()) cells.push_back(cell.get());
        ASSERT_EQ(cells.size(), 14u);
        // The first round stores the cells' addresses and later rounds must find the same ones in
        // the same order. Cells built anew or added at a reopening would change the addresses or
        // the count of 14.
        if (made.empty()) made = cells;
        EXPECT_EQ(cells, made);
        if (c.level == 10) {
            // Level 10 opens the Lv 10 reward (cell 1), not the Lv 15 one.
            Engine::SceneObject& lv10 = Cell(root, "m_RewardContent", 1);
            EXPECT_FALSE(Active(lv10, "m_LockPanel"));
            EXPECT_TRUE(Active(lv10, "m_ImgLight"));
            EXPECT_EQ(Text(lv10, "m_TxtCount"), "100");
            EXPECT_TRUE(Active(Cell(root, "m_RewardContent", 2), "m_LockPanel"));
            EXPECT_EQ(Sprite(Cell(root, "m_LvContent", 1), "m_ImgBackground"), "U_GamePassBoard");
            EXPECT_EQ(Sprite(Cell(root, "m_LvContent", 2), "m_ImgBackground"), "U_GamePassBoardGrey");
            EXPECT_EQ(Params(Cell(root, "m_LvContent", 2), "m_TxtLevel"), std::vector<std::string>{"15"});
        }
        // Closed at the end of each round, so that the next level is drawn by a fresh opening.
        Close(UIFormType::U_GamePass);
    }
}

TEST_F(RechargeForms, GamePassClaimsNeedThePassAndACloudAnswer) {
    ASSERT_TRUE(ok);
    SetLevel(12);  // rewards Lv 5 and 10 open
    auto* pass = Open<OrvelUI::GamePassForm>(UIFormType::U_GamePass);
    ASSERT_TRUE(pass);
    ASSERT_TRUE(rig.RunUntil([&] { return pass->CellsReady(); }));
    Engine::SceneObject& root = pass->Owner();
    Engine::SceneObject& lv5 = Cell(root, "m_RewardContent", 0);
    Engine::SceneObject& lv10 = Cell(root, "m_RewardContent", 1);
    // The starting point for the credits below. It is taken before any claim, so failed claims
    // must leave exactly this value.
    const std::int64_t jade = LocalJade();
    ASSERT_TRUE(Click(root, "Frame/m_BtnClaimAll"));
    Frames(2);
    EXPECT_TRUE(TipShown("Tips_GamePass"));

    // Bought: the buy reply for the first Type 1 row (24) completes it.
    ASSERT_TRUE(Click(root, "Frame/m_BtnPurchase"));
    ASSERT_TRUE(rig.RunUntil([&] { return Active(root, "m_Purchased"); }));
    EXPECT_FALSE(Active(root, "m_BtnPurchase"));
    EXPECT_TRUE(PlayerInfo::Instance().HasGamePass());
    ASSERT_TRUE(Click(Cell(root, "m_RewardContent", 2), "m_BtnMain"));  // Lv 15: locked
    Frames(2);
    EXPECT_TRUE(TipShown("Tips_GamePass2"));

    // The default backend client is never initialised: both claims fail and credit nothing.
    ASSERT_TRUE(Click(lv5, "m_BtnMain"));
    // The claim is pending right after the click, before any frame runs. The wait that follows
    // ends on failure as well as on success, so the result has to be checked separately.
    EXPECT_TRUE(pass->Claiming());
    ASSERT_TRUE(rig.RunUntil([&] { return !pass->Claiming(); }));
    // The log names the reward by its level, 5, and not by its cell index, 0.
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Claim Game pass :5 failed"));
    EXPECT_TRUE(Active(lv5, "m_ImgLight"));
    ASSERT_TRUE(Click(root, "Frame/m_BtnClaimAll"));
    ASSERT_TRUE(rig.RunUntil([&] { return !pass->Claiming(); }));
    EXPECT_TRUE(Active(lv5, "m_ImgLight"));
    EXPECT_TRUE(Active(lv10, "m_ImgLight"));
    EXPECT_EQ(LocalJade(), jade);

    // The fake backend answers with the record: reward 2 alone, then all grants only the other.
    Sdk::FakeBackendClient fake;
    Sdk::IBackendClient::Install(&fake);
    struct Restore {
        ~Restore() { Sdk::IBackendClient::Install(nullptr); }
    } restore;
    // Builds a reply from a copy of the player's record, so the live record stays as it is until
    // the claim is answered. The list holds reward levels, and it is the whole set claimed so far,
    // not just the new ones.
    const auto answer = [](std::vector<std::int32_t> claimed) {
        std::shared_ptr<CloudPlayer> record;
        PlayerInfo::Instance().PlayerServerInfo()->CloneInto(record);
        Sdk::BackendList list(claimed.begin(), claimed.end());
        record->Set(CloudPlayer::Key::GamePassClaimLevels, list);
        return Sdk::BackendValue(Sdk::BackendObjectPtr(record));
    };
    // Both replies are built here, before either claim. The second list therefore has to repeat
    // level 10 next to 5.
    fake.ScriptCall("ClaimGamePass", answer({10}));
    fake.ScriptCall("ClaimAllGamePass", answer({10, 5}));
    // Drops the flights recorded so far, so that the two expected below come from these two
    // claims.
    services.flights.clear();
    ASSERT_TRUE(Click(lv10, "m_BtnMain"));
    ASSERT_TRUE(Click(lv10, "m_BtnMain"));  // ignored while the claim is awaited
    ASSERT_TRUE(rig.RunUntil([&] { return !pass->Claiming(); }));
    EXPECT_TRUE(Active(lv10, "m_ImgTick"));
    EXPECT_FALSE(Active(lv10, "m_ImgLight"));
    EXPECT_EQ(LocalJade(), jade + 100);
    ASSERT_TRUE(Click(root, "Frame/m_BtnClaimAll"));
    ASSERT_TRUE(rig.RunUntil([&] { return !pass->Claiming(); }));
    EXPECT_TRUE(Active(lv5, "m_ImgTick"));
    EXPECT_EQ(LocalJade(), jade + 50);  // a credit is added to the server's balance (10)
    EXPECT_EQ(services.flights, (std::vector<int>{kJade, kJade}));
    ASSERT_EQ(fake.Calls().size(), 2u);
    EXPECT_EQ(fake.Calls()[0].name, "ClaimGamePass");
    EXPECT_EQ(fake.Calls()[1].name, "ClaimAllGamePass");
    // Claim-all sends the rewards that are both open and unclaimed. At level 12 those are 5 and
    // 10, and 10 has just been claimed, so the list is 5 alone.
    const auto& levels = std::get<Sdk::BackendList>(fake.Calls()[1].params.at(0).second);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(std::get<std::int32_t>(levels[0]), 5);
    // With 5 and 10 claimed and 15 still locked nothing is left to claim, so the click ends in a
    // tip and no third call.
    ASSERT_TRUE(Click(root, "Frame/m_BtnClaimAll"));
    Frames(2);
    EXPECT_TRUE(TipShown("Tips_GamePass2"));
    Close(UIFormType::U_GamePass);

    // The pass stays bought across a second login (no login message tells it).
    rig.Server().CloseConnections();
    ASSERT_TRUE(rig.RunUntil([] { return GameInstance::Procedure()->IsCurrent<OrvelGame::ProcedureLogin>(); }));
    ASSERT_TRUE(rig.WalkToMain());
    EXPECT_TRUE(PlayerInfo::Instance().HasGamePass());
    // The form is fetched again after the new login; the pointer and cell references from before
    // it are not used any more.
    pass = Open<OrvelUI::GamePassForm>(UIFormType::U_GamePass);
    ASSERT_TRUE(pass);
    EXPECT_TRUE(Active(pass->Owner(), "m_Purchased"));
    EXPECT_FALSE(Active(pass->Owner(), "m_BtnPurchase"));
}

TEST_F(RechargeForms, AdFreeShowsItsFiguresAndItsGetButtonSendsNothing) {
    ASSERT_TRUE(ok);
    using P = OrvelGame::ParamUtility;
    struct Restore {
        // The figures are static and would outlive this test, so they are zeroed on the way out,
        // also after a failed assertion.
        ~Restore() { P::days = P::bigJadeNum = P::smallJadeNum = P::realPrice = 0; }
    } restore;
    P::days = 30;
    P::bigJadeNum = 300;
    P::smallJadeNum = 50;
    P::realPrice = 12;
    // The figures must be set before this click, because the form is checked as it stands after
    // opening.
    ASSERT_TRUE(Click(Main(), "m_ItemAdFreeBtn"));
    ASSERT_TRUE(rig.RunUntil([&] { return IsOpen(UIFormType::U_AdFree); }));
    Frames(3);
    Engine::SceneObject& root = OrvelKit::UIExtension::GetUIFormByType(*GameInstance::UI(), UIFormType::U_AdFree)->Owner();
    // The order is large jade amount, days, small jade amount, days; the day count goes in twice.
    EXPECT_EQ(Params(root, "m_TxtContent"), (std::vector<std::string>{"300", "30", "50", "30"}));
    EXPECT_EQ(Params(root, "m_TxtTitle"), std::vector<std::string>{"30"});
    EXPECT_EQ(Params(root, "m_TxtSmallJade"), std::vector<std::string>{"50"});
    EXPECT_EQ(Params(root, "m_TxtNewPrice"), std::vector<std::string>{"12"});
    EXPECT_EQ(Text(root, "m_TxtBigJade"), "x300");
    EXPECT_FALSE(Active(root, "m_TxtGet"));
    const std::size_t frames = rig.Server().ReceivedFrames().size();
    const auto heartbeats = [&] { return Sent(M::MSG_U2GS_HeartBeat); };
    const std::size_t beats = heartbeats();
    ASSERT_TRUE(Click(root, "Frame/m_BtnGet"));
    Frames(10);
    // Heartbeats may arrive during the ten frames, so their growth is taken off the total. If 40
    // frames with 3 heartbeats become 41 with 4, then 41 - (4 - 3) = 40 and the click sent
    // nothing.
    EXPECT_EQ(rig.Server().ReceivedFrames().size() - (heartbeats() - beats), frames);
    EXPECT_TRUE(IsOpen(UIFormType::U_AdFree));
}

TEST_F(RechargeForms, EveryRechargeFormOpensFromItsTemplate) {
    ASSERT_TRUE(ok);
    ExpectFormsOpenWhole({UIFormType::U_FirstRecharge, UIFormType::U_GamePass, UIFormType::U_AdFree});
}

}  // namespace
