// The loopback server's reply frames decoded as the game decodes them.
#pragma once
#include <memory>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/binary_reader.h"
#include "protocol/message_factory.h"

namespace LoopbackTest {

// Turns each frame into one message, in order. A frame is a 32-bit integer, skipped here, a 16-bit
// message id and then the body from byte 6. An id that yields no message fails the test but keeps
// its null entry, so indices still match the frames.
inline std::vector<std::unique_ptr<Network::Messages::BaseMessage>> Decode(const std::vector<std::vector<std::uint8_t>>& frames) {
    std::vector<std::unique_ptr<Network::Messages::BaseMessage>> out;
    for (const auto& f : frames) {
        Common::FastBinaryReader header(f);
        header.ReadInt32();
        const std::uint16_t id = header.ReadUInt16();
        Common::FastBinaryReader body(std::span<const std::uint8_t>(f).subspan(6));
        out.push_back(Network::Messages::MessageFactory::Create(id, body));
        EXPECT_NE(out.back(), nullptr) << id;
    }
    return out;
}

}  // namespace LoopbackTest
