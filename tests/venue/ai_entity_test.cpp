// The walking base: path and straight walks, arrival, turning, the speed
// reset on hide, ChangeFinalTarget, StopMove and failed path requests.
#include "venue/ai_entity.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "walker_fixture.h"

namespace {

using Engine::Vector3;
using VenueTest::Walker;

// The fixture's map has a wall with a gap at high z and a closed cell around (8.5, 5.5). Frames
// last 0.25 s, so a walker at speed 2 covers 0.5 in each.
class AIEntityTest : public VenueTest::WalkerFixture {};

TEST_F(AIEntityTest, PathWalkGoesThroughTheGapAndArrivesOnTheLastTarget) {
    Walker& w = Show({1.5f, 0.0f, 1.5f});
    const Vector3 first{2.5f, 0.0f, 8.5f}, last{8.5f, 0.0f, 1.5f};
    const std::vector<Vector3> targets{first, last};
    w.MoveTo(2.0f, targets);
    EXPECT_TRUE(w.Moving());
    EXPECT_TRUE(w.PathCalculating());
    // The start values lie outside what the walk should give, so both checks fail unless the
    // walker really comes near the first target and climbs round the wall.
    float nearestFirst = 100.0f, highestZ = 0.0f;
    // The stop condition also takes the samples: it records the position each time it is asked.
    // The end position alone could not show that the first target was visited.
    RunUntil([&] {
        nearestFirst = std::min(nearestFirst, glm::length(Position(w) - first));
        highestZ = std::max(highestZ, Position(w).z);
        return !w.Moving();
    });
    // Two targets, one arrival: passing the first target moves the index on to 1 but does not
    // report an arrival.
    EXPECT_EQ(w.arrivals, 1);
    EXPECT_TRUE(w.ReachedEndOfPath());
    EXPECT_FALSE(w.PathCalculating());
    EXPECT_EQ(w.TargetIndex(), 1);
    EXPECT_LT(nearestFirst, 0.1f);
    EXPECT_GE(highestZ, 8.0f);  // round the wall, not through it
    EXPECT_LT(glm::length(Position(w) - last), 0.1f);
    ASSERT_FALSE(w.CurrentPath().empty());
    EXPECT_EQ(w.CurrentPath().back(), last);  // the path ends exactly on the target
    // A walker that has arrived must not report it again on later frames.
    world.RunFrames(5);
    EXPECT_EQ(w.arrivals, 1);
}

TEST_F(AIEntityTest, StepIsSpeedTimesOnePlusAdditionTimesTheFrame) {
    Walker& w = Show({0.0f, 0.0f, 0.0f});
    w.SetSpeedAddition(0.5f);
    // The order carries the base speed alone; the addition set before it stays in force. The
    // target is 10 away, so the step of 0.75 is not cut short by arriving.
    w.MoveWithoutPathFinding(2.0f, std::vector<Vector3>{{10.0f, 0.0f, 0.0f}});
    world.RunFrame();  // 2 x 1.5 x 0.25 s
    EXPECT_FLOAT_EQ(Position(w).x, 0.75f);
}

// Both targets lie just 0.05 away. The straight walk arrives in its first frame, while the path
// walk has to stay in motion until its path has been delivered and must not take the missing path
// for an arrival.
TEST_F(AIEntityTest, APointCloserThanTheWaypointDistance) {
    Walker& straight = Show({1.0f, 0.0f, 1.0f});
    straight.MoveWithoutPathFinding(2.0f, std::vector<Vector3>{{1.05f, 0.0f, 1.0f}});
    world.RunFrame();
    EXPECT_EQ(straight.arrivals, 1);

    Walker& path = Show({3.0f, 0.0f, 3.0f});
    path.MoveTo(2.0f, std::vector<Vector3>{{3.05f, 0.0f, 3.0f}});
    world.RunFrame();  // the answer comes at the end of this frame
    EXPECT_EQ(path.arrivals, 0);
    EXPECT_TRUE(path.Moving());
    RunUntil([&] { return path.arrivals > 0; }, 5);
    EXPECT_EQ(path.arrivals, 1);
}

TEST_F(AIEntityTest, LookAtMirrorsAndSetsTheBackwardFlag) {
    Walker& w = Show({5.0f, 0.0f, 5.0f});
    // Three different sizes make it visible if mirroring touches y or z, or loses the size of x.
    w.GetTransform().SetLocalScale({2.0f, 3.0f, 4.0f});
    struct Case {
        Vector3 point;
        float scaleX;
        bool backward;
    };
    const Case cases[] = {
        {{5.0f, 0.0f, 6.0f}, 2.0f, true},    // same x: unmirrored; greater z: backward
        {{7.0f, 0.0f, 5.0f}, -2.0f, false},  // greater x: mirrored
        {{3.0f, 0.0f, 4.0f}, 2.0f, false},
        {{9.0f, 0.0f, 9.0f}, -2.0f, true},
    };
    // The cases share one walker, so each starts from the mirroring the last one left. Going from
    // -2 back to 2 shows that the sign is set from the direction and not flipped from its current
    // value.
    for (const Case& c : cases) {
        w.LookAt(c.point);
        EXPECT_EQ(w.GetTransform().LocalScale(), Vector3(c.scaleX, 3.0f, 4.0f)) << c.point.x << ", " << c.point.z;
        EXPECT_EQ(w.BackWard(), c.backward) << c.point.x << ", " << c.point.z;
    }
    // Walking to the right mirrors the picture.
    w.MoveWithoutPathFinding(2.0f, std::vector<Vector3>{{8.0f, 0.0f, 5.0f}});
    w.LookAt(1);
    world.RunFrame();
    EXPECT_EQ(w.GetTransform().LocalScale().x, -2.0f);
}

TEST_F(AIEntityTest, HideRestoresTheSpeedForTheNextShow) {
    Walker& w = Show({1.0f, 0.0f, 1.0f});
    w.SetSpeed(5.0f);
    w.SetSpeedAddition(0.5f);
    w.MoveTo(5.0f, std::vector<Vector3>{{8.5f, 0.0f, 1.5f}});
    // Hidden with the path request still open, so the hide has to stop the walk and drop the
    // request as well as reset the speed.
    ASSERT_TRUE(entities.HideEntity(w));
    EXPECT_FALSE(w.Moving());
    // The walker is free for reuse after this frame; the next Show relies on that to get the same
    // instance.
    world.RunFrame();  // back to the pool
    Walker& again = Show({2.0f, 0.0f, 2.0f});
    EXPECT_EQ(&again, &w);  // the same instance, reused
    EXPECT_EQ(again.Speed(), 2.0f);
    EXPECT_EQ(again.SpeedAddition(), 0.0f);
    EXPECT_FALSE(again.Moving());
    world.RunFrames(3);  // the cancelled request of the earlier showing never arrives
    EXPECT_TRUE(again.CurrentPath().empty());
}

TEST_F(AIEntityTest, ChangeFinalTargetReplacesTheLastTargetOrStartsANewWalk) {
    Walker& w = Show({1.0f, 0.0f, 1.0f});
    const Vector3 a{2.0f, 0.0f, 1.0f}, b{3.0f, 0.0f, 3.0f}, c{1.0f, 0.0f, 3.0f}, d{1.0f, 0.0f, 1.0f};
    w.MoveTo(2.0f, std::vector<Vector3>{a, b});
    // Replaces b by c and keeps a, which is still ahead. The walk also changes from path to
    // straight, so no new path is requested for c.
    w.ChangeFinalTarget(c);
    EXPECT_FALSE(w.UseAStarPath());
    EXPECT_EQ(w.Targets(), (std::vector<Vector3>{a, c}));
    RunUntil([&] { return !w.Moving(); });
    EXPECT_EQ(w.arrivals, 1);
    EXPECT_LT(glm::length(Position(w) - c), 0.1f);

    // With the walk over there is no last target to replace: the list becomes d alone, the index
    // goes back to 0 and the end flag is cleared.
    w.ChangeFinalTarget(d);  // after arrival: a new straight walk
    EXPECT_TRUE(w.Moving());
    EXPECT_FALSE(w.ReachedEndOfPath());
    EXPECT_EQ(w.Targets(), std::vector<Vector3>{d});
    EXPECT_EQ(w.TargetIndex(), 0);
    RunUntil([&] { return !w.Moving(); });
    EXPECT_EQ(w.arrivals, 2);
    EXPECT_LT(glm::length(Position(w) - d), 0.1f);
}

TEST_F(AIEntityTest, StopMoveStandsStillWithoutArrival) {
    Walker& w = Show({1.0f, 0.0f, 1.0f});
    w.MoveWithoutPathFinding(2.0f, std::vector<Vector3>{{3.0f, 0.0f, 1.0f}});
    world.RunFrame();
    // One frame has carried the walker from x 1 to 1.5, halfway or less to its target, so standing
    // still here cannot be mistaken for arriving.
    w.StopMove();
    const Vector3 at = Position(w);
    world.RunFrames(10);
    EXPECT_EQ(Position(w), at);
    EXPECT_EQ(w.arrivals, 0);
}

// An order is checked before any of it is taken over: speed 7 comes with each of them, yet the
// walker keeps its 2.
TEST_F(AIEntityTest, EmptyOrdersAreIgnored) {
    Walker& w = Show({1.0f, 0.0f, 1.0f});
    w.MoveTo(7.0f, std::vector<Vector3>{});
    w.MoveWithoutPathFinding(7.0f, std::vector<Vector3>{});
    w.MoveTo(7.0f, 3, std::vector<Vector3>{{2.0f, 0.0f, 2.0f}});  // index outside the list
    EXPECT_FALSE(w.Moving());
    EXPECT_EQ(w.Speed(), 2.0f);
}

TEST_F(AIEntityTest, AFailedRequestWithNoPathStopsTheWalkAndTellsTheOwner) {
    Walker& w = Show({1.5f, 0.0f, 1.5f});
    w.MoveTo(2.0f, std::vector<Vector3>{{8.5f, 0.0f, 5.5f}});  // the shut-in cell
    world.RunFrames(2);
    EXPECT_FALSE(w.Moving());
    // The request counts as answered although it failed, so the walker does not wait for a path
    // that will not come.
    EXPECT_FALSE(w.PathCalculating());
    EXPECT_EQ(w.failures, 1);
    EXPECT_EQ(w.arrivals, 0);
    EXPECT_FALSE(w.ReachedEndOfPath());
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "path failed"));
    // The failure is reported once; the walker neither tries again nor creeps towards the target.
    world.RunFrames(10);
    EXPECT_EQ(w.failures, 1);
    EXPECT_EQ(Position(w), Vector3(1.5f, 0.0f, 1.5f));
}

// A path held from the walk before leads elsewhere: used up or half walked,
// a failed request for the new target never "arrives" there.
TEST_F(AIEntityTest, AFailedRequestAfterAnEarlierPathStopsWithoutArrivingAndTellsTheOwner) {
    for (const bool usedUp : {true, false}) {
        SCOPED_TRACE(usedUp ? "used up" : "half walked");
        Walker& w = Show({1.5f, 0.0f, 1.5f});
        // Used up means a short walk to (2.5, 1.5) that is finished first. Half walked means a
        // walk to z 9.5 broken off after three frames, at most 1.5 of its 8 units along.
        w.MoveTo(2.0f, std::vector<Vector3>{{usedUp ? 2.5f : 1.5f, 0.0f, usedUp ? 1.5f : 9.5f}});
        if (usedUp) {
            RunUntil([&] { return !w.Moving(); });
            ASSERT_FALSE(w.Moving());
        } else {
            world.RunFrames(3);
            ASSERT_FALSE(w.CurrentPath().empty());
        }
        // The second round gets counts left by the first, so both are compared as differences from
        // here.
        const int arrivals = w.arrivals, failures = w.failures;  // a pooled walker keeps its counts
        w.MoveTo(2.0f, std::vector<Vector3>{{8.5f, 0.0f, 5.5f}});  // the shut-in cell
        RunUntil([&] { return !w.Moving(); }, 10);
        EXPECT_FALSE(w.Moving());
        EXPECT_EQ(w.failures, failures + 1);
        EXPECT_EQ(w.arrivals, arrivals);
        EXPECT_FALSE(w.ReachedEndOfPath());
        // The old path must be dropped with the failure, or its end could later be taken for the
        // end of the new walk.
        EXPECT_TRUE(w.CurrentPath().empty());
        // Hiding and one more frame hand the walker back, so the next round starts with a fresh
        // showing.
        entities.HideEntity(w);
        world.RunFrame();
    }
}

TEST_F(AIEntityTest, ANewWalkGoesOnAlongTheOldPathWhileTheNewOneIsCalculated) {
    Walker& w = Show({1.5f, 0.0f, 1.5f});
    w.MoveTo(2.0f, std::vector<Vector3>{{1.5f, 0.0f, 9.5f}});
    world.RunFrames(3);
    ASSERT_FALSE(w.CurrentPath().empty());
    // The new target has z 1.5, below the walker by now. A rise in z on the next frame can
    // therefore come from the old path alone.
    w.MoveTo(2.0f, std::vector<Vector3>{{3.5f, 0.0f, 1.5f}});
    const Vector3 before = Position(w);
    world.RunFrame();
    EXPECT_GT(Position(w).z, before.z);  // still on the old path
    // The old path is just a bridge: the walk has to end at the new target and not at z 9.5.
    RunUntil([&] { return !w.Moving(); });
    EXPECT_LT(glm::length(Position(w) - Vector3(3.5f, 0.0f, 1.5f)), 0.1f);
}

}  // namespace
