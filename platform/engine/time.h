// Time: the frame clocks that the frame loop reads, and the wall clock.
//
// Per frame (fixed at the frame's start):
//   Time::DeltaTime()            seconds, scaled: unscaled delta (capped at
//                                MaximumDeltaTime) times the time scale
//   Time::UnscaledDeltaTime()    seconds, unscaled
//   Time::Now()                  seconds, scaled, since the world started
//   Time::UnscaledNow()          seconds, unscaled, since the world started
//   Time::RealtimeSinceStartup() seconds, unscaled; same clock as UnscaledNow
//   Time::FrameCount()           frames run so far (1 during the first frame)
// Time::TimeScale() multiplies scaled time; 0 pauses every scaled clock.
// The frame clock decides how long a frame lasts: ManualClock steps a fixed
// size (tests), RealClock measures steady time and sleeps to keep the target
// frame rate (the app). Nothing else reads a clock: dates come from the
// world's WallClock, which tests replace with a ManualWallClock.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

namespace Engine {

class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static double Now();
    static double UnscaledNow();
    static double RealtimeSinceStartup();
    static std::uint64_t FrameCount();
    static float TimeScale();
    static void SetTimeScale(float scale);  // negative and NaN become 0
    static int TargetFrameRate();           // frames per second; 0 or less: unthrottled
    static void SetTargetFrameRate(int fps);
    static float MaximumDeltaTime();  // seconds; cap of the scaled delta
    static void SetMaximumDeltaTime(float seconds);
};

// Source of frame durations.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Waits as the clock sees fit and answers the unscaled seconds since the
    // previous frame. targetFrameSeconds is 0 when unthrottled.
    virtual double NextFrame(double targetFrameSeconds) = 0;
};

// Each frame lasts exactly Step() seconds; no waiting.
class ManualClock final : public FrameClock {
public:
    explicit ManualClock(double stepSeconds = 1.0 / 30.0) : step_(stepSeconds) {}
    double NextFrame(double) override { return step_; }
    double Step() const { return step_; }
    void SetStep(double seconds) { step_ = seconds; }

private:
    double step_;  // seconds, unscaled
};

// Steady time, sleeping so that frames start no faster than the target rate.
class RealClock final : public FrameClock {
public:
    RealClock();
    double NextFrame(double targetFrameSeconds) override;

private:
    std::chrono::steady_clock::time_point last_;
    std::chrono::steady_clock::time_point next_;
};

// A calendar date and time of day.
struct DateTime {
    int year = 1970, month = 1, day = 1;  // month 1-12, day 1-31
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    int dayOfWeek = 4;  // 0 Sunday .. 6 Saturday
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// The span a DateTime holds, in ms since 1970 (UTC): 0001-01-01 00:00:00.000
// to 9999-12-31 23:59:59.999.
inline constexpr std::int64_t MinDateTimeMilliseconds = -62'135'596'800'000;
inline constexpr std::int64_t MaxDateTimeMilliseconds = 253'402'300'799'999;

// As UTC; a time outside the span gives the span's nearer end.
DateTime DateTimeFromUnixMilliseconds(std::int64_t ms);
std::int64_t UnixMillisecondsFromDateTime(const DateTime& d);  // read as UTC; ignores dayOfWeek
std::string FormatDateTime(const DateTime& d);  // "yyyy-MM-dd HH:mm:ss"

// Time arithmetic on values from the server, stored files or tables: held at
// the ends of the 64-bit range instead of overflowing.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b);
std::int64_t SaturatingSub(std::int64_t a, std::int64_t b);
std::int64_t SaturatingMul(std::int64_t a, std::int64_t b);
// Truncated toward zero and held within the 64-bit range; NaN gives 0.
std::int64_t SaturatingInt64(double value);

// The wall clock: the only way code reads today's date and time.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual std::int64_t UnixMilliseconds() const = 0;  // ms since 1970, UTC
    virtual int UtcOffsetSeconds() const = 0;           // local time minus UTC, seconds

    DateTime UtcNow() const { return DateTimeFromUnixMilliseconds(UnixMilliseconds()); }
    DateTime LocalNow() const {
        return DateTimeFromUnixMilliseconds(UnixMilliseconds() + std::int64_t{UtcOffsetSeconds()} * 1000);
    }

    // The clock that code reads; the system clock unless a test installs another.
    static WallClock& Current();
    // Installs clock (borrowed, must outlive its use); nullptr restores the system clock.
    static void Install(WallClock* clock);
};

class SystemWallClock final : public WallClock {
public:
    std::int64_t UnixMilliseconds() const override;
    int UtcOffsetSeconds() const override;
};

class ManualWallClock final : public WallClock {
public:
    explicit ManualWallClock(std::int64_t unixMs = 0, int utcOffsetSeconds = 0)
        : ms_(unixMs), offset_(utcOffsetSeconds) {}
    std::int64_t UnixMilliseconds() const override { return ms_; }
    int UtcOffsetSeconds() const override { return offset_; }
    void Set(std::int64_t unixMs) { ms_ = unixMs; }
    void Advance(std::int64_t ms) { ms_ += ms; }
    void SetUtcOffset(int seconds) { offset_ = seconds; }

private:
    std::int64_t ms_;
    int offset_;
};

}  // namespace Engine
