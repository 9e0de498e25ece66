// Number, duration and colour texts.
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "kit/utilities.h"
#include "platform/engine/log.h"

namespace OrvelKit {

namespace {

// "0.##": rounded half away from zero to two decimals, trailing zeros dropped.
std::string TwoDecimals(double value) {
    // The only caller passes values below 1, so a magnitude this large belongs to a negative
    // number.
    if (std::fabs(value) >= 1e15) return fmt::format("{:.0f}", value);  // no fraction left to show
    double hundredths = std::round(value * 100.0);
    // Negative zero also equals 0.0, so -0.001 gives "0" and not "-0".
    if (hundredths == 0.0) return "0";
    // Two decimals are always printed, so stripping zeros stops at the point at the latest: "0.50"
    // becomes "0.5" and "-3.00" becomes "-3".
    std::string text = fmt::format("{:.2f}", hundredths / 100.0);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// The width of 2 is a minimum, so 100 hours print as three digits.
std::string Clock(int hours, int minutes, int seconds) {
    return fmt::format("{:02}:{:02}:{:02}", hours, minutes, seconds);
}

}  // namespace

// FormatFloatValue looks up each index below 5 with at(), which throws on a missing key, so 0 to 4
// must stay in the table.
const std::map<int, std::string>& Utilities::Format::units() {
    static const std::map<int, std::string> table{{0, ""}, {1, "k"}, {2, "m"}, {3, "b"}, {4, "t"}};
    return table;
}

// The limits are tested from the largest down. Negative values pass none of them and print in
// full: -25000 gives "-25000".
std::string Utilities::Format::Formatint64Value(std::int64_t value) {
    if (value >= 10'000'000'001) return fmt::format("{}b", value / 1'000'000'000);
    if (value > 10'000'000) return fmt::format("{}m", value / 1'000'000);
    if (value > 10'000) return fmt::format("{}k", value / 1'000);
    return fmt::format("{}", value);
}

std::string Utilities::Format::FormatFloatValue(double value) {
    if (!std::isfinite(value)) {
        Engine::Log::Error("FormatFloatValue: '{}' is not a number that can be shown.", value);
        return "0";
    }
    // Every negative value takes this path too, so -1500.5 stays "-1500.5" with no suffix.
    if (value < 1.0) return TwoDecimals(value);
    // Rounding first sends halves away from zero: 2.5 shows "3", where the format alone would
    // round to the even "2".
    if (value < 1'000'000.0) return fmt::format("{:.0f}", std::round(value));

    // The power of 1,000, counted exactly rather than through a logarithm that
    // can fall just short at 10^9, 10^12 ...
    int n = 0;
    double power = 1.0;
    // 1,250,000 stops at n = 2 with power 10^6, and the truncation below gives "1.2m". For the
    // largest doubles power * 1000 becomes infinity, which ends the loop.
    while (value >= power * 1000.0) {
        power *= 1000.0;
        ++n;
    }
    double scaled = std::trunc(value / power * 10.0) / 10.0;
    std::string suffix;
    if (n < 5) {
        suffix = units().at(n);
    } else {
        // Counts in base 26 from n = 5: that gives "aa", n = 30 gives "az" and n = 31 gives "ba".
        // A double's range ends at n = 102, so two letters are enough.
        suffix.push_back(static_cast<char>(charA + (n - 5) / 26));
        suffix.push_back(static_cast<char>(charA + (n - 5) % 26));
    }
    std::string number = fmt::format("{:.1f}", scaled);
    if (number.ends_with(".0")) number.resize(number.size() - 2);
    return number + suffix;
}

std::string Utilities::Format::FormatSeconds(int seconds) {
    if (seconds < 0) seconds = 0;
    int hours = seconds / 3600;
    if (hours == 0) return fmt::format("{:02}:{:02}", seconds / 60, seconds % 60);
    // Works from left to right: 3725 leaves 125 after the hour, which is 2 minutes, and 3725 % 60
    // is 5, giving "01:02:05".
    return Clock(hours, seconds % 3600 / 60, seconds % 60);
}

std::string Utilities::Format::FormatFullTime(int seconds) {
    if (seconds < 0) seconds = 0;
    return Clock(seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

// Nothing is clamped, so a component of 510 gives 2.
Engine::Color Utilities::Format::CreateColor(float r, float g, float b, float a) {
    return Engine::Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

Engine::Color Utilities::Format::ParseColor(std::string_view text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string_view digits = text.starts_with('#') ? text.substr(1) : std::string_view{};
    bool valid = text.starts_with('#') &&
                 (digits.size() == 3 || digits.size() == 4 || digits.size() == 6 || digits.size() == 8);
    for (char c : digits) valid = valid && hex(c) >= 0;
    if (!valid) {
        Engine::Log::Error("ParseColor: '{}' is not an HTML colour.", text);
        return Engine::Color{0.0f, 0.0f, 0.0f, 0.0f};
    }
    bool shortForm = digits.size() <= 4;
    int width = shortForm ? 1 : 2;
    std::size_t count = digits.size() / width;
    // Alpha keeps this 1 when the text has only three channels.
    float channel[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i < count; ++i) {
        // Multiplying by 17 repeats the digit: "8" gives 136, the same as "88".
        int v = shortForm ? hex(digits[i]) * 17 : hex(digits[2 * i]) * 16 + hex(digits[2 * i + 1]);
        channel[i] = static_cast<float>(v) / 255.0f;
    }
    return Engine::Color{channel[0], channel[1], channel[2], channel[3]};
}

}  // namespace OrvelKit
