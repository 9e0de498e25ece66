// The grid path finder: routes around obstacles that end exactly on the
// target, answers in a later frame through the agent's callback, cancel and
// busy, failures, snapping and the rescan.
#include "platform/engine/grid_path_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine_fixture.h"

namespace {

using Engine::GroundRect;
using Engine::Vector3;

// 10 x 10 cells of 1 unit from (0, 0): a wall at x 4..5 from z 0 to 8 leaves a
// gap at z 8..10; a closed box at x 7..10, z 4..7 has a cell inside it (x 8, z 5).
Engine::WalkableArea WallArea() {
    Engine::WalkableArea a;
    a.cellSize = 1.0f;
    a.width = a.depth = 10;
    a.maxSnapDistance = 0.75f;
    a.walkable = {{0.0f, 0.0f, 10.0f, 10.0f}};
    a.blocked = {{4.0f, 0.0f, 5.0f, 8.0f},
                 {7.0f, 4.0f, 10.0f, 4.9f}, {7.0f, 6.1f, 10.0f, 7.0f}, {7.0f, 4.0f, 7.9f, 7.0f}, {9.1f, 4.0f, 10.0f, 7.0f}};
    return a;
}

// Every point of the route, sampled finely, lies on a walkable cell.
void ExpectOnWalkableCells(const Engine::GridGraph& g, const std::vector<Vector3>& points) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        for (int s = 0; s <= 50; ++s) {
            const Vector3 p = points[i] + (points[i + 1] - points[i]) * (static_cast<float>(s) / 50.0f);
            const int cell = g.CellAt(p);
            ASSERT_GE(cell, 0);
            EXPECT_TRUE(g.IsWalkable(cell % g.Width(), cell / g.Width())) << "segment " << i << " at " << p.x << ", " << p.z;
        }
    }
}

class PathFinderTest : public EngineTest::WorldTest {
protected:
    Engine::PathFinder& finder = world.CreateObject("AStar").AddComponent<Engine::PathFinder>(WallArea());
    Engine::Seeker& seeker = world.CreateObject("Walker").AddComponent<Engine::Seeker>();
    std::vector<Engine::Path> answers;

    void SetUp() override {
        seeker.SetPathCallback([this](const Engine::Path& p) { answers.push_back(p); });
    }
};

TEST_F(PathFinderTest, RouteGoesThroughTheGapAndEndsExactlyOnTheTarget) {
    const Vector3 from{1.3f, 0.0f, 1.2f}, to{8.7f, 0.0f, 1.9f};
    seeker.StartPath(from, to);
    ASSERT_EQ(answers.size(), 0u);  // never inside the call
    EXPECT_FALSE(seeker.IsDone());
    world.RunFrame();
    ASSERT_EQ(answers.size(), 1u);
    const Engine::Path& p = answers[0];
    EXPECT_FALSE(p.error) << p.errorLog;
    EXPECT_TRUE(seeker.IsDone());
    ASSERT_GE(p.vectorPath.size(), 3u);
    EXPECT_EQ(p.vectorPath.front(), from);
    EXPECT_EQ(p.vectorPath.back(), to);
    bool throughGap = false;
    for (const Vector3& v : p.vectorPath) throughGap |= v.z >= 8.0f;
    EXPECT_TRUE(throughGap);
    ExpectOnWalkableCells(finder.Graph(), p.vectorPath);
    EXPECT_EQ(seeker.GetCurrentPath()->vectorPath, p.vectorPath);
}

// Asks in the module pass, before the behaviours' update of the same frame.
class AskingModule final : public Engine::FrameModule {
public:
    explicit AskingModule(Engine::Seeker& s) : seeker(s) {}
    void Update(float, float) override {
        if (!asked) seeker.StartPath({1.0f, 0.0f, 1.0f}, {2.0f, 0.0f, 1.0f});
        asked = true;
    }
    Engine::Seeker& seeker;
    bool asked = false;
};

TEST_F(PathFinderTest, ARequestMadeDuringAFrameIsAnsweredInTheNext) {
    AskingModule module(seeker);
    world.AddModule(module, 0);
    world.RunFrame();
    EXPECT_TRUE(module.asked);
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(seeker.IsDone());
    world.RunFrame();
    EXPECT_EQ(answers.size(), 1u);
    world.RemoveModule(module);
}

TEST_F(PathFinderTest, OpenDiagonalIsOneStraightSegment) {
    // Cells (0,0) to (3,3) along the diagonal: the turning points drop out.
    const Engine::Path p = finder.FindNow({0.5f, 0.0f, 0.5f}, {3.5f, 0.0f, 3.5f});
    ASSERT_FALSE(p.error);
    EXPECT_EQ(p.vectorPath, (std::vector<Vector3>{{0.5f, 0.0f, 0.5f}, {3.5f, 0.0f, 3.5f}}));
    // Same cell: start and target.
    EXPECT_EQ(finder.FindNow({0.2f, 0.0f, 0.2f}, {0.8f, 0.0f, 0.7f}).vectorPath.size(), 2u);
}

TEST_F(PathFinderTest, NoCornerCutting) {
    // Cells (1,0) and (0,1) blocked: (0,0) to (1,1) has no legal diagonal step and no other way.
    Engine::WalkableArea a;
    a.cellSize = 1.0f;
    a.width = a.depth = 2;
    a.maxSnapDistance = 0.0f;
    a.walkable = {{0.0f, 0.0f, 2.0f, 2.0f}};
    a.blocked = {{1.1f, 0.1f, 1.9f, 0.9f}, {0.1f, 1.1f, 0.9f, 1.9f}};
    finder.SetArea(a);
    finder.Scan();
    EXPECT_TRUE(finder.FindNow({0.5f, 0.0f, 0.5f}, {1.5f, 0.0f, 1.5f}).error);
}

TEST_F(PathFinderTest, CancelDropsTheAnswerAndANewRequestReplacesTheOld) {
    seeker.StartPath({1.0f, 0.0f, 1.0f}, {2.0f, 0.0f, 1.0f});
    seeker.CancelCurrentPathRequest();
    EXPECT_TRUE(seeker.IsDone());
    EXPECT_EQ(finder.PendingCount(), 0u);
    world.RunFrames(3);
    EXPECT_TRUE(answers.empty());

    seeker.StartPath({1.0f, 0.0f, 1.0f}, {2.0f, 0.0f, 1.0f});
    seeker.StartPath({1.0f, 0.0f, 1.0f}, {3.0f, 0.0f, 3.0f});
    EXPECT_EQ(finder.PendingCount(), 1u);
    world.RunFrame();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].vectorPath.back(), Vector3(3.0f, 0.0f, 3.0f));
}

TEST_F(PathFinderTest, FailuresAreAnswersWithTheErrorFlag) {
    struct Case {
        const char* what;
        Vector3 from, to;
        const char* error;
    };
    const Case cases[] = {
        {"closed box", {1.5f, 0.0f, 1.5f}, {8.5f, 0.0f, 5.5f}, "no path"},
        {"target beyond the snap distance", {1.5f, 0.0f, 1.5f}, {4.5f, 0.0f, 2.0f}, "target"},
        {"start outside the grid", {-5.0f, 0.0f, 1.0f}, {1.5f, 0.0f, 1.5f}, "start point"},
        {"not a number", {1.5f, 0.0f, 1.5f}, {NAN, 0.0f, 1.0f}, "target"},
    };
    for (const Case& c : cases) {
        answers.clear();
        seeker.StartPath(c.from, c.to);
        world.RunFrame();
        ASSERT_EQ(answers.size(), 1u) << c.what;
        EXPECT_TRUE(answers[0].error) << c.what;
        EXPECT_TRUE(answers[0].vectorPath.empty()) << c.what;
        EXPECT_NE(answers[0].errorLog.find(c.error), std::string::npos) << c.what << ": " << answers[0].errorLog;
    }
}

TEST_F(PathFinderTest, EndsOffTheCellsSnapButTheRouteStillEndsOnTheTarget) {
    // (4.2, 2.5) lies in the wall; the open cell (3, 2) has its centre 0.7 away.
    const Engine::Path p = finder.FindNow({1.5f, 0.0f, 2.5f}, {4.2f, 0.0f, 2.5f});
    ASSERT_FALSE(p.error) << p.errorLog;
    EXPECT_EQ(p.vectorPath.back(), Vector3(4.2f, 0.0f, 2.5f));
}

TEST_F(PathFinderTest, RescanUsesTheNewArea) {
    Engine::WalkableArea closed = WallArea();
    closed.blocked.push_back({4.0f, 8.0f, 5.0f, 10.0f});  // the gap shuts
    finder.SetArea(closed);
    const Vector3 from{1.5f, 0.0f, 1.5f}, to{8.5f, 0.0f, 1.5f};
    EXPECT_FALSE(finder.FindNow(from, to).error);  // the last scan still holds
    finder.Scan();
    EXPECT_TRUE(finder.FindNow(from, to).error);
    EXPECT_EQ(finder.ScanCount(), 2);  // the first on creation
}

TEST_F(PathFinderTest, WithoutAFinderTheAnswerIsAnErrorInALaterFrame) {
    world.Destroy(finder.Owner());
    world.RunFrame();
    seeker.StartPath({1.0f, 0.0f, 1.0f}, {2.0f, 0.0f, 1.0f});
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(seeker.IsDone());
    world.RunFrame();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].error);
    EXPECT_TRUE(seeker.IsDone());
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "No path finder"));
}

TEST_F(PathFinderTest, ADestroyedAgentIsNeverAnswered) {
    Engine::Seeker& other = world.CreateObject("Other").AddComponent<Engine::Seeker>();
    int called = 0;
    other.SetPathCallback([&called](const Engine::Path&) { ++called; });
    other.StartPath({1.0f, 0.0f, 1.0f}, {2.0f, 0.0f, 1.0f});
    world.Destroy(other.Owner());
    world.RunFrames(3);
    EXPECT_EQ(called, 0);
}

}  // namespace

TEST_F(PathFinderTest, ARouteFoundBeforeKeepsEachRequestsOwnEndsAndARescanForgetsIt) {
    const Vector3 to{8.5f, 0.0f, 1.5f};
    const Engine::Path first = finder.FindNow({1.5f, 0.0f, 1.5f}, to);
    ASSERT_FALSE(first.error) << first.errorLog;
    ASSERT_GT(first.vectorPath.size(), 2u);  // round the wall through the gap at the top
    // Another point of the same start cell: the same turns, its own start.
    const Engine::Path again = finder.FindNow({1.2f, 0.0f, 1.8f}, to);
    ASSERT_EQ(again.vectorPath.size(), first.vectorPath.size());
    EXPECT_EQ(again.vectorPath.front(), Vector3(1.2f, 0.0f, 1.8f));
    EXPECT_TRUE(std::equal(first.vectorPath.begin() + 1, first.vectorPath.end(), again.vectorPath.begin() + 1));
    // The wall moves up: the gap is now at the bottom, the walk a straight line.
    Engine::WalkableArea moved = WallArea();
    moved.blocked.front() = {4.0f, 2.0f, 5.0f, 10.0f};
    finder.SetArea(moved);
    finder.Scan();
    EXPECT_EQ(finder.FindNow({1.5f, 0.0f, 1.5f}, to).vectorPath, (std::vector<Vector3>{{1.5f, 0.0f, 1.5f}, to}));
}
