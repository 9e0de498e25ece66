// The game-server channel's packet helper: the frames on the wire.
//
//   upstream   int32 total length (body + 7), uint16 message id, uint8 checksum
//              (sum of the body bytes mod 256), body of 0 to 4096 bytes
//   downstream int32 total length (body + 6), uint16 message id, body
//
// Incoming bodies become messages through MessageFactory (filled before the
// first connection); each decoded message goes to the message handler, on the
// main thread, in arrival order. A downstream total length below 6 or above
// the frame cap is refused: the channel raises its custom error and closes.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "platform/framework/network_channel.h"
#include "protocol/base_message.h"
#include "protocol/binary_writer.h"
#include "protocol/packet_header.h"

namespace OrvelKit {

using NetMessageHandler = std::function<void(Network::Messages::BaseMessage& message)>;

class NetworkChannelHelper final : public Framework::INetworkChannelHelper {
public:
    static constexpr int kUpstreamHeaderLength = 7;    // bytes
    static constexpr int kDownstreamHeaderLength = 6;  // bytes
    static constexpr int kMaxBodyLength = 4096;        // bytes of an upstream body
    static constexpr float kHeartBeatInterval = 20.0f;  // seconds, unscaled
    static constexpr int kSocketBufferSize = 65536;    // bytes, each way
    static constexpr std::int64_t kDefaultMaxFrameLength = 4 * 1024 * 1024;  // bytes, downstream total length

    explicit NetworkChannelHelper(NetMessageHandler handler = {},
                                  std::int64_t maxFrameLength = kDefaultMaxFrameLength);

    // Where DefaultEventHandler sends each message (the game controller's AllMsgProc).
    void SetMessageHandler(NetMessageHandler handler) { m_Handler = std::move(handler); }
    std::int64_t MaxFrameLength() const { return m_MaxFrameLength; }
    Framework::NetworkChannel* Channel() const { return m_NetworkChannel; }

    int PacketHeaderLength() const override { return kDownstreamHeaderLength; }
    // Sets the channel's heartbeat interval to 20 s and its default handler to
    // DefaultEventHandler.
    void Initialize(Framework::NetworkChannel& channel) override;
    void Shutdown() override { m_NetworkChannel = nullptr; }
    void PrepareForConnecting() override;
    // Queues the shared U2GS_HeartBeat.
    bool SendHeartBeat() override;
    bool Serialize(const Framework::Packet& packet, std::vector<std::uint8_t>& destination) override;
    std::unique_ptr<Framework::IPacketHeader> DeserializePacketHeader(std::span<const std::uint8_t> source,
                                                                      Framework::PacketDecodeStatus& status) override;
    Framework::PacketPtr DeserializePacket(const Framework::IPacketHeader& header,
                                           std::span<const std::uint8_t> source,
                                           Framework::PacketDecodeStatus& status) override;

    void DefaultEventHandler(Framework::NetworkChannel& sender, Framework::Packet& packet);

private:
    NetMessageHandler m_Handler;
    std::int64_t m_MaxFrameLength;
    Framework::NetworkChannel* m_NetworkChannel = nullptr;
    Common::FastBinaryWriter m_CachedStream{8192};  // one frame, reused
    std::array<std::uint8_t, kMaxBodyLength> m_buf{};  // body scratch; cannot grow
};

}  // namespace OrvelKit
