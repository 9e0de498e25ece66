// The venue harness's scenarios: visitors through the real reception,
// fitting room, exercise and exam rooms of the sample tables, from the
// loopback server's world, at 30 frames per second of game time.
#include "venue_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace VenueHarness;
using Route = std::vector<std::string>;

constexpr int kSecond = 30;  // frames

// What every run must keep: no visitor lost, none stuck, none in two lines
// or places, no line over its room's Queue.
void ExpectSound(const Harness& h, int stuckBoundFrames) {
    EXPECT_EQ(h.Spawned(), h.Left() + h.Present());
    EXPECT_TRUE(h.Faults().empty()) << h.Faults().front();
    for (const VisitorLog& log : h.Logs()) EXPECT_LE(log.longestStepFrames, stuckBoundFrames) << h.LogText();
}

// The route of the spawned (birth mode 1) visitors that left.
std::vector<Route> SpawnedRoutes(const Harness& h) {
    std::vector<Route> out;
    for (const VisitorLog& log : h.Logs())
        if (log.birthMode == 1 && log.left) out.push_back(log.route);
    return out;
}

// Each reception and fitting-room service pays DefaultCounterIncome (10) and
// DefaultFittingRoomIncome (10) coins: a visitor that went on past the desk or
// the cabin was paid there.
std::int64_t ExpectedLineCoins(const Harness& h) {
    std::int64_t coins = 0;
    for (const VisitorLog& log : h.Logs())
        for (std::size_t i = 0; i + 1 < log.steps.size(); ++i)
            if (log.steps[i] == MonsterStep::RecruitSign || log.steps[i] == MonsterStep::ChangingPoint) coins += 10;
    return coins;
}

struct RouteCase {
    const char* name;
    Scenario scenario;
    Route route;             // of the one spawned visitor
    std::vector<int> bubbles;  // the types the spawned visitor showed, in order
    int frames;
    friend void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }
};

class VenueRoutes : public ::testing::TestWithParam<RouteCase> {};

TEST_P(VenueRoutes, TheSpawnedVisitorTakesItsRouteAndTheVenueStaysSound) {
    const RouteCase& c = GetParam();
    Harness h(c.scenario);
    h.RunUntil([&] { return !SpawnedRoutes(h).empty(); }, c.frames);
    ASSERT_EQ(SpawnedRoutes(h).size(), 1u) << h.LogText();
    EXPECT_EQ(SpawnedRoutes(h).front(), c.route) << h.LogText();
    std::vector<int> bubbles;
    for (const BubbleShown& b : h.Bubbles()) bubbles.push_back(b.bubbleType);
    if (!c.bubbles.empty()) {
        // The restored visitors show bubbles too: the spawned one's are a subsequence.
        auto it = bubbles.begin();
        for (int want : c.bubbles) {
            it = std::find(it, bubbles.end(), want);
            EXPECT_NE(it, bubbles.end()) << "bubble " << want;
            if (it != bubbles.end()) ++it;
        }
    }
    // Every training ends in bubble 3 or 4, every exam in 5 or 6.
    const Route route = SpawnedRoutes(h).front();
    const auto trainings = std::count_if(route.begin(), route.end(), [](const std::string& t) { return t.starts_with("Ex"); });
    const auto exams1 = std::count(route.begin(), route.end(), std::string("Test1"));
    EXPECT_GE(std::count(bubbles.begin(), bubbles.end(), 3) + std::count(bubbles.begin(), bubbles.end(), 4), trainings);
    EXPECT_GE(std::count(bubbles.begin(), bubbles.end(), 5) + std::count(bubbles.begin(), bubbles.end(), 6), exams1);
    ExpectSound(h, 120 * kSecond);
    const bool exams = std::find(c.scenario.buildings.begin(), c.scenario.buildings.end(), 20) != c.scenario.buildings.end();
    if (!exams) {
        EXPECT_EQ(h.CoinsPaid(), ExpectedLineCoins(h));
    }
}

Scenario Make(std::vector<int> unlock, std::vector<int> lock, std::vector<int> refuse = {}) {
    Scenario s;
    s.buildings = std::move(unlock);
    s.lockedBuildings = std::move(lock);
    s.refusingRooms = std::move(refuse);
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Harness, VenueRoutes,
    ::testing::Values(
        RouteCase{"ReceptionAndFittingRoomToTheExit", Make({}, {4}), {"Sign", "Fit", "Out"}, {1, 2}, 150 * kSecond},
        RouteCase{"AFullFittingRoomSendsTheVisitorAway", Make({}, {4}, {2}), {"Sign", "Out"}, {1, 9}, 150 * kSecond},
        RouteCase{"AFullExerciseRoomSendsItToLeisure", Make({12}, {}, {4}), {"Sign", "Fit", "Leisure0", "Out"}, {1, 2, 9, 7},
                  120 * kSecond},
        RouteCase{"ExerciseRoomsInARowThenLeisure", Make({5, 6, 12}, {}), {"Sign", "Fit", "Ex0", "Ex1", "Ex2", "Leisure0", "Out"},
                  {}, 400 * kSecond},
        RouteCase{"AFullLeisureRoomSendsItOnToTheNextOpenOne", Make({12, 16}, {4}, {12}), {"Sign", "Fit", "Leisure4", "Out"},
                  {1, 2, 7}, 150 * kSecond},
        RouteCase{"EveryLeisureRoomFullSendsItAwayWithBubble9", Make({12, 16}, {4}, {12, 16}), {"Sign", "Fit", "Out"}, {1, 2, 9},
                  120 * kSecond},
        RouteCase{"TheFirstExamWithoutLeisureEndsTheVisit", Make({5, 6, 7, 20}, {}), {"Sign", "Fit", "Ex0", "Ex1", "Ex2", "Ex3", "Test1", "Out"},
                  {}, 600 * kSecond},
        RouteCase{"AfterTheFirstExamTheSecondPhaseWhenTheDrawAllowsThenLeisureWithoutAShowRoom",
                  [] {
                      Scenario s = Make({5, 6, 7, 8, 9, 10, 11, 12, 20}, {});
                      s.stage2Rate = 1.0f;
                      return s;
                  }(),
                  {"Sign", "Fit", "Ex0", "Ex1", "Ex2", "Ex3", "Test1", "Ex4", "Ex5", "Ex6", "Ex7", "Leisure0", "Out"}, {}, 900 * kSecond},
        RouteCase{"WithoutTheExamRoomTheFourthRoomEndsTheVisit", Make({5, 6, 7, 12}, {}),
                  {"Sign", "Fit", "Ex0", "Ex1", "Ex2", "Ex3", "Out"}, {}, 500 * kSecond}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

TEST(VenueHarness, TwoRunsWithOneSeedGiveTheSameLog) {
    Scenario s = Make({5, 12}, {});
    s.spawnLimit = 6;
    s.spawnEvery = 4.0;
    std::string first, second;
    {
        Harness h(s);
        h.Run(120 * kSecond);
        first = h.LogText();
        ExpectSound(h, 120 * kSecond);
    }
    {
        Harness h(s);
        h.Run(120 * kSecond);
        second = h.LogText();
    }
    EXPECT_EQ(first, second);
    EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 6);
}

TEST(VenueHarness, TheSpeedUpKeepsTheRouteAndTheRealTimeSpawnRate) {
    Scenario plain = Make({5, 12}, {});
    plain.spawnLimit = 3;
    plain.spawnEvery = 20.0;
    Scenario fast = plain;
    fast.speedUp = true;
    fast.timeScale = 2.0f;
    std::vector<Route> routesA;
    std::vector<double> timesA;
    {
        Harness a(plain);
        a.Run(200 * kSecond);
        routesA = SpawnedRoutes(a);
        timesA = static_cast<RhythmSpawner*>(a.Driver())->Times();
    }
    Harness h(fast);
    h.Run(200 * kSecond);
    ASSERT_FALSE(routesA.empty());
    ASSERT_FALSE(SpawnedRoutes(h).empty());
    EXPECT_EQ(SpawnedRoutes(h).front(), routesA.front());
    EXPECT_EQ(static_cast<RhythmSpawner*>(h.Driver())->Times(), timesA);
    ExpectSound(h, 120 * kSecond);
}

}  // namespace
