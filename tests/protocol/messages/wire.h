// Wire fixtures for the message tests: hex text to bytes, and encode/decode helpers.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/binary_reader.h"
#include "protocol/binary_writer.h"

namespace MessageTests {

using Bytes = std::vector<std::uint8_t>;

// "03 00 61" -> {0x03, 0x00, 0x61}; anything but hex digits separates.
inline Bytes Hex(std::string_view text) {
    Bytes bytes;
    int high = -1;
    for (char c : text) {
        int v = -1;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    return bytes;
}

inline std::string ToHex(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t b : bytes) {
        if (!text.empty()) text += ' ';
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// Bytes of whatever encode(writer) writes into a growable writer.
template <class Encode>
Bytes Encoded(Encode&& encode) {
    Common::FastBinaryWriter writer;
    encode(writer);
    const auto bytes = writer.Bytes();
    return Bytes(bytes.begin(), bytes.end());
}

}  // namespace MessageTests
