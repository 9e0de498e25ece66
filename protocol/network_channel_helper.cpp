/*
 * Turns messages into upstream frames and downstream bytes back into messages, for one channel at
 * a time. Initialize must come first: it stores the channel pointer that PrepareForConnecting and
 * SendHeartBeat use and that Shutdown drops. Incoming data takes two steps, since
 * DeserializePacketHeader yields the body length and id that DeserializePacket then needs, and
 * DefaultEventHandler passes the result to the message handler. Serialize reuses two member
 * buffers, so calls on one helper must not overlap.
 */
#include "protocol/network_channel_helper.h"

#include <algorithm>
#include <limits>

#include "platform/engine/log.h"
#include "protocol/message_factory.h"
#include "protocol/messages/message_type.h"
#include "protocol/messages/requests.h"

namespace OrvelKit {

using Network::Messages::BaseMessage;

NetworkChannelHelper::NetworkChannelHelper(NetMessageHandler handler, std::int64_t maxFrameLength)
    : m_Handler(std::move(handler)), m_MaxFrameLength(maxFrameLength) {}

void NetworkChannelHelper::Initialize(Framework::NetworkChannel& channel) {
    Engine::Log::Error("初始化网络频道辅助器");
    m_NetworkChannel = &channel;
    channel.SetHeartBeatInterval(kHeartBeatInterval);
    // The lambda captures this, so the helper must outlive every call the channel can make to it.
    channel.SetDefaultHandler(
        [this](Framework::NetworkChannel& sender, Framework::Packet& packet) { DefaultEventHandler(sender, packet); });
}

void NetworkChannelHelper::PrepareForConnecting() {
    // Without a channel, before Initialize or after Shutdown, this does nothing.
    if (!m_NetworkChannel) return;
    m_NetworkChannel->SetReceiveBufferSize(kSocketBufferSize);
    m_NetworkChannel->SetSendBufferSize(kSocketBufferSize);
}

bool NetworkChannelHelper::SendHeartBeat() {
    // Only a heartbeat that was really queued counts towards the missed-heartbeat rule.
    return m_NetworkChannel && m_NetworkChannel->Send(Network::Messages::U2GS_HeartBeat::sharedInstance());
}

// Appends one whole frame to destination, or returns false and leaves it untouched. The body is
// encoded twice because its length and checksum precede it on the wire.
bool NetworkChannelHelper::Serialize(const Framework::Packet& packet, std::vector<std::uint8_t>& destination) {
    const auto* message = dynamic_cast<const BaseMessage*>(&packet);
    if (!message) {
        Engine::Log::Error("Packet '{0}' is not a message and is not sent.", packet.Id());
        return false;
    }
    // First pass into the fixed scratch: the length and the checksum.
    Common::FastBinaryWriter scratch{std::span<std::uint8_t>(m_buf)};
    message->Serialize(scratch);
    if (scratch.Failed()) {
        Engine::Log::Error("Message {0} ({1}) does not fit a {2}-byte body and is not sent.",
                           static_cast<int>(message->GetId()), Network::Messages::MessageTypeName(message->GetId()),
                           kMaxBodyLength);
        return false;
    }
    const std::size_t n = scratch.Length();
    std::uint32_t sum = 0;
    // Body bytes FF 02 01 sum to 258, so the checksum byte is 2 and the total length 10. Even 4096
    // bytes of FF stay far below the 32-bit limit.
    for (std::size_t i = 0; i < n; ++i) sum += m_buf[i];

    m_CachedStream.Clear();
    m_CachedStream.Write(static_cast<std::int32_t>(n + kUpstreamHeaderLength));
    m_CachedStream.Write(static_cast<std::uint16_t>(message->GetId()));
    m_CachedStream.Write(static_cast<std::uint8_t>(sum & 0xFF));
    // An empty body leaves just the 7 header bytes, with checksum 0.
    if (n > 0) message->Serialize(m_CachedStream);
    // The length field came from the first pass; a second pass of another size would shift the
    // frame boundary for the receiver.
    if (m_CachedStream.Failed() || m_CachedStream.Length() != n + kUpstreamHeaderLength) {
        Engine::Log::Error("Message {0} encodes differently twice and is not sent.", static_cast<int>(message->GetId()));
        return false;
    }
    const auto bytes = m_CachedStream.Bytes();
    destination.insert(destination.end(), bytes.begin(), bytes.end());
    return true;
}

std::unique_ptr<Framework::IPacketHeader> NetworkChannelHelper::DeserializePacketHeader(
    std::span<const std::uint8_t> source, Framework::PacketDecodeStatus& status) {
    Common::FastBinaryReader reader(source);
    const std::int32_t total = reader.ReadInt32();
    const std::uint16_t id = reader.ReadUInt16();
    if (reader.Failed()) {
        status.error = "Packet header is short.";
        return nullptr;
    }
    // Both bounds count the header: a total of 6 is an empty body, and the default cap of 4194304
    // allows 4194298 body bytes.
    if (total < kDownstreamHeaderLength || total > m_MaxFrameLength) {
        status.customError = fmt::format("Frame length {0} of message {1} is outside {2} to {3}.", total, id,
                                         kDownstreamHeaderLength, m_MaxFrameLength);
        return nullptr;  // the length is untrusted: no body length is derived from it
    }
    auto header = std::make_unique<SCPacketHeader>();
    header->SetPacketLength(total - kDownstreamHeaderLength);
    header->SetId(id);
    return header;
}

Framework::PacketPtr NetworkChannelHelper::DeserializePacket(const Framework::IPacketHeader& header,
                                                             std::span<const std::uint8_t> source,
                                                             Framework::PacketDecodeStatus& status) {
    const auto* scHeader = dynamic_cast<const SCPacketHeader*>(&header);
    if (!scHeader) {
        Engine::Log::Warning("Packet header is invalid.");
        return nullptr;
    }
    Common::FastBinaryReader reader(source);
    std::unique_ptr<BaseMessage> message = Network::Messages::MessageFactory::Create(scHeader->Id(), reader);
    // A null message has two meanings, told apart by the reader: failed means a bad body and sets
    // status.error, otherwise the id is unknown and status stays untouched.
    if (!message && reader.Failed()) {
        status.error = fmt::format("Message {0} ({1}) does not decode from {2} body bytes.", scHeader->Id(),
                                   Network::Messages::MessageTypeName(static_cast<Network::Messages::MessageType>(
                                       scHeader->Id())),
                                   source.size());
    } else if (!message) {
        Engine::Log::Debug("Message id {0} is unknown; its frame is skipped.", scHeader->Id());
    }
    return message;
}

void NetworkChannelHelper::DefaultEventHandler(Framework::NetworkChannel&, Framework::Packet& packet) {
    auto* message = dynamic_cast<BaseMessage*>(&packet);
    if (!message) {
        Engine::Log::Error("Packet '{0}' is not a message.", packet.Id());
        return;
    }
    // Calling an empty std::function would throw, so without a handler the message is dropped.
    if (m_Handler) m_Handler(*message);
}

}  // namespace OrvelKit
