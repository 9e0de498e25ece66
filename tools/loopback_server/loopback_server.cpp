#include "tools/loopback_server/loopback_server.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <atomic>
#include <ctime>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>
#include <httplib.h>

#include "platform/engine/log.h"
#include "protocol/peer/peer_codecs.h"
#include "protocol/secret_text.h"
#include "tools/loopback_server/loopback_battle.h"
#include "tools/loopback_server/loopback_draw.h"
#include "tools/loopback_server/loopback_equipment.h"
#include "tools/loopback_server/loopback_equipment_growth.h"
#include "tools/loopback_server/loopback_mail.h"
#include "tools/loopback_server/loopback_rules.h"
#include "tools/loopback_server/loopback_season.h"
#include "tools/loopback_server/loopback_shop.h"
#include "tools/loopback_server/loopback_tasks.h"
#include "tools/loopback_server/loopback_social.h"

namespace Loopback {

namespace M = Network::Messages;

namespace {

// A 32-bit total length, a 16-bit message id and one checksum byte: 4 + 2 + 1. Frames to the
// client have no checksum, so their header is 6 bytes.
constexpr std::size_t kUpstreamHeader = 7;       // bytes
constexpr std::int32_t kMaxUpstreamFrame = 7 + 4096;  // bytes: the client's body limit
// On reaching this count OnFrame drops the older half before appending, so the kept number goes
// from 20000 to 10001.
constexpr std::size_t kMaxReceivedFrames = 20000;     // kept for ReceivedFrames

// "addResource <id> <amount>", exactly: the resource id and a signed 64-bit amount.
std::optional<std::pair<int, std::int64_t>> ParseAddResource(std::string_view command) {
    // The trailing space is part of the match. "addResource 3 -50" leaves "3 -50", which splits at
    // its first space into id 3 and amount -50; a further space ends up in the amount and fails
    // the check below.
    constexpr std::string_view kVerb = "addResource ";
    if (!command.starts_with(kVerb)) return std::nullopt;
    command.remove_prefix(kVerb.size());
    const std::size_t space = command.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    int id = 0;
    std::int64_t amount = 0;
    const std::string_view idText = command.substr(0, space), amountText = command.substr(space + 1);
    const auto a = std::from_chars(idText.data(), idText.data() + idText.size(), id);
    const auto b = std::from_chars(amountText.data(), amountText.data() + amountText.size(), amount);
    // from_chars stops quietly at the first character it can't use, so success alone would accept
    // "3x" as 3. Requiring the end pointer to reach the end of the text refuses such leftovers.
    if (a.ec != std::errc() || a.ptr != idText.data() + idText.size() || idText.empty()) return std::nullopt;
    if (b.ec != std::errc() || b.ptr != amountText.data() + amountText.size() || amountText.empty()) return std::nullopt;
    return std::pair{id, amount};
}

}  // namespace

// Byte counters of one connection, written on the I/O thread and read by TrafficOf on others,
// hence atomic. They are shared, not owned by the session, so they can still be read after the
// connection is gone.
struct SessionTraffic {
    std::atomic<std::uint64_t> handled{0};
    std::atomic<std::uint64_t> queued{0};
};

// One client connection, used on the I/O thread. Each pending read, write or delayed reply holds a
// shared pointer to it, so it outlives its removal from the server's list until the last handler
// has run.
struct Session : std::enable_shared_from_this<Session> {
    Session(asio::io_context& io, LoopbackServer::Impl& server, std::uint64_t serial)
        : socket(io), server(server), serial(serial) {}
    asio::ip::tcp::socket socket;
    LoopbackServer::Impl& server;
    std::uint64_t serial;
    std::shared_ptr<SessionTraffic> traffic = std::make_shared<SessionTraffic>();
    std::array<std::uint8_t, 16384> readBuffer{};
    // Received bytes not yet consumed as frames; between reads it holds at most the start of an
    // incomplete one.
    Bytes inbound;
    // The front element is the buffer being sent and must stay in place until its write completes.
    // Appending to a deque leaves references to its elements valid, so more can be queued
    // meanwhile.
    std::deque<Bytes> writes;
    // True while an async_write is under way. Only one may run at a time, or the bytes of two
    // writes could mix on the stream.
    bool writing = false;
    bool closeAfterFlush = false;
    bool closed = false;

    void Read();
    void Parse();
    void Write(Bytes bytes, WriteMode mode);
    void Flush();
    void Close();
    // Closes once the queued bytes are out.
    void CloseAfterFlush() {
        // With a write under way the flag is enough: Flush closes the connection when the queue
        // runs empty.
        closeAfterFlush = true;
        if (!writing) Close();
    }
};

// The server's whole state, shared by the I/O thread, the HTTP threads and the callers of the
// public methods.
struct LoopbackServer::Impl {
    World world;
    asio::io_context io;
    // Keeps io.run() from returning when no handler is pending; Stop releases it.
    asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
    asio::ip::tcp::acceptor acceptor{io};
    std::thread ioThread;
    httplib::Server http;
    std::thread httpThread;
    std::uint16_t gamePort = 0;
    std::uint16_t httpPort = 0;
    bool running = false;

    // Everything below is guarded by mutex; the session list only on the I/O thread.
    mutable std::mutex mutex;
    // Scripted answers by request id; one found here replaces the world's answer completely.
    std::map<int, Reply> replies;
    // Only the presence of an id counts; the bool is not read.
    std::map<int, bool> withheld;
    std::map<int, LoopbackServer::Fault> faults;  // once each
    std::chrono::milliseconds replyDelay{0};
    std::chrono::milliseconds httpDelay{0};
    bool silent = false;
    // Unset means the system clock. A set value stands still until it is set again.
    std::optional<std::int64_t> serverTime;
    WriteMode writeMode = WriteMode::Whole;
    std::vector<ReceivedFrame> received;
    std::vector<std::string> developerCommands;
    std::atomic<bool> developer{false};  // developer commands are run, not only logged
    std::vector<std::string> serverListRequests;
    std::atomic<std::uint64_t> accepted{0};
    std::atomic<std::size_t> open{0};
    std::atomic<int> adsWatched{0};

    std::vector<std::shared_ptr<Session>> sessions;  // I/O thread only
    // Entries stay after their connection closes; a later connection from the same client port
    // replaces the old one.
    std::map<std::uint16_t, std::shared_ptr<SessionTraffic>> trafficByPort;  // guarded by mutex

    std::optional<SampleTables> tables = SampleTables::Load(ORVEL_LOOPBACK_TABLES);
    std::unique_ptr<WorldStore> store;  // I/O thread once serving
    bool saveFailed = false;            // logged once
    std::optional<ShopTable> shop = ShopTable::Load(ORVEL_LOOPBACK_TABLES);

    // A creation time of 0 marks a world that has not been started yet and is stamped with the
    // current time. This comes before the rooms, which copy that time.
    explicit Impl(World w) : world(std::move(w)) {
        if (world.player.createTime == 0) world.player.createTime = static_cast<std::int64_t>(std::time(nullptr));
        // A starting room never collected has produced since the account was made.
        for (Building& b : world.player.buildings)
            if (b.lastOutputTime == 0) b.lastOutputTime = world.player.createTime;
    }

    void Accept() {
        // Only one accept is pending at a time and the counter rises when it completes, so the
        // sessions get the serials 1, 2, 3 and so on.
        auto session = std::make_shared<Session>(io, *this, accepted.load() + 1);
        acceptor.async_accept(session->socket, [this, session](const asio::error_code& ec) {
            if (ec) return;  // the acceptor closed
            ++accepted;
            // Matched by the single decrement in Session::Close.
            ++open;
            asio::error_code ignored;
            session->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
            // This call overwrites the error code, so the test below is about the endpoint and not
            // about the socket option. A peer that has already gone has no endpoint and gets no
            // traffic entry.
            const asio::ip::tcp::endpoint peer = session->socket.remote_endpoint(ignored);
            if (!ignored) {
                std::lock_guard lock(mutex);
                trafficByPort[peer.port()] = session->traffic;
            }
            sessions.push_back(session);
            session->Read();
            // Accepting goes on only by starting the next accept here; the early return on an
            // error ends the chain.
            Accept();
        });
    }

    // Changes the session list, so a loop whose body may close sessions has to walk a copy of it.
    void Forget(Session& s) {
        std::erase_if(sessions, [&](const auto& p) { return p.get() == &s; });
    }

    // To every open session, on the I/O thread.
    void Broadcast(Bytes bytes) {
        // Posting keeps the sockets on the I/O thread and lets any thread call this. The write
        // mode is read when the posted work runs, not when the caller asked.
        asio::post(io, [this, b = std::move(bytes)] {
            WriteMode mode;
            {
                std::lock_guard lock(mutex);
                mode = writeMode;
            }
            for (const auto& s : sessions) s->Write(b, mode);
        });
    }

    void OnFrame(Session& session, Bytes frame);
    std::vector<Bytes> Answer(const M::BaseMessage& request);
    // The world's answer to a request of the login and the initial fetch; none for others.
    std::vector<Bytes> AnswerFromWorld(const M::BaseMessage& request, std::int64_t now);
    void SetupHttp();
    void SetupPayNotice();
};

// Keeps one read pending at a time and starts the next only after the bytes have been parsed, so
// readBuffer is never refilled while it is being copied.
void Session::Read() {
    socket.async_read_some(asio::buffer(readBuffer), [self = shared_from_this()](const asio::error_code& ec,
                                                                                  std::size_t n) {
        // Closing the socket completes a pending read with an error; the flag stops that late
        // handler from doing anything more.
        if (self->closed) return;
        // The client's ordinary end of stream arrives as an error too, so this is also the normal
        // way a connection ends.
        if (ec) {
            self->Close();
            return;
        }
        self->inbound.insert(self->inbound.end(), self->readBuffer.begin(), self->readBuffer.begin() + n);
        self->Parse();
        if (!self->closed) self->Read();
    });
}

// Cuts the stream into frames whatever the read sizes were. With 20 bytes held and a first frame
// of 12, that one is handled and 8 remain; if their header announces 15, they wait for the next
// read.
void Session::Parse() {
    std::size_t at = 0;
    while (inbound.size() - at >= kUpstreamHeader) {
        Common::FastBinaryReader header(std::span<const std::uint8_t>(inbound).subspan(at, kUpstreamHeader));
        const std::int32_t total = header.ReadInt32();
        // The length includes the header, so 7 is a frame without a body and 4103 the largest
        // allowed. It is checked before waiting for the body, and the connection closes because
        // the next frame's start can't be found after a bad length.
        if (total < static_cast<std::int32_t>(kUpstreamHeader) || total > kMaxUpstreamFrame) {
            Engine::Log::Error("Loopback server: upstream frame length {0} is refused; closing connection {1}.", total,
                               serial);
            Close();
            return;
        }
        if (inbound.size() - at < static_cast<std::size_t>(total)) break;
        Bytes frame(inbound.begin() + static_cast<std::ptrdiff_t>(at),
                    inbound.begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(total)));
        at += static_cast<std::size_t>(total);
        server.OnFrame(*this, std::move(frame));
        // Counted after OnFrame, so an undelayed answer is already in the queued count when a
        // reader sees the request as handled. Frames that OnFrame ignores count as well.
        traffic->handled.fetch_add(static_cast<std::uint64_t>(total), std::memory_order_acq_rel);
        if (closed) return;
    }
    // The consumed bytes are removed once for the whole batch, not after each frame, which would
    // shift the rest every time.
    inbound.erase(inbound.begin(), inbound.begin() + static_cast<std::ptrdiff_t>(at));
}

// Queues bytes and starts sending if nothing is under way. Empty input is skipped, which covers a
// message that Frame could not encode.
void Session::Write(Bytes bytes, WriteMode mode) {
    if (closed || bytes.empty()) return;
    traffic->queued.fetch_add(bytes.size(), std::memory_order_acq_rel);
    // Each byte becomes a write of its own, so a 10-byte frame takes ten writes and the client may
    // see it in pieces.
    if (mode == WriteMode::ByteByByte) {
        for (std::uint8_t b : bytes) writes.push_back(Bytes{b});
    } else {
        writes.push_back(std::move(bytes));
    }
    if (!writing) Flush();
}

// Sends the queue front by front, each completion starting the next write. An empty queue is where
// writing ends and a requested close is carried out.
void Session::Flush() {
    if (closed) return;
    if (writes.empty()) {
        writing = false;
        if (closeAfterFlush) Close();
        return;
    }
    writing = true;
    // asio does not copy the buffer, so the front is popped only in the completion handler.
    asio::async_write(socket, asio::buffer(writes.front()), [self = shared_from_this()](const asio::error_code& ec,
                                                                                         std::size_t) {
        if (self->closed) return;
        if (ec) {
            self->Close();
            return;
        }
        self->writes.pop_front();
        self->Flush();
    });
}

// Runs its work once, however many handlers call it, which keeps the open count right. Bytes still
// queued are dropped; CloseAfterFlush is the way to send them first.
void Session::Close() {
    if (closed) return;
    closed = true;
    asio::error_code ec;
    socket.shutdown(asio::socket_base::shutdown_both, ec);
    socket.close(ec);
    --server.open;
    // This may drop the list's reference to the session, so the caller has to hold one of its own.
    server.Forget(*this);
}

// Takes one complete frame from recording to reply. It is recorded before any check, so tests can
// also see frames that are then ignored.
void LoopbackServer::Impl::OnFrame(Session& session, Bytes frame) {
    ReceivedFrame record;
    record.session = session.serial;
    Common::FastBinaryReader header(frame);
    record.totalLength = header.ReadInt32();
    record.id = header.ReadUInt16();
    record.checksum = header.ReadByte();
    std::uint32_t sum = 0;
    // Only the body is summed and the low 8 bits are compared: body bytes 200 and 100 give 300,
    // which leaves 44.
    for (std::size_t i = kUpstreamHeader; i < frame.size(); ++i) sum += frame[i];
    record.checksumOk = static_cast<std::uint8_t>(sum & 0xFF) == record.checksum;
    record.bytes = std::move(frame);
    // The id, the verdict and the body are copied out because the record moves into the shared
    // list, which other threads may clear.
    const std::uint16_t id = record.id;
    const bool checksumOk = record.checksumOk;
    const Bytes body(record.Body().begin(), record.Body().end());
    {
        std::lock_guard lock(mutex);
        // A long run keeps the latest frames only.
        if (received.size() >= kMaxReceivedFrames)
            received.erase(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(kMaxReceivedFrames / 2));
        received.push_back(std::move(record));
    }
    if (!checksumOk) {
        Engine::Log::Error("Loopback server: frame {0} fails its checksum and is ignored.", id);
        return;
    }
    Common::FastBinaryReader reader(body);
    std::unique_ptr<M::BaseMessage> request = M::Peer::DecodeRequest(id, reader);
    if (!request) {
        Engine::Log::Warning("Loopback server: frame {0} is no request it can decode.", id);
        return;
    }
    // Called without the mutex, since Answer locks it itself and std::mutex can't be locked twice
    // by one thread.
    std::vector<Bytes> answer = Answer(*request);
    // Leaving here keeps a set fault for the next request of this id that does get an answer.
    if (answer.empty()) return;
    std::chrono::milliseconds delay;
    WriteMode mode;
    std::optional<LoopbackServer::Fault> fault;
    {
        std::lock_guard lock(mutex);
        delay = replyDelay;
        mode = writeMode;
        if (auto it = faults.find(id); it != faults.end()) {
            fault = it->second;
            faults.erase(it);
        }
    }
    auto target = session.shared_from_this();
    // The fault follows the answer: the reply frames are queued first, then the kick message if
    // chosen, and the connection closes once all of them are out.
    auto write = [target, mode, fault](std::vector<Bytes>& frames) {
        for (Bytes& b : frames) target->Write(std::move(b), mode);
        if (!fault) return;
        Engine::Log::Info("Loopback server: the fault control {0} connection {1}.",
                          *fault == LoopbackServer::Fault::KickOut ? "kicks out" : "closes", target->serial);
        if (*fault == LoopbackServer::Fault::KickOut) {
            M::GS2U_KickOut kick;
            kick.m_reason = 1;
            target->Write(LoopbackServer::Frame(kick), mode);
        }
        target->CloseAfterFlush();
    };
    if (delay.count() <= 0) {
        // Without a delay the frames are queued before OnFrame returns, which Parse relies on for
        // its traffic count.
        write(answer);
        return;
    }
    // The handler holds the timer itself, because destroying a timer cancels its wait. The
    // player's state has already changed by now; only the sending is late.
    auto timer = std::make_shared<asio::steady_timer>(io, delay);
    timer->async_wait([timer, write, answer = std::move(answer)](const asio::error_code& ec) mutable {
        if (ec) return;
        write(answer);
    });
}

// Decides who answers: first silence or a withheld id, then a scripted reply, then the heartbeat,
// and last the world. Developer commands and logins are logged before that, so they show up even
// when no answer is sent.
std::vector<Bytes> LoopbackServer::Impl::Answer(const M::BaseMessage& request) {
    const int id = request.GetId();
    if (id == M::MSG_U2GS_GM) {
        const auto& gm = static_cast<const M::U2GS_GM&>(request);
        Engine::Log::Info("Loopback server: developer command '{0}' is logged{1}.", gm.m_command,
                          developer ? "" : " and not run");
        std::lock_guard lock(mutex);
        developerCommands.push_back(gm.m_command);
    } else if (id == M::MSG_U2GS_Login) {
        const auto& login = static_cast<const M::U2GS_Login&>(request);
        Engine::Log::Info("Loopback server: login of '{0}' with a token of {1} bytes, protocol {2}.", login.m_uid,
                          login.m_token.size(), login.m_protocolVersion);
    }
    Reply reply;
    std::optional<std::int64_t> time;
    {
        std::lock_guard lock(mutex);
        if (silent || withheld.contains(id)) return {};
        // The function is copied and called after the lock is released, so a scripted reply may
        // itself use the setters that take the mutex.
        if (auto it = replies.find(id); it != replies.end()) reply = it->second;
        time = serverTime;
    }
    // A scripted reply skips the world, so this path changes no player state, counts no task
    // progress and saves nothing.
    if (reply) return reply(request);
    const std::int64_t now = time ? *time : static_cast<std::int64_t>(std::time(nullptr));
    // Answered before the player is copied, so frequent heartbeats cost no copy, comparison or
    // save.
    if (id == M::MSG_U2GS_HeartBeat) {
        M::GS2U_HeartBeat beat;
        beat.m_serverTime = now;
        return {LoopbackServer::Frame(beat)};
    }
    // The state before the request serves twice: to derive task progress from the difference, and
    // to save only when something changed.
    const PlayerState before = world.player;
    std::vector<Bytes> answer = AnswerFromWorld(request, now);
    if (tables)
        for (Bytes& frame : CountTaskProgress(before, world.player, *tables, request, now)) answer.push_back(std::move(frame));
    if (!store) return answer;
    // Saved before the answer leaves: an answered request is never lost.
    if (!(world.player == before) && !store->Save(world) && !saveFailed) {
        // Saving is still tried after each later change; the flag only keeps the log to one
        // message.
        saveFailed = true;
        Engine::Log::Error("Loopback server: the world can no longer be saved; this session's changes are kept in memory only.");
    }
    return answer;
}

std::vector<Bytes> LoopbackServer::Impl::AnswerFromWorld(const M::BaseMessage& request, std::int64_t now) {
    // A read-only view of the same player that the cases change through world.player, so replies
    // filled from it show those changes.
    const PlayerState& p = world.player;
    auto one = [](const M::BaseMessage& m) { return std::vector<Bytes>{LoopbackServer::Frame(m)}; };
    switch (request.GetId()) {
    case M::MSG_U2GS_Login: {
        const auto& login = static_cast<const M::U2GS_Login&>(request);
        if (login.m_uid.empty() || login.m_token.empty()) {
            Engine::Log::Warning("Loopback server: a login without an account or a token is not answered.");
            return {};
        }
        // A lotus game left unfinished by an earlier session is forfeited.
        world.player.lotusIndex = -1;
        world.player.drawRun.clear();  // and so is a lamp-draw run
        CountLoginDay(world.player, now);
        M::GS2U_Login reply;
        reply.m_nickName = p.account.nickName;
        // Milliseconds, as the game reads them; the world keeps seconds.
        reply.m_openTime = ServerOpenTime(p) * 1000;
        reply.m_createTime = p.createTime * 1000;
        reply.m_loginDay = p.loginDay;
        // The times from here on stay in seconds, unlike the two above: a creation time of
        // 1700000000 goes out as 1700000000000, but now goes out unchanged.
        reply.m_offlineTime = now;
        reply.m_serverTime = now;
        reply.m_timeZone = p.account.timeZone;
        FillShopLogin(p, reply);
        return one(reply);
    }
    case M::MSG_U2GS_GM: {
        if (!developer) return {};
        const auto& gm = static_cast<const M::U2GS_GM&>(request);
        const std::optional<std::pair<int, std::int64_t>> add = ParseAddResource(gm.m_command);
        if (!add) return {};
        auto it = std::find_if(world.player.resources.begin(), world.player.resources.end(),
                               [&](const Resource& r) { return r.id == add->first; });
        if (it == world.player.resources.end()) {
            // A resource the player doesn't hold yet can be added, but its id is stored in 8
            // signed bits, so only 1 to 127 are accepted.
            if (add->first <= 0 || add->first > 127) return {};
            it = world.player.resources.insert(world.player.resources.end(), Resource{static_cast<std::int8_t>(add->first), 0});
        }
        // Refused when it would take the balance below 0 or past the 64-bit range.
        std::int64_t sum = 0;
        // The builtin reports overflow and otherwise stores the sum. A balance of 100 with -150
        // gives -50 and is refused; with -100 it gives 0 and is accepted.
        if (__builtin_add_overflow(it->balance, add->second, &sum) || sum < 0) {
            Engine::Log::Warning("Loopback server: '{0}' would take resource {1} out of range; refused.", gm.m_command, add->first);
            return {};
        }
        it->balance = sum;
        M::GS2U_Resources reply;
        reply.m_resources.push_back(ToRecord(*it));
        return one(reply);
    }
    case M::MSG_U2GS_Resources: {
        M::GS2U_Resources reply;
        for (const Resource& r : p.resources) reply.m_resources.push_back(ToRecord(r));
        return one(reply);
    }
    case M::MSG_U2GS_Buildings: {
        M::GS2U_Buildings reply;
        for (const Building& b : p.buildings) reply.m_buildings.push_back(ToRecord(b));
        return one(reply);
    }
    case M::MSG_U2GS_Items: {
        M::GS2U_Items reply;
        for (const Item& i : p.items) reply.m_items.push_back(ToRecord(i));
        return one(reply);
    }
    case M::MSG_U2GS_Coaches: {
        M::GS2U_Coaches reply;
        for (const Coach& c : p.coaches) reply.m_coaches.push_back(ToRecord(c));
        return one(reply);
    }
    case M::MSG_U2GS_Guide: {
        M::GS2U_Guide reply;
        reply.m_step = p.guide;
        return one(reply);
    }
    case M::MSG_U2GS_Owner: {
        M::GS2U_Owner reply;
        reply.m_level = p.ownerLevel;
        reply.m_exp = p.ownerExp;
        for (const EquipSlot& slot : p.equipSlots) reply.m_equipTypes.push_back(ToRecord(slot));
        // Turns the optional tables into a plain pointer, null when they could not be loaded; the
        // calls below pass them the same way.
        reply.m_properties = CuratorProperties(p, tables ? &*tables : nullptr);
        if (p.tempEquip) reply.m_tempEquip = ToRecord(*p.tempEquip);
        return one(reply);
    }
    case M::MSG_U2GS_Box: {
        M::GS2U_Box reply;
        reply.m_box = ToRecord(p.box);
        return one(reply);
    }
    case M::MSG_U2GS_ShopCount: return shop ? std::vector<Bytes>{AnswerShopCount(p, *shop, now)} : one(M::GS2U_ShopCount{});
    case M::MSG_U2GS_ShopBuy: {
        const std::int8_t id = static_cast<const M::U2GS_ShopBuy&>(request).m_id;
        if (shop) return ApplyShopBuy(world.player, *shop, id, now);
        // Without the shop table a purchase is still answered, with the requested id and default
        // values in the other fields.
        M::GS2U_ShopBuy refused;
        refused.m_id = id;
        return one(refused);
    }
    case M::MSG_U2GS_FirstRechargeReward: {
        const std::int8_t day = static_cast<const M::U2GS_FirstRechargeReward&>(request).m_day;
        return ApplyFirstRechargeReward(world.player, tables ? &tables->firstRecharge : nullptr, day, now);
    }
    case M::MSG_U2GS_Chapter: {
        M::GS2U_Chapter reply;
        reply.m_chapter = p.chapter;
        reply.m_part = p.chapterPart;
        return one(reply);
    }
    case M::MSG_U2GS_AD:
        ++adsWatched;  // a report; advert tasks count it
        Engine::Log::Info("Loopback server: a watched advert is reported ({0} so far).", adsWatched.load());
        // No answer of its own, but Answer may still append task progress frames for this request.
        return {};
    case M::MSG_U2GS_ChapterPass: {
        const auto& pass = static_cast<const M::U2GS_ChapterPass&>(request);
        M::GS2U_ChapterPass reply;
        reply.m_chapter = pass.m_chapter;
        reply.m_part = pass.m_part;
        reply.m_num = ChapterPasses(p, tables ? &*tables : nullptr, pass.m_chapter, pass.m_part);
        return one(reply);
    }
    default: {
        // Each handler returns no value for a request that isn't its own, which passes it on. A
        // value ends the search even if it holds no frames, and then nothing is sent for the
        // request by this function.
        if (auto tasks = ApplyTaskRequest(world.player, tables ? &*tables : nullptr, request, now)) return *tasks;
        if (auto social = ApplySocialRequest(world.player, tables ? &*tables : nullptr, request, now)) return *social;
        if (auto equipment = ApplyEquipmentRequest(world.player, tables ? &*tables : nullptr, request)) return *equipment;
        if (auto battle = ApplyBattleRequest(world.player, tables ? &*tables : nullptr, request, now)) return *battle;
        if (auto season = ApplySeasonRequest(world.player, tables ? &*tables : nullptr, request)) return *season;
        if (auto draw = ApplyDrawRequest(world.player, tables ? &*tables : nullptr, request, now)) return *draw;
        if (auto growth = ApplyEquipmentGrowthRequest(world.player, tables ? &*tables : nullptr, request)) return *growth;
        if (auto mail = ApplyMailRequest(world.player, request)) return *mail;
        std::vector<Bytes> frames = ApplyVenueRequest(world.player, tables ? &*tables : nullptr, request, now);
        // A refusal is answered too, so that no form waits for an answer that never comes.
        return frames.empty() ? UnchangedAnswer(world.player, request) : frames;
    }
    }
}

// Registers the HTTP handlers, which run on the HTTP server's threads and not on the I/O thread.
void LoopbackServer::Impl::SetupHttp() {
    http.Get("/notice", [this](const httplib::Request&, httplib::Response& res) {
        std::chrono::milliseconds delay;
        {
            std::lock_guard lock(mutex);
            delay = httpDelay;
        }
        if (delay.count() > 0) std::this_thread::sleep_for(delay);  // the scripted slow answer
        res.set_content(world.NoticeBoardJson(), "application/json");
    });
    http.Post("/server", [this](const httplib::Request& req, httplib::Response& res) {
        std::chrono::milliseconds delay;
        {
            // The lock covers only the copy. Sleeping while holding it would stall the game
            // connections, which need the same mutex for each frame.
            std::lock_guard lock(mutex);
            delay = httpDelay;
        }
        if (delay.count() > 0) std::this_thread::sleep_for(delay);
        if (!req.has_param("uid") || req.get_param_value("uid").empty()) {
            res.status = 400;
            res.set_content("uid is missing", "text/plain");
            return;
        }
        {
            std::lock_guard lock(mutex);
            serverListRequests.push_back(req.get_param_value("uid"));
        }
        // Start fills in gamePort before the HTTP thread begins, so the real port is known here
        // even when the system chose it.
        res.set_content("127.0.0.1:" + std::to_string(gamePort), "text/plain");
    });
    SetupPayNotice();
}

// A channel's payment side tells the game server of a paid order. The world
// lives on the I/O thread: the notice is applied there and its frames go to
// the player's connections.
void LoopbackServer::Impl::SetupPayNotice() {
    http.Post("/pay", [this](const httplib::Request& req, httplib::Response& res) {
        const PayNotice notice{req.get_param_value("orderId"), req.get_param_value("goodsId"), req.get_param_value("amount")};
        // Shared by this handler and the posted work, because the handler may stop waiting before
        // that work has run.
        auto done = std::make_shared<std::promise<std::string>>();
        std::future<std::string> result = done->get_future();
        asio::post(io, [this, notice, done] {
            std::string error;
            std::optional<std::vector<Bytes>> frames;
            std::optional<std::int64_t> time;
            {
                std::lock_guard lock(mutex);
                time = serverTime;
            }
            const std::int64_t now = time ? *time : static_cast<std::int64_t>(std::time(nullptr));
            if (!shop) error = "the shop table is missing";
            else frames = ApplyPayNotice(world.player, *shop, notice, now, error);
            // Saved before the frames and the "ok" go out, so a confirmed order is already stored
            // when saving works.
            if (frames && store && !store->Save(world) && !saveFailed) {
                saveFailed = true;
                Engine::Log::Error("Loopback server: the world can no longer be saved; this session's changes are kept in memory only.");
            }
            if (frames) {
                WriteMode mode;
                {
                    std::lock_guard lock(mutex);
                    mode = writeMode;
                }
                for (const auto& s : sessions)
                    for (const Bytes& b : *frames) s->Write(b, mode);
            }
            // Reached on success and refusal alike; an empty text means success. Leaving the work
            // without this call would make the handler below wait out its whole time.
            done->set_value(error);
        });
        // The limit keeps an HTTP thread from waiting forever on the I/O thread. Status 503 says
        // only that no result came within five seconds, not that the order was refused.
        if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            res.status = 503;
            res.set_content("the game server is busy", "text/plain");
            return;
        }
        const std::string error = result.get();
        if (!error.empty()) {
            Engine::Log::Warning("Loopback server: payment notice of order '{0}' is refused: {1}.", notice.orderId, error);
            res.status = 400;
            res.set_content(error, "text/plain");
            return;
        }
        Engine::Log::Info("Loopback server: order '{0}' is paid.", notice.orderId);
        res.set_content("ok", "text/plain");
    });
}

LoopbackServer::LoopbackServer(World world) : impl_(std::make_unique<Impl>(std::move(world))) {}

LoopbackServer::~LoopbackServer() { Stop(); }

// Takes the store only if a first save works; on false the server stays without one and keeps
// changes in memory. Call it before Start, since the I/O thread uses the store from then on.
bool LoopbackServer::KeepIn(std::unique_ptr<WorldStore> store) {
    if (!store || !store->Save(impl_->world)) return false;
    impl_->store = std::move(store);
    return true;
}

// Binds both ports, starts the HTTP loop and then the I/O thread. Port 0 lets the system choose,
// and a call while running returns true and ignores the ports given.
bool LoopbackServer::Start(std::uint16_t gamePort, std::uint16_t httpPort) {
    if (impl_->running) return true;
    Impl& s = *impl_;
    asio::error_code ec;
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), gamePort);
    s.acceptor.open(endpoint.protocol(), ec);
    // Lets a new server take a port whose earlier connections are still winding down in the
    // system. Each step runs only if the ones before succeeded, so ec keeps the first error.
    if (!ec) s.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) s.acceptor.bind(endpoint, ec);
    if (!ec) s.acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        Engine::Log::Error("Loopback server: game port {0} cannot be bound: {1}", gamePort, ec.message());
        return false;
    }
    // Read back from the socket, because with port 0 the real number is known only after binding.
    s.gamePort = s.acceptor.local_endpoint().port();
    s.SetupHttp();
    if (httpPort == 0) {
        const int port = s.http.bind_to_any_port("127.0.0.1");
        if (port <= 0) {
            Engine::Log::Error("Loopback server: no HTTP port can be bound.");
            return false;
        }
        s.httpPort = static_cast<std::uint16_t>(port);
    } else {
        if (!s.http.bind_to_port("127.0.0.1", httpPort)) {
            Engine::Log::Error("Loopback server: HTTP port {0} cannot be bound.", httpPort);
            return false;
        }
        s.httpPort = httpPort;
    }
    s.httpThread = std::thread([&s] { s.http.listen_after_bind(); });
    // A stop before the listen loop runs would be lost: wait for it.
    if (!WaitUntil([&s] { return s.http.is_running(); }, std::chrono::seconds(5)))
        Engine::Log::Warning("Loopback server: the HTTP loop is slow to start.");
    // The first accept is set up before the I/O thread exists, so nothing else can touch the
    // acceptor or the sessions yet.
    s.Accept();
    s.ioThread = std::thread([&s] { s.io.run(); });
    s.running = true;
    Engine::Log::Info("Loopback server: game 127.0.0.1:{0}, HTTP 127.0.0.1:{1}.", s.gamePort, s.httpPort);
    return true;
}

// Safe to repeat, and the destructor calls it too. It joins the I/O thread, so it must not be
// called from that thread, for example inside a scripted reply.
void LoopbackServer::Stop() {
    Impl& s = *impl_;
    if (!s.running) return;
    s.running = false;
    // HTTP ends first, while the I/O thread still runs, so a payment handler waiting for its
    // result can still get it.
    s.http.stop();
    if (s.httpThread.joinable()) s.httpThread.join();
    s.work.reset();
    // Releasing the work guard alone would let run() go on until all pending reads and timers
    // finish. Stopping ends it soon, and delayed replies not yet due are not sent.
    s.io.stop();
    if (s.ioThread.joinable()) s.ioThread.join();
    // The I/O thread is gone: close here, so clients see the end at once.
    asio::error_code ec;
    s.acceptor.close(ec);
    // A copy, because each Close removes its session from the original list.
    auto sessions = s.sessions;
    for (const auto& session : sessions) session->Close();
}

std::uint16_t LoopbackServer::GamePort() const { return impl_->gamePort; }
std::uint16_t LoopbackServer::HttpPort() const { return impl_->httpPort; }
std::string LoopbackServer::HttpBase() const { return "http://127.0.0.1:" + std::to_string(impl_->httpPort); }

// Encodes a message with its header. Failure is logged and gives an empty result, which Send and
// Session::Write both skip.
Bytes LoopbackServer::Frame(const M::BaseMessage& serverMessage) {
    Common::FastBinaryWriter body;
    if (!M::Peer::EncodeServerMessage(serverMessage, body) || body.Failed()) {
        Engine::Log::Error("Loopback server: message {0} is no server message it can encode.",
                           static_cast<int>(serverMessage.GetId()));
        return {};
    }
    return RawFrame(static_cast<std::uint16_t>(serverMessage.GetId()), body.Bytes());
}

// Builds a frame to the client without checking that the body suits the id. A given totalLength is
// written as it stands, so a frame can announce a length that differs from its real one.
Bytes LoopbackServer::RawFrame(std::uint16_t id, std::span<const std::uint8_t> body,
                               std::optional<std::int32_t> totalLength) {
    Common::FastBinaryWriter w(body.size() + 6);
    // The length counts the 4 bytes of itself and the 2 of the id: a body of 10 bytes announces
    // 16.
    w.Write(totalLength ? *totalLength : static_cast<std::int32_t>(body.size() + 6));
    w.Write(id);
    w.Write(body);
    return Bytes(w.Bytes().begin(), w.Bytes().end());
}

// The message is encoded on the calling thread; only the finished bytes go to the I/O thread.
void LoopbackServer::Send(const M::BaseMessage& serverMessage) {
    Bytes frame = Frame(serverMessage);
    if (!frame.empty()) impl_->Broadcast(std::move(frame));
}

void LoopbackServer::SendRaw(Bytes bytes) { impl_->Broadcast(std::move(bytes)); }

// Joins the frames into one buffer, so in Whole mode they leave as a single write and the client
// may find several in one read.
void LoopbackServer::SendMerged(const std::vector<Bytes>& frames) {
    Bytes all;
    for (const Bytes& f : frames) all.insert(all.end(), f.begin(), f.end());
    impl_->Broadcast(std::move(all));
}

void LoopbackServer::SetWriteMode(WriteMode mode) {
    std::lock_guard lock(impl_->mutex);
    impl_->writeMode = mode;
}

// Lifts an earlier Withhold, which Answer checks first and which would otherwise hide the new
// reply. An empty function lets the world answer again.
void LoopbackServer::SetReply(M::MessageType requestId, Reply reply) {
    std::lock_guard lock(impl_->mutex);
    impl_->withheld.erase(requestId);
    impl_->replies[requestId] = std::move(reply);
}

// A scripted reply for the id is kept but stays hidden until SetReply or ClearReplies lifts this.
void LoopbackServer::Withhold(M::MessageType requestId) {
    std::lock_guard lock(impl_->mutex);
    impl_->withheld[requestId] = true;
}

// Silence, delays and faults that were set stay in force.
void LoopbackServer::ClearReplies() {
    std::lock_guard lock(impl_->mutex);
    impl_->replies.clear();
    impl_->withheld.clear();
}

// Applies to scripted and world answers alike, but not to frames pushed by Send. Zero or less
// writes at once.
void LoopbackServer::SetReplyDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(impl_->mutex);
    impl_->replyDelay = delay;
}

// Requests are still recorded and decoded but get no answer, and the world doesn't change. Frames
// pushed by Send still go out.
void LoopbackServer::SetSilent(bool silent) {
    std::lock_guard lock(impl_->mutex);
    impl_->silent = silent;
}

void LoopbackServer::SetServerTime(std::optional<std::int64_t> seconds) {
    std::lock_guard lock(impl_->mutex);
    impl_->serverTime = seconds;
}

// Used up by the next answered request of this id; a second call before that replaces the first.
void LoopbackServer::FaultAfterReply(M::MessageType requestId, Fault fault) {
    std::lock_guard lock(impl_->mutex);
    impl_->faults[requestId] = fault;
}

// Both calls post to the same I/O thread in this order, so the kick message is queued before the
// connections are told to close.
void LoopbackServer::KickOut(std::int8_t reason) {
    M::GS2U_KickOut kick;
    kick.m_reason = reason;
    Send(kick);
    CloseConnections();
}

void LoopbackServer::CloseConnections() {
    Impl& s = *impl_;
    // Behind the writes already posted: each connection closes once its queued bytes are out.
    asio::post(s.io, [&s] {
        // A copy, because an idle session closes at once and removes itself from the list during
        // the loop.
        auto sessions = s.sessions;
        for (const auto& session : sessions) session->CloseAfterFlush();
    });
}

std::size_t LoopbackServer::OpenConnectionCount() const { return impl_->open.load(); }
int LoopbackServer::AdsWatched() const { return impl_->adsWatched.load(); }
std::uint64_t LoopbackServer::AcceptedCount() const { return impl_->accepted.load(); }

// Slows the notice and server address answers; payment notices are not delayed.
void LoopbackServer::SetHttpDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(impl_->mutex);
    impl_->httpDelay = delay;
}

std::vector<ReceivedFrame> LoopbackServer::ReceivedFrames() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}

// The number of frames kept, not of all that ever came: it falls when old frames are dropped or
// ClearReceived is called.
std::size_t LoopbackServer::ReceivedCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received.size();
}

void LoopbackServer::SetDeveloperCommands(bool run) { impl_->developer = run; }

std::vector<std::string> LoopbackServer::DeveloperCommands() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->developerCommands;
}

std::vector<std::string> LoopbackServer::ServerListRequests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->serverListRequests;
}

void LoopbackServer::ClearReceived() {
    std::lock_guard lock(impl_->mutex);
    impl_->received.clear();
}

// No value for a client port that was never seen. A closed connection can still be asked about,
// since its counters are kept.
std::optional<LoopbackServer::Traffic> LoopbackServer::TrafficOf(std::uint16_t clientPort) const {
    std::shared_ptr<SessionTraffic> t;
    {
        std::lock_guard lock(impl_->mutex);
        const auto it = impl_->trafficByPort.find(clientPort);
        if (it == impl_->trafficByPort.end()) return std::nullopt;
        t = it->second;
    }
    // Handled first: a frame's answers are queued before it counts as handled.
    Traffic out;
    out.handledBytes = t->handled.load(std::memory_order_acquire);
    out.queuedBytes = t->queued.load(std::memory_order_acquire);
    return out;
}

// Polls on the calling thread about every 200 microseconds. The condition is tested before the
// time, so it is checked at least once even with a deadline of zero, and the steady clock keeps
// system time changes from affecting the wait.
bool LoopbackServer::WaitUntil(const std::function<bool()>& holds, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace Loopback
