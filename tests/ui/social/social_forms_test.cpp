// Invitations, gift codes, the city confirmation and the rankings in the whole
// game against the loopback server, on the sample tables (RecruitFriend.txt,
// Exchange.txt, RankCity.txt), through the UI probe.
#include <gtest/gtest.h>

#include "game/data_node_paths.h"
#include "game/game_events.h"
#include "kit/ui_form_type.h"
#include "platform/engine/clipboard.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/widget_input_field.h"
#include "platform/framework/widgets.h"
#include "tests/tools/loopback_server/decode_frames.h"
#include "tests/ui/social/social_fixture.h"
#include "ui/social/exchange_forms.h"
#include "ui/social/invite_form.h"
#include "ui/social/rank_form.h"

namespace {

using OrvelKit::GameInstance;
using OrvelKit::UIFormType;
using SocialTest::kNow;
namespace Path = OrvelGame::DataNodePath;
namespace M = Network::Messages;

constexpr int kCoin = 1, kJade = 2;

using Shown = std::pair<std::vector<std::string>, std::string>;

Loopback::World SocialWorld() {
    Loopback::World world = SocialTest::SampleWorld();
    world.player.mainTask = 15;  // past taskOpen4
    Loopback::SocialState& s = world.player.social;
    s.codes = {"B2"};
    s.reward = 7;  // kind 1's three rows claimed
    s.friends = {{10, "Ann", true, 0}, {9, "Bo", false, 0}, {25, "Cy", true, 0}, {3, "Di", false, 0}, {12, "Ed", true, 0}};
    s.ranks = {{1, "2", 5000}, {2, "1", 900}, {3, "Rival", 800}};
    return world;
}

class SocialForms : public SocialTest::SocialForms {
protected:
    SocialForms() : SocialTest::SocialForms(SocialWorld()) {}
    Engine::SceneObject& Root(int formId) { return OrvelKit::UIExtension::GetUIFormByType(*GameInstance::UI(), formId)->Owner(); }
    void Type(Engine::SceneObject& root, std::string_view input, std::string_view text) {
        root.FindDeep(input)->GetComponent<Framework::InputField>()->SetText(text);
    }
    bool Toggle(Engine::SceneObject& root, int index) {
        const bool on = probe.Within(*root.FindDeep("Tabs")).SetToggle("m_Toggle" + std::to_string(index), true);
        EXPECT_TRUE(on) << probe.LastError();
        return on;
    }
    // What a reward object shows: its description's parameters and which button.
    Shown Reward(Engine::SceneObject& root, int position) {
        Engine::SceneObject& object = *root.FindDeep("m_InviteReward" + std::to_string(position));
        std::string button;
        for (const char* b : {"Btn_No", "Btn_Get", "Btn_Finish"})
            if (object.Find(b)->ActiveSelf()) button += b;
        return {Params(object, "Text_Desc"), button};
    }
    std::vector<M::U2GS_CityRank> RankRequests() { return LoopbackTest::Requests<M::U2GS_CityRank>(rig.Server()); }
    std::string Account() const { return SocialWorld().player.account.uid; }
};


TEST_F(SocialForms, InvitationsCountFriendsAtTheirLevelAndKeepClaims) {
    ASSERT_TRUE(ok);
    Engine::MemoryClipboard clipboard;
    Engine::Clipboard::Install(&clipboard);
    struct Restore {
        ~Restore() { Engine::Clipboard::Install(nullptr); }
    } restore;
    Engine::SceneObject& main = Root(UIFormType::U_Game);
    ASSERT_TRUE(Click(main, "m_BtnRecruit"));
    ASSERT_TRUE(rig.RunUntil([&] { return IsOpen(UIFormType::U_Invite); }));
    Frames(3);
    Engine::SceneObject& form = Root(UIFormType::U_Invite);
    EXPECT_EQ(Text(form, "m_TxtCode"), Account());
    ASSERT_TRUE(Click(form, "Frame/m_Panel0/m_BtnCopy"));
    EXPECT_EQ(clipboard.GetText(), Account());
    // Five friends in the list, the first online.
    Engine::SceneObject& content = *form.FindDeep("m_FriendScrollRect")->Find("Content");
    std::size_t shown = 0;
    for (const auto& cell : content.Children()) shown += cell->ActiveSelf();
    EXPECT_EQ(shown, 5u);
    Engine::SceneObject* first = nullptr;
    for (const auto& cell : content.Children())
        if (cell->ActiveSelf() && Text(*cell, "m_TxtName") == "Ann") first = cell.get();
    ASSERT_TRUE(first);
    EXPECT_EQ(Params(*first, "m_TxtLevel"), std::vector<std::string>{"10"});
    EXPECT_TRUE(Active(*first, "m_TxtOnline"));
    EXPECT_FALSE(Active(*first, "m_TxtOffline"));

    // The own code and an empty one are refused here, with the tip and no request.
    Type(form, "m_InputBoard", Account());
    ASSERT_TRUE(Click(form, "Frame/m_Panel0/m_BtnSure"));
    Frames(2);
    EXPECT_TRUE(TipShown("InvalidInviteCode"));
    EXPECT_EQ(Sent(M::MSG_U2GS_InviteCode), 0u);

    // Rewards: kind 1 all claimed shows its last row finished; kind 2 (level 10) counts Ann
    // at exactly 10, Cy and Ed; kind 3 (level 20) Cy; kind 4 (level 30) nobody.
    ASSERT_TRUE(Toggle(form, 1));
    EXPECT_EQ(services.sounds.back(), 13);
    EXPECT_EQ(Text(form, "m_InputBoard/m_InputBoard_Text"), "");
    EXPECT_EQ(Reward(form, 0), (Shown{{"5", "5"}, "Btn_Finish"}));
    EXPECT_EQ(Reward(form, 1), (Shown{{"3", "1"}, "Btn_Get"}));
    EXPECT_EQ(Reward(form, 2), (Shown{{"1", "1"}, "Btn_Get"}));
    EXPECT_EQ(Reward(form, 3), (Shown{{"0", "1"}, "Btn_No"}));
    EXPECT_EQ(Text(*form.FindDeep("m_InviteReward3"), "Awards/Award1/Text_Num"), "1");  // a box
    EXPECT_FALSE(form.FindDeep("m_InviteReward3")->Find("Awards")->Children()[2]->ActiveSelf());
    // The claim: the kind's next row with the same friend count, and the coins paid.
    const std::int64_t coins = OrvelGame::ReadResourceBalance(kCoin);
    ASSERT_TRUE(Click(*form.FindDeep("m_InviteReward1"), "Btn_Get"));
    ASSERT_TRUE(rig.RunUntil([&] { return Reward(form, 1) == Shown{{"3", "3"}, "Btn_Get"}; }));
    ASSERT_TRUE(rig.RunUntil([&] { return OrvelGame::ReadResourceBalance(kCoin) == coins + 500; }));
    // Reopened, the claimed row stays claimed.
    Close(UIFormType::U_Invite);
    auto* again = Open<OrvelUI::InviteForm>(UIFormType::U_Invite);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->SelectedTab(), 0);
    EXPECT_EQ(Reward(again->Owner(), 1), (Shown{{"3", "3"}, "Btn_Get"}));

    // Another player's code: accepted once, the entry gives way to the tip.
    Type(again->Owner(), "m_InputBoard", "B2");
    ASSERT_TRUE(Click(again->Owner(), "Frame/m_Panel0/m_BtnSure"));
    ASSERT_TRUE(rig.RunUntil([&] { return Active(again->Owner(), "m_InviteTip"); }));
    EXPECT_FALSE(Active(again->Owner(), "m_InputBoard"));
    EXPECT_FALSE(Active(again->Owner(), "m_BtnSure"));
}

TEST_F(SocialForms, GiftCodesShowTheServersRefusalsAndTheCityIsConfirmedTwice) {
    ASSERT_TRUE(ok);
    auto* exchange = Open<OrvelUI::ExchangeForm>(UIFormType::U_Exchange);
    ASSERT_TRUE(exchange);
    Engine::SceneObject& root = exchange->Owner();
    ASSERT_TRUE(Click(root, "Frame/BtnConfirm"));
    Frames(2);
    EXPECT_TRUE(TipShown("Tips_Exchange1"));
    EXPECT_EQ(Sent(M::MSG_U2GS_ActiveCode), 0u);
    struct Case {
        int result;
        const char* tip;
    };
    for (const Case c : {Case{-1, "ActiveCode_none"}, Case{-2, "ActiveCode_used"}, Case{-3, "ActiveCode_notime"},
                         Case{-4, "ActiveCode_noaward"}}) {
        OrvelGame::RaiseEvent(nullptr, OrvelGame::Event::ActiveCodeEventArgs::Create(static_cast<std::int8_t>(c.result)));
        Frames(2);
        EXPECT_TRUE(TipShown(c.tip)) << c.result;
        EXPECT_TRUE(IsOpen(UIFormType::U_Exchange));
    }
    OrvelGame::RaiseEvent(nullptr, OrvelGame::Event::ActiveCodeEventArgs::Create(7));
    Frames(2);
    EXPECT_TRUE(IsOpen(UIFormType::U_Exchange));
    // "WELCOME" as typed: 1000 coins and 50 jade, and the form closes.
    const std::int64_t coins = OrvelGame::ReadResourceBalance(kCoin), jade = OrvelGame::ReadResourceBalance(kJade);
    Type(root, "m_inputField", "WELCOME");
    ASSERT_TRUE(Click(root, "Frame/BtnConfirm"));
    ASSERT_TRUE(rig.RunUntil([&] { return !IsOpen(UIFormType::U_Exchange); }));
    ASSERT_TRUE(rig.RunUntil([&] {
        return OrvelGame::ReadResourceBalance(kCoin) == coins + 1000 && OrvelGame::ReadResourceBalance(kJade) == jade + 50;
    }));
    EXPECT_EQ(LoopbackTest::Requests<M::U2GS_ActiveCode>(rig.Server()).at(0).m_code, "WELCOME");

    // The confirmation sends the city and a ranking request at each press.
    static const int city = 2;
    auto* confirm = Open<OrvelUI::TipConfirmForm>(UIFormType::U_TipConfirm, Framework::AnyRef(&city));
    ASSERT_TRUE(confirm);
    const std::size_t ranks = RankRequests().size();
    ASSERT_TRUE(Click(confirm->Owner(), "Frame/ConfirmBtn"));
    ASSERT_TRUE(Click(confirm->Owner(), "Frame/ConfirmBtn"));
    ASSERT_TRUE(rig.RunUntil([&] { return LoopbackTest::Requests<M::U2GS_SelectCity>(rig.Server()).size() == 2 && RankRequests().size() == ranks + 2; }));
    for (const auto& r : LoopbackTest::Requests<M::U2GS_SelectCity>(rig.Server())) EXPECT_EQ(r.m_cityId, 2);
    EXPECT_EQ(RankRequests().back().m_type, 1);
    EXPECT_EQ(RankRequests().back().m_seed, -1);
}

TEST(RankCountdown, ReadsTheDaysAndHoursToMondayMidnight) {
    // 2027-01-17 is a Sunday; s since 1970 on the local clock.
    constexpr std::int64_t kSunday = 1'800'144'000;
    struct Case {
        std::int64_t at;
        std::pair<int, int> left;
    };
    for (const Case& c : {Case{kSunday + 22 * 3600 + 1800, {0, 1}}, Case{kSunday + 86400, {7, 0}},
                         Case{kSunday + 86400 + 10 * 3600, {6, 14}}, Case{kSunday - 86400, {2, 0}}})
        EXPECT_EQ(OrvelUI::RankForm::Countdown(c.at), c.left) << c.at;
}

TEST_F(SocialForms, RankingsMergeTheServersEntriesByTab) {
    ASSERT_TRUE(ok);
    // The first press without a city asks for one: the city selection, then the confirmation.
    Engine::SceneObject& main = Root(UIFormType::U_Game);
    ASSERT_TRUE(Click(main, "BottomBarObj/m_BtnRank"));
    ASSERT_TRUE(rig.RunUntil([&] { return IsOpen(UIFormType::U_Select); }));
    static const int city = 2;  // province 1, its second city
    Open<OrvelUI::TipConfirmForm>(UIFormType::U_TipConfirm, Framework::AnyRef(&city));
    ASSERT_TRUE(Click(Root(UIFormType::U_TipConfirm), "Frame/ConfirmBtn"));
    ASSERT_TRUE(rig.RunUntil([&] { return IsOpen(UIFormType::U_Rank) && !IsOpen(UIFormType::U_Select); }));
    Frames(3);
    auto* rank = OrvelKit::UIExtension::GetUIFormByType<OrvelUI::RankForm>(*GameInstance::UI(), UIFormType::U_Rank);
    ASSERT_TRUE(rank);
    Engine::SceneObject& root = rank->Owner();
    // Province 2 (5000) first, then the player's 1 (its power 0 alone), then 32 at 0; places from 1.
    ASSERT_EQ(rank->RankItemDatas().size(), 34u);
    EXPECT_EQ(rank->RankItemDatas()[0]->Data.m_nickName, "2");
    EXPECT_EQ(rank->RankItemDatas()[0]->Data.m_value, 5000);
    Engine::SceneObject& content = *root.FindDeep("m_ScrollRect")->Find("Content");
    std::vector<std::string> places, names;
    for (const auto& cell : content.Children())
        if (cell->ActiveSelf()) places.push_back(Text(*cell, "m_TxtRank")), names.push_back(Text(*cell, "m_TxtName"));
    ASSERT_GE(places.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(places.begin(), places.begin() + 3), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(names[0], "Province_2");
    EXPECT_EQ(Text(root, "Mine/m_TxtName"), "Province_1");
    EXPECT_TRUE(Active(root, "m_Toggle1"));  // province 1 has three cities

    // The player tab: {3, -1} the first time, the province rows until the reply.
    const std::size_t asked = RankRequests().size();
    ASSERT_TRUE(Toggle(root, 2));
    ASSERT_EQ(RankRequests().size(), asked);  // sent at the channel's next update
    EXPECT_EQ(rank->RankItemDatas().front()->Type, 0);
    ASSERT_TRUE(rig.RunUntil([&] { return !rank->RankItemDatas().empty() && rank->RankItemDatas().front()->Type == 2; }));
    EXPECT_EQ(RankRequests().back().m_type, 3);
    EXPECT_EQ(RankRequests().back().m_seed, -1);
    EXPECT_EQ(rank->RankItemDatas().front()->Data.m_nickName, "Rival");
    EXPECT_EQ(Text(root, "Mine/m_TxtRank"), "2");
    // The selected tab again sends nothing.
    const std::size_t now = RankRequests().size();
    ASSERT_TRUE(Toggle(root, 2));
    Frames(3);
    EXPECT_EQ(RankRequests().size(), now);

    // A cached seed of 300 goes out as 300.
    GameInstance::DataNode()->SetData<Path::RankSeed::Var>(*Path::RankSeed::Path(2), static_cast<std::int16_t>(300));
    ASSERT_TRUE(Toggle(root, 1));
    ASSERT_TRUE(rig.RunUntil([&] { return RankRequests().size() == now + 1; }));
    EXPECT_EQ(RankRequests().back().m_type, 2);
    EXPECT_EQ(RankRequests().back().m_seed, 300);

    // An unranked province: the unranked term and a power of 0; a one-city province (4, region 11) hides the city tab.
    rig.Server().Withhold(M::MSG_U2GS_CityRank);  // the nodes stay as set here
    Framework::DataNodeComponent& nodes = *GameInstance::DataNode();
    nodes.SetData<Path::RankMyTop::Var>(*Path::RankMyTop::Path(1), static_cast<std::int8_t>(0));
    nodes.SetData<Path::RankPos::Var>(*Path::RankPos::Path(1), static_cast<std::int16_t>(11));
    ASSERT_TRUE(Toggle(root, 0));
    Frames(2);
    EXPECT_EQ(Text(root, "Mine/m_TxtRank"), "Rank_Unranked");
    EXPECT_EQ(Text(root, "Mine/m_TxtPower"), "0");
    EXPECT_FALSE(root.FindDeep("m_Toggle1")->ActiveSelf());
}

TEST_F(SocialForms, EverySocialFormOpensFromItsTemplate) {
    ASSERT_TRUE(ok);
    ExpectFormsOpenWhole({UIFormType::U_Invite, UIFormType::U_Exchange, UIFormType::U_Rank});
}

}  // namespace
