// The box ladder (form 47) on the whole game against the loopback server.
// "BoxRate" kind 1: 0.6, 0.3, 0.08, 0.02, 0, 10 draws. "BoxQuality" level 1:
// weights 60/25/10/4/1 (of 100), stages cost 10, 12, 14, 16, 18 of resource
// 8 and reward 5, 6, 7, 8, 9 jade; level 2: 55/25/12/5/1 (of 98), its first
// row costs 20.
#include <gtest/gtest.h>

#include "game/player.h"
#include "tests/ui/equipment/equip_fixture.h"
#include "ui/equipment/rate_illustrate_form.h"
#include "ui/frame/tween_animation.h"

namespace EquipTest {
namespace {

constexpr int kJade = 2, kKey = 8;  // CostType: the stage rewards, the upgrade's price

class BoxLadder : public EquipFixture {
protected:
    Engine::SceneObject* OpenLadder() {
        Engine::SceneObject* equip = OpenEquip();
        if (equip == nullptr || !Click(*equip, "RateBtn")) return nullptr;
        if (!Until([] { return Form(UIFormType::U_RateIllustrate) != nullptr; })) return nullptr;
        Frames(3);
        return Form(UIFormType::U_RateIllustrate);
    }
    static std::string Param(Engine::SceneObject& root, std::string_view path) {
        for (const auto& [key, value] : W(root, path).GetComponent<Framework::Text>()->Parameters())
            if (key == "Int") return value;
        return "(none)";
    }
    static bool Shakes(Engine::SceneObject& root, int reward) {
        return OrvelUI::TweenAnimation::FindById(W(root, "Reward" + std::to_string(reward) + "/Button"), "Shake")->IsPlaying();
    }
    static bool Pressable(Engine::SceneObject& root, int reward) {
        return W(root, "Reward" + std::to_string(reward) + "/Button").GetComponent<Framework::Button>()->Interactable();
    }
    static std::int64_t Balance(int type) { return OrvelGame::Player::Instance().GetItemNum(type); }
};

TEST_F(BoxLadder, TheRatesAndTheOddsOfThisLevelAndTheNextAtStageZero) {
    LogIn();
    Engine::SceneObject* form = OpenLadder();
    ASSERT_TRUE(form);
    const char* kind1[] = {"60.0%", "30.0%", "8.0%", "2.0%", "0.0%"};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Text(*form, "Kind1/Rate" + std::to_string(k + 1)), kind1[k]) << k;
    EXPECT_EQ(Param(*form, "BoxDesTxts/Des1"), "10");
    EXPECT_EQ(Param(*form, "OldRatePanel/Level"), "1");
    EXPECT_EQ(Param(*form, "NewRatePanel/Level"), "2");
    const char* level1[] = {"60.0%", "25.0%", "10.0%", "4.0%", "1.0%", "0.0%", "0.0%", "0.0%"};
    const char* level2[] = {"56.1%", "25.5%", "12.2%", "5.1%", "1.0%", "0.0%", "0.0%", "0.0%"};
    for (int n = 0; n < 8; ++n) {
        const std::string quality = "/Quality" + std::to_string(n + 1) + "/Value";
        EXPECT_EQ(Text(*form, "OldRatePanel" + quality), level1[n]) << n;
        EXPECT_EQ(Text(*form, "NewRatePanel" + quality), level2[n]) << n;
    }
    EXPECT_EQ(W(*form, "RewardSlider/Fill").GetComponent<Framework::Image>()->FillAmount(), 0.0f);
    for (int r = 1; r <= 5; ++r) {
        EXPECT_FALSE(Shown(*form, "Reward" + std::to_string(r) + "/Mark")) << r;
        EXPECT_FALSE(Pressable(*form, r)) << r;
        EXPECT_FALSE(Shakes(*form, r)) << r;
    }
    EXPECT_EQ(Text(*form, "Reward1/Amount"), "x5");
    EXPECT_EQ(Text(*form, "UpgradeBtn/m_TxtCostValue"), "10");
}

TEST_F(BoxLadder, ReachedRewardsShakeAClaimCreditsOnceAndAnUpgradeNothing) {
    world.player.box = Loopback::BoxState{1, 3, 0b10};  // stage 3, reward 1 claimed
    SetBalance(kKey, 100);
    SetBalance(kJade, 50);
    LogIn();
    Engine::SceneObject* form = OpenLadder();
    ASSERT_TRUE(form);
    EXPECT_FLOAT_EQ(W(*form, "RewardSlider/Fill").GetComponent<Framework::Image>()->FillAmount(), 0.6f);
    for (int r : {1, 3}) {
        EXPECT_TRUE(Shakes(*form, r)) << r;
        EXPECT_TRUE(Pressable(*form, r)) << r;
        EXPECT_FALSE(Shown(*form, "Reward" + std::to_string(r) + "/Mark")) << r;
    }
    EXPECT_TRUE(Shown(*form, "Reward2/Mark"));
    EXPECT_TRUE(Shown(*form, "Reward2/MarkText"));
    EXPECT_FALSE(Pressable(*form, 2));
    for (int r : {4, 5}) {
        EXPECT_FALSE(Shown(*form, "Reward" + std::to_string(r) + "/Mark")) << r;
        EXPECT_FALSE(Pressable(*form, r)) << r;
    }
    EXPECT_EQ(Text(*form, "UpgradeBtn/m_TxtCostValue"), "16");

    // Reward 0: 5 jade, shown from the server's balance. The form adds the
    // kept reward to the local record with the claim's answer, and only then.
    ASSERT_TRUE(Click(W(*form, "Reward1"), "Button"));
    ASSERT_TRUE(Until([&] { return Shown(*form, "Reward1/Mark"); }));
    EXPECT_FALSE(Shakes(*form, 1));
    ASSERT_TRUE(Until([] { return Balance(kJade) == 55; }));
    // The answer's handler has drawn the mark: the reward is credited. A later
    // answer with the stage unchanged credits nothing again.
    const std::int64_t record = Info().GetResource(OrvelGame::CloudResourceKeys::Jade);
    M::GS2U_UpBoxStage same;
    same.m_stage = 3;
    Server().Send(same);
    M::GS2U_Resources jade;
    jade.m_resources.push_back(M::Resource{});
    jade.m_resources[0].m_id = kJade;
    jade.m_resources[0].m_balance = 56;
    Server().Send(jade);
    ASSERT_TRUE(Until([] { return Balance(kJade) == 56; }));
    Frames(2);  // the events of that frame
    EXPECT_EQ(Info().GetResource(OrvelGame::CloudResourceKeys::Jade), record);
    // Nor does the upgrade's answer.
    ASSERT_TRUE(Click(*form, "UpgradeBtn"));
    ASSERT_TRUE(Until([] { return Info().BoxStage() == 4; }));
    ASSERT_TRUE(Until([] { return Balance(kKey) == 84; }));
    Frames(2);
    EXPECT_EQ(Info().GetResource(OrvelGame::CloudResourceKeys::Jade), record);
    EXPECT_EQ(Requests<M::U2GS_UpBoxStage>().size(), 1u);
    EXPECT_TRUE(Pressable(*form, 4));
}

TEST_F(BoxLadder, StageFiveWaitsForEveryRewardThenMovesToTheNextLevel) {
    world.player.box = Loopback::BoxState{1, 5, 0b01111};  // reward 4 unclaimed
    SetBalance(kKey, 100);
    LogIn();
    Engine::SceneObject* form = OpenLadder();
    ASSERT_TRUE(form);
    EXPECT_EQ(Text(*form, "UpgradeBtn/m_TxtCostValue"), "20");
    // Refused before the payment: no deduction, no request.
    ASSERT_TRUE(Click(*form, "UpgradeBtn"));
    Frames(2);
    EXPECT_TRUE(TermShown("RewardNotGot"));
    EXPECT_EQ(Balance(kKey), 100);
    // No local deduction was tried (the record keeps no box keys and logs any change to them).
    EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Error, "resource id 8 has no add operation"));
    EXPECT_TRUE(Requests<M::U2GS_UpBoxStage>().empty());

    ASSERT_TRUE(Click(W(*form, "Reward5"), "Button"));
    ASSERT_TRUE(Until([] { return Info().IsGetAllReward(); }));
    ASSERT_TRUE(Click(*form, "UpgradeBtn"));
    ASSERT_TRUE(Until([] { return Info().BoxLv() == 2; }));
    Frames(2);
    EXPECT_EQ(Info().BoxStage(), 0);
    EXPECT_TRUE(Info().BoxOpened().empty());
    EXPECT_EQ(Param(*form, "OldRatePanel/Level"), "2");
    EXPECT_EQ(Text(*form, "Reward1/Amount"), "x10");
    EXPECT_EQ(Text(*Form(UIFormType::U_Equip), "BoxLv"), "2");
    ASSERT_TRUE(Until([] { return Balance(kKey) == 80; }));
}

}  // namespace
}  // namespace EquipTest
