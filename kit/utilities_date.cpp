// Date comparisons and week numbers, on the proleptic Gregorian calendar.
#include <chrono>

#include "kit/utilities.h"

namespace OrvelKit {

namespace {

// Days since 1970-01-01 of the date part; the day of week field is never read.
long DayNumber(const Engine::DateTime& d) {
    using namespace std::chrono;
    // The time of day plays no part. With a valid year and month, a day past the month's end runs
    // on into the next one, so 31 February counts as 2 or 3 March.
    auto ymd = year{d.year} / month{static_cast<unsigned>(d.month)} / day{static_cast<unsigned>(d.day)};
    return static_cast<long>(sys_days{ymd}.time_since_epoch().count());
}

// 0 Monday .. 6 Sunday; 1970-01-01 was a Thursday.
int MondayBasedWeekday(long dayNumber) {
    // Day 0 gives 3, a Thursday. Before 1970 the remainder can be negative: day -4 gives -1, which
    // becomes 6, a Sunday.
    long r = (dayNumber + 3) % 7;
    return static_cast<int>(r < 0 ? r + 7 : r);
}

// Leaves out dayOfWeek, so a stored mark still matches when only that field differs.
bool SameInstant(const Engine::DateTime& a, const Engine::DateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second && a.millisecond == b.millisecond;
}

}  // namespace

Engine::DateTime Utilities::Date::MinValue() {
    Engine::DateTime d;
    d.year = 1;
    d.month = 1;
    d.day = 1;
    d.dayOfWeek = 1;  // a Monday
    return d;
}

Engine::DateTime Utilities::Date::MaxValue() {
    Engine::DateTime d;
    d.year = 9999;
    d.month = 12;
    d.day = 31;
    d.hour = 23;
    d.minute = 59;
    d.second = 59;
    d.millisecond = 999;
    d.dayOfWeek = 5;  // a Friday
    return d;
}

bool Utilities::Date::IsSameDate(const Engine::DateTime& a, const Engine::DateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

int Utilities::Date::GetWeekOfYear(const Engine::DateTime& d) {
    Engine::DateTime first = d;
    first.month = 1;
    first.day = 1;
    long jan1 = DayNumber(first);
    long dayOfYear = DayNumber(d) - jan1;  // 0 up
    // Adding the weekday of 1 January lines the division up with Mondays. If that day is a
    // Thursday (3), 4 January gives (3 + 3) / 7 + 1 = 1 and 5 January gives (4 + 3) / 7 + 1 = 2.
    return static_cast<int>((dayOfYear + MondayBasedWeekday(jan1)) / 7 + 1);
}

bool Utilities::Date::IsSameWeek(const Engine::DateTime& a, const Engine::DateTime& b) {
    // Without this test, two equal marks would count as one week.
    for (const Engine::DateTime* d : {&a, &b})
        if (SameInstant(*d, MinValue()) || SameInstant(*d, MaxValue())) return false;
    long da = DayNumber(a);
    long db = DayNumber(b);
    // Compares the Mondays that begin the two weeks. 2024-12-30 is day 20087, a Monday; 2025-01-01
    // is day 20089, a Wednesday, and 20089 - 2 gives 20087 too.
    return da - MondayBasedWeekday(da) == db - MondayBasedWeekday(db);
}

}  // namespace OrvelKit
