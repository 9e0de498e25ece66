// Named whole-second timers on the shared accumulator, under the manual clock.
#include <string>

#include <gtest/gtest.h>

#include "kit/timer_component.h"
#include "platform/engine/engine.h"
#include "platform/framework/component.h"

namespace {

using OrvelKit::TimerComponent;

constexpr const char* Server = "GameServerTimer";

class TimerTest : public ::testing::Test {
protected:
    Engine::ScopedLogCapture log;
    Engine::World world;
    Engine::ManualClock& clock = world.UseManualClock(0.25);  // seconds per frame, unscaled
    TimerComponent& timers = world.CreateObject("Shell").AddComponent<TimerComponent>();

    // Frames of the given unscaled length.
    void Run(double seconds, int frames = 1) {
        clock.SetStep(seconds);
        world.RunFrames(frames);
    }
};

TEST_F(TimerTest, CountsWholeSecondsOfUnscaledTime) {
    EXPECT_EQ(Framework::ComponentRegistry::Get<TimerComponent>(), &timers);
    timers.StartTimer(timers.CreateTimer(Server));
    timers.CreateTimer("Stopped");
    Engine::Time::SetTimeScale(4.0f);  // the server clock ignores the game's speed-up
    Run(0.25, 3);
    EXPECT_EQ(timers.GetTimerCount(Server), 0);
    Run(0.25);
    EXPECT_EQ(timers.GetTimerCount(Server), 1);
    Run(0.25, 8);
    EXPECT_EQ(timers.GetTimerCount(Server), 3);
    EXPECT_EQ(timers.GetTimerCount("Stopped"), 0);
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 0u);
}

TEST_F(TimerTest, ALongFrameCountsOnceAndLeavesNothingOver) {
    timers.StartTimer(timers.CreateTimer(Server));
    Run(2.5);
    EXPECT_EQ(timers.GetTimerCount(Server), 1);
    Run(0.5);  // the accumulator restarted at 0, not at 1.5
    EXPECT_EQ(timers.GetTimerCount(Server), 1);
    Run(0.5);
    EXPECT_EQ(timers.GetTimerCount(Server), 2);
}

TEST_F(TimerTest, TheExcessOverASecondIsDropped) {
    timers.StartTimer(timers.CreateTimer(Server));
    Run(0.6);
    EXPECT_EQ(timers.GetTimerCount(Server), 0);
    Run(0.6);  // 1.2: one tick, 0.2 lost
    EXPECT_EQ(timers.GetTimerCount(Server), 1);
    Run(0.6, 3);  // carrying 0.2 would tick twice more; dropping it ticks once
    EXPECT_EQ(timers.GetTimerCount(Server), 2);
}

TEST_F(TimerTest, TimersShareOneAccumulator) {
    timers.StartTimer(timers.CreateTimer("Early"));
    Run(0.25, 3);
    timers.StartTimer(timers.CreateTimer("Late"));
    Run(0.25);  // the shared second completes: the late one ticks after a quarter
    EXPECT_EQ(timers.GetTimerCount("Early"), 1);
    EXPECT_EQ(timers.GetTimerCount("Late"), 1);
}

TEST_F(TimerTest, StartStopAndReset) {
    timers.CreateTimer(Server);
    timers.StartTimer(Server);
    Run(1.0, 3);
    timers.StartTimer(Server);  // starting again keeps the count
    EXPECT_EQ(timers.GetTimerCount(Server), 3);

    timers.ResetTimer(Server);  // running: restarts at 0 and goes on
    EXPECT_EQ(timers.GetTimerCount(Server), 0);
    Run(1.0, 2);
    EXPECT_EQ(timers.GetTimerCount(Server), 2);

    timers.StopTimer(Server);  // stops and zeroes
    EXPECT_EQ(timers.GetTimerCount(Server), 0);
    Run(1.0, 2);
    EXPECT_EQ(timers.GetTimerCount(Server), 0);
    timers.ResetTimer(Server);  // stopped: stays stopped at 0
    Run(1.0);
    EXPECT_EQ(timers.GetTimerCount(Server), 0);
    timers.StartTimer(Server);
    Run(1.0);
    EXPECT_EQ(timers.GetTimerCount(Server), 1);
}

TEST_F(TimerTest, DuplicateNameKeepsTheTimerAndLogs) {
    timers.StartTimer(timers.CreateTimer(Server));
    Run(1.0, 5);
    EXPECT_EQ(timers.CreateTimer(Server), Server);
    ASSERT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 1u);
    EXPECT_EQ(Engine::Log::Lines().back().text, "已经存在此名称的timer  name = GameServerTimer");
    EXPECT_EQ(timers.GetTimerCount(Server), 5);
    Run(1.0);
    EXPECT_EQ(timers.GetTimerCount(Server), 6);  // still running
}

TEST_F(TimerTest, UnknownNamesAreLoggedAndChangeNothing) {
    EXPECT_EQ(timers.GetTimerCount("Missing"), 0);
    timers.StartTimer("Missing");
    timers.StopTimer("Missing");
    timers.ResetTimer("Missing");
    const auto lines = Engine::Log::Lines();
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& line : lines) {
        EXPECT_EQ(line.level, Engine::LogLevel::Error);
        EXPECT_EQ(line.text, "找不到此名称的timer");
    }
    Run(1.0);
    EXPECT_EQ(timers.GetTimerCount("Missing"), 0);  // StartTimer made no timer
}

}  // namespace
