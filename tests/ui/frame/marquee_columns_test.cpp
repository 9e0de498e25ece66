// The main screen's ad column: when and which offer comes, where it goes, how
// long it stays and how the column closes up; the coins and jade of the gift
// adverts. 1/32 s a frame, scaled time.
#include <limits>

#include "tests/ui/frame/marquee_fixture.h"

namespace {

using namespace MarqueeTest;
using OrvelKit::AdType;
using OrvelUI::ItemAdButton;
using OrvelUI::MarqueeColumns;

// Id Type Icon Title Des EffectDes ValueDes Value RewardIcon Last Weight Time Status DayTimes
// Offers 1, 3 and 4 weighted 1, 0 and 3; double income stays 20 s; boosts last 1 minute.
constexpr const char* kAds =
    "\t1\t1\tI\tT\tD\tE\tV\t2\tR\t20\t1\t1\t0\t5\n"
    "\t2\t2\tI\tT\tD\tE\tV\t5\tR\t60\t10\t1\t0\t5\n"
    "\t3\t3\tI\tT\tD\tE\tV\t2\tR\t60\t0\t1\t0\t5\n"
    "\t4\t4\tI\tT\tD\tE\tV\t5\tR\t60\t3\t1\t0\t5\n"
    "\t5\t5\tI\tT\tD\tE\tV\t20\tR\t60\t10\t1\t0\t5\n"
    "\t6\t6\tI\tT\tD\tE\tV\t30\tR\t60\t10\t1\t0\t5\n";

class AdColumn : public MarqueeFixture {
protected:
    AdColumn() { LoadAds(kAds); }
    void Watch(AdType type) {
        OrvelGame::RaiseEvent(nullptr, OrvelGame::Event::ActivedAdEventArgs::Create(static_cast<std::int32_t>(type)));
    }
};

TEST_F(AdColumn, FirstOfferComesAtOnceTheNextAfterAWholeDrawnGapAndStacksBelow) {
    MarqueeColumns& columns = OpenHud();
    RunSeconds(0.75);  // first running frame, then the 0.5 s slide
    ASSERT_EQ(columns.ShownAdButtons().size(), 1u);
    ItemAdButton* first = columns.ShownAdButtons()[0];
    EXPECT_FLOAT_EQ(At(*first).x, -120.0f);
    EXPECT_FLOAT_EQ(At(*first).y, -260.0f);
    const int gap = columns.AdInterval();
    EXPECT_TRUE(gap == 2 || gap == 3) << gap;  // AD_Gap 2,4: the upper bound is excluded

    RunSeconds(gap - 0.25);
    EXPECT_EQ(columns.ShownAdButtons().size(), 1u);
    RunSeconds(1.0);
    ASSERT_EQ(columns.ShownAdButtons().size(), 2u);
    ItemAdButton* second = columns.ShownAdButtons()[1];
    EXPECT_NE(second, first);
    EXPECT_NE(second->Type(), AdType::TranningSpeedUp);  // weight 0
    EXPECT_FLOAT_EQ(At(*second).x, -120.0f);
    EXPECT_FLOAT_EQ(At(*second).y, -440.0f);
}

TEST_F(AdColumn, WeightsPickTheThirdThreeTimesAsOftenAndNeverAZeroWeight) {
    std::map<AdType, int> picks;
    for (int trial = 0; trial < 200; ++trial) {
        MarqueeColumns& columns = OpenHud();
        columns.CheckMarqueeAdButtonStates(0);
        const auto asked = tasks().GetAllAvailableTasks<OrvelUI::GameFormHideMarqueeAdButtonTask>();
        ASSERT_EQ(asked.size(), 1u);
        ++picks[asked[0]->Handle->Type()];
        tasks().CancelAllTasks();
    }
    EXPECT_EQ(picks[AdType::TranningSpeedUp], 0);
    EXPECT_EQ(picks[AdType::DoubleIncome] + picks[AdType::MoreStudent], 200);
    const double ratio = static_cast<double>(picks[AdType::MoreStudent]) / picks[AdType::DoubleIncome];
    EXPECT_GT(ratio, 2.4);
    EXPECT_LT(ratio, 3.8);
}

// Only double income has a weight, so it is the first offer; the next draw is 100 s later.
class OnlyDoubleIncome : public AdColumn {
protected:
    OnlyDoubleIncome() {
        P::DefaultADGaps = {100, 101};
        tables.DestroyDataTable<OrvelKit::DRAD>();
        LoadAds("\t1\t1\tI\tT\tD\tE\tV\t2\tR\t20\t1\t1\t0\t5\n"
                "\t3\t3\tI\tT\tD\tE\tV\t2\tR\t60\t0\t1\t0\t5\n"
                "\t4\t4\tI\tT\tD\tE\tV\t5\tR\t60\t0\t1\t0\t5\n");
    }
};

TEST_F(OnlyDoubleIncome, AnUnwatchedOfferLeavesAfterItsLastAndTheOneBelowClosesUp) {
    MarqueeColumns& hud = OpenHud();
    ItemAdButton* doubleIncome = hud.AdButton(AdType::DoubleIncome);
    ItemAdButton* speedUp = hud.AdButton(AdType::TranningSpeedUp);
    RunSeconds(1.0 / 32);  // offered; its 20 s count from here
    hud.ShowMarqueeAdButton(*speedUp, false);
    RunSeconds(1);
    ASSERT_EQ(hud.ShownAdButtons(), (std::vector<ItemAdButton*>{doubleIncome, speedUp}));
    EXPECT_FLOAT_EQ(At(*speedUp).y, -440.0f);

    RunSeconds(18.75);  // 19.75 s
    EXPECT_EQ(hud.ShownAdButtons().size(), 2u);
    RunSeconds(1.375);  // 20 s, then 0.5 s out and 0.5 s closing up
    EXPECT_EQ(hud.ShownAdButtons(), std::vector<ItemAdButton*>{speedUp});
    EXPECT_FLOAT_EQ(At(*doubleIncome).x, 120.0f);
    EXPECT_FLOAT_EQ(At(*speedUp).y, -260.0f);
    EXPECT_TRUE(doubleIncome->Button()->Interactable());
}

TEST_F(OnlyDoubleIncome, AWatchedOfferStaysUntilItsBoostEndsThenLeavesByItself) {
    MarqueeColumns& hud = OpenHud();
    ItemAdButton* doubleIncome = hud.AdButton(AdType::DoubleIncome);
    RunSeconds(10);
    Watch(AdType::DoubleIncome);
    RunSeconds(15);  // 25 s: past its Last
    EXPECT_TRUE(doubleIncome->Actived());
    EXPECT_TRUE(marquee.doubleIncome);
    EXPECT_FLOAT_EQ(At(*doubleIncome).x, -120.0f);
    RunSeconds(44);  // 69 s: the minute's boost runs until 70 s
    EXPECT_TRUE(doubleIncome->Actived());
    RunSeconds(1.75);
    EXPECT_FALSE(doubleIncome->Actived());
    EXPECT_FALSE(marquee.doubleIncome);
    EXPECT_FLOAT_EQ(At(*doubleIncome).x, 120.0f);
}

TEST_F(AdColumn, TwoHidesAtOnceRunOneAfterTheOther) {
    MarqueeColumns& hud = OpenHud(false);
    ItemAdButton* top = hud.AdButton(AdType::DoubleIncome);
    ItemAdButton* below = hud.AdButton(AdType::MoreStudent);
    hud.ShowMarqueeAdButton(*top, false);
    hud.ShowMarqueeAdButton(*below, false);
    RunSeconds(0.25);
    hud.HideMarqueeAdButton(*top);
    hud.HideMarqueeAdButton(*below);
    hud.HideMarqueeAdButton(*top);  // already leaving: nothing more
    RunSeconds(0.75);  // the first is out and the one below is closing up, not yet leaving
    EXPECT_FLOAT_EQ(At(*top).x, 120.0f);
    EXPECT_FLOAT_EQ(At(*below).x, -120.0f);
    RunSeconds(1.75);
    EXPECT_FLOAT_EQ(At(*below).x, 120.0f);
    EXPECT_FLOAT_EQ(At(*below).y, -260.0f);
    EXPECT_FLOAT_EQ(At(*top).x, 120.0f);
    EXPECT_TRUE(hud.ShownAdButtons().empty());
}

TEST_F(AdColumn, GiftAdvertsPayCoinsFromTheIncomeAndJadeFromTheRow) {
    struct Case {
        double income;
        int coins;
    };
    // Coins: income per second x 60 x Value (5) + 100, held at the 32-bit limit.
    for (const Case c : {Case{10, 3100}, Case{0, 100}, Case{2.5, 850}, Case{1e12, std::numeric_limits<int>::max()}}) {
        marquee.gains.clear();
        marquee.coinFlights.clear();
        services.balances[1] = 0;
        marquee.income = c.income;
        MarqueeColumns& hud = OpenHud(false);
        Watch(AdType::GiveCoin);
        RunSeconds(1.0 / 32);
        EXPECT_EQ(marquee.gains, (std::vector<FakeMarquee::Gain>{{1, c.coins, true}})) << c.income;
        EXPECT_EQ(marquee.coinFlights.size(), 1u);
        (void)hud;
    }
    marquee.gains.clear();
    Watch(AdType::GiveGem);
    Watch(AdType::MoreStudent);  // the venue's: nothing here
    RunSeconds(1.0 / 32);
    EXPECT_EQ(marquee.gains, (std::vector<FakeMarquee::Gain>{{2, 20, false}}));
    EXPECT_EQ(marquee.jadeFlights.size(), 1u);
}

TEST_F(AdColumn, FewerThanTwoGapsLogOnceAndOfferNothing) {
    P::DefaultADGaps = {30};
    MarqueeColumns& hud = OpenHud();
    RunSeconds(3);
    EXPECT_TRUE(hud.ShownAdButtons().empty());
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 1u);
    EXPECT_TRUE(Engine::Log::Contains("AD_Gap"));
}

}  // namespace

namespace {

TEST_F(AdColumn, AMainScreenClosedMidSlideOffersAgainWhenItReopens) {
    MarqueeColumns& columns = OpenHud();
    RunSeconds(0.25);  // the first offer is sliding in
    EXPECT_TRUE(columns.ShownAdButtons().empty());
    columns.OnClose();
    columns.Owner().SetActive(false);
    RunSeconds(1.0);
    columns.Owner().SetActive(true);
    columns.OnOpen();
    EXPECT_TRUE(columns.ShownAdButtons().empty());
    RunSeconds(6.0);  // a whole gap of at most 3 s and the slide
    ASSERT_FALSE(columns.ShownAdButtons().empty());
    EXPECT_FLOAT_EQ(At(*columns.ShownAdButtons()[0]).x, -120.0f);
    EXPECT_FLOAT_EQ(At(*columns.ShownAdButtons()[0]).y, -260.0f);
}

}  // namespace
