// The frame headers of the game-server channel. Upstream frames are written
// directly and make no header object; every incoming frame makes a new
// SCPacketHeader.
#pragma once
#include <cstdint>

#include "platform/framework/network_packet.h"

namespace OrvelKit {

enum class PacketType : std::uint8_t {
    Undefined = 0,
    ClientToServer = 1,
    ServerToClient = 2,
};

class PacketHeaderBase : public Framework::IPacketHeader {
public:
    int PacketLength() const override { return m_PacketLength; }  // body bytes, header excluded
    void SetPacketLength(int length) { m_PacketLength = length; }
    std::uint16_t Id() const { return m_Id; }
    void SetId(std::uint16_t id) { m_Id = id; }

    virtual void Clear() {
        m_PacketLength = 0;
        m_Id = 0;
    }
    virtual OrvelKit::PacketType PacketType() const = 0;

    bool IsValid() const { return PacketType() != OrvelKit::PacketType::Undefined && m_Id != 0 && m_PacketLength >= 0; }

private:
    int m_PacketLength = 0;
    std::uint16_t m_Id = 0;
};

class SCPacketHeader final : public PacketHeaderBase {
public:
    OrvelKit::PacketType PacketType() const override { return OrvelKit::PacketType::ServerToClient; }
};

class CSPacketHeader final : public PacketHeaderBase {
public:
    OrvelKit::PacketType PacketType() const override { return OrvelKit::PacketType::ClientToServer; }
};

}  // namespace OrvelKit
