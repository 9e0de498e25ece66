/*
 * Checks that NetPacker leaves bytes alone without a session key and otherwise XORs them in place
 * with the repeating key.
 */
#include "protocol/idle/net_packer.h"

#include <gtest/gtest.h>

namespace {

using Network::NetPacker;
using Bytes = std::vector<std::uint8_t>;

TEST(NetPacker, PassesThroughWithoutKey) {
    NetPacker packer;
    Bytes frame = {8, 0, 0, 0, 1, 2, 3, 4};
    const auto packed = packer.Pack(frame);
    EXPECT_EQ(packed.data(), frame.data());
    EXPECT_EQ(frame, (Bytes{8, 0, 0, 0, 1, 2, 3, 4}));
    Network::MessageData data;
    data.data = {5, 6};
    data.dataSize = 2;
    packer.Unpack(data);
    EXPECT_EQ(data.data, (Bytes{5, 6}));
}

TEST(NetPacker, ScramblesWithAKey) {
    NetPacker packer;
    packer.SetSessionKey({0xFF, 0x0F});
    Bytes frame = {9, 0, 0, 0, 0x01, 0x02, 0x03, 0x04, 0x05};
    EXPECT_EQ(packer.Pack(frame).size(), 9u);
    // The first four bytes are not XORed, but the fourth gains its top bit. The key restarts at
    // the fifth: 01^FF=FE, 02^0F=0D, 03^FF=FC.
    EXPECT_EQ(frame, (Bytes{9, 0, 0, 0x80, 0xFE, 0x0D, 0xFC, 0x0B, 0xFA}));
    Bytes shortFrame = {1, 2, 3, 4};
    packer.Pack(shortFrame);
    EXPECT_EQ(shortFrame, (Bytes{1, 2, 3, 4}));

    // Unpack gets the body without those four bytes, so the key starts at index 0.
    Network::MessageData data;
    data.data = {0xFE, 0x0D, 0xFC};
    data.dataSize = 3;
    packer.Unpack(data);
    EXPECT_EQ(data.data, (Bytes{0x01, 0x02, 0x03}));

    packer.Clear();
    EXPECT_FALSE(packer.hasKey());
}

}  // namespace
