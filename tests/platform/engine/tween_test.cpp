// Tweens on the manual clock: eases, the three loop kinds, completion and
// kill rules, scaled and unscaled time, dead handles and targets.
#include "platform/engine/tween.h"
#include "platform/engine/tween_animation.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace {

using Engine::Ease;
using Engine::LoopType;

// The tween engine is registered as a module of the world, so RunFrame also moves the tweens. It
// is a member of the fixture and dies before the base class's world, so the destructor has to
// remove it first.
class TweenTest : public EngineTest::WorldTest {
protected:
    TweenTest() { world.AddModule(tweens, 0); }
    ~TweenTest() override { world.RemoveModule(tweens); }

    // Linear easing makes the expected numbers simple: a 1 s tween covers a quarter of its way per
    // frame. All tweens made here write the same field, so a test that needs two values side by
    // side calls To itself.
    Engine::Tween Value(float end, float duration) {
        return tweens.To([this] { return value; }, [this](float v) { value = v; }, end, duration).SetEase(Ease::Linear);
    }

    Engine::TweenEngine tweens;
    float value = 0.0f;
};

TEST(TweenEase, EndsAreFixedAndMidpointsMatchTheCurve) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
                   Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InBack, Ease::OutBack}) {
        EXPECT_NEAR(Engine::Evaluate(e, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(Engine::Evaluate(e, 1.0f), 1.0f, 1e-6f);
    }
    // InQuad squares the input, so 0.5 gives 0.25; OutQuad is its mirror image and gives 1 - 0.25
    // = 0.75.
    EXPECT_FLOAT_EQ(Engine::Evaluate(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(Engine::Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_LT(Engine::Evaluate(Ease::InBack, 0.2f), 0.0f);  // pulls back first
    // Input past 1 is held at the end, so a long frame cannot overshoot.
    EXPECT_FLOAT_EQ(Engine::Evaluate(Ease::Linear, 2.0f), 1.0f);
}

TEST_F(TweenTest, StartsInTheNextUpdateAndCompletesOnceAtItsEnd) {
    int completions = 0;
    Engine::Tween t = Value(10.0f, 1.0f).OnComplete([&] { ++completions; });
    // Set after the tween was made, yet used as its start: the way is 8 and the first quarter
    // brings the value to 4. A start read at creation would give 2.5.
    value = 2.0f;  // the start is read when the tween first moves
    world.RunFrame();
    EXPECT_FLOAT_EQ(value, 2.0f + 8.0f * 0.25f);
    world.RunFrames(2);
    // Three frames make 0.75 s, so the tween is still running; the fourth reaches 1 s, sets the
    // exact end and completes.
    EXPECT_TRUE(t.IsActive());
    world.RunFrame();
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
    world.RunFrames(4);
    EXPECT_EQ(completions, 1);
    // The replacement callback would add 10, so a dead handle that still reached its tween would
    // show up clearly in the count.
    t.SetLoops(3).OnComplete([&] { completions += 10; });  // dead handle: nothing
    t.Kill(true);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

struct LoopCase {
    LoopType type;
    std::vector<float> values;  // after each frame of 0.25 s; loops of 0.5 s
};

// Joins the fixture with gtest's parameter interface, so each loop kind runs as a separate test
// with its own world.
class TweenLoops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, EachKindMovesAsItShould) {
    int completions = 0;
    Value(1.0f, 0.5f).SetLoops(3, GetParam().type).OnComplete([&] { ++completions; });
    std::vector<float> seen;
    for (std::size_t i = 0; i < GetParam().values.size(); ++i) {
        world.RunFrame();
        seen.push_back(value);
    }
    // Exact comparison of floats works here because every expected value is a multiple of 0.5,
    // which binary floats hold exactly.
    EXPECT_EQ(seen, GetParam().values);
    EXPECT_EQ(completions, 1);
}

// At a loop boundary Restart already shows the next loop's start, so its end value of 1 appears
// only after the third loop. Yoyo runs back in its second loop, and Incremental begins each loop
// where the last one ended, reaching 3. The seventh value shows that nothing moves after the end.
INSTANTIATE_TEST_SUITE_P(Kinds, TweenLoops,
                         ::testing::Values(LoopCase{LoopType::Restart, {0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 1.0f, 1.0f}},
                                           LoopCase{LoopType::Yoyo, {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f, 1.0f}},
                                           LoopCase{LoopType::Incremental, {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.0f}}));

TEST_F(TweenTest, InfiniteLoopsRunUntilKilled) {
    int completions = 0;
    Engine::Tween t = Value(1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completions; });
    world.RunFrames(40);
    EXPECT_TRUE(t.IsActive());
    // 40 frames are 10 s, or 20 loops of 0.5 s. Loop 21 is a forward one again, which is why
    // killing with completion ends at 1 and not at 0.
    EXPECT_EQ(t.CompletedLoops(), 20);
    EXPECT_EQ(completions, 0);
    t.Kill(true);  // at the end of the current (forward) loop
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillWithoutCompletionStaysPutAndCallsOnlyOnKill) {
    int completions = 0, kills = 0;
    Engine::Tween t = Value(1.0f, 1.0f).OnComplete([&] { ++completions; }).OnKill([&] { ++kills; });
    world.RunFrame();
    // Without the argument a kill leaves the value where it is: one frame in, at 0.25, where it
    // stays for the eight frames that follow.
    t.Kill();
    world.RunFrames(8);
    EXPECT_FLOAT_EQ(value, 0.25f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(kills, 1);

    Engine::Tween u = Value(5.0f, 1.0f).OnComplete([&] { ++completions; }).OnKill([&] { ++kills; });
    // Completing a tween that never moved still writes its end value, then both the completion and
    // the kill callback are counted.
    u.Kill(true);  // before it ever moved: jumps to the end
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(kills, 2);
}

TEST_F(TweenTest, ScaledAndUnscaledTime) {
    float unscaled = 0.0f;
    Value(1.0f, 1.0f);
    // SetUpdate(true) puts this tween on the unscaled clock, so it ignores the scales set below.
    tweens.To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    Engine::Time::SetTimeScale(0.5f);
    world.RunFrames(2);
    // Two frames at half speed are 0.25 s for the scaled tween and 0.5 s for the other.
    EXPECT_FLOAT_EQ(value, 0.25f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    Engine::Time::SetTimeScale(0.0f);
    // At scale 0 the scaled tween stands still, while the unscaled one finishes its remaining
    // half.
    world.RunFrames(2);
    EXPECT_FLOAT_EQ(value, 0.25f);
    EXPECT_FLOAT_EQ(unscaled, 1.0f);
}

TEST_F(TweenTest, DelayPauseAndOwnTimeScale) {
    // Each 0.25 s frame is 0.5 s to the tween: the delay ends 0.25 s into frame 2.
    Engine::Tween t = Value(1.0f, 1.0f).SetDelay(0.75f).SetTimeScale(2.0f);
    world.RunFrame();
    // A tween still in its delay does not count as playing: frame 1 used up 0.5 s of the 0.75 s.
    EXPECT_FALSE(t.IsPlaying());
    world.RunFrame();
    EXPECT_FLOAT_EQ(value, 0.25f);
    t.Pause();
    world.RunFrames(3);
    EXPECT_FLOAT_EQ(value, 0.25f);
    t.Play();
    world.RunFrame();
    // Three paused frames were not saved up: play resumes at 0.25 and gains one frame's 0.5. The
    // next frame would reach 1.25 and is held at 1.
    EXPECT_FLOAT_EQ(value, 0.75f);
    world.RunFrame();
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
    Engine::Tween second;
    // The completion callback adds a tween while the engine is going through its tweens, so the
    // update has to bear a change to its own list.
    Engine::Tween first = Value(1.0f, 0.25f).OnComplete([&] { second = Value(3.0f, 0.5f); });
    world.RunFrame();
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_TRUE(second.IsActive());
    world.RunFrame();  // made during the last update: first moves now
    // The second tween starts from the 1.0 that the first one left and covers half of the way to
    // 3.
    EXPECT_FLOAT_EQ(value, 2.0f);
    Engine::Tween self;
    // Kills its own tween, with completion asked for, from inside that completion. The call has to
    // end there and not start the callback over.
    self = tweens.Interval(0.25f).OnComplete([&] { self.Kill(true); });
    world.RunFrames(2);
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(first.IsActive());
}

TEST_F(TweenTest, TransformTweensDieWithTheirTarget) {
    Engine::SceneObject& o = world.CreateObject("Coin");
    int completions = 0;
    Engine::Tween t = tweens.Move(o.GetTransform(), {4, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    world.RunFrame();
    EXPECT_FLOAT_EQ(o.GetTransform().Position().x, 1.0f);
    // The tween is a quarter of the way along when its target goes. It ends without completing and
    // without writing to the dead transform.
    o.Destroy();
    world.RunFrames(6);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, AKilledTargetsCompletionIsNotCalledAndItsStateIsNotReusedWhileHeld) {
    Engine::SceneObject& o = world.CreateObject("Coin");
    int completions = 0;
    Engine::Tween gone = tweens.Scale(o.GetTransform(), {2, 2, 2}, 1.0f).OnComplete([&] { ++completions; });
    o.Destroy();
    world.RunFrame();  // destroyed at the end of the frame; the tween has not moved since
    // Even a kill that asks for completion leaves the callback out when the target no longer
    // exists.
    tweens.KillAll(true);
    EXPECT_EQ(completions, 0);

    // Held dead handles never reach a later tween, however many are made and run.
    Engine::Tween done = Value(5.0f, 0.1f);
    world.RunFrames(2);
    ASSERT_FALSE(done.IsActive());
    EXPECT_EQ(done.CompletedLoops(), 1);
    std::vector<Engine::Tween> later;
    // New tweens come in three rounds with a frame between them, giving the engine repeated
    // chances to hand out a released state. "done" and "gone" still hold theirs, so those must
    // stay out of use.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 4; ++i) later.push_back(tweens.Interval(10.0f));
        world.RunFrame();
    }
    // If either old state had been reused, these calls would kill or change one of the twelve
    // running intervals.
    done.Kill(true);
    gone.Kill(true);
    done.SetLoops(-1);
    EXPECT_FALSE(done.IsActive());
    EXPECT_EQ(done.CompletedLoops(), 1);
    EXPECT_EQ(tweens.ActiveCount(), 12u);
    for (const Engine::Tween& t : later) EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, ReleasedStatesServeLaterTweensAfresh) {
    // A state whose handles are gone is reused: the new tween starts clean
    // (no delay, loops, pause or callbacks of the old one).
    int oldCompletions = 0;
    {
        // Delay, loops, pause and callback are all set, so anything carried into the reused state
        // would upset the new tween. The handle ends with the block, which leaves the state
        // without an outside holder.
        Engine::Tween old = Value(1.0f, 0.1f).SetDelay(5.0f).SetLoops(3, LoopType::Yoyo).OnComplete([&] { ++oldCompletions; });
        old.Pause();
        old.Kill(false);
    }
    // The frame gives the engine an update in which to put the killed tween's state among the
    // spares.
    world.RunFrame();
    const std::size_t spare = tweens.SpareCount();
    EXPECT_GE(spare, 1u);
    value = 0.0f;
    int completions = 0;
    Engine::Tween fresh = Value(4.0f, 0.1f).OnComplete([&] { ++completions; });
    // One spare fewer shows that the new tween took a kept state and did not allocate another.
    EXPECT_EQ(tweens.SpareCount(), spare - 1);
    world.RunFrames(3);  // 0.1 s at 1/30 s a frame
    EXPECT_FLOAT_EQ(value, 4.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(oldCompletions, 0);
    EXPECT_EQ(fresh.CompletedLoops(), 1);
}

TEST_F(TweenTest, KillAllAndEngineTeardown) {
    int completions = 0;
    for (int i = 0; i < 3; ++i) tweens.Interval(1.0f).OnComplete([&] { ++completions; });
    EXPECT_EQ(tweens.ActiveCount(), 3u);
    tweens.KillAll(true);
    // KillAll runs the completions before it returns, so all three are counted without a frame.
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(tweens.ActiveCount(), 0u);

    // Outlives the engine that made it. The handle has to report an inactive tween then, not reach
    // into the destroyed engine.
    Engine::Tween orphan;
    {
        Engine::TweenEngine local;
        orphan = local.Interval(1.0f);
    }
    EXPECT_FALSE(orphan.IsActive());
}

}  // namespace

namespace {

TEST_F(TweenTest, AnimationsReportPlaysThatReachTheirEndButNotRewoundOrRestartedOnes) {
    Engine::SceneObject& o = world.CreateObject("Bubble");
    // The component gets a function that makes its tween, not a finished tween. Here it is a bare
    // 1 s interval, so only the reporting is tested.
    auto& anim = o.AddComponent<Engine::TweenAnimation>("Out", [this](Engine::SceneObject&) { return tweens.Interval(1.0f); });
    int completions = 0;
    const int id = anim.AddCompleteListener([&] { ++completions; });

    anim.DORestart();
    world.RunFrames(2);
    // The first play is at 0.5 s of 1 s when it is replaced.
    anim.DORestart();  // the first play is dropped, not completed
    world.RunFrames(2);
    // Rewinding halfway through the second play stops it as well: the 2 s that follow would be
    // enough for a completion if it were still running.
    anim.DORewind();
    world.RunFrames(8);
    EXPECT_EQ(completions, 0);

    anim.DORestart();
    world.RunFrames(6);  // 1.5 s at 0.25 s a frame
    // The play ends on the fourth frame; the two further ones must not report it again.
    EXPECT_EQ(completions, 1);
    anim.DORestart();
    // Counts as reaching the end although no time has passed, and the frame after it must not add
    // a second report.
    anim.DOComplete();
    world.RunFrame();
    EXPECT_EQ(completions, 2);

    // Removed by the id that adding it returned. The last play still runs its full length, but the
    // count stays at 2.
    anim.RemoveCompleteListener(id);
    anim.DORestart();
    world.RunFrames(6);
    EXPECT_EQ(completions, 2);
}

}  // namespace
