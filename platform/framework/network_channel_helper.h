// The packet helper of a network channel: everything about the bytes. The
// channel owns the socket, the queues and the heartbeat clock; the helper
// frames outgoing packets, reads incoming headers and bodies, and says what a
// heartbeat is.
//
// Threads: Serialize, SendHeartBeat, Initialize, Shutdown and
// PrepareForConnecting run on the main thread; DeserializePacketHeader and
// DeserializePacket run on the channel's I/O thread, possibly at the same time
// as Serialize, so the two sides share no scratch state.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/framework/network_packet.h"

namespace Framework {

class NetworkChannel;

// What a helper reports beside a decoded header or packet. Both empty: fine.
struct PacketDecodeStatus {
    // The helper refuses the stream (a frame length it will not buffer, ...):
    // the channel raises its custom error with this text and closes.
    std::string customError;
    // The bytes did not decode (a short or malformed body): the channel
    // reports a deserialisation error and closes.
    std::string error;

    bool Ok() const { return customError.empty() && error.empty(); }
};

class INetworkChannelHelper {
public:
    virtual ~INetworkChannelHelper() = default;

    // Bytes of every incoming header.
    virtual int PacketHeaderLength() const = 0;

    // Once, when the channel is created; the channel outlives the helper's use of it.
    virtual void Initialize(NetworkChannel& channel) = 0;
    // Once, when the channel is destroyed.
    virtual void Shutdown() = 0;
    // Before every connect, after the socket settings are reset (buffer sizes).
    virtual void PrepareForConnecting() = 0;
    // When the heartbeat falls due; true when a heartbeat was queued.
    virtual bool SendHeartBeat() = 0;

    // Appends one complete frame for packet to destination; false when the
    // packet cannot be framed (nothing is appended then).
    virtual bool Serialize(const Packet& packet, std::vector<std::uint8_t>& destination) = 0;

    // source holds exactly PacketHeaderLength() bytes. Nothing (with a status
    // error) when the header cannot be used at all.
    virtual std::unique_ptr<IPacketHeader> DeserializePacketHeader(std::span<const std::uint8_t> source,
                                                                   PacketDecodeStatus& status) = 0;
    // source holds exactly header.PacketLength() bytes. Nothing with an Ok
    // status means the packet is skipped (an id this side does not know).
    virtual PacketPtr DeserializePacket(const IPacketHeader& header, std::span<const std::uint8_t> source,
                                        PacketDecodeStatus& status) = 0;
};

}  // namespace Framework
