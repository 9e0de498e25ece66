// Feeds an identifier and arbitrary body bytes to the message factory (and, for request
// identifiers, to the server's request decoder). Whatever decodes must re-encode to a
// body that decodes to an equal message, and that body must re-encode to itself.
// Input: byte 0 picks a message by its place in the identifier table (0 = take the
// identifier raw from bytes 1-2); the rest is the body.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "protocol/messages.h"
#include "protocol/peer/peer_codecs.h"

namespace {

using namespace Network::Messages;

void Check(bool condition) {
    if (!condition) std::abort();
}

// Encodes message with encode, decodes the bytes with decode, and checks both agree.
template <class Encode, class Decode>
void CheckReencodes(const BaseMessage& message, Encode&& encode, Decode&& decode) {
    Common::FastBinaryWriter first;
    encode(message, first);
    Check(!first.Failed());
    Common::FastBinaryReader reader(first.Bytes());
    auto again = decode(static_cast<std::int32_t>(message.GetId()), reader);
    Check(again != nullptr);
    Check(!reader.Failed() && reader.Remaining() == 0);
    Check(Peer::Equals(message, *again));
    Common::FastBinaryWriter second;
    encode(*again, second);
    Check(second.Bytes().size() == first.Bytes().size() &&
          std::equal(first.Bytes().begin(), first.Bytes().end(), second.Bytes().begin()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool initialized = (MessageFactory::Initialize(), true);
    (void)initialized;
    // Bounded so a repaired string (ill-formed UTF-8 grows to U+FFFD) stays within the
    // format on re-encoding.
    if (size < 1 || size > 8192) return 0;
    std::span<const std::uint8_t> input(data, size);
    std::int32_t id = kAllMessageTypes[input[0] % kAllMessageTypes.size()];
    input = input.subspan(1);
    if (id == MSG_Undefined) {
        if (input.size() < 2) return 0;
        id = input[0] | (input[1] << 8);
        input = input.subspan(2);
    }

    const auto encodeServer = [](const BaseMessage& m, Common::FastBinaryWriter& w) {
        Check(Peer::EncodeServerMessage(m, w));
    };
    const auto decodeServer = [](std::int32_t i, Common::FastBinaryReader& r) { return MessageFactory::Create(i, r); };
    const auto encodeRequest = [](const BaseMessage& m, Common::FastBinaryWriter& w) { m.Serialize(w); };
    const auto decodeRequest = [](std::int32_t i, Common::FastBinaryReader& r) { return Peer::DecodeRequest(i, r); };

    Common::FastBinaryReader reader(input);
    if (auto message = MessageFactory::Create(id, reader)) {
        Check(!reader.Failed() && reader.Position() <= input.size());
        CheckReencodes(*message, encodeServer, decodeServer);
    } else {
        // Nothing decoded: either no registration (nothing read) or a failed body.
        Check(reader.Failed() || reader.Position() == 0);
    }

    Common::FastBinaryReader requestReader(input);
    if (auto request = Peer::DecodeRequest(id, requestReader)) {
        CheckReencodes(*request, encodeRequest, decodeRequest);
    }
    return 0;
}
