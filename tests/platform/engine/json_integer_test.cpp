/*
 * Checks how JSON values become C++ integers, through From, which returns an optional, and Read,
 * which fills a variable from a key of an object. Both take a whole number that fits the target
 * type, and digits inside a string only when the caller passes Accept::NumberOrText. A value that
 * does not qualify is refused, not rounded, wrapped or cut: From gives nullopt, Read gives false
 * and logs an error.
 */
#include "platform/engine/json_integer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "platform/engine/log.h"

namespace {

using Engine::JsonInteger::Accept;
using Engine::JsonInteger::From;
using Json = nlohmann::json;

TEST(JsonInteger, OnlyIntegersWithinTheTargetRange) {
    // The lowest int is written as -2147483647 - 1 because the literal 2147483648 does not fit an
    // int.
    const struct {
        const char* json;
        std::optional<int> number;  // as a number only
        std::optional<int> orText;  // also from a decimal text
    } cases[] = {
        {"7", 7, 7},
        {"-2147483648", -2147483647 - 1, -2147483647 - 1},
        {"2147483647", 2147483647, 2147483647},
        {"2147483648", std::nullopt, std::nullopt},
        {"-2147483649", std::nullopt, std::nullopt},
        {"18446744073709551615", std::nullopt, std::nullopt},
        {"33333333333333333333", std::nullopt, std::nullopt},  // parsed as a float
        {"1.9", std::nullopt, std::nullopt},
        {"1.0", std::nullopt, std::nullopt},
        {"1e3", std::nullopt, std::nullopt},
        {"true", std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt},
        {"[1]", std::nullopt, std::nullopt},
        {R"("42")", std::nullopt, 42},
        {R"("-7")", std::nullopt, -7},
        {R"("2147483648")", std::nullopt, std::nullopt},
        {R"("")", std::nullopt, std::nullopt},
        {R"("-")", std::nullopt, std::nullopt},
        {R"("+5")", std::nullopt, std::nullopt},
        {R"(" 5")", std::nullopt, std::nullopt},
        {R"("5 ")", std::nullopt, std::nullopt},
        {R"("1.5")", std::nullopt, std::nullopt},
        {R"("0x10")", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // The parser makes 1.0 and 1e3 floating-point values, so they are refused although they
        // are whole; 2147483648 stays an integer and fails on range.
        const Json value = Json::parse(c.json);
        EXPECT_EQ(From<int>(value), c.number) << c.json;
        EXPECT_EQ(From<int>(value, Accept::NumberOrText), c.orText) << c.json;
    }
    EXPECT_EQ(From<std::uint8_t>(Json::parse("255")), std::uint8_t{255});
    // Refused instead of wrapping round to 255.
    EXPECT_EQ(From<std::uint8_t>(Json::parse("-1")), std::nullopt);
    // This value is above INT64_MAX, so the range check must not pass through a signed type.
    EXPECT_EQ(From<std::uint64_t>(Json::parse("18446744073709551615")), UINT64_MAX);
    EXPECT_EQ(From<std::int64_t>(Json::parse("-9223372036854775808")), INT64_MIN);
}

TEST(JsonInteger, ReadKeepsAbsentKeysAndLogsARefusal) {
    Engine::ScopedLogCapture log;
    const Json doc = Json::parse(R"({"a": 5, "b": 1.9, "c": "6"})");
    int a = 0, b = 3, c = 4, d = 9;
    EXPECT_TRUE(Engine::JsonInteger::Read(doc, "a", a, "Doc"));
    EXPECT_EQ(a, 5);
    // An absent key counts as success and leaves the caller's default of 9 in place.
    EXPECT_TRUE(Engine::JsonInteger::Read(doc, "d", d, "Doc"));
    EXPECT_EQ(d, 9);
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 0u);

    EXPECT_FALSE(Engine::JsonInteger::Read(doc, "b", b, "Doc"));
    // A refused value leaves the variable as it was; 1.9 is not cut to 1.
    EXPECT_EQ(b, 3);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error,
                                      "Doc: key 'b' must be an integer from -2147483648 to 2147483647, not 1.9"));
    EXPECT_FALSE(Engine::JsonInteger::Read(doc, "c", c, "Doc"));
    EXPECT_TRUE(Engine::JsonInteger::Read(doc, "c", c, "Doc", Accept::NumberOrText));
    EXPECT_EQ(c, 6);
}

}  // namespace
