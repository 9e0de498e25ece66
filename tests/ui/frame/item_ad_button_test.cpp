// The offer buttons' boosts and cool-downs (persisted as local end times) and
// the offer form with its free coins per UTC day, on a manual clock (1/32 s a
// frame) and a manual wall clock two hours ahead of UTC.
#include <string>

#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "tests/ui/frame/marquee_fixture.h"

namespace {

using namespace MarqueeTest;
using OrvelKit::AdType;
using OrvelUI::ADForm;
using OrvelUI::ItemAdButton;
using OrvelUI::MarqueeColumns;

// No offer has a weight (the column offers nothing by itself); boosts last 1
// minute, the gifts' cool-downs 2; Value 30 for the free coins, DayTimes 5.
constexpr const char* kAds =
    "\t1\t1\tI1\tT1\tD1\tE1\tV1\t2\tR1\t60\t0\t1\t0\t0\n"
    "\t2\t2\tI2\tT2\tD2\tE2\tV2\t5\tR2\t60\t0\t2\t0\t0\n"
    "\t3\t3\tI3\tT3\tD3\tE3\tV3\t2\tR3\t60\t0\t1\t0\t0\n"
    "\t4\t4\tI4\tT4\tD4\tE4\tV4\t5\tR4\t60\t0\t2\t0\t0\n"
    "\t5\t5\tI5\tT5\tD5\tE5\tV5\t20\tR5\t60\t0\t2\t0\t0\n"
    "\t6\t6\tI6\tT6\tD6\tE6\tV6\t30\tR6\t0\t0\t0\t0\t5\n";

std::string Param(const Framework::Text& text, std::string_view name) {
    for (const auto& [key, value] : text.Parameters())
        if (key == name) return value;
    return "<none>";
}

class Offers : public MarqueeFixture {
protected:
    Offers() {
        LoadAds(kAds);
        RegisterTemplates();
    }
    void Watch(AdType type) {
        OrvelGame::RaiseEvent(nullptr, OrvelGame::Event::ActivedAdEventArgs::Create(static_cast<std::int32_t>(type)));
        RunSeconds(1.0 / 32);
    }
    std::string StoredEnd(AdType type) { return SE::GetAdEffectEndTime(setting(), type); }
    ADForm* OpenOffer(AdType type) {
        const auto serial = OrvelKit::UIExtension::OpenUIForm(ui, OrvelKit::UIFormType::U_AD,
                                                              Framework::AnyRef(OrvelUI::BoxAdType(type)));
        if (!serial) return nullptr;
        RunFrames(2);
        return ui.GetUIForm<ADForm>(*serial);
    }
    ADForm* OpenAdForm() const {
        return OrvelKit::UIExtension::GetUIFormByType<ADForm>(ui, OrvelKit::UIFormType::U_AD);
    }
};

TEST_F(Offers, ABoostIsPersistedAndComesBackWithTheMainScreenUntilItsEnd) {
    MarqueeColumns* hud = &OpenHud();
    Watch(AdType::DoubleIncome);  // at 14:00:00.031 local
    ItemAdButton* button = hud->AdButton(AdType::DoubleIncome);
    EXPECT_TRUE(button->Actived());
    EXPECT_TRUE(marquee.doubleIncome);
    EXPECT_EQ(StoredEnd(AdType::DoubleIncome), "2026/03/14 14:01:00");
    EXPECT_EQ(record.playerId, "Ann");
    EXPECT_FALSE(setting().GetString("AdEffectEndTime_1_1_Ann").empty());

    // A new main screen in the same run: running, and back in the column at once.
    RunSeconds(10);
    hud = &OpenHud();
    button = hud->AdButton(AdType::DoubleIncome);
    RunSeconds(2.0 / 32);
    EXPECT_TRUE(button->Actived());
    EXPECT_NEAR(button->RemainEffectSeconds(), 49.9, 0.1);
    ASSERT_EQ(hud->ShownAdButtons(), std::vector<ItemAdButton*>{button});
    EXPECT_FLOAT_EQ(At(*button).x, -120.0f);
    EXPECT_FLOAT_EQ(At(*button).y, -260.0f);

    // Closed for 20 s: restarted with the rest of the stored time.
    CloseHud();
    marquee.doubleIncome = false;
    Away(20'000);
    hud = &OpenHud();
    button = hud->AdButton(AdType::DoubleIncome);
    EXPECT_TRUE(button->Actived());
    EXPECT_TRUE(marquee.doubleIncome);
    EXPECT_NEAR(button->RemainEffectSeconds(), 29.9, 0.1);

    // Reopened after its end: off, and not put back into the column.
    CloseHud();
    marquee.doubleIncome = false;
    Away(40'000);
    hud = &OpenHud();
    button = hud->AdButton(AdType::DoubleIncome);
    RunSeconds(0.5);
    EXPECT_FALSE(button->Actived());
    EXPECT_FALSE(marquee.doubleIncome);
    EXPECT_TRUE(hud->ShownAdButtons().empty());
}

TEST_F(Offers, ATreasureBuffLengthensTheBoostFromTheFirstStart) {
    record.buffs[2] = 1;  // DoubleIncomeDuration level 1: Buff 60 s
    MarqueeColumns& hud = OpenHud();
    EXPECT_EQ(hud.AdButton(AdType::DoubleIncome)->Duration(), 120);
    EXPECT_EQ(hud.AdButton(AdType::TranningSpeedUp)->Duration(), 60);  // its own buff type is at level 0
    Watch(AdType::DoubleIncome);
    EXPECT_EQ(StoredEnd(AdType::DoubleIncome), "2026/03/14 14:02:00");
}

TEST_F(Offers, TheSpeedUpCountsHalfTheScaledTimeAndStandsStillDuringATutorialStep) {
    MarqueeColumns& hud = OpenHud();
    ItemAdButton* speedUp = hud.AdButton(AdType::TranningSpeedUp);
    Watch(AdType::TranningSpeedUp);
    EXPECT_TRUE(marquee.speedUp);
    RunSeconds(10);
    EXPECT_NEAR(speedUp->RemainEffectSeconds(), 55.0, 0.05);
    marquee.tutorialRunning = true;
    RunSeconds(10);
    EXPECT_NEAR(speedUp->RemainEffectSeconds(), 55.0, 0.05);
    marquee.tutorialRunning = false;
    RunSeconds(111);
    EXPECT_FALSE(speedUp->Actived());
    EXPECT_FALSE(marquee.speedUp);
}

TEST_F(Offers, ClickingOpensTheOfferFormUnlessTheOfferRuns) {
    MarqueeColumns& hud = OpenHud();
    ItemAdButton* gift = hud.AdButton(AdType::MoreStudent);
    gift->OnClick();
    RunFrames(2);
    ADForm* form = OpenAdForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Type(), AdType::MoreStudent);
    EXPECT_EQ(services.sounds.front(), 2);
    form->Close(false);

    // A watched gift advert puts its button into a cool-down of Time minutes.
    Watch(AdType::MoreStudent);
    EXPECT_TRUE(gift->Actived());
    EXPECT_EQ(StoredEnd(AdType::MoreStudent), "2026/03/14 14:02:00");
    services.sounds.clear();
    gift->OnClick();
    RunFrames(2);
    EXPECT_EQ(OpenAdForm(), nullptr);
    EXPECT_TRUE(services.sounds.empty());
}

TEST_F(Offers, TheFormShowsTheDayLineAndPaysTheFreeCoinsOnceForAWatchedAdvert) {
    marquee.income = 10;
    SE::SetTodayFreeCoinClaimTimes(setting(), 2);
    ADForm* form = OpenOffer(AdType::FreeCoin);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->CoinReward(), 18100);  // 10 x 60 x 30 + 100
    auto* day = form->Owner().FindDeep("m_TxtDayTimes")->GetComponent<Framework::Text>();
    EXPECT_TRUE(day->Owner().Parent()->ActiveSelf());
    EXPECT_EQ(Param(*day, "Int1"), "3");
    EXPECT_EQ(Param(*day, "Int2"), "5");

    form->OnBtnClaimClick();
    ASSERT_EQ(marquee.adAsks, std::vector<AdType>{AdType::FreeCoin});
    marquee.AnswerAd(false);  // not watched: nothing, the form stays
    EXPECT_TRUE(marquee.gains.empty());
    EXPECT_EQ(OpenAdForm(), form);

    form->OnBtnClaimClick();
    marquee.AnswerAd(true);
    marquee.AnswerAd(true);  // a second answer pays nothing more
    RunFrames(1);
    EXPECT_EQ(marquee.gains, (std::vector<FakeMarquee::Gain>{{1, 18100, false}}));
    EXPECT_EQ(marquee.coinFlights.size(), 1u);
    EXPECT_EQ(SE::GetTodayFreeCoinClaimTimes(setting()), 3);
    EXPECT_EQ(setting().GetInt("TodayFreeCoinClaimTimes_1_2026-03-14_Ann"), 3);
    EXPECT_EQ(OpenAdForm(), nullptr);
}

TEST_F(Offers, TheFreeCoinCountFollowsTheUtcDateNotTheLocalOne) {
    SE::SetTodayFreeCoinClaimTimes(setting(), 4);
    wall.SetUtcOffset(13 * 3600);  // local 2026-03-15 01:00, UTC still the 14th
    EXPECT_EQ(SE::GetTodayFreeCoinClaimTimes(setting()), 4);
    Away(11 * 3600 * 1000 + 59 * 60 * 1000);  // UTC 23:59
    EXPECT_EQ(SE::GetTodayFreeCoinClaimTimes(setting()), 4);
    Away(60 * 1000);  // UTC 2026-03-15 00:00
    EXPECT_EQ(SE::GetTodayFreeCoinClaimTimes(setting()), 0);
}

TEST_F(Offers, OtherOffersAnnounceTheWatchedAdvertAndCountNoFreeCoins) {
    MarqueeColumns& hud = OpenHud();
    ADForm* form = OpenOffer(AdType::GiveCoin);
    ASSERT_NE(form, nullptr);
    form->OnBtnClaimClick();
    marquee.AnswerAd(true);
    RunFrames(1);
    EXPECT_EQ(SE::GetTodayFreeCoinClaimTimes(setting()), 0);
    EXPECT_TRUE(hud.AdButton(AdType::GiveCoin)->Actived());  // its cool-down
    EXPECT_EQ(marquee.gains, (std::vector<FakeMarquee::Gain>{{1, 100, true}}));  // paid by the column
}

TEST_F(Offers, AnAdvertWatchedThroughTheDesktopHostPaysOnce) {
    marquee.bridge = &bridge;
    marquee.income = 1;
    ADForm* form = OpenOffer(AdType::FreeCoin);
    ASSERT_NE(form, nullptr);
    form->OnBtnClaimClick();
    RunSeconds(0.5);
    EXPECT_TRUE(marquee.gains.empty());  // the host answers after 1 s (unscaled)
    RunSeconds(1.0);
    form->OnBtnClaimClick();  // closed: asks nothing more
    RunSeconds(2.0);
    EXPECT_EQ(marquee.gains, (std::vector<FakeMarquee::Gain>{{1, 1900, false}}));  // 1 x 60 x 30 + 100
    EXPECT_EQ(SE::GetTodayFreeCoinClaimTimes(setting()), 1);
    EXPECT_EQ(marquee.adAsks.size(), 1u);
    EXPECT_EQ(OpenAdForm(), nullptr);
}

}  // namespace
