// The venue harness's scenarios: visitors through the real reception,
// fitting room, exercise and exam rooms of the sample tables, from the
// loopback server's world, at 30 frames per second of game time.
#include "venue_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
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

// The coins one service pays at level 1 of the sample tables, with income rate
// and advert multiple 1: the reception and the fitting room DefaultCounterIncome
// and DefaultFittingRoomIncome (10 each); the exams their "Exercise" rows 689
// and 732 (23, 43); leisure rooms 12 and 16 their seat item at level 1 (items
// 101 and 1301: 4, 16); the show room its "Show" row 1 (70) with decoration row
// 2200 (0). Exercise rooms pay no coins per visitor.
int CoinsFor(const std::string& token) {
    static const std::map<std::string, int> coins{{"Sign", 10}, {"Fit", 10},     {"Test1", 23}, {"Test2", 43},
                                                  {"Leisure0", 4}, {"Leisure4", 16}, {"Show", 70}};
    const auto it = coins.find(token);
    return it == coins.end() ? 0 : it->second;
}

// The power a won training adds: the room's "Build" Power (rooms 4 to 11).
int PowerFor(const std::string& token) {
    static const std::map<std::string, int> power{{"Ex0", 10}, {"Ex1", 15}, {"Ex2", 20}, {"Ex3", 25},
                                                  {"Ex4", 30}, {"Ex5", 35}, {"Ex6", 40}, {"Ex7", 45}};
    const auto it = power.find(token);
    return it == power.end() ? 0 : it->second;
}

// Coins, jade and power as served: every service a visitor went on from was
// paid its coins, an exam passed (power at its start at least the target)
// one jade, a training its room's power or nothing (lost). A service still
// running may have paid already: it bounds the sums from above.
void ExpectPaidAsServed(const Harness& h) {
    std::int64_t coins = 0, running = 0, jade = 0, passesRunning = 0;
    for (const VisitorLog& log : h.Logs()) {
        for (std::size_t i = 0; i < log.route.size(); ++i) {
            const std::string& t = log.route[i];
            const bool done = i + 1 < log.route.size();
            const bool pass = t.starts_with("Test") && log.powers[i] >= log.targetPower;
            if (done) {
                coins += CoinsFor(t);
                jade += pass ? 1 : 0;
                const int gain = log.powers[i + 1] - log.powers[i];
                if (t.starts_with("Ex")) EXPECT_TRUE(gain == 0 || gain == PowerFor(t)) << t << " gave " << gain << '\n' << h.LogText();
                else EXPECT_EQ(gain, 0) << t << '\n' << h.LogText();
            } else if (!log.left) {
                running += CoinsFor(t);
                passesRunning += pass ? 1 : 0;
            }
        }
    }
    EXPECT_GE(h.CoinsPaid(), coins);
    EXPECT_LE(h.CoinsPaid(), coins + running);
    EXPECT_GE(h.Paid(2), jade);
    EXPECT_LE(h.Paid(2), jade + passesRunning);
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
    ExpectPaidAsServed(h);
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
                  150 * kSecond},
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
    s.recruitLevel = 27;  // Duration 15: one every 4 s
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
    plain.recruitLevel = 3;  // Duration 3: one every 20 s of game time
    Scenario fast = plain;
    fast.speedUp = true;
    fast.timeScale = 2.0f;
    std::vector<Route> routesA;
    std::vector<double> timesA;
    {
        Harness a(plain);
        a.Run(200 * kSecond);
        routesA = SpawnedRoutes(a);
        timesA = a.SpawnTimes();
    }
    Harness h(fast);
    h.Run(200 * kSecond);
    ASSERT_FALSE(routesA.empty());
    ASSERT_FALSE(SpawnedRoutes(h).empty());
    EXPECT_EQ(SpawnedRoutes(h).front(), routesA.front());
    EXPECT_EQ(h.SpawnTimes(), timesA);
    ASSERT_EQ(timesA.size(), 3u);
    ExpectSound(h, 120 * kSecond);
}

}  // namespace
