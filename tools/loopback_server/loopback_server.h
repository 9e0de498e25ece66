// The loopback game server: the game server's protocol on 127.0.0.1, for
// tests (in-process) and for running the game on this machine.
//
// HTTP: GET /notice gives the world's notice board; POST /server with the
// form field "uid" gives "127.0.0.1:<game port>"; POST /pay with "orderId",
// "goodsId" and "amount" is a channel's notice of a paid order (loopback_shop.h):
// 200 when applied and sent to the player's connection, 400 when refused.
// TCP: reads upstream frames (7-byte header, checksum checked), decodes the
// requests, records every frame, writes downstream frames (6-byte header).
// It answers U2GS_HeartBeat with GS2U_HeartBeat (the server time, seconds
// since 1970), U2GS_Login (any non-empty account and token; the token is
// never logged; its times in milliseconds), every request of the initial
// fetch from its world, the season ranking (the player alone), the city
// ranking (a player without a city is asked to select one), and the venue's
// unlocks, upgrades, tutorial steps and renames by the rules of
// loopback_rules.h, the shop's counts and buys by loopback_shop.h, the chapter
// battles and their pass counts by loopback_battle.h, refusals with the
// unchanged state; it counts reported
// adverts (U2GS_AD) (the player's state lives as long as the server, or in its
// saved world when it keeps one (world_store.h); starting
// rooms never collected count their output from the account's creation, and a
// login forfeits a lotus game left unfinished); it logs
// developer commands (running "addResource" only when started for developers),
// and answers nothing else. A
// scripted reply, a withheld id or silence take precedence over the world.
//
// Every call may come from any thread; socket work runs on the server's own
// threads. Tests wait with WaitUntil (a deadline, never a fixed sleep).
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/messages.h"
#include "tools/loopback_server/loopback_world.h"
#include "tools/loopback_server/world_store.h"

namespace Loopback {

using Bytes = std::vector<std::uint8_t>;

struct ReceivedFrame {
    std::uint64_t session = 0;     // connection serial, from 1
    std::int32_t totalLength = 0;  // as in the header, bytes
    std::uint16_t id = 0;
    std::uint8_t checksum = 0;     // as in the header
    bool checksumOk = false;
    Bytes bytes;                   // the whole frame

    std::span<const std::uint8_t> Body() const { return std::span<const std::uint8_t>(bytes).subspan(7); }
};

// How downstream bytes are written.
enum class WriteMode {
    Whole,       // each frame (or merged batch) in one write
    ByteByByte,  // every byte in a write of its own
};

class LoopbackServer {
public:
    // Frames from the request that came in; nothing to send nothing.
    using Reply = std::function<std::vector<Bytes>(const Network::Messages::BaseMessage& request)>;

    explicit LoopbackServer(World world);
    ~LoopbackServer();  // Stop()
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Keeps the world in store from now on (before Start): the world is saved
    // at once, and every request that changes it is saved in its own
    // transaction before it is answered. False (logged) when the first save fails.
    bool KeepIn(std::unique_ptr<WorldStore> store);

    // Binds 127.0.0.1 on the given ports (0: ephemeral) and starts serving.
    bool Start(std::uint16_t gamePort = 0, std::uint16_t httpPort = 0);
    void Stop();
    std::uint16_t GamePort() const;
    std::uint16_t HttpPort() const;
    std::string HttpBase() const;  // "http://127.0.0.1:<http port>"

    // --- downstream frames ---
    static Bytes Frame(const Network::Messages::BaseMessage& serverMessage);
    // Any header over any body: unknown ids, lying lengths, truncated bodies.
    // totalLength defaults to the honest body size + 6.
    static Bytes RawFrame(std::uint16_t id, std::span<const std::uint8_t> body,
                          std::optional<std::int32_t> totalLength = std::nullopt);
    // To every open connection.
    void Send(const Network::Messages::BaseMessage& serverMessage);
    void SendRaw(Bytes bytes);
    // All frames in one write.
    void SendMerged(const std::vector<Bytes>& frames);
    void SetWriteMode(WriteMode mode);

    // --- replies ---
    // Replaces the answer to one request id (the heartbeat's too).
    void SetReply(Network::Messages::MessageType requestId, Reply reply);
    // No answer to that request id.
    void Withhold(Network::Messages::MessageType requestId);
    void ClearReplies();
    // Answers wait this long after their request.
    void SetReplyDelay(std::chrono::milliseconds delay);
    // Answers nothing at all (heartbeats included) while set.
    void SetSilent(bool silent);
    // The heartbeat's server time, seconds since 1970; nothing: the system clock.
    void SetServerTime(std::optional<std::int64_t> seconds);

    // --- connections ---
    // The fault control: once, right after the answer to requestId is written
    // on a connection, that connection is closed, or kicked out (GS2U_KickOut
    // with reason 1, then closed).
    enum class Fault { Close, KickOut };
    void FaultAfterReply(Network::Messages::MessageType requestId, Fault fault);
    // GS2U_KickOut with the reason, then closes every connection.
    void KickOut(std::int8_t reason);
    void CloseConnections();
    std::size_t OpenConnectionCount() const;
    // Watched adverts the game reported (U2GS_AD).
    int AdsWatched() const;
    std::uint64_t AcceptedCount() const;

    // --- HTTP faults ---
    void SetHttpDelay(std::chrono::milliseconds delay);
    // Off (the default): developer commands are logged and nothing else. On:
    // "addResource <id> <amount>" changes that balance (never below 0) and is
    // answered with it; testers use it against a local server.
    void SetDeveloperCommands(bool run);

    // --- what came in ---
    std::vector<ReceivedFrame> ReceivedFrames() const;  // the latest 20,000 at most
    std::size_t ReceivedCount() const;
    std::vector<std::string> DeveloperCommands() const;
    std::vector<std::string> ServerListRequests() const;  // the uids asked for
    void ClearReceived();

    // The connection from 127.0.0.1:clientPort: upstream bytes whose frames
    // were handled (their answers queued), downstream bytes queued. Nothing
    // before that connection is accepted. A client in this process waits on
    // it to see that what it sent has been answered.
    struct Traffic {
        std::uint64_t handledBytes = 0;
        std::uint64_t queuedBytes = 0;
    };
    std::optional<Traffic> TrafficOf(std::uint16_t clientPort) const;

    // Polls until holds() or the deadline; true when it held.
    static bool WaitUntil(const std::function<bool()>& holds,
                          std::chrono::milliseconds deadline = std::chrono::seconds(10));

private:
    friend struct Session;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Loopback
