/*
 * Converts between local-clock milliseconds and fixed-width texts. NowMs shifts the Unix time by
 * the UTC offset once, and Format and Parse then convert without any zone, so their values may be
 * compared with NowMs but not with plain Unix time.
 */
#include "ui/frame/local_end_time.h"

#include <charconv>

#include <fmt/format.h>

#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace OrvelUI::LocalEndTime {
namespace {

bool ReadInt(std::string_view text, std::size_t at, std::size_t digits, int& out) {
    if (at + digits > text.size()) return false;
    const char* begin = text.data() + at;
    // Checked digit by digit because std::from_chars would also accept a minus sign, turning "-1"
    // into a valid field.
    for (std::size_t i = 0; i < digits; ++i)
        if (begin[i] < '0' || begin[i] > '9') return false;
    return std::from_chars(begin, begin + digits, out).ec == std::errc{};
}

// The month must be 1 to 12, as it indexes the array. 2000 is a leap year, 2100 is not.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::int64_t NowMs() {
    const Engine::WallClock& clock = Engine::WallClock::Current();
    // At UTC+2 the offset is 7200 seconds, so 7200000 ms are added.
    return clock.UnixMilliseconds() + std::int64_t{clock.UtcOffsetSeconds()} * 1000;
}

std::string Format(std::int64_t localMs) {
    const Engine::DateTime d = Engine::DateTimeFromUnixMilliseconds(localMs);
    return fmt::format("{:04}/{:02}/{:02} {:02}:{:02}:{:02}", d.year, d.month, d.day, d.hour, d.minute, d.second);
}

std::optional<std::int64_t> Parse(std::string_view text, std::string_view what) {
    // yyyy/MM/dd HH:mm:ss
    Engine::DateTime d;
    // The length is tested first, which keeps every index below within the text.
    const bool shaped = text.size() == 19 && text[4] == '/' && text[7] == '/' && text[10] == ' ' && text[13] == ':' &&
                        text[16] == ':' && ReadInt(text, 0, 4, d.year) && ReadInt(text, 5, 2, d.month) &&
                        ReadInt(text, 8, 2, d.day) && ReadInt(text, 11, 2, d.hour) && ReadInt(text, 14, 2, d.minute) &&
                        ReadInt(text, 17, 2, d.second);
    // The month range comes before DaysInMonth, which relies on it.
    if (!shaped || d.year < 1970 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month) ||
        d.hour > 23 || d.minute > 59 || d.second > 59) {
        Engine::Log::Error("Stored end time '{0}' of '{1}' is not a time 'yyyy/MM/dd HH:mm:ss': taken as none.", text, what);
        return std::nullopt;
    }
    return Engine::UnixMillisecondsFromDateTime(d);
}

}  // namespace OrvelUI::LocalEndTime
