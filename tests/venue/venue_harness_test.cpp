// The venue harness's scenarios: visitors through the real reception,
// fitting room, exercise and exam rooms of the sample tables, from the
// loopback server's world, at 30 frames per second of game time.
#include "venue_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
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

// The map's recruit place spawns every 60 / Duration / (1 + Speed) s of game
// time, Speed that of the acceleration in force, looked at once per spawn:
// one started after the first spawn shortens the wait after the second.
// While one runs a second is refused. The coin acceleration (row 1, Cost 5)
// costs 5 minutes of the income rate (0 here) + 100 coins.
TEST(VenueHarness, TheRecruitPlaceSpawnsAtTheRhythmOfItsLevelAndAcceleration) {
    using Cost = OrvelGame::_CostType;
    struct Case {
        const char* name;
        std::optional<Cost> accelerate;
        double gap;  // s
        int price;   // coins
    };
    for (const Case& c : {Case{"Duration6", std::nullopt, 10.0, 0}, Case{"CoinsSpeed1", Cost::Coin, 5.0, 100},
                          Case{"AdvertSpeedHalf", Cost::Ad, 20.0 / 3.0, 0}}) {
        SCOPED_TRACE(c.name);
        Scenario s;  // recruit level 9: Duration 6
        s.spawnLimit = 3;
        s.lockedBuildings = {4};
        Harness h(s);
        h.Player().balances = {{1, 1000}, {2, 100}};
        h.RunUntil([&] { return h.SpawnTimes().size() == 1; }, kSecond);
        ASSERT_NE(h.Recruit(), nullptr);
        ASSERT_EQ(h.SpawnTimes().size(), 1u);
        if (c.accelerate) {
            ASSERT_TRUE(h.Recruit()->StartAccelerate(*c.accelerate));
            EXPECT_FALSE(h.Recruit()->StartAccelerate(Cost::Diamond));
            EXPECT_FALSE(h.Recruit()->StartAccelerate(*c.accelerate));
        }
        h.Run(static_cast<int>((10.0 + c.gap + 2.0) * kSecond));
        const std::vector<double> times = h.SpawnTimes();
        ASSERT_EQ(times.size(), 3u) << h.LogText();
        EXPECT_NEAR(times[1] - times[0], 10.0, 1.5 / kSecond);
        EXPECT_NEAR(times[2] - times[1], c.gap, 1.5 / kSecond);
        if (c.price > 0) {
            ASSERT_FALSE(h.Player().changes.empty());
            EXPECT_EQ(h.Player().changes.front(), (VenueTest::FakePlayer::Change{-c.price, 1}));
        }
        EXPECT_EQ(h.Paid(2), 0);  // the refused jade acceleration took nothing
        // Every visitor on the scene, restored ones too, is on the recruit place's list; those who left are off it.
        EXPECT_EQ(static_cast<int>(h.Recruit()->MonsterList().size()), h.Present());
        ExpectSound(h, 120 * kSecond);
    }
}

// A visitor restored at the last training room (index 7) with power past its
// target: no first exam passed, so the second exam; passed, the show room
// (3 s, "Show" row 1), then leisure. It performs to and fro between the stage
// spot and its slot: "Show_Walk" to the spot, "Show_Stop" there, flowers, back.
TEST(VenueHarness, AStrongVisitorPassesTheSecondExamAndPerformsInTheShowRoom) {
    Scenario s;
    s.guideStep = 9;  // no room restores its visitors but the leisure room
    s.spawnLimit = 0;
    s.buildings = {5, 6, 7, 8, 9, 10, 11, 12, 20, 21, 22};
    Harness h(s);
    h.Run(10);
    OrvelGame::Building* last = h.Map()->ExerciseRoomSlots[7].Get();
    ASSERT_NE(last, nullptr);
    ASSERT_FALSE(last->QueuePositions.empty());
    OrvelGame::Monster* v = h.ShowVisitor(6, false, last->QueuePositions[0]->Position(), 7);
    ASSERT_NE(v, nullptr);
    v->AddPower(1000);
    const int serial = v->SerialId();
    std::vector<int> showSteps;
    std::vector<std::string> showAnimations;
    bool flowers = false;
    h.RunUntil([&] {
        const auto it = std::find_if(h.Logs().begin(), h.Logs().end(), [&](const VisitorLog& l) { return l.serial == serial; });
        if (it != h.Logs().end() && it->left) return true;
        if (v->Step() == MonsterStep::Showing && v->InShowRoom()) {
            if (showSteps.empty() || showSteps.back() != v->ShowStep()) showSteps.push_back(v->ShowStep());
            const std::string anim(v->CurrentAnimation());
            if (showAnimations.empty() || showAnimations.back() != anim) showAnimations.push_back(anim);
            flowers = flowers || v->FlowerEffect() != nullptr;
        }
        return false;
    }, 300 * kSecond);
    const auto log = std::find_if(h.Logs().begin(), h.Logs().end(), [&](const VisitorLog& l) { return l.serial == serial; });
    ASSERT_NE(log, h.Logs().end());
    ASSERT_TRUE(log->left) << h.LogText();
    EXPECT_EQ(log->route, (Route{"Ex7", "Test2", "Show", "Leisure0", "Out"}));
    ASSERT_GE(showSteps.size(), 3u);
    EXPECT_EQ(std::vector<int>(showSteps.begin(), showSteps.begin() + 3), (std::vector<int>{1, 2, 3}));
    ASSERT_GE(showAnimations.size(), 2u);
    EXPECT_EQ(showAnimations[0], "Show_Walk");
    EXPECT_EQ(showAnimations[1], "Show_Stop");
    EXPECT_TRUE(flowers);
    // Paid: the second exam 43 coins and one jade, the show 70, the leisure room 4.
    std::vector<int> coins;
    for (const auto& c : h.Player().changes)
        if (c.type == 1) coins.push_back(c.num);
    for (int want : {43, 70, 4}) EXPECT_NE(std::find(coins.begin(), coins.end(), want), coins.end()) << want;
    EXPECT_EQ(h.Paid(2), 1);
    const auto bubble8 = std::find_if(h.Bubbles().begin(), h.Bubbles().end(), [&](const BubbleShown& b) {
        return b.visitorSerial == serial && b.bubbleType == 8;
    });
    EXPECT_NE(bubble8, h.Bubbles().end());
    ExpectSound(h, 120 * kSecond);
    ExpectPaidAsServed(h);
}

// The bubbles visitors raise on a route, through the real bubble entity:
// it shows the frame after it is raised; types 4, 6, 9 and 10 appear the
// frame after that, the others 4 s of game time after it showed.
TEST(VenueHarness, VisitorsBubblesAppearAfterTheDelayOfTheirType) {
    Scenario s;
    s.spawnLimit = 3;
    s.buildings = {12, 20};
    Harness h(s);
    h.Run(150 * kSecond);
    std::set<int> types;
    for (const BubbleShown& b : h.Bubbles()) {
        if (b.entityId == 0 || b.visibleFrame < 0) continue;  // no content, or hidden before it appeared
        const bool prompt = b.bubbleType == 4 || b.bubbleType == 6 || b.bubbleType == 9 || b.bubbleType == 10;
        EXPECT_EQ(b.visibleFrame - b.raisedFrame, prompt ? 2 : 1 + 4 * kSecond) << "type " << b.bubbleType;
        types.insert(b.bubbleType);
    }
    EXPECT_TRUE(types.contains(1) && types.contains(2)) << types.size();
    EXPECT_TRUE(types.contains(4) || types.contains(6) || types.contains(9)) << types.size();
}
