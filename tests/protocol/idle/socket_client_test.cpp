/*
 * Drives a SocketClient against a real loopback TCP peer and checks its status reports, framing,
 * writes and reaction to bad input. Status reports reach the listener only from Tick, so waits for
 * a report pass Tick as their step, while connected() and incoming bytes advance without it.
 * Connect brings both ends up and then empties the reports, leaving a test with only later ones.
 * The client's clock is nowMs, moved by hand, whereas WaitUntil measures its deadlines in real
 * time.
 */
#include "protocol/idle/socket_client.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "platform/engine/log.h"
#include "tests/protocol/idle/loopback.h"

namespace {

using Network::SocketClient;
using Status = SocketClient::Status;
using Loopback::WaitUntil;

bool LogHas(Engine::LogLevel level, std::string_view text) {
    return std::any_of(Engine::Log::Memory().begin(), Engine::Log::Memory().end(),
                       [&](const Engine::LogLine& l) { return l.level == level && l.text.find(text) != std::string::npos; });
}

class SocketClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::Memory().clear();
        client = std::make_unique<SocketClient>([this] { return nowMs.load(); });
        client->AddStatusListener([this](Status s) { reports.push_back(s); });
    }
    void Tick() { client->Tick(); }
    // Looks through the reports since the last clear, not just the newest, so intermediate ones
    // such as Connecting do not disturb a wait.
    bool Reported(Status s) const { return std::find(reports.begin(), reports.end(), s) != reports.end(); }
    // Connects to the peer and waits until Connected is reported and the peer accepted.
    void Connect(Loopback::Peer& peer) {
        client->AsyncConnect("127.0.0.1", peer.port(), 1000);
        ASSERT_TRUE(peer.Accept());
        ASSERT_TRUE(WaitUntil([&] { return Reported(Status::Connected); }, [&] { Tick(); }));
        ASSERT_TRUE(client->connected());
        reports.clear();
    }

    // Declared before client, so it is destroyed after it and the clock lambda never reads a dead
    // value.
    std::atomic<std::int64_t> nowMs{5000};  // ms, manual
    std::unique_ptr<SocketClient> client;
    std::vector<Status> reports;
};

TEST_F(SocketClientTest, ConnectIsReportedOnTickAndCloseWithOrWithoutNotice) {
    Loopback::Peer peer;
    EXPECT_EQ(client->status(), Status::None);
    // Before any connection a write is refused, not kept for later.
    EXPECT_FALSE(client->Write(std::vector<std::uint8_t>{1}));
    Connect(peer);
    EXPECT_NE(client->handle(), 0);
    EXPECT_TRUE(LogHas(Engine::LogLevel::Info, "Socket Notify Status: "));

    // Without notice the status changes at once but no report follows; two ticks show that it is
    // not merely delayed. The same client then connects again to a second peer.
    client->Close(false);
    Tick();
    Tick();
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(client->status(), Status::Disconnected);
    EXPECT_FALSE(client->connected());
    EXPECT_EQ(client->handle(), 0);
    EXPECT_TRUE(peer.SeesClose());

    Loopback::Peer second;
    Connect(second);
    client->Close(true);
    EXPECT_TRUE(reports.empty());  // only Tick reports
    Tick();
    EXPECT_EQ(reports, std::vector<Status>{Status::Disconnected});
    // A further tick must not repeat the report.
    Tick();
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(SocketClientTest, PeerCloseIsReportedAsDisconnected) {
    Loopback::Peer peer;
    Connect(peer);
    peer.CloseConnection();
    ASSERT_TRUE(WaitUntil([&] { return Reported(Status::Disconnected); }, [&] { Tick(); }));
    EXPECT_FALSE(client->connected());
}

TEST_F(SocketClientTest, EveryRefusedAttemptIsReported) {
    const std::uint16_t port = Loopback::ClosedPort();
    // The second attempt starts from Disconnected and ends there again, and still has to produce a
    // report of its own.
    for (int attempt = 0; attempt < 2; ++attempt) {
        reports.clear();
        client->AsyncConnect("127.0.0.1", port, 1000);
        ASSERT_TRUE(WaitUntil([&] { return Reported(Status::Disconnected); }, [&] { Tick(); })) << attempt;
        EXPECT_FALSE(Reported(Status::Connected));
    }
    EXPECT_TRUE(LogHas(Engine::LogLevel::Error, "connect to 127.0.0.1:"));
}

TEST_F(SocketClientTest, ConnectTimeoutIsInMilliseconds) {
    // A listener whose accept queue is full drops further connection attempts, so the
    // client's connect stays pending.
    Loopback::Peer peer(0);
    std::vector<int> fillers;
    for (int i = 0; i < 2; ++i) {
        const int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(peer.port());
        connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(s);
    }
    // A writable first filler means its connection is complete and occupies the accept queue.
    // Without this wait the client's attempt could take that place and succeed.
    pollfd first{fillers[0], POLLOUT, 0};
    ASSERT_EQ(poll(&first, 1, 5000), 1);

    client->AsyncConnect("127.0.0.1", peer.port(), 1500);
    // The attempt began at 5000, so at 6500 exactly 1500 ms have passed and it is still pending;
    // the timeout needs more than the limit and comes at 6501. Real time plays no part.
    nowMs += 1500;
    Tick();
    EXPECT_EQ(client->status(), Status::Connecting);
    EXPECT_EQ(reports, std::vector<Status>{Status::Connecting});
    nowMs += 1;
    Tick();
    EXPECT_EQ(reports, (std::vector<Status>{Status::Connecting, Status::ConnectingTimeout}));
    EXPECT_EQ(client->status(), Status::ConnectingTimeout);
    EXPECT_FALSE(client->connected());
    EXPECT_EQ(client->handle(), 0);
    for (int s : fillers) close(s);
}

TEST_F(SocketClientTest, FramesArriveWholeWhateverTheChunks) {
    Loopback::Peer peer;
    Connect(peer);
    const auto frame = Loopback::Frame(16, 0x0102, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    SocketClient::DataHeader header;
    std::vector<std::uint8_t> body;
    // Header in two pieces of 3 bytes, the body in three pieces.
    for (auto [from, to] : std::vector<std::pair<int, int>>{{0, 3}, {3, 6}, {6, 9}, {9, 12}, {12, 16}}) {
        // Asked before each piece goes out, the last time with 12 of 16 bytes stored: a partial
        // frame must not be handed over.
        EXPECT_FALSE(client->TakeFrame(header, body));
        ASSERT_TRUE(peer.Send(std::span(frame).subspan(from, to - from)));
        // Waiting for the bytes to be stored before sending more keeps TCP from merging the
        // pieces, which would leave the split header and body untested.
        ASSERT_TRUE(WaitUntil([&] { return client->receivedBytes() >= static_cast<std::size_t>(to); }));
    }
    // The frame is announced just after its last bytes are stored.
    ASSERT_TRUE(WaitUntil([&] { return client->TakeFrame(header, body); }));
    // The size given out is that of the body, 16-6=10, not the total sent on the wire.
    EXPECT_EQ(header.size, 10u);
    EXPECT_EQ(header.id, 0x0102);
    EXPECT_EQ(body, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // Total length 6: a frame with an empty body, then the next frame intact.
    auto two = Loopback::Frame(6, 7, {});
    const auto next = Loopback::Frame(8, 9, {0xAA, 0xBB});
    two.insert(two.end(), next.begin(), next.end());
    // Both frames go out in one send, so the client has to find the second frame's start from the
    // first one's length.
    ASSERT_TRUE(peer.Send(two));
    ASSERT_TRUE(WaitUntil([&] { return client->TakeFrame(header, body); }));
    EXPECT_EQ(header.id, 7);
    EXPECT_TRUE(body.empty());
    ASSERT_TRUE(WaitUntil([&] { return client->TakeFrame(header, body); }));
    EXPECT_EQ(header.id, 9);
    EXPECT_EQ(body, (std::vector<std::uint8_t>{0xAA, 0xBB}));
    EXPECT_FALSE(client->TakeFrame(header, body));
    // Taking a frame also removes its header from the count, so nothing is left over.
    EXPECT_EQ(client->receivedBytes(), 0u);
}

TEST_F(SocketClientTest, WrittenBytesReachThePeerInOrder) {
    Loopback::Peer peer;
    Connect(peer);
    const std::vector<std::uint8_t> a = {1, 2, 3}, b = {4, 5};
    ASSERT_TRUE(client->Write(a));
    ASSERT_TRUE(client->Write(b));
    EXPECT_EQ(peer.Receive(5), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
}

TEST_F(SocketClientTest, AWriteBeforeTheTickThatReportsTheConnectIsSent) {
    Loopback::Peer peer;
    client->AsyncConnect("127.0.0.1", peer.port(), 1000);
    ASSERT_TRUE(peer.Accept());
    // Connected, but no Tick yet: the send thread does not exist.
    ASSERT_TRUE(WaitUntil([&] { return client->connected(); }));
    ASSERT_TRUE(reports.empty());
    ASSERT_TRUE(client->Write(std::vector<std::uint8_t>{7, 8, 9}));
    Tick();  // reports Connected and starts the work threads
    ASSERT_EQ(reports, std::vector<Status>{Status::Connected});
    EXPECT_EQ(peer.Receive(3, 2000), (std::vector<std::uint8_t>{7, 8, 9}));  // ms deadline
}

// The error is a part of the log line expected when the client drops the connection.
struct BadPeerCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* error;
};

TEST_F(SocketClientTest, BadLengthsFromThePeerCloseTheConnection) {
    // The largest case has a body length of MaxFrameBodySize+7-6, one above the limit. Only its
    // header is sent, so the client must refuse it without waiting for the body.
    const std::vector<BadPeerCase> cases = {
        {"below header", Loopback::Frame(3, 1, {}), "frame length below the header size"},
        {"zero", Loopback::Frame(0, 1, {}), "frame length below the header size"},
        {"too large", Loopback::Frame(SocketClient::MaxFrameBodySize + 7, 1, {}), "frame body above"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first two cases expect the same text, so a line left from the first would let the
        // second pass wrongly.
        Engine::Log::Memory().clear();
        Loopback::Peer peer;
        Connect(peer);
        ASSERT_TRUE(peer.Send(c.bytes));
        ASSERT_TRUE(WaitUntil([&] { return Reported(Status::Disconnected); }, [&] { Tick(); }));
        EXPECT_TRUE(LogHas(Engine::LogLevel::Error, c.error));
        EXPECT_FALSE(client->connected());
        EXPECT_EQ(client->receivedBytes(), 0u);
        EXPECT_TRUE(peer.SeesClose());
    }
}

TEST_F(SocketClientTest, APeerThatFloodsTheReceiveBufferIsDisconnected) {
    Loopback::Peer peer;
    Connect(peer);
    // A frame of the largest permitted size, so the single-frame limit does not trigger. The test
    // takes no frame out, so the flood piles up until the receive buffer is full.
    const auto frame = Loopback::Frame(SocketClient::MaxFrameBodySize + 6, 1,
                                       std::vector<std::uint8_t>(SocketClient::MaxFrameBodySize, 0x5A));
    std::atomic<bool> stop{false};
    std::thread flood([&] {
        while (!stop && peer.Send(frame)) {
        }
    });
    const bool disconnected = WaitUntil([&] { return Reported(Status::Disconnected); }, [&] { Tick(); },
                                        std::chrono::milliseconds(30000));
    // The flag ends the loop between sends and Shutdown wakes a send that is blocked; join could
    // otherwise hang.
    stop = true;
    peer.Shutdown();
    flood.join();
    // Checked only after the join: a failed ASSERT returns from the test, and destroying a thread
    // that is still joinable ends the program.
    ASSERT_TRUE(disconnected);
    EXPECT_TRUE(LogHas(Engine::LogLevel::Error, "receive buffer full"));
}

}  // namespace
