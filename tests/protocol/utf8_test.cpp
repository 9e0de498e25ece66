#include "protocol/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Decode(std::string_view bytes) {
    return Common::Utf8::Decode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

TEST(Utf8, IllFormedSequencesAreReplacedByMaximalSubpart) {
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        std::string_view in;
        std::string out;
    } cases[] = {
        {"plain ascii", "plain ascii"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},  // 2, 3 and 4 bytes
        {std::string_view("a\0b", 3), std::string("a\0b", 3)},  // a zero byte is text like any other
        {"\xC3", fffd},                                      // cut after the lead
        {"\xC3\x28", fffd + "("},                            // bad continuation stays a character
        {"ab\xE2\x82", "ab" + fffd},                         // one replacement for a cut 3-byte character
        {"\xF0\x9F\x98", fffd},                              // one for a cut 4-byte character
        {"\xC0\xAF", fffd + fffd},                           // overlong
        {"\xE0\x80\xAF", fffd + fffd + fffd},                // overlong 3-byte
        {"\xED\xA0\x80", fffd + fffd + fffd},                // UTF-16 surrogate
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},     // above U+10FFFF
        {"\xFF\xFE", fffd + fffd},                           // never valid
        {"\x80x", fffd + "x"},                               // lone continuation
        {"0123456789abcdef\x80", "0123456789abcdef" + fffd},  // after the eight-byte ASCII run
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Decode(c.in), c.out) << testing::PrintToString(std::string(c.in));
    }
}

}  // namespace
