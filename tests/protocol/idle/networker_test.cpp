/*
 * Runs a Networker against a real loopback TCP peer, covering outgoing frames, incoming dispatch,
 * disconnects and held-back messages. The fixture connects first and then empties the reports, so
 * a test sees only what happens afterwards. Handlers and state reports run inside Update, which is
 * why the waits call it as their step. Frames differ by direction: outgoing ones have a 7-byte
 * header with a checksum, incoming ones a 6-byte header without it.
 */
#include "protocol/idle/networker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "platform/engine/log.h"
#include "protocol/messages.h"
#include "tests/protocol/idle/loopback.h"

namespace {

using namespace Network;
using namespace Network::Messages;
using Loopback::WaitUntil;
using Bytes = std::vector<std::uint8_t>;

bool LogHas(Engine::LogLevel level, std::string_view text) {
    return std::any_of(Engine::Log::Memory().begin(), Engine::Log::Memory().end(),
                       [&](const Engine::LogLine& l) { return l.level == level && l.text.find(text) != std::string::npos; });
}

// A request whose body is whatever bytes it holds.
class RawRequest final : public BaseMessage {
public:
    explicit RawRequest(Bytes bytes) : body(std::move(bytes)) {}
    MessageType GetId() const override { return MSG_U2GS_InviteCode; }
    // Returns the distance the writer moved, not its absolute position, so the count stays right
    // when something was written before the body.
    std::int32_t Serialize(Common::FastBinaryWriter& writer) const override {
        const auto start = writer.Position();
        writer.Write(std::span<const std::uint8_t>(body));
        return static_cast<std::int32_t>(writer.Position() - start);
    }
    void DoReset() override {
        body.clear();
        ++resets;
    }
    Bytes body;
    // Counts DoReset calls. SendMessage is expected to make exactly one, even when the message
    // does not fit.
    int resets = 0;
};

Bytes HeartBeatFrame(std::int64_t serverTime) {
    Bytes body(8);
    // Little-endian. The cast to unsigned keeps the shift a plain bit move for negative times: -5
    // gives FB followed by seven FF bytes. The frame's total of 14 is the 6-byte header plus these
    // 8 bytes.
    for (int i = 0; i < 8; ++i) body[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(serverTime) >> (8 * i));
    return Loopback::Frame(14, MSG_GS2U_HeartBeat, body);
}

class NetworkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::Memory().clear();
        net.Initialize();
        net.SetAddress("127.0.0.1", peer.port());
        ASSERT_TRUE(net.AsyncConnect(1000));
        // Added after AsyncConnect, which works because the Connected report goes out from a later
        // Update and not from the connect call itself.
        net.AddStateListener([this](SocketClient::Status s) { reports.push_back(s); });
        ASSERT_TRUE(peer.Accept());
        // Connected once the report has gone out (the work threads start with it).
        ASSERT_TRUE(WaitUntil([&] { return !reports.empty() && reports.back() == SocketClient::Status::Connected; },
                              [&] { Update(); }));
        ASSERT_TRUE(net.isConnected());
        reports.clear();
    }
    void Update() { net.Update(1.0 / 30); }
    // Registers a handler that records every heartbeat's server time.
    void RecordHeartBeats() {
        net.Register(MSG_GS2U_HeartBeat, [this](BaseMessage& m) {
            serverTimes.push_back(dynamic_cast<GS2U_HeartBeat&>(m).m_serverTime);
        });
    }

    // The peer and the clock value are declared before net, so they are destroyed after it; the
    // clock lambda reads nowMs for as long as net lives.
    Loopback::Peer peer;
    std::atomic<std::int64_t> nowMs{0};  // ms, manual
    Networker net{[this] { return nowMs.load(); }};
    std::vector<std::int64_t> serverTimes;
    std::vector<SocketClient::Status> reports;
};

TEST_F(NetworkerTest, SendMessageFramesLengthIdAndChecksum) {
    // The length counts the 7 header bytes and the body, so three body bytes give 10, and the
    // checksum is the sum of the body bytes: 1+2+3=6. For 200 and 100 the sum is 300, and 300-256
    // leaves 44.
    struct Case {
        Bytes body;
        Bytes header;  // length, identifier, checksum
    };
    const std::uint8_t idLow = MSG_U2GS_InviteCode & 0xFF, idHigh = MSG_U2GS_InviteCode >> 8;
    const std::vector<Case> cases = {
        {{1, 2, 3}, {10, 0, 0, 0, idLow, idHigh, 6}},
        {{}, {0, 0, 0, 0, idLow, idHigh, 0}},  // no body: length and checksum stay 0
        {{200, 100}, {9, 0, 0, 0, idLow, idHigh, 44}},  // the checksum keeps the low 8 bits
    };
    for (const auto& c : cases) {
        RawRequest request(c.body);
        ASSERT_TRUE(net.SendMessage(request));
        EXPECT_EQ(request.resets, 1);
        Bytes expected = c.header;
        expected.insert(expected.end(), c.body.begin(), c.body.end());
        EXPECT_EQ(peer.Receive(expected.size()), expected);
    }

    auto& invite = U2GS_InviteCode::sharedInstance();
    invite.m_code = "abc";
    ASSERT_TRUE(net.SendMessage(invite));
    EXPECT_TRUE(invite.m_code.empty());  // reset after sending
    // The string body is a two-byte length and the text: 3+0+97+98+99=297, which leaves a checksum
    // of 41 after dropping 256. The length is 7+5=12.
    EXPECT_EQ(peer.Receive(12), (Bytes{12, 0, 0, 0, idLow, idHigh, 41, 3, 0, 'a', 'b', 'c'}));
}

TEST_F(NetworkerTest, SendMessageFailsWithoutReachingTheSocket) {
    // The body alone is BYTE_BUFFER_SIZE long, which leaves no room for the header.
    RawRequest oversized(Bytes(BaseMessage::BYTE_BUFFER_SIZE, 1));
    EXPECT_FALSE(net.SendMessage(oversized));
    EXPECT_EQ(oversized.resets, 1);
    EXPECT_TRUE(LogHas(Engine::LogLevel::Error, "does not fit"));

    GS2U_HeartBeat reply;  // a server message has no writer
    EXPECT_FALSE(net.SendMessage(reply));
    EXPECT_TRUE(LogHas(Engine::LogLevel::Error, "sending MSG_GS2U_HeartBeat failed"));

    // Nothing of either reached the peer: the next frame is the first it sees.
    RawRequest small({5});
    ASSERT_TRUE(net.SendMessage(small));
    // TCP keeps the order of bytes, so anything leaked by the two failed sends would arrive ahead
    // of this frame: length 7+1, checksum 5, body 5.
    EXPECT_EQ(peer.Receive(8), (Bytes{8, 0, 0, 0, MSG_U2GS_InviteCode & 0xFF, MSG_U2GS_InviteCode >> 8, 5, 5}));

    net.Disconnect(false);
    RawRequest late({1});
    EXPECT_FALSE(net.SendMessage(late));
    EXPECT_TRUE(peer.SeesClose());
}

TEST_F(NetworkerTest, ReceivedFramesAreDecodedAndDispatched) {
    RecordHeartBeats();
    net.SetReceiveLogging(true, {static_cast<std::uint16_t>(MSG_GS2U_HeartBeat)});
    Bytes stream;
    const auto append = [&stream](const Bytes& b) { stream.insert(stream.end(), b.begin(), b.end()); };
    // Two good heartbeats enclose an unknown identifier and a truncated body. Once the second good
    // one is recorded, both bad frames have been passed over, so the log can be checked without
    // more waiting, and the connection must have survived them.
    append(HeartBeatFrame(1700000000));
    append(Loopback::Frame(8, 1, {9, 9}));                        // no server message has id 1
    append(Loopback::Frame(10, MSG_GS2U_HeartBeat, {1, 2, 3, 4}));  // body too short
    append(HeartBeatFrame(-5));
    // Cut everywhere, so frames straddle the peer's writes.
    for (std::size_t at = 0; at < stream.size(); at += 5)
        ASSERT_TRUE(peer.Send(std::span(stream).subspan(at, std::min<std::size_t>(5, stream.size() - at))));

    ASSERT_TRUE(WaitUntil([&] { return serverTimes.size() == 2; }, [&] { Update(); }));
    EXPECT_EQ(serverTimes, (std::vector<std::int64_t>{1700000000, -5}));
    EXPECT_TRUE(LogHas(Engine::LogLevel::Warning, "no server message has identifier 1"));
    EXPECT_TRUE(LogHas(Engine::LogLevel::Error, "MSG_GS2U_HeartBeat (59188) failed to decode"));
    EXPECT_TRUE(LogHas(Engine::LogLevel::Info, "Message Received: MSG_GS2U_HeartBeat"));
    EXPECT_TRUE(net.isConnected());
}

TEST_F(NetworkerTest, FramesBeforeThePeerClosesAreStillHandled) {
    RecordHeartBeats();
    ASSERT_TRUE(peer.Send(HeartBeatFrame(42)));
    peer.CloseConnection();
    // No Update follows the wait, so the heartbeat must have been dispatched no later than the
    // update that reports the disconnect. Dropping buffered frames on close would leave
    // serverTimes empty.
    ASSERT_TRUE(WaitUntil([&] { return !reports.empty(); }, [&] { Update(); }));
    EXPECT_EQ(reports, std::vector<SocketClient::Status>{SocketClient::Status::Disconnected});
    EXPECT_EQ(serverTimes, std::vector<std::int64_t>{42});
    EXPECT_FALSE(net.isConnected());
}

TEST_F(NetworkerTest, BadLengthFromThePeerDisconnects) {
    // The length includes the 6-byte header, so 2 can belong to no frame. The stream has no other
    // marker to find the next frame by, hence the disconnect.
    ASSERT_TRUE(peer.Send(Loopback::Frame(2, MSG_GS2U_HeartBeat, {})));
    ASSERT_TRUE(WaitUntil([&] { return !reports.empty(); }, [&] { Update(); }));
    EXPECT_EQ(net.status(), SocketClient::Status::Disconnected);
    EXPECT_TRUE(LogHas(Engine::LogLevel::Error, "frame length below the header size"));
    EXPECT_TRUE(peer.SeesClose());
}

TEST_F(NetworkerTest, SkipFramesHoldMessagesBack) {
    RecordHeartBeats();
    ASSERT_TRUE(peer.Send(HeartBeatFrame(7)));
    net.AddSkipFrame(2);
    // Each skipped update counts down without dispatching.
    ASSERT_TRUE(WaitUntil([&] {
        std::int32_t stamp = -1;
        // Update runs only while the skip count is above 0, and a count that reached 0 is raised
        // to 1 before the next one. No update can therefore dispatch the heartbeat while the loop
        // waits for it to show up in PeekMessage.
        return net.PeekMessage(stamp) != nullptr && stamp == 0;
    }, [&] { if (net.GetSkipFrame() > 0) Update(); else net.AddSkipFrame(1); }));
    EXPECT_TRUE(serverTimes.empty());
    net.ClearSkipFrame();
    Update();
    EXPECT_EQ(serverTimes, std::vector<std::int64_t>{7});
    // Starting from -1 shows that PeekMessage sets the stamp to 0 even when it has no message to
    // return.
    std::int32_t stamp = -1;
    EXPECT_EQ(net.PeekMessage(stamp), nullptr);
    EXPECT_EQ(stamp, 0);
}

TEST(NetworkerHandlers, ChainedHandlersAndTheDefault) {
    // Not initialised and not connected: handler registration and dispatch work without a socket.
    Networker net;
    std::vector<std::string> calls;
    const auto first = net.Register(MSG_GS2U_HeartBeat, [&calls](BaseMessage&) { calls.push_back("first"); });
    net.Register(MSG_GS2U_HeartBeat, [&calls](BaseMessage&) { calls.push_back("second"); });
    GS2U_HeartBeat beat;
    EXPECT_TRUE(net.HandleNetMessage(beat));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

    // The value returned by Register picks out one handler in the chain, so the other one for the
    // same identifier stays.
    net.UnRegister(MSG_GS2U_HeartBeat, first);
    calls.clear();
    EXPECT_TRUE(net.HandleNetMessage(beat));
    EXPECT_EQ(calls, std::vector<std::string>{"second"});

    GS2U_Login login;
    EXPECT_FALSE(net.HandleNetMessage(login));
    // The default handler gets the login because no handler is registered for its identifier, and
    // HandleNetMessage then reports it as handled.
    net.SetDefaultHandler([&calls](BaseMessage& m) {
        calls.push_back(std::string(MessageTypeName(m.GetId())));
        return true;
    });
    EXPECT_TRUE(net.HandleNetMessage(login));
    EXPECT_EQ(calls.back(), "MSG_GS2U_Login");

    // Not initialised: no socket client.
    EXPECT_EQ(net.status(), SocketClient::Status::None);
    EXPECT_FALSE(net.AsyncConnect());
    RawRequest request({1});
    EXPECT_FALSE(net.SendMessage(request));
}

}  // namespace
