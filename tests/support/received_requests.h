// The requests of one kind that the loopback server received, decoded, oldest
// first (header only: for tests that run the game against the server).
#pragma once
#include <vector>

#include "protocol/binary_reader.h"
#include "protocol/messages.h"
#include "protocol/peer/peer_codecs.h"
#include "tools/loopback_server/loopback_server.h"

namespace TestSupport {

template <typename T>
std::vector<T> ReceivedRequests(const Loopback::LoopbackServer& server) {
    std::vector<T> out;
    for (const auto& f : server.ReceivedFrames()) {
        if (f.id != T::ID) continue;
        Common::FastBinaryReader reader(f.Body());
        auto request = Network::Messages::Peer::DecodeRequest(f.id, reader);
        if (const auto* r = dynamic_cast<const T*>(request.get())) out.push_back(*r);
    }
    return out;
}

}  // namespace TestSupport
