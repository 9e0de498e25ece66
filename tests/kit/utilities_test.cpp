/*
 * Feeds tables of literal inputs to the kit's static helpers and compares the results with literal
 * answers, so each table row fixes one boundary or odd input. The tests keep their data in locals
 * and pass nothing to one another. Those that watch the log open a capture before the first call,
 * and the one that needs scene objects builds its own world. Dates come from literals and not from
 * the clock, which keeps the results repeatable.
 */
#include "kit/utilities.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace {

using OrvelKit::Utilities;
using Engine::DateTime;
using Engine::Vector2;
using Engine::Vector3;

// FormatSeconds leaves the hours out while they are zero and FormatFullTime keeps them: 125 gives
// 02:05 from one and 00:02:05 from the other. Infinity and NaN fall back to 0, and negative
// seconds to 00:00, so a caller still gets printable text.
TEST(UtilitiesFormat, Texts) {
    Engine::ScopedLogCapture log;
    struct Case {
        std::string got;
        const char* want;
    };
    using F = Utilities::Format;
    // Integers take the next suffix only strictly above ten of that unit: 10,000 stays whole,
    // 10,001 is cut to 10k. Negative integers get no suffix. Floating values switch at exactly 1e6
    // and are cut to one decimal, so 1,999,999 gives 1.9m. Below that, 1.5 rounds to a whole 2,
    // whereas fractions and the negative -3.456 keep up to two decimals, without trailing zeros.
    // Letter pairs follow t: 1e93 is 1000^31, which lies 26 steps past aa at 1000^5, hence ba.
    const Case cases[] = {
        {F::Formatint64Value(10'000), "10000"},
        {F::Formatint64Value(10'001), "10k"},
        {F::Formatint64Value(10'000'000), "10000k"},
        {F::Formatint64Value(10'000'001), "10m"},
        {F::Formatint64Value(10'000'000'000), "10000m"},
        {F::Formatint64Value(10'000'000'001), "10b"},
        {F::Formatint64Value(25'000'000'000), "25b"},
        {F::Formatint64Value(-5), "-5"},
        {F::Formatint64Value(-50'000'000'000), "-50000000000"},
        {F::FormatFloatValue(0.456), "0.46"},
        {F::FormatFloatValue(0.5), "0.5"},
        {F::FormatFloatValue(0.125), "0.13"},  // half away from zero
        {F::FormatFloatValue(0.001), "0"},
        {F::FormatFloatValue(-3.456), "-3.46"},
        {F::FormatFloatValue(1.5), "2"},
        {F::FormatFloatValue(999'999.6), "1000000"},
        {F::FormatFloatValue(1'000'000), "1m"},
        {F::FormatFloatValue(1'234'567), "1.2m"},
        {F::FormatFloatValue(1'999'999), "1.9m"},
        {F::FormatFloatValue(1e9), "1b"},
        {F::FormatFloatValue(3e12), "3t"},
        {F::FormatFloatValue(2e15), "2aa"},
        {F::FormatFloatValue(4.5e18), "4.5ab"},
        {F::FormatFloatValue(1e93), "1ba"},
        {F::FormatFloatValue(std::numeric_limits<double>::infinity()), "0"},
        {F::FormatFloatValue(std::numeric_limits<double>::quiet_NaN()), "0"},
        {F::FormatSeconds(3'725), "01:02:05"},
        {F::FormatSeconds(125), "02:05"},
        {F::FormatSeconds(0), "00:00"},
        {F::FormatSeconds(3'600), "01:00:00"},
        {F::FormatSeconds(90'000), "25:00:00"},  // a day or more keeps its days
        {F::FormatSeconds(-5), "00:00"},
        {F::FormatFullTime(125), "00:02:05"},
        {F::FormatFullTime(360'061), "100:01:01"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(UtilitiesFormat, UnitsTable) {
    // The index is the power of one thousand: entry 4 stands for 1000^4 = 1e12, which is why 3e12
    // prints as 3t. The table ends there, so the letter pairs have to be worked out.
    const auto& units = Utilities::Format::units();
    EXPECT_EQ(units.size(), 5u);
    EXPECT_EQ(units.at(0), "");
    EXPECT_EQ(units.at(4), "t");
    EXPECT_EQ(Utilities::Format::charA, 97);
}

TEST(UtilitiesFormat, Colours) {
    Engine::ScopedLogCapture log;
    using F = Utilities::Format;
    EXPECT_EQ(F::CreateColor(255, 0, 51, 255), (Engine::Color{1.0f, 0.0f, 0.2f, 1.0f}));
    // A colour without alpha digits is opaque. Hex 33 is 51, and 51/255 is 0.2; in the short form
    // each digit is doubled, so 3 also becomes 33.
    EXPECT_EQ(F::ParseColor("#FF0033"), (Engine::Color{1.0f, 0.0f, 0.2f, 1.0f}));
    EXPECT_EQ(F::ParseColor("#ff003300"), (Engine::Color{1.0f, 0.0f, 0.2f, 0.0f}));
    EXPECT_EQ(F::ParseColor("#f03"), (Engine::Color{1.0f, 0.0f, 0.2f, 1.0f}));
    // The count adds up over the whole test, so it must be zero here for the five errors below to
    // belong to the five bad strings, one each.
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 0u);
    for (const char* bad : {"", "FF0033", "#FF003", "#GG0033", "#"}) {
        // A refused string yields black with alpha 0, which differs from a parsed opaque black by
        // its alpha.
        EXPECT_EQ(F::ParseColor(bad), (Engine::Color{0.0f, 0.0f, 0.0f, 0.0f})) << bad;
    }
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 5u);
}

// Builds a date that defaults to midnight. The weekday is set to an impossible value, so week
// results have to be derived from year, month and day.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    DateTime t;
    t.year = y;
    t.month = mo;
    t.day = d;
    t.hour = h;
    t.minute = mi;
    t.second = s;
    t.dayOfWeek = -1;  // never read
    return t;
}

TEST(UtilitiesDate, DaysAndWeeks) {
    using D = Utilities::Date;
    struct Case {
        DateTime a, b;
        bool sameDate, sameWeek;
    };
    // Weeks run from Monday to Sunday and may span two years. MinValue is the exception: it shares
    // a date with itself but no week, so IsSameDate can be true where IsSameWeek is false.
    const Case cases[] = {
        {At(2024, 5, 6, 0, 0, 0), At(2024, 5, 6, 23, 59, 59), true, true},
        {At(2024, 5, 6), At(2024, 5, 12, 23), false, true},   // Monday to Sunday
        {At(2024, 5, 12), At(2024, 5, 13), false, false},     // Sunday to Monday
        {At(2024, 12, 31), At(2025, 1, 1), false, true},      // one week over the new year
        {At(2025, 12, 28), At(2025, 12, 29), false, false},   // Sunday, then Monday
        {At(2024, 5, 6), At(2023, 5, 6), false, false},       // same day of another year
        {At(2024, 5, 6), D::MaxValue(), false, false},
        {D::MinValue(), At(1, 1, 2), false, false},
        {D::MinValue(), D::MinValue(), true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(D::IsSameDate(c.a, c.b), c.sameDate) << Engine::FormatDateTime(c.a) << " / " << Engine::FormatDateTime(c.b);
        EXPECT_EQ(D::IsSameWeek(c.a, c.b), c.sameWeek) << Engine::FormatDateTime(c.a) << " / " << Engine::FormatDateTime(c.b);
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(D::IsSameWeek(c.b, c.a), c.sameWeek);
    }

    struct Week {
        DateTime d;
        int week;
    };
    // Week 1 starts on 1 January whatever its weekday, and each Monday opens a new week. In 2024
    // day 366 gives (366 - 1) / 7 = 52 full weeks before it, so week 53. These numbers cannot
    // stand in for IsSameWeek: 31 December 2024 is in week 53, yet it shares a week with 1 January
    // 2025.
    const Week weeks[] = {
        {At(2024, 1, 1), 1},    // a Monday
        {At(2024, 1, 7), 1},    // the Sunday after
        {At(2024, 1, 8), 2},
        {At(2023, 1, 1), 1},    // a Sunday: week 1 is one day long
        {At(2023, 1, 2), 2},
        {At(2024, 12, 31), 53},
        {At(2023, 12, 31), 53},
    };
    for (const Week& w : weeks) EXPECT_EQ(D::GetWeekOfYear(w.d), w.week) << Engine::FormatDateTime(w.d);

    EXPECT_EQ(D::DateTimeFormat, "yyyy-MM-dd HH:mm:ss");
    EXPECT_EQ(D::DateFormat, "yyyy-MM-dd");
    EXPECT_EQ(D::ShortDateFormat, "MM-dd");
}

TEST(UtilitiesMath, Geometry) {
    using M = Utilities::UMath;
    struct Segments2 {
        Vector2 a0, a1, b0, b1;
        bool hit;
        Vector2 point;
    };
    // End points do not count as hits in the plane. In the last row the lines y = x and x + y = 3
    // meet at (1.5, 1.5), beyond the end of both segments.
    const Segments2 cases2[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, {1, 1}},
        {{0, 0}, {4, 0}, {1, -1}, {1, 3}, true, {1, 0}},
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, false, {0, 0}},     // parallel
        {{0, 0}, {2, 0}, {1, 0}, {1, 2}, false, {0, 0}},     // only touching
        {{0, 0}, {1, 1}, {3, 0}, {2, 1}, false, {0, 0}},     // lines cross beyond the ends
    };
    for (const Segments2& c : cases2) {
        // Starting from 9 shows that a miss overwrites the output with zero instead of leaving it
        // alone.
        Vector2 p{9, 9};
        EXPECT_EQ(M::TryGetIntersectPoint(c.a0, c.a1, c.b0, c.b1, p), c.hit);
        EXPECT_NEAR(p.x, c.point.x, 1e-5);
        EXPECT_NEAR(p.y, c.point.y, 1e-5);
    }

    struct Segments3 {
        Vector3 a0, a1, b0, b1;
        bool hit;
        Vector3 point;
    };
    // In space the segments must also share a plane. The second row holds the diagonals of a 4 by
    // 4 square at height 1, which meet at its centre (2, 1, 2).
    const Segments3 cases3[] = {
        {{0, 0, 0}, {2, 0, 0}, {1, 0, -1}, {1, 0, 1}, true, {1, 0, 0}},
        {{0, 1, 0}, {4, 1, 4}, {0, 1, 4}, {4, 1, 0}, true, {2, 1, 2}},
        {{0, 0, 0}, {2, 0, 0}, {1, 1, -1}, {1, 1, 1}, false, {0, 0, 0}},  // skew: other planes
        {{0, 0, 0}, {2, 0, 0}, {0, 0, 1}, {2, 0, 1}, false, {0, 0, 0}},   // parallel
        {{0, 0, 0}, {2, 0, 0}, {3, 0, -1}, {3, 0, 1}, false, {0, 0, 0}},  // past the end
    };
    for (const Segments3& c : cases3) {
        Vector3 p{9, 9, 9};
        EXPECT_EQ(M::TryGetIntersectPoint(c.a0, c.a1, c.b0, c.b1, p), c.hit);
        EXPECT_NEAR(glm::length(p - c.point), 0.0f, 1e-5);
    }

    // Ground rectangle (y up) in both windings, and a convex pentagon on which
    // a test by edge projections alone would let outside points in.
    const std::vector<Vector3> rect{{0, 0, 0}, {4, 0, 0}, {4, 0, 2}, {0, 0, 2}};
    const std::vector<Vector3> rectReversed{rect.rbegin(), rect.rend()};
    const std::vector<Vector3> pentagon{{0, 0, 0}, {4, 0, 0}, {5, 0, 3}, {2, 0, 5}, {-1, 0, 3}};
    struct Inside {
        // Points at one of the local vectors above, so those must outlive the table.
        const std::vector<Vector3>* polygon;
        Vector3 point;
        bool inside;
    };
    // The two outside points of the pentagon lie within its bounding box. At x = 4.8 the edge from
    // (5, 3) to (2, 5) has z of about 3.13, so z = 4 is outside.
    const Inside inside[] = {
        {&rect, {1, 0, 1}, true},
        {&rect, {1, 5, 1}, true},  // above the ground counts by its projection
        {&rect, {4, 0, 1}, true},  // on an edge
        {&rect, {5, 0, 1}, false},
        {&rect, {1, 0, -0.1f}, false},
        {&rectReversed, {3.9f, 0, 1.9f}, true},
        {&rectReversed, {-1, 0, 3}, false},
        {&pentagon, {2, 0, 2}, true},
        {&pentagon, {4.8f, 0, 4.0f}, false},
        {&pentagon, {-0.9f, 0, 0.2f}, false},
    };
    for (const Inside& c : inside)
        EXPECT_EQ(M::PointInPolygon(c.point, *c.polygon), c.inside)
            << c.point.x << "," << c.point.y << "," << c.point.z;
    const std::vector<Vector3> two{{0, 0, 0}, {1, 0, 0}};
    EXPECT_FALSE(M::PointInPolygon({0.5f, 0, 0}, two));
    EXPECT_FALSE(M::PointInPolygon({0, 0, 0}, {}));
    // Points on one line enclose no area, so even a point on that line is outside, unlike a point
    // on the edge of a real polygon.
    const std::vector<Vector3> line{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    EXPECT_FALSE(M::PointInPolygon({1, 0, 0}, line));

    EXPECT_TRUE(M::IsOdd(3));
    // In C++ -3 % 2 is -1, so a comparison of the remainder with 1 would fail here.
    EXPECT_TRUE(M::IsOdd(-3));
    EXPECT_FALSE(M::IsOdd(-4));
    EXPECT_FALSE(M::IsOdd(0));
    EXPECT_FLOAT_EQ(M::Cross({1, 2}, {3, 4}), -2.0f);

    // A quarter turn takes x to y here, while the XZ variant below takes z to x.
    Vector3 z = M::ApplyRotationToVector({1, 0, 0}, 90);
    EXPECT_NEAR(glm::length(z - Vector3{0, 1, 0}), 0.0f, 1e-5);
    Vector3 y = M::ApplyRotationToVectorXZ({0, 0, 1}, 90);
    EXPECT_NEAR(glm::length(y - Vector3{1, 0, 0}), 0.0f, 1e-5);

    // The dot product decides: 0.1 is in front, whereas a perpendicular vector gives 0 and is not.
    EXPECT_TRUE(M::IsForward({0, 0, 1}, {0.2f, 0, 0.1f}));
    EXPECT_FALSE(M::IsForward({0, 0, 1}, {1, 0, 0}));
    EXPECT_TRUE(M::IsRight({0, 0, 1}, {-1, 0, 0}));
    EXPECT_FALSE(M::IsRight({0, 0, 1}, {1, 0, 0}));
}

TEST(Utilities, CreateTransformAndFlag) {
    Engine::ScopedLogCapture log;
    Engine::World world;
    Engine::SceneObject& parent = world.CreateObject("Parent");
    Engine::Transform& named = Utilities::CreateTransform(&parent, "Pivot");
    EXPECT_EQ(named.Owner().Path(), "Parent/Pivot");
    // Without arguments the new object has no parent, so it is a root.
    Engine::Transform& root = Utilities::CreateTransform();
    EXPECT_EQ(root.Owner().Parent(), nullptr);
    EXPECT_EQ(root.Owner().Components().size(), 1u);

    EXPECT_FALSE(Utilities::BuildingConstructing());
}

}  // namespace
