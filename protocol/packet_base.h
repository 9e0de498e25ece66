// The kit's packet classes for framework channels: a packet knows its direction,
// and a handler answers one packet id. The game-server channel registers none of
// them (its packets are BaseMessage objects); they serve channels that dispatch
// by id.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/framework/network_channel.h"
#include "platform/framework/network_packet.h"
#include "protocol/packet_header.h"

namespace OrvelKit {

class PacketBase : public Framework::Packet {
public:
    virtual OrvelKit::PacketType PacketType() const = 0;
    // Returns a pooled packet to its empty state.
    virtual void Clear() = 0;

    // The extension slot a serialiser fills with fields it does not know (raw
    // bytes); made on request, else nullptr while empty.
    std::vector<std::uint8_t>* GetExtensionObject(bool createIfMissing) {
        if (!m_ExtensionObject && createIfMissing) m_ExtensionObject.emplace();
        return m_ExtensionObject ? &*m_ExtensionObject : nullptr;
    }

private:
    std::optional<std::vector<std::uint8_t>> m_ExtensionObject;
};

class CSPacketBase : public PacketBase {
public:
    OrvelKit::PacketType PacketType() const override { return OrvelKit::PacketType::ClientToServer; }
};

class SCPacketBase : public PacketBase {
public:
    OrvelKit::PacketType PacketType() const override { return OrvelKit::PacketType::ServerToClient; }
};

class CSHeartBeat final : public CSPacketBase {
public:
    int Id() const override { return 1; }
    void Clear() override {}
};

class SCHeartBeat final : public SCPacketBase {
public:
    int Id() const override { return 2; }
    void Clear() override {}
};

class PacketHandlerBase : public Framework::IPacketHandler {
public:
    int Id() const override = 0;
    void Handle(Framework::NetworkChannel& sender, Framework::Packet& packet) override = 0;
};

class SCHeartBeatHandler final : public PacketHandlerBase {
public:
    int Id() const override { return 2; }
    // Logs "Receive packet '{0}'." with the packet's id, at info level.
    void Handle(Framework::NetworkChannel& sender, Framework::Packet& packet) override;
};

}  // namespace OrvelKit
