// The reward event form and its panels: the contest reward ratio, the start
// that is stored and read back, the claim that pays once and moves the event
// on, the entry fee, the doubled advert rewards and the instant gift. Events
// of 30 s show and 60 s active window; 1/32 s a frame.
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "tests/ui/frame/marquee_fixture.h"
#include "ui/frame/upgrade_button.h"

namespace {

using namespace MarqueeTest;
using OrvelKit::AdType;
using OrvelUI::EventForm;
using OrvelUI::RewardEventButton;

// The ratio is (current - min) / (max - min), held between 0 and 1. For 110 in 80..120 that is 30
// / 40 = 0.75.
TEST(RewardEventRatio, IsTheShareOfTheRangeReached) {
    struct Case {
        int current, min, max;
        float ratio;
    };
    // With min equal to max, reaching the value gives 1 and missing it gives 0, so 7 in 7..7 is 1
    // and 6 is 0. The range 0..0 is the exception: a current value of 0 gives 0 there, although it
    // equals the maximum.
    for (const Case c : {Case{0, 0, 10, 0.0f}, Case{79, 80, 120, 0.0f}, Case{80, 80, 120, 0.0f}, Case{100, 80, 120, 0.5f},
                         Case{110, 80, 120, 0.75f}, Case{120, 80, 120, 1.0f}, Case{500, 80, 120, 1.0f},
                         // a contest started at 0 or with min = max: all or nothing, never a division by zero
                         Case{0, 0, 0, 0.0f}, Case{7, 7, 7, 1.0f}, Case{6, 7, 7, 0.0f}}) {
        EXPECT_FLOAT_EQ(OrvelUI::RewardEventRatio(c.current, c.min, c.max), c.ratio) << c.current << " in " << c.min << ".." << c.max;
    }
}

class EventPanels : public MarqueeFixture {
protected:
    EventPanels() {
        LoadAds();
        // The fixture's own event table goes first, so that the short times below replace it under
        // the same row type.
        tables.DestroyDataTable<OrvelKit::DREvent>();
        auto& events = tables.CreateDataTable<OrvelKit::DREvent>();
        const std::string rows =
            "\t1\tIcon1\tImage1\tTitle1\tDes1\t30\t60\tBG1\n"
            "\t2\tIcon2\tImage2\tTitle2\tDes2\t30\t60\tBG2\n"
            "\t3\tIcon3\tImage3\tTitle3\tDes3\t30\t60\tBG3\n";
        std::string error;
        EXPECT_TRUE(events.Load({reinterpret_cast<const std::uint8_t*>(rows.data()), rows.size()},
                                Framework::DataTableForm::Text, nullptr, error))
            << error;
        RegisterTemplates();
        record.guides.insert(8);
        // Rewards and the entry fee are multiples of this income, and the first contest's range
        // comes from the ability. Tests change the ability later to tell stored values from live
        // ones.
        marquee.income = 10;
        marquee.ability = 100;
    }
    // The main screen with group 1 offering `id` and group 2 the gift.
    void OfferEvent(int id) {
        SE::SetCurrentRewardEventId(setting(), id);
        OpenHud(false);
        RunSeconds(4);
        ASSERT_TRUE(First().Shown());
        ASSERT_EQ(First().Id(), id);
    }
    // Valid only once the main screen is open, because `hud` is dereferenced without a check.
    RewardEventButton& First() { return *hud->RewardEventButton1(); }
    RewardEventButton& Second() { return *hud->RewardEventButton2(); }
    // Gives null when no such form is open; the tests use that to show that a claim closed it.
    EventForm* Form(int formId) const { return OrvelKit::UIExtension::GetUIFormByType<EventForm>(ui, formId); }
    // The two frames let the form open before it is looked up. Events 1 and 2 share one form id
    // and the gift has its own, so the caller names the id.
    EventForm* Click(RewardEventButton& button, int formId) {
        button.OnClick();
        RunFrames(2);
        return Form(formId);
    }
    static std::string TextOf(const OrvelUI::ItemEventPanel& panel, const char* name) {
        return panel.Owner().FindDeep(name)->GetComponent<Framework::Text>()->GetText();
    }
    // Asks for the state within the hierarchy, so a button inside a hidden panel counts as hidden
    // even if its own flag is on.
    static bool Active(const OrvelUI::ItemEventPanel& panel, const char* name) {
        return panel.Owner().FindDeep(name)->ActiveInHierarchy();
    }
};

TEST_F(EventPanels, AFreeAbilityContestStoresItsStartReadsItBackAndPaysItsShareOnce) {
    OfferEvent(1);
    EventForm* form = Click(First(), OrvelKit::UIFormType::U_Event);
    ASSERT_NE(form, nullptr);
    OrvelUI::RewardEventPanel1& panel = *form->Panel1();
    EXPECT_TRUE(panel.Owner().ActiveSelf());
    EXPECT_FALSE(form->Panel2()->Owner().ActiveSelf());
    EXPECT_FALSE(form->Panel3()->Owner().ActiveSelf());
    // Estimate 10 x 60 x 3; range 0.8 and 1.2 times the ability 100.
    EXPECT_EQ(TextOf(panel, "m_TxtEstimatedReward"), "1800");
    EXPECT_EQ(TextOf(panel, "m_TxtConditionValueMin"), "80");
    EXPECT_EQ(TextOf(panel, "m_TxtConditionValueMax"), "120");
    EXPECT_TRUE(Active(panel, "m_BtnCommonStart"));

    panel.OnBtnCommonStartClick();
    // Two frames, enough for the button to take up the started state.
    RunSeconds(2.0 / 32);
    EXPECT_TRUE(First().Actived());
    EXPECT_FALSE(Active(panel, "m_BtnCommonStart"));
    // The range is stored as text, "min,max", when the contest starts, and this is what a later
    // form reads back.
    EXPECT_EQ(setting().GetString("RewardEventConditionInterval_1_1_Ann"), "80,120");
    EXPECT_DOUBLE_EQ(SE::GetRewardEventEstimateReward(setting(), 1), 1800);
    EXPECT_FALSE(SE::IsRewardEventChooseWatchAD(setting(), 1));
    EXPECT_EQ(marquee.dailyTasks, (std::vector<std::array<int, 3>>{{1, 9, 1}}));

    // A new form instance while it runs: the stored start, not today's ability.
    form->Close(false);
    RunFrames(1);
    // A range made afresh from 200 would be 160..240. The form must still show 80..120, while the
    // current value follows the new ability.
    marquee.ability = 200;
    form = Click(First(), OrvelKit::UIFormType::U_Event);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Panel1()->ShowActivePanel());
    EXPECT_EQ(TextOf(*form->Panel1(), "m_TxtConditionValueMin"), "80");
    EXPECT_EQ(TextOf(*form->Panel1(), "m_TxtConditionValueMax"), "120");
    EXPECT_EQ(TextOf(*form->Panel1(), "m_TxtConditionValueCurrent"), "200");
    EXPECT_TRUE(form->TxtDes()->Owner().ActiveSelf());

    // The share uses the ability at the end of the active window: (110 - 80) / 40 = 0.75, and 1800
    // x 0.75 = 1350.
    marquee.ability = 110;  // three quarters of the way
    // One second beyond the 60 s active window, so that the claim panel has taken over.
    RunSeconds(61);
    ASSERT_TRUE(form->Panel1()->ShowClaimPanel());
    EXPECT_EQ(form->Panel1()->RealCoinReward(), 1350);
    EXPECT_FALSE(form->TxtDes()->Owner().ActiveSelf());
    form->Panel1()->OnBtnCoinClaimClick();
    form->Panel1()->OnBtnCoinClaimClick();  // the form is closing: nothing more
    RunSeconds(1.5);
    EXPECT_EQ(marquee.gains, (std::vector<FakeMarquee::Gain>{{1, 1350, true}}));
    EXPECT_EQ(marquee.coinFlights.size(), 1u);
    EXPECT_EQ(Form(OrvelKit::UIFormType::U_Event), nullptr);
    // The claim resets the stored range to zeros and moves the offer on to event 2, so the
    // finished contest cannot be read back as a running one.
    EXPECT_EQ(setting().GetString("RewardEventConditionInterval_1_1_Ann"), "0,0");
    EXPECT_EQ(SE::GetCurrentRewardEventId(setting()), 2);
    EXPECT_FALSE(First().Shown());
    // The button must also leave the list of visible buttons, not just hide itself.
    const auto shown = hud->ShownEventButtons();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), &First()), 0);
}

TEST_F(EventPanels, AnAbilityContestStartedWithTheAdvertPaysTwiceTheEstimate) {
    OfferEvent(1);
    EventForm* form = Click(First(), OrvelKit::UIFormType::U_Event);
    ASSERT_NE(form, nullptr);
    // Only asks for the advert. The contest starts with a positive answer, and a refusal leaves it
    // open to be asked for again.
    form->Panel1()->OnBtnAdStartClick();
    ASSERT_EQ(marquee.adAsks, std::vector<AdType>{AdType::Event1DoubleReward});
    marquee.AnswerAd(false);
    RunSeconds(2.0 / 32);
    EXPECT_FALSE(First().Actived());
    form->Panel1()->OnBtnAdStartClick();
    marquee.AnswerAd(true);
    RunSeconds(2.0 / 32);
    EXPECT_TRUE(First().Actived());
    EXPECT_TRUE(SE::IsRewardEventChooseWatchAD(setting(), 1));
    // By the ratio alone 50 in 80..120 would earn nothing; the advert start pays 1800 x 2 = 3600
    // instead.
    marquee.ability = 50;  // below the range: the advert's double stands
    RunSeconds(61);
    EXPECT_EQ(form->Panel1()->RealCoinReward(), 3600);
    form->Panel1()->OnBtnCoinClaimClick();
    EXPECT_EQ(marquee.gains, (std::vector<FakeMarquee::Gain>{{1, 3600, true}}));
    // Cleared by the claim, so a later round of the same event does not start out with the doubled
    // reward.
    EXPECT_FALSE(SE::IsRewardEventChooseWatchAD(setting(), 1));
}

TEST_F(EventPanels, TheFameContestTakesItsFeeOnlyWhenAffordableAndItsAdvertDoublesTheClaim) {
    OfferEvent(2);
    // 500 coins are short of the fee of 600, so the click must end in a single tip, with no start
    // and no payment.
    services.balances[1] = 500;  // coins; the fee is 10 x 60 x 1
    EventForm* form = Click(First(), OrvelKit::UIFormType::U_Event);
    ASSERT_NE(form, nullptr);
    OrvelUI::RewardEventPanel2& panel = *form->Panel2();
    EXPECT_FALSE(form->Panel1()->Owner().ActiveSelf());
    EXPECT_TRUE(panel.Owner().ActiveSelf());
    EXPECT_EQ(panel.JoinFee(), 600);
    EXPECT_EQ(TextOf(panel, "m_TxtConditionValueMin"), "400");  // fame 500
    EXPECT_EQ(TextOf(panel, "m_TxtConditionValueMax"), "600");
    panel.BtnJoin()->DoClick();
    RunSeconds(2.0 / 32);
    EXPECT_EQ(services.insufficientTips, 1);
    EXPECT_FALSE(First().Actived());
    EXPECT_TRUE(marquee.gains.empty());

    services.balances[1] = 1000;
    // The balance was written straight into the fake, which announces nothing, so the panel is
    // refreshed by hand before the second try.
    panel.FreshUI(2);
    panel.BtnJoin()->DoClick();
    RunSeconds(2.0 / 32);
    EXPECT_TRUE(First().Actived());
    EXPECT_EQ(services.balances[1], 400);
    // The fee is recorded as a negative gain, and 1000 - 600 leaves the 400 checked above.
    EXPECT_EQ(marquee.gains, (std::vector<FakeMarquee::Gain>{{1, -600, false}}));
    EXPECT_EQ(marquee.dailyTasks.back(), (std::array<int, 3>{1, 10, 1}));

    // Index 4 is the fame balance. The share is (550 - 400) / 200 = 0.75.
    services.balances[4] = 550;  // three quarters of 400..600
    RunSeconds(61);
    ASSERT_TRUE(panel.ShowClaimPanel());
    EXPECT_EQ(panel.RealCoinReward(), 2250);  // 3000 x 0.75
    // Drops the fee's entry, so that the lists below hold the claim alone.
    marquee.gains.clear();
    // Here the advert doubles the earned share at the claim, 2250 x 2 = 4500, whereas the ability
    // contest settles the doubling at the start.
    panel.OnBtnAdClaimClick();
    ASSERT_EQ(marquee.adAsks.back(), AdType::Event2DoubleReward);
    marquee.AnswerAd(true);
    EXPECT_EQ(marquee.gains, (std::vector<FakeMarquee::Gain>{{1, 4500, true}}));
    ASSERT_EQ(marquee.coinFlights.size(), 1u);
    // No frame has run since the answer, so the button is still there to be asked for its
    // position, the start of the coin flight.
    const Engine::Vector3 from = panel.BtnAdClaim()->GetTransform().Position();
    EXPECT_FLOAT_EQ(marquee.coinFlights[0].x, from.x);
    EXPECT_FLOAT_EQ(marquee.coinFlights[0].y, from.y);
    marquee.AnswerAd(true);  // a repeated answer finds nothing to claim
    EXPECT_EQ(marquee.gains.size(), 1u);
}

TEST_F(EventPanels, TheInstantGiftPaysOnceAndCountsTheDay) {
    OfferEvent(1);
    // The gift hangs on the second button and is offered beside whatever event the first one
    // holds.
    ASSERT_TRUE(Second().Shown());
    EventForm* form = Click(Second(), OrvelKit::UIFormType::U_Event3);
    ASSERT_NE(form, nullptr);
    OrvelUI::RewardEventPanel3& panel = *form->Panel3();
    EXPECT_TRUE(panel.Owner().ActiveSelf());
    EXPECT_EQ(panel.CoinReward(), 1200);  // 10 x 60 x 2
    EXPECT_EQ(panel.GemReward(), 5);
    EXPECT_EQ(panel.AdReward(), 15);
    panel.OnBtnAdClaimClick();
    ASSERT_EQ(marquee.adAsks.back(), AdType::Event3AdReward);
    marquee.AnswerAd(true);
    // The second answer comes before a frame has run, so the form itself must refuse it rather
    // than rely on being closed.
    marquee.AnswerAd(true);
    RunSeconds(1.5);
    EXPECT_EQ(marquee.gains, (std::vector<FakeMarquee::Gain>{{2, 15, false}}));
    // The day's counter goes up by one although two answers came in.
    EXPECT_EQ(SE::GetTodayCount(setting(), OrvelGame::TodayType::StargazerAtNight, OrvelGame::CounterType::StargazerAtNight), 1);
    EXPECT_FALSE(Second().Shown());
    EXPECT_EQ(Form(OrvelKit::UIFormType::U_Event3), nullptr);
    const auto shown = hud->ShownEventButtons();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), &Second()), 0);
}

}  // namespace

namespace {

TEST_F(EventPanels, TheOfferAndEventFormsOpenFromTheirDataTemplates) {
    // The forms receive a pointer to this object, so it has to outlive the whole loop.
    OrvelUI::EventFormData data = OrvelUI::EventFormData::Create(3, "Title3", "Image3", "Des3");
    const std::vector<std::pair<int, Framework::AnyRef>> forms = {
        {OrvelKit::UIFormType::U_AD, Framework::AnyRef(OrvelUI::BoxAdType(AdType::FreeCoin))},
        {OrvelKit::UIFormType::U_Event, Framework::AnyRef(&data)},
        {OrvelKit::UIFormType::U_Event3, Framework::AnyRef(&data)},
    };
    // Opening alone proves little, so each form must also have found its widgets and its close
    // button. The trace adds the form id to a failure message.
    for (const auto& [id, userData] : forms) {
        SCOPED_TRACE(id);
        const auto serial = OrvelKit::UIExtension::OpenUIForm(ui, id, userData);
        ASSERT_TRUE(serial);
        RunFrames(2);
        auto* form = ui.GetUIForm<OrvelUI::BaseForm>(*serial);
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(form->InitFailed()) << form->InitError();
        EXPECT_NE(form->CloseButton(), nullptr);
    }
    // Read once after the loop, so an error logged by whichever of the forms fails the test.
    EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Error, "Form template"));
    EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Error, "required"));
    EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Error, "without its data"));
}

}  // namespace
