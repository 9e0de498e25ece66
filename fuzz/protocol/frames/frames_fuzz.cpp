// Arbitrary bytes, cut into chunks by the input itself, through the
// downstream frame parser and the game-server helper: no crash, no read past
// a buffer, and a failure stays final.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/framework/packet_stream_parser.h"
#include "protocol/messages.h"
#include "protocol/network_channel_helper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        Network::Messages::MessageFactory::Initialize();
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    // The first byte picks the chunk size; a small cap keeps big lengths reachable.
    const std::size_t chunk = 1 + data[0] % 64;
    OrvelKit::NetworkChannelHelper helper({}, 1 << 16);
    Framework::PacketStreamParser parser(helper);
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    std::size_t packets = 0;
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        const auto before = parser.Failed();
        parser.Feed(bytes.subspan(at, std::min(chunk, bytes.size() - at)), [&](Framework::PacketPtr p) {
            if (!p) __builtin_trap();
            ++packets;
        });
        if (before != Framework::PacketStreamParser::Failure::None && parser.Failed() != before) __builtin_trap();
    }
    (void)packets;
    return 0;
}
