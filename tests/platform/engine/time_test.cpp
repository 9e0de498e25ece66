/*
 * Checks game time, real-time pacing, calendar conversion and saturating arithmetic. The WorldTest
 * cases step a manual clock through RunFrame and read the results from Time's static functions, so
 * a scale or cap has to be set before the frame it should affect. The calendar cases convert in
 * both directions and go beyond the ends of the supported span. The last case swaps the
 * process-wide wall clock and has to put the system one back.
 */
#include <cmath>
#include <limits>

#include "tests/platform/engine/engine_fixture.h"

using namespace Engine;
using EngineTest::WorldTest;

TEST_F(WorldTest, ManualFramesAdvanceBothClocks) {
    EXPECT_EQ(Time::FrameCount(), 0u);
    world.RunFrames(4);
    EXPECT_EQ(Time::FrameCount(), 4u);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.25f);
    EXPECT_DOUBLE_EQ(Time::Now(), 1.0);
    EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 1.0);
    // The new scale affects later frames only: four frames gave 1.0 s, and the fifth adds 0.5 s to
    // the scaled clock but 0.25 s to the unscaled one.
    Time::SetTimeScale(2.0f);
    world.RunFrame();
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.25f);
    EXPECT_DOUBLE_EQ(Time::Now(), 1.5);
    EXPECT_DOUBLE_EQ(Time::UnscaledNow(), 1.25);
}

TEST_F(WorldTest, ALongFrameIsCappedOnTheScaledClockOnly) {
    clock.SetStep(2.0);
    // The 2 s step is cut to 0.5 s for DeltaTime, while UnscaledDeltaTime still reports all of it.
    Time::SetMaximumDeltaTime(0.5f);
    world.RunFrame();
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 2.0f);
    EXPECT_EQ(Time::TargetFrameRate(), 30);
    Time::SetTargetFrameRate(60);
    EXPECT_EQ(Time::TargetFrameRate(), 60);
}

TEST(RealClock, KeepsTheTargetRate) {
    RealClock clock;
    // Gives the clock a starting point, so the sum below covers only the five timed frames.
    clock.NextFrame(0.0);
    double total = 0.0;
    for (int i = 0; i < 5; ++i) total += clock.NextFrame(0.01);  // 10 ms frames
    // Five waits of 10 ms make 50 ms, with 5 ms allowed for timer precision. The upper bound is
    // wide because a busy machine may wake the thread late.
    EXPECT_GE(total, 0.045);
    EXPECT_LT(total, 1.0);
}

TEST(WallClock, DatesFromUnixTime) {
    struct Case {
        std::int64_t ms;
        DateTime utc;
    };
    // The last field is the weekday counted from Sunday as 0, so 1 January 1970, a Thursday, has
    // 4. The negative time must round down into the previous day, not towards zero.
    const Case cases[] = {
        {0, {1970, 1, 1, 0, 0, 0, 0, 4}},
        {951782400000, {2000, 2, 29, 0, 0, 0, 0, 2}},           // leap day
        {1704067199999, {2023, 12, 31, 23, 59, 59, 999, 0}},    // last ms of a Sunday
        {-1000, {1969, 12, 31, 23, 59, 59, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(DateTimeFromUnixMilliseconds(c.ms), c.utc);
        EXPECT_EQ(UnixMillisecondsFromDateTime(c.utc), c.ms);
    }
    EXPECT_EQ(FormatDateTime({2024, 3, 9, 7, 5, 3}), "2024-03-09 07:05:03");
}

// Hostile times from a server or a file: held at the span's ends, never undefined.
TEST(WallClock, TimesOutsideTheCalendarSpanAreHeldAtItsEnds) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const DateTime first{1, 1, 1, 0, 0, 0, 0, 1};            // a Monday
    const DateTime last{9999, 12, 31, 23, 59, 59, 999, 5};   // a Friday
    EXPECT_EQ(DateTimeFromUnixMilliseconds(kMin), first);
    EXPECT_EQ(DateTimeFromUnixMilliseconds(MinDateTimeMilliseconds), first);
    EXPECT_EQ(DateTimeFromUnixMilliseconds(kMax), last);
    // One millisecond past the end gives the same date as the end itself.
    EXPECT_EQ(DateTimeFromUnixMilliseconds(MaxDateTimeMilliseconds + 1), last);
    EXPECT_EQ(UnixMillisecondsFromDateTime(last), MaxDateTimeMilliseconds);

    struct Case {
        std::int64_t a, b, sum, difference, product;
    };
    // Each row overflows in at least one operation, except the plain last one. For kMin and -1 the
    // true product is 2^63, one more than kMax, so it is held at kMax.
    const Case cases[] = {
        {kMax, 1, kMax, kMax - 1, kMax},
        {kMin, -1, kMin, kMin + 1, kMax},
        {kMin, 1, kMin + 1, kMin, kMin},
        {1, kMin, kMin + 1, kMax, kMin},
        {-2, kMax, kMax - 2, kMin, kMin},
        {3, 4, 7, -1, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum);
        EXPECT_EQ(SaturatingSub(c.a, c.b), c.difference);
        EXPECT_EQ(SaturatingMul(c.a, c.b), c.product);
    }
    EXPECT_EQ(SaturatingInt64(1e30), kMax);
    EXPECT_EQ(SaturatingInt64(-1e30), kMin);
    // NaN has no nearest integer and becomes 0; fractions are cut towards zero, so -2.9 gives -2.
    EXPECT_EQ(SaturatingInt64(std::nan("")), 0);
    EXPECT_EQ(SaturatingInt64(-2.9), -2);
}

TEST(WallClock, AnInstalledClockDecidesLocalAndUtcTime) {
    ManualWallClock manual(1704067199000, 8 * 3600);  // 2023-12-31 23:59:59 UTC, UTC+8
    // Installs a pointer to a local object for the whole process, so it has to be taken out again
    // before this function returns.
    WallClock::Install(&manual);
    EXPECT_EQ(WallClock::Current().UtcNow().day, 31);
    DateTime local = WallClock::Current().LocalNow();
    EXPECT_EQ(FormatDateTime(local), "2024-01-01 07:59:59");
    manual.Advance(1000);
    EXPECT_EQ(FormatDateTime(WallClock::Current().UtcNow()), "2024-01-01 00:00:00");
    WallClock::Install(nullptr);
    EXPECT_GT(WallClock::Current().UnixMilliseconds(), 1704067200000);  // the system clock again
}
