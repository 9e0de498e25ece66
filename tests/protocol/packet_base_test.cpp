// The kit's packet classes for framework channels: directions, ids, the
// extension slot and the heartbeat handler's log line.
#include "protocol/packet_base.h"

#include <memory>

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "protocol/network_channel_helper.h"

namespace {

using namespace OrvelKit;

// The ids are fixed here because a handler is matched to its packet by id: the handler's 2 has to
// equal that of SCHeartBeat.
TEST(PacketBase, HeartBeatsCarryTheirDirectionAndId) {
    CSHeartBeat up;
    SCHeartBeat down;
    EXPECT_EQ(up.PacketType(), PacketType::ClientToServer);
    EXPECT_EQ(up.Id(), 1);
    EXPECT_EQ(down.PacketType(), PacketType::ServerToClient);
    EXPECT_EQ(down.Id(), 2);
    EXPECT_EQ(SCHeartBeatHandler().Id(), 2);
}

TEST(PacketBase, ExtensionSlotIsMadeOnRequestAndKeptByClear) {
    SCHeartBeat packet;
    // Asking with false only looks, so a packet that was never asked to create the slot reports
    // null.
    EXPECT_EQ(packet.GetExtensionObject(false), nullptr);
    std::vector<std::uint8_t>* slot = packet.GetExtensionObject(true);
    ASSERT_NE(slot, nullptr);
    slot->push_back(0x2A);
    // The heartbeats' Clear does nothing: the slot and its bytes stay.
    packet.Clear();
    // The same pointer must come back, so a caller may keep it across Clear.
    ASSERT_EQ(packet.GetExtensionObject(false), slot);
    EXPECT_EQ(*slot, std::vector<std::uint8_t>{0x2A});
}

TEST(PacketBase, HeartBeatHandlerLogsThePacketIdAtInfo) {
    Engine::Log::SetStderrEnabled(false);
    Framework::NetworkChannel channel("Test", Framework::ServiceType::Tcp, std::make_unique<NetworkChannelHelper>());
    // Clearing after the channel is built drops anything logged during its construction, so the
    // count of one below covers Handle alone.
    Engine::Log::Clear();
    SCHeartBeat packet;
    SCHeartBeatHandler handler;
    handler.Handle(channel, packet);
    const auto lines = Engine::Log::Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Engine::LogLevel::Info);
    EXPECT_EQ(lines[0].text, "Receive packet '2'.");
    // The stderr switch belongs to the log and not to this test, so it is turned back on for the
    // tests that follow.
    Engine::Log::SetStderrEnabled(true);
}

}  // namespace
