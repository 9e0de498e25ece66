// Writes one downstream frame per server message into the directory given:
// each message as it decodes from an all-zero body (zero numbers, empty texts
// and lists), encoded back by the server's codec. File names are the class names.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "protocol/messages.h"
#include "protocol/peer/peer_codecs.h"

int main(int argc, char** argv) {
    namespace M = Network::Messages;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    M::MessageFactory::Initialize();
    int written = 0;
    for (M::MessageType id : M::kAllMessageTypes) {
        static const std::array<std::uint8_t, 1024> zeros{};
        Common::FastBinaryReader reader(zeros);
        auto message = M::MessageFactory::Create(id, reader);
        if (!message) continue;  // a request, or no message
        Common::FastBinaryWriter body;
        if (!M::Peer::EncodeServerMessage(*message, body)) {
            std::fprintf(stderr, "message %d does not encode\n", static_cast<int>(id));
            return 1;
        }
        Common::FastBinaryWriter frame;
        frame.Write(static_cast<std::int32_t>(body.Length() + 6));  // total length, 6-byte header
        frame.Write(static_cast<std::uint16_t>(id));
        frame.Write(body.Bytes());
        std::ofstream out(std::string(argv[1]) + "/" + std::string(M::MessageTypeName(id)), std::ios::binary);
        out.write(reinterpret_cast<const char*>(frame.Bytes().data()), static_cast<std::streamsize>(frame.Length()));
        if (!out) return 1;
        ++written;
    }
    std::printf("%d server frames written\n", written);
    return written > 0 ? 0 : 1;
}
