// The game-server frames, without sockets: upstream framing and checksum, the
// downstream header checks, and the frame parser over the real helper.
#include "protocol/network_channel_helper.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <limits>

#include "messages/wire.h"
#include "platform/framework/packet_stream_parser.h"
#include "protocol/messages.h"

namespace {

namespace M = Network::Messages;
using MessageTests::Bytes;
using MessageTests::Hex;
using MessageTests::ToHex;
using OrvelKit::NetworkChannelHelper;

// Shared base of these tests. GoogleTest builds a new fixture object for each test, so no helper
// state carries over from one test to the next.
class HelperTest : public ::testing::Test {
protected:
    // Runs before each test, so with several tests in one process Initialize has to stand repeated
    // calls.
    void SetUp() override { M::MessageFactory::Initialize(); }

    // Serializes into a fresh buffer and hands back whatever was written, even on failure. A test
    // that cares about refusal passes ok to see the result of Serialize.
    Bytes Framed(const M::BaseMessage& message, bool* ok = nullptr) {
        Bytes out;
        const bool result = helper.Serialize(message, out);
        if (ok) *ok = result;
        return out;
    }

    NetworkChannelHelper helper;
};

// A downstream frame: int32 total, uint16 id, body.
Bytes Down(std::uint16_t id, const Bytes& body, std::optional<std::int32_t> total = std::nullopt) {
    Common::FastBinaryWriter w;
    // Without an explicit total the length covers the 6 header bytes plus the body, so a 2-byte
    // body gives 8. Passing total lets a test write a length that does not match the bytes that
    // follow.
    w.Write(total ? *total : static_cast<std::int32_t>(body.size() + 6));
    w.Write(id);
    w.Write(std::span<const std::uint8_t>(body));
    return Bytes(w.Bytes().begin(), w.Bytes().end());
}

TEST_F(HelperTest, FramesRequestsWithLengthIdAndChecksum) {
    // Total 7 is 4 length bytes, 2 id bytes and 1 checksum byte. The id is little-endian (4A 99 is
    // 0x994A), and the checksum of an empty body is 0.
    EXPECT_EQ(ToHex(Framed(M::U2GS_HeartBeat::sharedInstance())), "07 00 00 00 4A 99 00");

    M::U2GS_UpBuilding up;
    up.m_id = 3;
    up.m_type = 1;
    // Two body bytes raise the total to 9. The checksum stands before the body and is the sum of
    // the body bytes: 3 + 1 = 04.
    EXPECT_EQ(ToHex(Framed(up)), "09 00 00 00 A5 DB 04 03 01");

    // FF + 02 carries only the low 8 bits of the sum.
    M::U2GS_UpBuilding wrap;
    wrap.m_id = -1;
    wrap.m_type = 2;
    EXPECT_EQ(ToHex(Framed(wrap)), "09 00 00 00 A5 DB 01 FF 02");

    // Frames append: the helper's own stream is reused, the destination is not cleared.
    Bytes both;
    ASSERT_TRUE(helper.Serialize(up, both));
    ASSERT_TRUE(helper.Serialize(M::U2GS_HeartBeat::sharedInstance(), both));
    EXPECT_EQ(ToHex(both), "09 00 00 00 A5 DB 04 03 01 07 00 00 00 4A 99 00");
}

TEST_F(HelperTest, BodyLimitIs4096Bytes) {
    M::U2GS_GM gm;  // body: uint16 length + the text
    // 2 length bytes + 4094 characters = 4096, the largest body that is still accepted.
    gm.m_command = std::string(4094, 'a');
    bool ok = false;
    const Bytes frame = Framed(gm, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(frame.size(), 4103u);
    // The 7 bytes ahead of the body are counted too: 4096 + 7 = 4103 = 0x1007, written as 07 10 00
    // 00. Only length and id are compared here, not the checksum.
    EXPECT_EQ(ToHex(std::span(frame).first(6)), "07 10 00 00 84 9A");

    gm.m_command.push_back('a');  // 4097 bytes
    const Bytes refused = Framed(gm, &ok);
    EXPECT_FALSE(ok);
    // Framed starts from an empty buffer, so an empty result shows that a refused message leaves
    // no partial frame behind.
    EXPECT_TRUE(refused.empty());
}

TEST_F(HelperTest, DownstreamHeaderChecksLengthAgainstHeaderAndCap) {
    // The cap of 64 applies to the whole frame, header included, so the longest accepted body is
    // 64 - 6 = 58 bytes.
    NetworkChannelHelper capped({}, 64);
    struct Case {
        std::int32_t total;
        int bodyLength;  // -1: refused with the custom error, no header
    };
    // The refused totals lie just outside both limits (5 and 65) or are zero or negative. The
    // int32 minimum matters because subtracting the 6 header bytes from it would overflow, so the
    // range has to be checked on the total itself.
    for (const Case c : {Case{6, 0}, Case{7, 1}, Case{64, 58}, Case{5, -1}, Case{0, -1}, Case{-1, -1}, Case{65, -1},
                         Case{std::numeric_limits<std::int32_t>::min(), -1}}) {
        // The body stays empty whatever the total claims, because the header step is given only
        // the first 6 bytes and must judge by the number in them.
        const Bytes bytes = Down(59188, {}, c.total);
        Framework::PacketDecodeStatus status;
        auto header = capped.DeserializePacketHeader(std::span(bytes).first(6), status);
        if (c.bodyLength < 0) {
            EXPECT_FALSE(status.customError.empty()) << c.total;
            EXPECT_EQ(header, nullptr) << c.total;
            continue;
        }
        ASSERT_NE(header, nullptr) << c.total;
        EXPECT_TRUE(status.customError.empty()) << c.total;
        EXPECT_EQ(header->PacketLength(), c.bodyLength) << c.total;
        EXPECT_EQ(static_cast<const OrvelKit::SCPacketHeader&>(*header).Id(), 59188);
    }
}

TEST_F(HelperTest, DecodesKnownSkipsUnknownAndReportsShortBodies) {
    // A message without fields decodes from an empty body; one with fields does not.
    const auto decode = [&](std::uint16_t id, const Bytes& body, Framework::PacketDecodeStatus& status) {
        // The header is filled in by hand so that DeserializePacket is tested apart from header
        // parsing, with a length that agrees with the body.
        OrvelKit::SCPacketHeader header;
        header.SetId(id);
        header.SetPacketLength(static_cast<int>(body.size()));
        return helper.DeserializePacket(header, body, status);
    };
    Framework::PacketDecodeStatus status;
    auto empty = decode(M::MSG_GS2U_DrawEnd, {}, status);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(status.Ok());

    // The first eight bytes are a little-endian 64-bit value, 0x2A = 42. The ninth lies beyond the
    // message's only field read here and must not turn decoding into an error.
    auto beat = decode(M::MSG_GS2U_HeartBeat, Hex("2A 00 00 00 00 00 00 00 FF"), status);  // extra byte ignored
    ASSERT_NE(beat, nullptr);
    EXPECT_EQ(static_cast<M::GS2U_HeartBeat&>(*beat).m_serverTime, 42);

    Framework::PacketDecodeStatus unknown;
    // A null packet with an Ok status means "skip this frame". The parser depends on that
    // difference from a null packet with an error, which stops the stream.
    EXPECT_EQ(decode(M::MSG_U2GS_HeartBeat, {}, unknown), nullptr);  // a request id: not a server message
    EXPECT_TRUE(unknown.Ok());
    EXPECT_EQ(decode(1, Hex("01 02"), unknown), nullptr);
    EXPECT_TRUE(unknown.Ok());

    Framework::PacketDecodeStatus shortBody;
    // Two of the eight bytes the field needs: the id is known, so this is an error and not a skip.
    EXPECT_EQ(decode(M::MSG_GS2U_HeartBeat, Hex("2A 00"), shortBody), nullptr);
    EXPECT_FALSE(shortBody.error.empty());

    // A header of another kind is refused.
    OrvelKit::CSPacketHeader wrong;
    wrong.SetId(M::MSG_GS2U_HeartBeat);
    Framework::PacketDecodeStatus wrongStatus;
    // Eight zero bytes would be enough for the heartbeat body, so the refusal comes from the
    // header's type and not from a short body.
    EXPECT_EQ(helper.DeserializePacket(wrong, Bytes(8), wrongStatus), nullptr);
}

TEST_F(HelperTest, HeaderValidity) {
    OrvelKit::SCPacketHeader header;
    EXPECT_FALSE(header.IsValid());  // id 0
    header.SetId(5);
    EXPECT_TRUE(header.IsValid());
    // The id is still 5 here, so the negative length alone makes the header invalid.
    header.SetPacketLength(-1);
    EXPECT_FALSE(header.IsValid());
    header.Clear();
    EXPECT_EQ(header.Id(), 0);
    EXPECT_EQ(header.PacketLength(), 0);
}

// Three frames (with an unknown one between them), cut at every position, in
// every chunk size: always the same two messages in order.
TEST_F(HelperTest, ParserDecodesFramesSplitAnywhereAndMerged) {
    M::GS2U_HeartBeat beat;
    // The frames take 6 + 8 = 14, 6 + 3 = 9 and 6 + 2 = 8 bytes, 31 in total.
    Bytes stream = Down(M::MSG_GS2U_HeartBeat, Hex("01 00 00 00 00 00 00 00"));
    const Bytes unknown = Down(2, Hex("AA BB CC"));
    const Bytes guide = Down(M::MSG_GS2U_Guide, Hex("07 00"));
    stream.insert(stream.end(), unknown.begin(), unknown.end());
    stream.insert(stream.end(), guide.begin(), guide.end());

    // Chunk size 1 cuts inside each header and body, while size 31 delivers all frames in a single
    // Feed. Each size gets a new parser, so nothing buffered or counted carries over.
    for (std::size_t chunk = 1; chunk <= stream.size(); ++chunk) {
        Framework::PacketStreamParser parser(helper);
        std::vector<std::string> seen;
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            const std::size_t n = std::min(chunk, stream.size() - at);
            parser.Feed(std::span(stream).subspan(at, n), [&](Framework::PacketPtr p) {
                auto& m = static_cast<M::BaseMessage&>(*p);
                if (m.GetId() == M::MSG_GS2U_HeartBeat)
                    seen.push_back("beat" + std::to_string(static_cast<M::GS2U_HeartBeat&>(m).m_serverTime));
                else
                    seen.push_back("guide" + std::to_string(static_cast<M::GS2U_Guide&>(m).m_step));
            });
        }
        EXPECT_EQ(seen, (std::vector<std::string>{"beat1", "guide7"})) << "chunk " << chunk;
        // The skipped unknown frame counts as well: three frames, though only two reached the
        // callback.
        EXPECT_EQ(parser.FrameCount(), 3u);
        EXPECT_EQ(parser.Buffered(), 0u);
        EXPECT_EQ(parser.Failed(), Framework::PacketStreamParser::Failure::None);
    }
}

TEST_F(HelperTest, ParserStopsAtTheFirstBadFrame) {
    using Failure = Framework::PacketStreamParser::Failure;
    struct Case {
        Bytes bytes;
        Failure failure;
        int decodedFirst;
    };
    const Bytes good = Down(M::MSG_GS2U_Guide, Hex("07 00"));
    // Puts a good frame on both sides of the bad one. A decoded count of 1 then proves both that
    // the first got through and that the parser did not resume after the error.
    auto after = [&](const Bytes& bad) {
        Bytes all = good;
        all.insert(all.end(), bad.begin(), bad.end());
        all.insert(all.end(), good.begin(), good.end());
        return all;
    };
    NetworkChannelHelper capped({}, 1024);
    // Total 5 is shorter than the header and 1025 is one above the cap, so both fail in the header
    // step. The third frame has a valid header but 2 of the 8 body bytes, so it fails in decoding
    // and gives the other failure kind.
    for (const Case& c : {Case{after(Down(1, {}, 5)), Failure::CustomError, 1},
                          Case{after(Down(1, {}, 1025)), Failure::CustomError, 1},
                          Case{after(Down(M::MSG_GS2U_HeartBeat, Hex("01 02"))), Failure::PacketError, 1}}) {
        Framework::PacketStreamParser parser(capped);
        int decoded = 0;
        EXPECT_EQ(parser.Feed(c.bytes, [&](Framework::PacketPtr) { ++decoded; }), c.failure);
        EXPECT_EQ(decoded, c.decodedFirst);
        EXPECT_FALSE(parser.FailureMessage().empty());
        EXPECT_EQ(parser.Feed(good, [&](Framework::PacketPtr) { ++decoded; }), c.failure);  // sticky
        EXPECT_EQ(decoded, c.decodedFirst);
    }
}

}  // namespace

namespace {

// The fixture's helper was never attached to a channel, so there is nothing to send through and
// the result must be false.
TEST_F(HelperTest, AHeartBeatWithoutAChannelIsNotCountedAsSent) {
    EXPECT_FALSE(helper.SendHeartBeat());
}

}  // namespace
