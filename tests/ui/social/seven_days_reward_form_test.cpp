// The seven-day login gift in the whole game against the loopback server
// (data/DataTables/7Days.txt: day 2 pays 200 jade), opened from the main
// screen's gift button or by the check after login.
#include <gtest/gtest.h>

#include <ctime>

#include "tests/ui/equipment/equip_fixture.h"
#include "game/seven_day_check_task.h"
#include "kit/task_component.h"
#include "ui/frame/effect_form.h"
#include "tools/loopback_server/loopback_tasks.h"
#include "ui/social/seven_days_reward_form.h"

namespace {

namespace M = EquipTest::M;
using OrvelKit::UIFormType;
using OrvelUI::SevenDaysRewardForm;

TEST(LoginGift, IsDueWhileTheClaimedCountIsBelowTheLoginDaysUpToSeven) {
    struct Case {
        int claimed, loginDay;
        bool due;
    };
    for (const Case c : {Case{0, 7, true}, Case{1, 8, true}, Case{0, 14, true}, Case{2, 2, false}, Case{6, 7, true},
                         Case{7, 7, false}, Case{7, 9, false}, Case{3, 2, false}, Case{-1, 3, false}, Case{0, 0, false}})
        EXPECT_EQ(SevenDaysRewardForm::GiftDue(c.claimed, c.loginDay), c.due) << c.claimed << " of " << c.loginDay;
}

class LoginGifts : public EquipTest::EquipFixture {
protected:
    void LogInWith(std::int16_t loginDay, std::int8_t claimed) {
        world.player.loginDay = loginDay;
        world.player.lastLoginDay = Loopback::AccountDay(world.player, std::time(nullptr));  // this login counts no day
        world.player.sevenDayReward = claimed;
        LogIn();
    }
    static Engine::SceneObject& Item(Engine::SceneObject& form, int day) { return W(form, "Item" + std::to_string(day)); }
    static std::size_t Flights() {
        auto* effects = OrvelKit::UIExtension::GetUIFormByType<OrvelUI::EffectForm>(UI(), UIFormType::U_Effect);
        return effects ? effects->EffectObjectCount() : 0;
    }
    // The most flights in the air on any frame until holds(), which must come
    // true, and for the second of game time after it (a flight starts within
    // it and lasts longer).
    std::size_t FlightsUntil(const std::function<bool()>& holds) {
        std::size_t most = 0;
        EXPECT_TRUE(Until([&] {
            most = std::max(most, Flights());
            return holds();
        }));
        for (int i = 0; i < 32; ++i) {
            Frames(1);
            most = std::max(most, Flights());
        }
        return most;
    }
    // The login form closes when the check starts; true once that check has ended.
    bool CheckEnded() {
        return Until([] {
            return Form(UIFormType::U_Login) == nullptr &&
                   !OrvelKit::GameInstance::Task()->HasTask<OrvelGame::SevenDayCheckTask>();
        });
    }
};

TEST_F(LoginGifts, TheCheckOpensTheDueGiftAfterLoginAndTheClaimGoesThroughTheServer) {
    LogInWith(2, 1);
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_7Days) != nullptr; }));
    Frames(3);
    Engine::SceneObject& form = *Form(UIFormType::U_7Days);
    EXPECT_TRUE(Shown(Item(form, 1), "m_PanelClaimed"));
    EXPECT_FALSE(Shown(Item(form, 2), "m_PanelClaimed"));
    EXPECT_TRUE(Shown(Item(form, 2), "m_ImgMark"));
    EXPECT_FALSE(Shown(Item(form, 3), "m_ImgMark"));
    EXPECT_EQ(Text(Item(form, 2), "m_TxtRewardCount"), "200");
    EXPECT_EQ(Text(Item(form, 2), "m_TxtRewardName"), "7Days_Name_2");
    EXPECT_TRUE(Shown(form, "m_BtnClaim"));
    const std::int64_t jade = OrvelGame::ReadResourceBalance(2);
    ASSERT_TRUE(Click(form, "m_BtnClaim"));
    ASSERT_TRUE(Until([&] { return Shown(Item(form, 2), "m_PanelClaimed"); }));
    EXPECT_TRUE(Until([] { return Flights() > 0; }));  // day 2: jade flies
    EXPECT_FALSE(Shown(Item(form, 2), "m_ImgMark"));
    EXPECT_FALSE(Shown(form, "m_BtnClaim"));  // 2 of login day 2
    EXPECT_EQ(OrvelGame::PlayerInfo::Instance().SevenDayClaim(), 2);
    ASSERT_TRUE(Until([&] { return OrvelGame::ReadResourceBalance(2) == jade + 200; }));
    const auto claims = Requests<M::U2GS_7DayReward>();
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].m_loginDay, 2);

    // A mask with a gap is an error; the cells keep their drawing.
    M::GS2U_7Day broken;
    broken.m_reward = 5;
    Server().Send(broken);
    ASSERT_TRUE(Until([] { return Engine::Log::Contains(Engine::LogLevel::Error, SevenDaysRewardForm::kBrokenMask); }));
    EXPECT_TRUE(Shown(Item(form, 2), "m_PanelClaimed"));
    EXPECT_EQ(OrvelGame::PlayerInfo::Instance().SevenDayClaim(), 2);
}

TEST_F(LoginGifts, WithTheLoginDaysGiftsClaimedTheCheckCancelsAndTheButtonOpensTheFormWithoutAClaim) {
    LogInWith(3, 7);
    ASSERT_TRUE(CheckEnded());
    Frames(3);
    EXPECT_EQ(Form(UIFormType::U_7Days), nullptr);
    Engine::SceneObject* main = Form(UIFormType::U_Game);
    ASSERT_TRUE(main);
    ASSERT_TRUE(Click(*main, "m_Btn7Day"));
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_7Days) != nullptr; }));
    Frames(3);
    Engine::SceneObject& form = *Form(UIFormType::U_7Days);
    EXPECT_TRUE(Shown(Item(form, 3), "m_PanelClaimed"));
    EXPECT_TRUE(Shown(Item(form, 4), "m_ImgMark"));
    EXPECT_FALSE(Shown(form, "m_BtnClaim"));
}

TEST_F(LoginGifts, TheSeventhGiftOfNoFlightKindIsClaimedWithoutAFlightAndTheFormCloses) {
    LogInWith(7, 63);
    ASSERT_TRUE(Until([] { return Form(UIFormType::U_7Days) != nullptr; }));
    Frames(3);
    const std::int64_t jade = OrvelGame::ReadResourceBalance(2);
    ASSERT_TRUE(Click(*Form(UIFormType::U_7Days), "m_BtnClaim"));
    // Day 7 is of Type 0: no flight; the server pays it in jade.
    EXPECT_EQ(FlightsUntil([] { return Form(UIFormType::U_7Days) == nullptr; }), 0u);
    ASSERT_TRUE(Until([&] { return OrvelGame::ReadResourceBalance(2) == jade + 700; }));
    EXPECT_EQ(OrvelGame::PlayerInfo::Instance().SevenDayClaim(), 7);
}

TEST_F(LoginGifts, WithAllSevenClaimedTheCheckNeverOpensTheFormAndTheFormCloses) {
    LogInWith(9, 127);
    ASSERT_TRUE(CheckEnded());
    Frames(3);
    EXPECT_EQ(Form(UIFormType::U_7Days), nullptr);
    OrvelKit::UIExtension::OpenUIForm(UI(), UIFormType::U_7Days);
    Frames(6);
    EXPECT_EQ(Form(UIFormType::U_7Days), nullptr);
    EXPECT_EQ(OrvelGame::PlayerInfo::Instance().SevenDayClaim(), 7);
}

}  // namespace
