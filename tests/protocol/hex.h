// Bytes written as hex pairs ("03 00 61"), for readable wire fixtures.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// "03 00 61" -> {0x03, 0x00, 0x61}; anything but hex digits separates.
inline std::vector<std::uint8_t> Hex(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    // Holds the first digit of a pair until the second arrives; -1 means that no digit is waiting.
    int high = -1;
    for (char c : text) {
        int v = -1;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        // Skipping a separator leaves high as it is, so "0 3" also gives 0x03. A single digit left
        // at the end adds no byte.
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

// {0x03, 0x00, 0x61} -> "03 00 61"
inline std::string ToHex(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t b : bytes) {
        if (!text.empty()) text += ' ';
        // The upper four bits come first: 0x61 gives '6', then '1'.
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// The first vector is taken by value, so the caller's copy is unchanged and calls can be nested.
inline std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
