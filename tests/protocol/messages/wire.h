// Wire fixtures for the message tests: the hex helpers (tests/protocol/hex.h) and encoding to bytes.
#pragma once
#include <cstdint>
#include <vector>

#include "protocol/binary_reader.h"
#include "protocol/binary_writer.h"
#include "tests/protocol/hex.h"

namespace MessageTests {

using Bytes = std::vector<std::uint8_t>;

using ::Hex;
using ::ToHex;

// Bytes of whatever encode(writer) writes into a growable writer.
template <class Encode>
Bytes Encoded(Encode&& encode) {
    Common::FastBinaryWriter writer;
    encode(writer);
    const auto bytes = writer.Bytes();
    return Bytes(bytes.begin(), bytes.end());
}

}  // namespace MessageTests
