/*
 * Tests coroutines that a host behaviour starts and the world resumes frame by frame. StartRoutine
 * runs the body to its first wait at once; after that each RunFrame advances the clocks and
 * resumes the routines whose wait is over. The tests note counts, frame numbers or step names from
 * inside the routines and compare them after a known number of frames. They cover each kind of
 * wait, nesting, what ends a routine, and handles that outlive theirs.
 */
#include <memory>

#include "tests/platform/engine/engine_fixture.h"

using namespace Engine;
using EngineTest::Host;
using EngineTest::WorldTest;

namespace {

// Counts resumptions in *count; frame of each resumption in frames.
Routine EveryFrame(int& count) {
    // Has no end of its own, so it runs until something stops it. It counts before waiting, which
    // makes the count 1 right after the start; the caller's counter must outlive the routine.
    for (;;) {
        ++count;
        co_await NextFrame{};
    }
}

class Flag final : public CustomWait {
public:
    // Keeps pointers, so a later change of the test's variables shows at the next poll.
    explicit Flag(bool& f, int& polls) : flag(&f), polls(&polls) {}
    bool KeepWaiting() override {
        // Counted before the answer, so the poll that ends the wait is included.
        ++*polls;
        return !*flag;
    }
    bool* flag;
    int* polls;
};

struct RoutineTest : WorldTest {
    // The initialisers run in order of declaration: the world comes with the base class, then the
    // object, then the host on it. Reordering the members would use an object before it exists.
    SceneObject& object = world.CreateObject("Host");
    Host& host = object.AddComponent<Host>();
    std::vector<std::uint64_t> frames;  // frame numbers the routine noted
};

}  // namespace

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    int count = 0;
    host.StartRoutine(EveryFrame(count));
    EXPECT_EQ(count, 1);  // ran to its first wait at once
    world.RunFrames(3);
    // One run at the start and one for each of the three frames.
    EXPECT_EQ(count, 4);
}

TEST_F(RoutineTest, TimedWaitsResumeOnTheirClock) {
    // Frames of 0.25 s; frame n ends its time step at n * 0.25 s.
    struct Case {
        const char* name;
        float timeScale;
        // Makes the routine late, because its body runs as soon as it starts and needs this case's
        // world, time scale and list to be in place.
        std::function<Routine(std::vector<std::uint64_t>&)> make;
        std::uint64_t resumeFrame;  // 0: never within 20 frames
    };
    auto seconds = [](float s) {
        // A coroutine lambda reads its captures from the closure object, not from its own frame.
        // The closure must therefore outlive the routine; here it sits in the cases array, which
        // outlives each case's world.
        return [s](std::vector<std::uint64_t>& f) -> Routine {
            f.push_back(Time::FrameCount());
            co_await WaitSeconds{s};
            f.push_back(Time::FrameCount());
        };
    };
    auto realSeconds = [](float s) {
        return [s](std::vector<std::uint64_t>& f) -> Routine {
            f.push_back(Time::FrameCount());
            co_await WaitRealSeconds{s};
            f.push_back(Time::FrameCount());
        };
    };
    // At scale 1 a frame adds 0.25 s, so 1 s is over at frame 4; at scale 2 it adds 0.5 s, so
    // frame 2. Real waits ignore the scale and always gain 0.25 s a frame.
    const Case cases[] = {
        {"scaled 1 s", 1.0f, seconds(1.0f), 4},
        {"scaled 1 s at double speed", 2.0f, seconds(1.0f), 2},
        {"scaled 0 s waits a frame", 1.0f, seconds(0.0f), 1},
        {"scaled frozen by time scale 0", 0.0f, seconds(0.5f), 0},
        {"unscaled 1 s ignores time scale 0", 0.0f, realSeconds(1.0f), 4},
        {"unscaled 0.5 s at double speed", 2.0f, realSeconds(0.5f), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A world for each case starts the frame count and both clocks from zero.
        World w;
        w.UseManualClock(0.25);
        Host& h = w.CreateObject("H").AddComponent<Host>();
        Time::SetTimeScale(c.timeScale);
        std::vector<std::uint64_t> f;
        h.StartRoutine(c.make(f));
        // Stops as soon as the routine has noted its second frame; a wait that never ends uses all
        // 20 frames.
        for (int i = 0; i < 20 && f.size() < 2; ++i) w.RunFrame();
        if (c.resumeFrame == 0) {
            // Only the note made at the start is there. Twenty frames of 0.25 s give 5 s of
            // unscaled time while scaled time stood still.
            EXPECT_EQ(f.size(), 1u);
            EXPECT_DOUBLE_EQ(Time::Now(), 0.0);
            EXPECT_DOUBLE_EQ(Time::UnscaledNow(), 5.0);
        } else {
            ASSERT_EQ(f.size(), 2u);
            EXPECT_EQ(f[1], c.resumeFrame);
        }
    }
}

TEST_F(RoutineTest, TimeScaleZeroPausesScaledTimeOnly) {
    Time::SetTimeScale(0.0f);
    world.RunFrames(4);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.25f);
    EXPECT_DOUBLE_EQ(Time::Now(), 0.0);
    EXPECT_DOUBLE_EQ(Time::UnscaledNow(), 1.0);
    // A negative scale reads back as 0, so scaled time can not run backwards.
    Time::SetTimeScale(-3.0f);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.0f);
}

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
    std::vector<std::string>& order = events;
    struct Late : Behaviour {
        std::vector<std::string>* order;
        void LateUpdate() override { order->push_back("late"); }
    };
    object.AddComponent<Late>().order = &order;
    auto r = [&]() -> Routine {
        for (int i = 0; i < 2; ++i) {
            co_await EndOfFrame{};
            order.push_back("end" + std::to_string(Time::FrameCount()));
        }
    };
    // Frame 1 passes before the routine exists and leaves a lone "late". Frames 2 and 3 then each
    // give "late" followed by the routine's entry.
    world.RunFrame();
    host.StartRoutine(r());
    world.RunFrame();
    world.RunFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"late", "late", "end2", "late", "end3"}));
}

TEST_F(RoutineTest, WaitingForAnotherRoutine) {
    std::vector<std::string> steps;
    auto child = [&](int n) -> Routine {
        steps.push_back("child start");
        for (int i = 0; i < n; ++i) co_await NextFrame{};
        steps.push_back("child end " + std::to_string(Time::FrameCount()));
    };
    auto parent = [&]() -> Routine {
        // The child runs to its first wait before StartRoutine returns, so "child start" is noted
        // before the parent waits.
        RoutineHandle h = host.StartRoutine(child(2));  // started from inside a routine
        // The parent goes on in the same frame in which the child ends, here frame 2.
        co_await h;
        steps.push_back("after handle " + std::to_string(Time::FrameCount()));
        // Starts in frame 2 and waits one frame, so child and parent both go on in frame 3.
        co_await child(1);  // nested: started on the same host
        steps.push_back("after nested " + std::to_string(Time::FrameCount()));
        co_await child(0);  // ends at once: no wait
        steps.push_back("after instant " + std::to_string(Time::FrameCount()));
    };
    host.StartRoutine(parent());
    world.RunFrames(5);
    EXPECT_EQ(steps, (std::vector<std::string>{"child start", "child end 2", "after handle 2", "child start",
                                               "child end 3", "after nested 3", "child start", "child end 3",
                                               "after instant 3"}));
}

TEST_F(RoutineTest, CustomWaitsArePolledOncePerFrame) {
    bool flag = false;
    int polls = 0;
    int stage = 0;
    auto r = [&]() -> Routine {
        // The temporary lives until the whole co_await expression is done, so it stays valid
        // across the frames it waits.
        co_await Flag(flag, polls);
        stage = 1;
        co_await WaitUntil([&] { return flag; });  // already true: no suspension
        stage = 2;
        co_await WaitWhile([&] { return flag; });
        stage = 3;
        co_await std::unique_ptr<CustomWait>{};  // none: one frame
        stage = 4;
        co_await std::make_unique<Flag>(flag, polls);
        stage = 5;
    };
    host.StartRoutine(r());
    EXPECT_EQ(polls, 1);  // checked once on entry
    world.RunFrames(3);
    // One poll on entry and one in each of three frames.
    EXPECT_EQ(polls, 4);
    EXPECT_EQ(stage, 0);
    flag = true;
    world.RunFrame();
    // A single frame passes two waits: Flag ends, WaitUntil finds its condition true and does not
    // suspend, and WaitWhile then holds at stage 2.
    EXPECT_EQ(stage, 2);
    flag = false;
    world.RunFrame();
    EXPECT_EQ(stage, 3);
    world.RunFrame();
    EXPECT_EQ(stage, 4);  // the owned wait is waiting now
    flag = true;
    world.RunFrame();
    EXPECT_EQ(stage, 5);
}

TEST_F(RoutineTest, StopRulesEndTheRoutine) {
    struct Case {
        const char* name;
        // Gets everything a case might act on; each entry uses only what its rule is about.
        std::function<void(SceneObject& parent, SceneObject& self, Host& h, RoutineHandle r)> stop;
    };
    const Case cases[] = {
        {"host disabled", [](SceneObject&, SceneObject&, Host& h, RoutineHandle) { h.SetEnabled(false); }},
        {"object deactivated", [](SceneObject&, SceneObject& o, Host&, RoutineHandle) { o.SetActive(false); }},
        {"parent deactivated", [](SceneObject& p, SceneObject&, Host&, RoutineHandle) { p.SetActive(false); }},
        {"object destroyed", [](SceneObject&, SceneObject& o, Host&, RoutineHandle) { o.Destroy(); }},
        {"behaviour removed", [](SceneObject&, SceneObject&, Host& h, RoutineHandle) { h.Destroy(); }},
        {"stopped by handle", [](SceneObject&, SceneObject&, Host& h, RoutineHandle r) { h.StopRoutine(r); }},
        {"handle stop", [](SceneObject&, SceneObject&, Host&, RoutineHandle r) { r.Stop(); }},
        {"stop all", [](SceneObject&, SceneObject&, Host& h, RoutineHandle) { h.StopAllRoutines(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        SceneObject& parent = w.CreateObject("P");
        SceneObject& self = w.CreateObject("S", &parent);
        Host& h = self.AddComponent<Host>();
        int count = 0;
        RoutineHandle r = h.StartRoutine(EveryFrame(count));
        w.RunFrame();
        ASSERT_TRUE(r.IsRunning());
        c.stop(parent, self, h, r);
        // Several frames, since destroyed objects go only at the end of a frame and a routine
        // still alive would raise the count.
        w.RunFrames(3);
        EXPECT_FALSE(r.IsRunning());
        // One run at the start and one in the frame before the stop.
        EXPECT_EQ(count, 2);
        EXPECT_EQ(w.RunningRoutineCount(), 0u);
    }
}

TEST_F(RoutineTest, ARoutineCanDisableItsOwnHost) {
    int after = 0;
    auto r = [&]() -> Routine {
        co_await NextFrame{};
        host.SetEnabled(false);  // stops this routine at its next wait
        // Still reached: a coroutine gives up control only at its own waits, so disabling the host
        // does not cut the body short here.
        ++after;
        co_await NextFrame{};
        ++after;
    };
    RoutineHandle h = host.StartRoutine(r());
    world.RunFrames(3);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, AnInactiveHostRefusesToStart) {
    int count = 0;
    host.SetEnabled(false);
    RoutineHandle h = host.StartRoutine(EveryFrame(count));
    EXPECT_FALSE(h.IsRunning());
    // The body has not run even to its first wait.
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Routine not started"));
}

TEST_F(RoutineTest, RoutinesResumeInStartOrderAndTheSharedHostOutlivesScenes) {
    std::string order;
    auto tag = [&](char c) -> Routine {
        for (;;) {
            co_await NextFrame{};
            order += c;
        }
    };
    Host& other = world.CreateObject("Other").AddComponent<Host>();
    host.StartRoutine(tag('a'));
    world.StartSharedRoutine(tag('s'));
    other.StartRoutine(tag('b'));
    world.RunFrame();
    // The order is that of starting across all hosts, shared one included, not host by host.
    EXPECT_EQ(order, "asb");
    Scene& old = world.ActiveScene();
    world.SetActiveScene(world.CreateScene("Main"));
    world.UnloadScene(old);
    world.RunFrame();  // hosts being destroyed resume nothing; they go at the end of the frame
    world.RunFrame();
    // Two more frames add only the shared routine's mark.
    EXPECT_EQ(order, "asbss");
    world.StopSharedRoutines();
    EXPECT_EQ(world.RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, AThrowingRoutineIsLoggedAndEnds) {
    auto r = []() -> Routine {
        co_await NextFrame{};
        // Thrown after a wait, so it comes up inside RunFrame, which must not let it through to
        // the caller.
        throw std::runtime_error("bad step");
    };
    RoutineHandle h = host.StartRoutine(r());
    world.RunFrame();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "bad step"));
}

TEST_F(RoutineTest, StaleHandlesStayHarmless) {
    int a = 0, b = 0;
    RoutineHandle first = host.StartRoutine(EveryFrame(a));
    first.Stop();
    RoutineHandle second = host.StartRoutine(EveryFrame(b));  // may reuse the slot
    EXPECT_FALSE(first.IsRunning());
    // Stopping through the old handle, directly or by the host, must not touch the second routine
    // even if it sits in the same slot.
    first.Stop();
    host.StopRoutine(first);
    EXPECT_TRUE(second.IsRunning());
    EXPECT_FALSE(RoutineHandle{}.IsRunning());
}
