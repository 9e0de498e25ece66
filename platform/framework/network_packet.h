// What a network channel carries: packets and the headers its helper reads.
// A channel never looks inside either; its helper (network_channel_helper.h)
// turns them into bytes and back.
#pragma once
#include <memory>

namespace Framework {

enum class ServiceType {
    Tcp,
};

class Packet {
public:
    virtual ~Packet() = default;
    // The id the channel would dispatch by; a channel with only a default
    // handler hands every packet to it whatever the id.
    virtual int Id() const = 0;

    // Packets compare by their own fields only.
    bool operator==(const Packet&) const { return true; }

protected:
    Packet() = default;
    Packet(const Packet&) = default;
    Packet& operator=(const Packet&) = default;
};

using PacketPtr = std::unique_ptr<Packet>;

class NetworkChannel;

// A handler of the packets of one id, for channels that dispatch by id.
class IPacketHandler {
public:
    virtual ~IPacketHandler() = default;
    virtual int Id() const = 0;
    virtual void Handle(NetworkChannel& sender, Packet& packet) = 0;
};

class IPacketHeader {
public:
    virtual ~IPacketHeader() = default;
    // Body bytes that follow the header, header excluded. Negative is invalid.
    virtual int PacketLength() const = 0;
};

}  // namespace Framework
