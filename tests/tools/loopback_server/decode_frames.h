// The loopback server's downstream frames decoded as the game decodes them, and
// the balances its player state holds.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <vector>

#include "protocol/binary_reader.h"
#include "protocol/message_factory.h"
#include "protocol/peer/peer_codecs.h"
#include "tools/loopback_server/loopback_server.h"

namespace LoopbackTest {

inline std::vector<std::unique_ptr<Network::Messages::BaseMessage>> Decode(const std::vector<Loopback::Bytes>& frames) {
    std::vector<std::unique_ptr<Network::Messages::BaseMessage>> out;
    for (const Loopback::Bytes& f : frames) {
        Common::FastBinaryReader header(f);
        header.ReadInt32();
        const std::uint16_t id = header.ReadUInt16();
        Common::FastBinaryReader body(std::span<const std::uint8_t>(f).subspan(6));
        out.push_back(Network::Messages::MessageFactory::Create(id, body));
        EXPECT_NE(out.back(), nullptr) << id;
    }
    return out;
}

// The balance of resource id in the player's state; 0 when it has none.
inline std::int64_t Balance(const Loopback::PlayerState& p, int id) {
    for (const auto& r : p.resources)
        if (r.id == id) return r.balance;
    return 0;
}

// The requests of that kind the server received, decoded.
template <typename T>
std::vector<T> Requests(Loopback::LoopbackServer& server) {
    std::vector<T> out;
    for (const auto& f : server.ReceivedFrames()) {
        if (f.id != T::ID) continue;
        Common::FastBinaryReader reader(f.Body());
        auto request = Network::Messages::Peer::DecodeRequest(f.id, reader);
        if (const auto* r = dynamic_cast<const T*>(request.get())) out.push_back(*r);
    }
    return out;
}

}  // namespace LoopbackTest
