// UTF-8 checks for decoded text: bytes from the wire are never passed on ill-formed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace Common::Utf8 {

// Bytes at the start of the data that form well-formed UTF-8 (all of them when valid).
std::size_t ValidPrefix(std::span<const std::uint8_t> bytes);

// The text of the bytes, each maximal ill-formed subsequence replaced by U+FFFD
// (the replacement the Unicode standard recommends), so the result is always valid.
std::string Decode(std::span<const std::uint8_t> bytes);

}  // namespace Common::Utf8
