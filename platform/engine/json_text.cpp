/*
 * Appends JSON tokens to a caller's string without building a tree. The caller writes braces and
 * commas, while AppendKey builds on AppendString for the quoted name and adds the colon.
 * AppendString and IsValidUtf8 both rely on SequenceLength for non-ASCII bytes, so they accept the
 * same texts.
 */
#include "platform/engine/json_text.h"

#include <array>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace Engine::JsonText {

namespace {

bool InRange(unsigned char byte, unsigned char low, unsigned char high) { return byte >= low && byte <= high; }

// The length of the well-formed UTF-8 sequence at text[i] (a lead byte of 0x80
// or more), or 0 when it is not one: no overlong forms, no surrogates, nothing
// above U+10FFFF -- what dump() accepts.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char lead = at(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (InRange(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        length = 3;
        // Some leads narrow the second byte: E0 80 would be overlong, and ED A0 would start a
        // surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (InRange(lead, 0xF0, 0xF4)) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The length test runs first, so a sequence cut off at the end of the text is refused before
    // its missing bytes are read.
    if (text.size() - i < length || !InRange(at(1), low, high)) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (!InRange(at(k), 0x80, 0xBF)) return 0;
    return length;
}

}  // namespace

bool AppendString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            const std::size_t length = SequenceLength(text, i);
            // The opening quote and the text before the bad byte stay in out; a caller that goes
            // on must drop them.
            if (length == 0) return false;
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        switch (byte) {
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default:
                if (byte <= 0x1F) {
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0xF];
                } else {
                    out += static_cast<char>(byte);
                }
        }
        ++i;
    }
    out += '"';
    return true;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
        } else if (const std::size_t length = SequenceLength(text, i); length > 0) {
            i += length;
        } else {
            return false;
        }
    }
    return true;
}

bool AppendKey(std::string& out, std::string_view key) {
    if (!AppendString(out, key)) return false;
    out += ':';
    return true;
}

void AppendInteger(std::string& out, std::int64_t value) {
    // The longest value, the lowest int64, takes 20 characters with its sign, so the conversion
    // can't run out of room.
    std::array<char, 24> digits{};
    const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
}

void AppendBool(std::string& out, bool value) { out += value ? "true" : "false"; }

void AppendDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The library's own shortest-form conversion, the one its dump() calls, so
    // the digits and the exponent form match to the byte.
    std::array<char, 64> digits{};
    // This is an internal function of the library, so an upgrade of nlohmann may change or remove
    // it.
    char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
}

}  // namespace Engine::JsonText
