// Value types of structured table cells: vectors, colours, rotations, rectangles, date-times.
#pragma once
#include <compare>
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace OrvelKit {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Quaternion = glm::quat;  // glm order: w, x, y, z
using Color = glm::vec4;       // r, g, b, a in 0..1
using Color32 = glm::u8vec4;   // r, g, b, a in 0..255

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A calendar date-time without time zone, in 100-nanosecond ticks since 0001-01-01 00:00:00.
struct DateTime {
    std::int64_t ticks = 0;

    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = kTicksPerSecond * 86'400;

    // Proleptic Gregorian calendar; month 1..12, day 1..31.
    static constexpr DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
        // Days from 0001-01-01, by the usual shift of the year to start in March.
        const int y = month <= 2 ? year - 1 : year;
        const int era = (y >= 0 ? y : y - 399) / 400;
        const int yoe = y - era * 400;
        const int mp = (month + 9) % 12;
        const int doy = (153 * mp + 2) / 5 + day - 1;
        const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        const std::int64_t daysFrom0000March = static_cast<std::int64_t>(era) * 146097 + doe;
        const std::int64_t days = daysFrom0000March - 306;  // 0000-03-01 .. 0001-01-01
        return DateTime{days * kTicksPerDay + (hour * 3600LL + minute * 60LL + second) * kTicksPerSecond};
    }

    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

}  // namespace OrvelKit
