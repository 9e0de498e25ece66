/*
 * Checks two families of text parsers along with the date and letter helpers. The UConvert parsers
 * are lenient: input they cannot read becomes a default, so the caller always gets a value. The
 * DataTableExtension parsers return nullopt for a malformed part, which lets the caller refuse the
 * cell. In both, a structured value with too few parts gives the default and surplus parts are
 * ignored.
 */
#include "config/uconvert.h"

#include "config/data_table_extension.h"

#include "platform/engine/log.h"

#include <gtest/gtest.h>

namespace OrvelKit {
namespace {

using Int2d = std::vector<std::optional<std::array<int, 2>>>;

TEST(UConvert, NumbersAreLenient) {
    EXPECT_EQ(UConvert::ParseInt(" 12 "), 12);
    EXPECT_EQ(UConvert::ParseInt("x"), 0);
    EXPECT_EQ(UConvert::ParseFloat("2.5"), 2.5f);
    // The comma is not taken as a decimal sign, and the readable "2" before it is not kept either:
    // the whole value becomes 0.
    EXPECT_EQ(UConvert::ParseFloat("2,5"), 0.0f);
    EXPECT_EQ(UConvert::ParseDouble("0.125"), 0.125);
    EXPECT_TRUE(UConvert::ParseBool("True"));
    EXPECT_FALSE(UConvert::ParseBool("yes"));
}

TEST(UConvert, ArraysGiveOneElementPerPart) {
    // An empty text still counts as one part, and that unreadable part becomes 0.
    EXPECT_EQ(UConvert::ParseIntArray(""), (std::vector<int>{0}));
    EXPECT_EQ(UConvert::ParseIntArray("3,x,5"), (std::vector<int>{3, 0, 5}));
    // The empty middle part becomes 0 rather than being dropped, so later elements keep their
    // positions.
    EXPECT_EQ(UConvert::ParseFloatArray("0.5,,2"), (std::vector<float>{0.5f, 0.0f, 2.0f}));
    // An element with a bad or missing number becomes nullopt but keeps its place in the outer
    // list. A third number, as in "8,9,10", is ignored.
    EXPECT_EQ(UConvert::ParseInt2d("1,2;3,x"), (Int2d{std::array{1, 2}, std::nullopt}));
    EXPECT_EQ(UConvert::ParseInt2d("7;8,9,10"), (Int2d{std::nullopt, std::array{8, 9}}));
}

TEST(UConvert, StructuredValuesFallBackToTheirDefaults) {
    EXPECT_EQ(UConvert::ParseV2("4"), Vector2(0, 0));
    EXPECT_EQ(UConvert::ParseV2("1.5,-2,9"), Vector2(1.5f, -2));
    // The defaults differ by type: Color falls back to all ones, Color32 to all zeros.
    EXPECT_EQ(UConvert::ParseColor("1,0,0"), Color(1, 1, 1, 1));
    EXPECT_EQ(UConvert::ParseColor("1,0,0,0.5"), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(UConvert::ParseColor32("1,2,3"), Color32(0, 0, 0, 0));
    EXPECT_EQ(UConvert::ParseQuaternion("0,0"), Quaternion(1, 0, 0, 0));
    EXPECT_EQ(UConvert::ParseQuaternion("0.5,0.5,0.5,0.5"), Quaternion(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(UConvert::ParseRect("1,2,3,4"), (Rect{1, 2, 3, 4}));
    EXPECT_EQ(UConvert::ParseV3("1,2,3"), Vector3(1, 2, 3));
    EXPECT_EQ(UConvert::ParseV4("1,2,3"), Vector4(0, 0, 0, 0));
    EXPECT_EQ(UConvert::ParseV2I("3,4"), Vector2Int(3, 4));

    // A bad part is logged and gives the default rather than failing the caller.
    Engine::Log::Memory().clear();
    EXPECT_EQ(UConvert::ParseV2I("3,4.5"), Vector2Int(0, 0));
    EXPECT_EQ(UConvert::ParseColor("1,x,0,1"), Color(1, 1, 1, 1));
    // One entry for each of the two calls above, in call order, so index 1 belongs to the Color.
    ASSERT_EQ(Engine::Log::Memory().size(), 2u);
    EXPECT_EQ(Engine::Log::Memory()[1].text, "Can not parse a Color from '1,x,0,1'.");
    EXPECT_EQ(Engine::Log::Memory()[1].level, Engine::LogLevel::Error);
}

TEST(DataTableExtension, StrictParsersFailOnABadPartOnly) {
    EXPECT_EQ(DataTableExtension::ParseVector2("1,2"), Vector2(1, 2));
    EXPECT_EQ(DataTableExtension::ParseVector2("1"), Vector2(0, 0));
    EXPECT_EQ(DataTableExtension::ParseVector2("1,y"), std::nullopt);
    EXPECT_EQ(DataTableExtension::ParseVector2("1,2,junk"), Vector2(1, 2));  // parts beyond are ignored
    // 256 does not fit an 8-bit channel; it fails instead of wrapping to 0.
    EXPECT_EQ(DataTableExtension::ParseColor32("255,0,10,256"), std::nullopt);
    EXPECT_EQ(DataTableExtension::ParseColor32("255,0,10,20"), Color32(255, 0, 10, 20));
    EXPECT_EQ(DataTableExtension::ParseColor("1,0"), Color(1, 1, 1, 1));
    EXPECT_EQ(DataTableExtension::ParseIntArray("1,2,3"), (std::vector<int>{1, 2, 3}));
    // Here an empty text is a failure, whereas UConvert turns the same text into a single 0.
    EXPECT_EQ(DataTableExtension::ParseIntArray(""), std::nullopt);
    EXPECT_EQ(DataTableExtension::ParseIntArray("1,,3"), std::nullopt);
}

TEST(UConvert, DatesAndLetters) {
    // Ticks are 100-nanosecond steps counted from 1 January of year 1. This value is 737424 days
    // of 864000000000 ticks, which is midnight on 1 January 2020.
    EXPECT_EQ(UConvert::BeginDateTime.ticks, 637134336000000000LL);
    EXPECT_EQ(DateTime::FromCivil(1, 1, 1).ticks, 0);
    EXPECT_EQ(UConvert::GetDeltaSeconds(DateTime::FromCivil(2020, 1, 2, 0, 0, 30)), 86430.0);
    // Times before BeginDateTime give a negative difference instead of being clamped to 0.
    EXPECT_EQ(UConvert::GetDeltaSeconds(DateTime::FromCivil(2019, 12, 31, 23, 59, 59)), -1.0);
    // The years 2020 to 2023 make 1461 days and January and February 2024 another 60; 1521 * 86400
    // = 131414400.
    EXPECT_EQ(UConvert::GetDeltaSeconds(DateTime::FromCivil(2024, 3, 1)), 131414400.0);  // 1521 days, across two leap days

    EXPECT_EQ(UConvert::FirstLetterUppercase("a"), "A");
    // Only the first character changes; the word after the space keeps its small letter.
    EXPECT_EQ(UConvert::FirstLetterUppercase("build room"), "Build room");
    EXPECT_EQ(UConvert::FirstLetterUppercase("Build"), "Build");
    EXPECT_EQ(UConvert::FirstLetterUppercase(""), "");
    EXPECT_TRUE(UConvert::IsUppercase('Z'));
    EXPECT_FALSE(UConvert::IsUppercase('a'));
    EXPECT_TRUE(UConvert::IsLowercase('q'));
    EXPECT_FALSE(UConvert::IsLowercase('1'));
}

}  // namespace
}  // namespace OrvelKit
