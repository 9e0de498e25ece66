// The reward-event buttons in the main screen's event column: when they slide
// in, and their states Hidden, Shown, Active and Times up across restarts of
// the game (the windows persisted on the local clock). Events of 30 s show
// window and 60 s active window; group 1 waits 2 s, group 2 3 s. 1/32 s a frame.
#include "tests/ui/frame/marquee_fixture.h"

namespace {

using namespace MarqueeTest;
using OrvelUI::ItemEventButton;
using OrvelUI::MarqueeColumns;
using OrvelUI::RewardEventButton;

class RewardEvents : public MarqueeFixture {
protected:
    RewardEvents() {
        LoadAds();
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
        record.guides.insert(8);  // event 1 is open
    }
    MarqueeColumns& Open() { return OpenHud(false); }
    RewardEventButton& First() { return *hud->RewardEventButton1(); }
    RewardEventButton& Second() { return *hud->RewardEventButton2(); }
    void Raise(Framework::GameEventArgs* e) {
        OrvelGame::RaiseEvent(nullptr, e);
        RunSeconds(1.0 / 32);
    }
    void Join(int id) { Raise(OrvelGame::Event::ActivedRewardEventArgs::Create(id)); }
    bool InColumn(const ItemEventButton& button) {
        const auto shown = hud->ShownEventButtons();
        return std::find(shown.begin(), shown.end(), &button) != shown.end();
    }
    bool RedDot(RewardEventButton& button) { return button.Owner().Find("m_TipObject")->ActiveSelf(); }
    // The game closed for ms, then a new main screen.
    MarqueeColumns& Restart(std::int64_t ms) {
        CloseHud();
        Away(ms);
        MarqueeColumns& columns = Open();
        RunSeconds(2.0 / 32);
        return columns;
    }
};

TEST_F(RewardEvents, BothGroupsSlideInAfterTheirIntervalsOneBelowTheOther) {
    MarqueeColumns& hud = Open();
    RunSeconds(1.5);
    EXPECT_TRUE(hud.ShownEventButtons().empty());
    RunSeconds(1.25);  // group 1 2 s after the first check (on the first frame), then its slide
    ASSERT_TRUE(InColumn(First()));
    EXPECT_TRUE(First().Shown());
    EXPECT_EQ(First().Id(), 1);
    EXPECT_EQ(SE::GetRewardEventShowEndTime(setting(), 1), "2026/03/14 14:00:32");
    RunSeconds(2.0);
    ASSERT_EQ(hud.ShownEventButtons(), (std::vector<ItemEventButton*>{&First(), &Second()}));
    EXPECT_EQ(Second().Id(), 3);
    EXPECT_FLOAT_EQ(At(First()).x, 120.0f);
    EXPECT_FLOAT_EQ(At(First()).y, -80.0f);
    EXPECT_FLOAT_EQ(At(Second()).x, 120.0f);
    EXPECT_FLOAT_EQ(At(Second()).y, -260.0f);

    Raise(OrvelGame::Event::HideMarqueeEventButtonArgs::Create(OrvelGame::EventType::Reward, 2));  // none shows 2
    RunSeconds(1);
    EXPECT_EQ(hud.ShownEventButtons().size(), 2u);
}

TEST_F(RewardEvents, AShownJoinedAndTimedOutEventSurvivesRestartsUntilItsClaim) {
    Open();
    RunSeconds(3);
    ASSERT_TRUE(First().Shown());

    Restart(10'000);  // shown again at once, with the rest of its window
    EXPECT_TRUE(First().Shown());
    EXPECT_TRUE(InColumn(First()));
    EXPECT_NEAR(First().RemainShowSeconds(), 18.9, 0.2);

    Join(1);
    EXPECT_TRUE(First().Actived());
    ASSERT_FALSE(SE::GetRewardEventActiveEndTime(setting(), 1).empty());

    Restart(40'000);  // the show window is over, the active one is not: still open for its claim
    EXPECT_TRUE(First().Actived());
    EXPECT_TRUE(First().Shown());
    EXPECT_TRUE(InColumn(First()));
    EXPECT_FALSE(RedDot(First()));

    RunSeconds(20);  // the active window ends during play
    EXPECT_EQ(First().RemainActiveSeconds(), 0);
    EXPECT_TRUE(SE::IsRewardEventTimesUp(setting(), 1));
    EXPECT_TRUE(RedDot(First()));
    EXPECT_FALSE(First().Owner().Find("m_TxtActivedCountDown")->ActiveSelf());

    Restart(3'600'000);  // times up survives: shown, active, red dot, no count-down
    EXPECT_TRUE(First().Shown());
    EXPECT_TRUE(First().Actived());
    EXPECT_EQ(First().RemainActiveSeconds(), 0);
    RunSeconds(1.0 / 32);
    EXPECT_TRUE(RedDot(First()));
    EXPECT_TRUE(InColumn(First()));

    // The claim (as the panel does it): reset, slide out, range cleared.
    First().Reset();
    SE::SetRewardEventConditionInterval(setting(), 1, 0, 0);
    Raise(OrvelGame::Event::HideMarqueeEventButtonArgs::Create(OrvelGame::EventType::Reward, 1));
    RunSeconds(1.5);
    EXPECT_FALSE(InColumn(First()));
    EXPECT_FALSE(SE::IsRewardEventTimesUp(setting(), 1));
    EXPECT_EQ(SE::GetCurrentRewardEventId(setting()), 2);

    Restart(1'000);  // a claimed event does not come back
    EXPECT_EQ(First().Id(), 2);
    EXPECT_FALSE(First().Shown());
    EXPECT_FALSE(First().Actived());
    EXPECT_FALSE(SE::IsRewardEventTimesUp(setting(), 1));
}

TEST_F(RewardEvents, AJoinedWindowThatEndedWhileClosedIsClaimableAtTheNextStart) {
    struct Case {
        bool paidStart;  // the panel's start stores the target range
        bool claimable;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SE::SetRewardEventTimesUp(setting(), 1, false);
        SE::SetRewardEventShowEndTime(setting(), 1, "");
        SE::SetRewardEventActiveEndTime(setting(), 1, "");
        SE::SetRewardEventConditionInterval(setting(), 1, 0, 0);
        Open();
        RunSeconds(3);
        ASSERT_TRUE(First().Shown());
        if (c.paidStart) SE::SetRewardEventConditionInterval(setting(), 1, 80, 120);
        Join(1);
        ASSERT_TRUE(First().Actived());

        Restart(120'000);  // both windows ended while the game was closed
        EXPECT_EQ(First().Actived(), c.claimable) << c.paidStart;
        EXPECT_EQ(First().Shown(), c.claimable);
        EXPECT_EQ(SE::IsRewardEventTimesUp(setting(), 1), c.claimable);
        if (c.claimable) {
            EXPECT_EQ(First().RemainActiveSeconds(), 0);
        }
        CloseHud();
    }
}

TEST_F(RewardEvents, AShowWindowRunningOutMovesGroupOneToTheNextEvent) {
    Open();
    RunSeconds(3);
    ASSERT_TRUE(First().Shown());
    RunSeconds(31);
    EXPECT_FALSE(First().Shown());
    EXPECT_FALSE(InColumn(First()));
    EXPECT_FLOAT_EQ(At(First()).x, -120.0f);
    EXPECT_EQ(SE::GetCurrentRewardEventId(setting()), 2);
    RunSeconds(4);  // offered again, now as event 2
    EXPECT_TRUE(First().Shown());
    EXPECT_EQ(First().Id(), 2);
}

TEST_F(RewardEvents, AnOpenEventFormHoldsTheShowCountDownButNotTheActiveOne) {
    Open();
    RunSeconds(3);
    Raise(OrvelGame::EventFormOpenedArgs::Create());
    const double shown = First().RemainShowSeconds();
    RunSeconds(5);
    EXPECT_DOUBLE_EQ(First().RemainShowSeconds(), shown);
    Join(1);
    const double active = First().RemainActiveSeconds();
    RunSeconds(5);
    EXPECT_NEAR(First().RemainActiveSeconds(), active - 5, 0.05);
    Raise(OrvelGame::EventFormClosedArgs::Create());
    EXPECT_FALSE(First().ShowCountDownPaused());
}

TEST_F(RewardEvents, GroupTwoStaysOutWhileGroupOneHoldsEventThreeOrAfterTenGiftsToday) {
    SE::SetCurrentRewardEventId(setting(), 3);
    Open();
    RunSeconds(6);
    EXPECT_EQ(hud->ShownEventButtons(), std::vector<ItemEventButton*>{&First()});
    EXPECT_EQ(First().Id(), 3);
    EXPECT_FALSE(Second().Shown());
    CloseHud();

    SE::SetCurrentRewardEventId(setting(), 2);
    SE::AddTodayCount(setting(), OrvelGame::TodayType::StargazerAtNight, OrvelGame::CounterType::StargazerAtNight, 10);
    Open();
    RunSeconds(6);
    EXPECT_EQ(hud->ShownEventButtons(), std::vector<ItemEventButton*>{&First()});
    EXPECT_FALSE(Second().Owner().ActiveSelf());
}

TEST_F(RewardEvents, NoRewardEventBelowTheFameThreshold) {
    services.balances[4] = 99;
    Open();
    RunSeconds(6);
    EXPECT_TRUE(hud->ShownEventButtons().empty());
    services.balances[4] = 100;
    RunSeconds(4);
    EXPECT_EQ(hud->ShownEventButtons().size(), 2u);
}

// The main screen is one form kept across returns to login: its buttons must
// not keep waiting for show tasks that went with the last session.
TEST_F(RewardEvents, TheSameMainScreenOpenedAgainShowsItsButtonsAgain) {
    MarqueeColumns& hud = Open();
    RunSeconds(1.5);
    ASSERT_TRUE(First().Waitting());
    hud.OnClose();
    tasks().CancelAllTasks();
    RunSeconds(1.0 / 32);
    hud.OnOpen();
    RunSeconds(4.0);
    EXPECT_TRUE(InColumn(First()));
    EXPECT_TRUE(InColumn(Second()));
}

}  // namespace

namespace {

TEST_F(RewardEvents, AShowTaskOfAButtonAlreadyShownCompletesAtOnceWithoutASecondSlide) {
    Open();
    RunSeconds(4);
    ASSERT_TRUE(InColumn(First()));
    auto& task = tasks().AddParallelTask<OrvelUI::GameFormShowMarqueeEventButtonTask>();
    task.GameForm = OrvelUI::MarqueeHostHandle(*hud);
    task.Handle = Engine::Ref<ItemEventButton>(&First());
    task.Interval = 5;
    task.Start();
    RunSeconds(2.0 / 32);
    EXPECT_EQ(task.State(), OrvelKit::TaskState::Completed);
    EXPECT_FLOAT_EQ(task.CountTime(), 5.0f);
    EXPECT_EQ(task.ToString(), "GameFormShowMarqueeEventButtonTask State: Completed Detail: { m_RewardEventButton1, " +
                                   std::to_string(task.SerialId()) + ", 5 }");
    RunSeconds(1);
    EXPECT_EQ(hud->ShownEventButtons().size(), 2u);
    EXPECT_FLOAT_EQ(At(First()).y, -80.0f);
}

}  // namespace
