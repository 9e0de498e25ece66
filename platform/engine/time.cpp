/*
 * Paces frames on a monotonic clock, converts Unix milliseconds to calendar fields and back, and
 * supplies a replaceable wall clock. Frame deltas don't come from wall time, so changing the
 * system date leaves them alone. The conversions apply no time zone; the wall clock reports the
 * local offset separately.
 */
#include "platform/engine/time.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <thread>

#include <fmt/format.h>

namespace Engine {

RealClock::RealClock() : last_(std::chrono::steady_clock::now()), next_(last_) {}

double RealClock::NextFrame(double targetFrameSeconds) {
    using namespace std::chrono;
    if (targetFrameSeconds > 0.0) {
        // Steps from the previous deadline rather than from now, so lateness doesn't add up: with
        // 16 ms frames, waking 2 ms late leaves 14 ms until the next deadline.
        next_ += duration_cast<steady_clock::duration>(duration<double>(targetFrameSeconds));
        auto now = steady_clock::now();
        if (next_ > now) std::this_thread::sleep_until(next_);
        else if (now - next_ > duration<double>(targetFrameSeconds)) next_ = now;  // fell behind: no catch-up burst
    }
    // Read again after the sleep, so the returned delta includes the wait.
    auto now = steady_clock::now();
    if (targetFrameSeconds <= 0.0) next_ = now;
    double dt = duration<double>(now - last_).count();
    last_ = now;
    return dt;
}

DateTime DateTimeFromUnixMilliseconds(std::int64_t ms) {
    using namespace std::chrono;
    // The calendar arithmetic overflows far outside the span.
    ms = std::clamp(ms, MinDateTimeMilliseconds, MaxDateTimeMilliseconds);
    sys_time<milliseconds> t{milliseconds{ms}};
    // Rounds down, not towards zero, so the time of day is never negative: -1 ms gives 1969-12-31
    // 23:59:59.999.
    sys_days day = floor<days>(t);
    year_month_day ymd{day};
    hh_mm_ss<milliseconds> tod{t - day};
    DateTime d;
    d.year = static_cast<int>(ymd.year());
    d.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    d.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    d.hour = static_cast<int>(tod.hours().count());
    d.minute = static_cast<int>(tod.minutes().count());
    d.second = static_cast<int>(tod.seconds().count());
    d.millisecond = static_cast<int>(tod.subseconds().count());
    d.dayOfWeek = static_cast<int>(weekday{day}.c_encoding());
    return d;
}

std::int64_t UnixMillisecondsFromDateTime(const DateTime& d) {
    using namespace std::chrono;
    year_month_day ymd{year{d.year}, month{static_cast<unsigned>(d.month)}, day{static_cast<unsigned>(d.day)}};
    // A day past the month's end carries over (2023-02-30 becomes 2 March), but the month must be
    // 1 to 12.
    sys_days day = ymd;
    auto t = day + hours{d.hour} + minutes{d.minute} + seconds{d.second} + milliseconds{d.millisecond};
    return duration_cast<milliseconds>(t.time_since_epoch()).count();
}

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    if (!__builtin_add_overflow(a, b, &r)) return r;
    // An addition overflows only when both signs agree, so b's sign tells which limit was passed.
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::int64_t SaturatingSub(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    if (!__builtin_sub_overflow(a, b, &r)) return r;
    return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::int64_t SaturatingMul(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    if (!__builtin_mul_overflow(a, b, &r)) return r;
    // A zero factor can't overflow, so comparing signs is enough here.
    return (a < 0) == (b < 0) ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::int64_t SaturatingInt64(double value) {
    if (value != value) return 0;
    if (value <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    // This bound is 2^63, which a double holds exactly; casting it or anything larger would be
    // undefined.
    if (value >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(value);
}

std::string FormatDateTime(const DateTime& d) {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", d.year, d.month, d.day, d.hour, d.minute, d.second);
}

namespace {
SystemWallClock systemClock;
WallClock* installed = nullptr;
}  // namespace

WallClock& WallClock::Current() {
    return installed ? *installed : systemClock;
}

void WallClock::Install(WallClock* clock) {
    // Only the pointer is kept: the clock must outlive its use, and nullptr brings the system
    // clock back.
    installed = clock;
}

std::int64_t SystemWallClock::UnixMilliseconds() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int SystemWallClock::UtcOffsetSeconds() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Seconds east of UTC, daylight saving included: UTC+2 gives 7200.
    return static_cast<int>(local.tm_gmtoff);
}

}  // namespace Engine
