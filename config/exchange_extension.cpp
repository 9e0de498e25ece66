/*
 * Turns the text columns of a gift-code row into a deadline and a reward list. The date parser
 * walks the text once with a position that Number and Expect advance, then checks the calendar
 * ranges. Text that does not parse yields an empty result, which the two row readers log with the
 * row's Id.
 */
#include "config/exchange_extension.h"

#include "config/row_io.h"
#include "config/split_parts.h"
#include "platform/engine/log.h"

#include <charconv>

namespace OrvelKit {
namespace {

// Reads 1..maxDigits digits at text[pos].
bool Number(std::string_view text, std::size_t& pos, int maxDigits, int& out) {
    // Callers ask for at most four digits, so the value fits an int and from_chars cannot
    // overflow. On failure pos stays put.
    const std::size_t start = pos;
    while (pos < text.size() && pos - start < static_cast<std::size_t>(maxDigits) && text[pos] >= '0' && text[pos] <= '9') {
        ++pos;
    }
    if (pos == start) return false;
    std::from_chars(text.data() + start, text.data() + pos, out);
    return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1..12, as it indexes the array.
int DaysIn(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

std::optional<DateTime> ParseGeneralDateTime(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Number accepts fewer digits, so pos must be 4 to rule out a two-digit year.
    if (!Number(text, pos, 4, year) || pos != 4) return std::nullopt;
    if (pos >= text.size() || (text[pos] != '/' && text[pos] != '-')) return std::nullopt;
    const char sep = text[pos++];
    // The second separator must match the first: 2024/5-1 fails.
    if (!Number(text, pos, 2, month) || !Expect(text, pos, sep) || !Number(text, pos, 2, day)) return std::nullopt;
    if (pos < text.size()) {
        if (!Expect(text, pos, ' ') || !Number(text, pos, 2, hour) || !Expect(text, pos, ':') ||
            !Number(text, pos, 2, minute)) {
            return std::nullopt;
        }
        // Seconds may be left out: 2024/5/1 8:30 reads as 8:30:00.
        if (pos < text.size() && (!Expect(text, pos, ':') || !Number(text, pos, 2, second))) return std::nullopt;
        if (pos != text.size()) return std::nullopt;
    }
    // The month range is tested before DaysIn uses it as an index.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysIn(year, month) || hour > 23 || minute > 59 ||
        second > 59) {
        return std::nullopt;
    }
    return DateTime::FromCivil(year, month, day, hour, minute, second);
}

std::optional<DateTime> DRExchangeExtension::GetEndDate(const DRExchange& row) {
    auto date = ParseGeneralDateTime(row.Deadline());
    if (!date) {
        Engine::Log::Error("Table 'Exchange' row {0} column 'Deadline': '{1}' is not a date-time.", row.Id(),
                           row.Deadline());
    }
    return date;
}

std::vector<std::pair<int, int>> DRExchangeExtension::GetIntRewards(const DRExchange& row) {
    const auto types = Split(row.Type(), ',');
    const auto values = Split(row.Value(), ',');
    std::vector<std::pair<int, int>> out;
    // Surplus elements of the longer list are not parsed: "1,2" with "100,5,x" gives (1,100) and
    // (2,5).
    for (std::size_t i = 0; i < types.size() && i < values.size(); ++i) {
        const auto type = ParseIntCell(types[i]);
        const auto value = ParseIntCell(values[i]);
        // When both fail, the Type element is the one logged. Pairs already read are dropped, so
        // no partial reward is returned.
        if (!type || !value) {
            Engine::Log::Error("Table 'Exchange' row {0} column '{1}': '{2}' is not an integer.", row.Id(),
                               type ? "Value" : "Type", type ? values[i] : types[i]);
            return {};
        }
        out.emplace_back(*type, *value);
    }
    return out;
}

}  // namespace OrvelKit
