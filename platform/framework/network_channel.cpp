/*
 * Runs a TCP connection on a thread of its own and passes work and results between that thread and
 * the main one as messages. Connect, Lose and Update post tasks that touch the Connection on the
 * I/O thread; the Connection answers by pushing News into the Core's inbox, which Update empties
 * and turns into state changes, handler calls and listener events. News carries the generation of
 * its connection, so leftovers of an earlier one can be told apart. Atomics on the Connection hold
 * counters and flags that the main thread reads without the inbox lock.
 */
#include "platform/framework/network_channel.h"

#include <array>
#include <mutex>
#include <thread>
#include <utility>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>

#include "platform/engine/log.h"
#include "platform/framework/packet_stream_parser.h"

namespace Framework {

namespace {

enum class NewsKind { Connected, Packet, Closed, Error, CustomError };

// What the I/O thread tells the main thread, in the order it happened.
struct News {
    std::uint64_t generation = 0;
    NewsKind kind = NewsKind::Packet;
    PacketPtr packet;
    NetworkErrorCode errorCode = NetworkErrorCode::Unknown;
    int socketError = 0;
    std::string message;
};

}  // namespace

struct NetworkChannel::Core {
    asio::io_context io;
    // Keeps io.run() from returning while no operation is pending; without it the thread could end
    // before the first Connect.
    asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
    std::thread thread;

    std::mutex inboxMutex;  // guards inbox only
    std::vector<News> inbox;

    Core() : thread([this] { io.run(); }) {}
    // stop() makes run() return without waiting for queued handlers; those left are destroyed with
    // io, and the connections they hold go with them.
    ~Core() {
        work.reset();
        io.stop();
        if (thread.joinable()) thread.join();
    }

    void Push(std::vector<News>& news) {
        if (news.empty()) return;
        std::lock_guard lock(inboxMutex);
        for (News& n : news) inbox.push_back(std::move(n));
        news.clear();
    }
    void Push(News news) {
        std::lock_guard lock(inboxMutex);
        inbox.push_back(std::move(news));
    }
};

// One connection's socket and stream state; touched only on the I/O thread,
// except the frame counter.
struct NetworkChannel::Connection : std::enable_shared_from_this<Connection> {
    Connection(Core& core, INetworkChannelHelper& helper, std::uint64_t generation)
        : core(core), socket(core.io), parser(helper), generation(generation) {}

    Core& core;
    asio::ip::tcp::socket socket;
    PacketStreamParser parser;
    std::uint64_t generation;
    std::array<std::uint8_t, 16384> readBuffer{};
    // Bytes of the write in flight. asio::buffer only refers to them, so this vector must not
    // change until the write completes; empty means no write is running.
    std::vector<std::uint8_t> writing;
    std::vector<std::uint8_t> pending;
    bool stopped = false;
    std::atomic<std::uint64_t> frames{0};  // complete frames received, decoded or skipped
    std::atomic<std::uint64_t> receivedBytes{0};
    std::atomic<std::uint16_t> localPort{0};
    std::atomic<bool> settled{false};  // the connect outcome is in the inbox
    std::atomic<bool> open{false};

    News Make(NewsKind kind) const {
        News n;
        n.generation = generation;
        n.kind = kind;
        return n;
    }

    // The news goes in before settled is set, so a main thread that sees settled finds the outcome
    // already in the inbox.
    void Fail(NetworkErrorCode code, const asio::error_code& ec, std::string message) {
        News n = Make(NewsKind::Error);
        n.errorCode = code;
        n.socketError = ec.value();
        n.message = std::move(message);
        core.Push(std::move(n));
        settled.store(true, std::memory_order_release);
        Stop();
    }

    void Start(asio::ip::tcp::endpoint endpoint, int receiveBufferSize, int sendBufferSize) {
        if (stopped) return;
        asio::error_code ec;
        socket.open(endpoint.protocol(), ec);
        if (ec) return Fail(NetworkErrorCode::SocketError, ec, ec.message());
        // The buffer sizes are set before connecting because TCP settles its window scaling in the
        // handshake.
        if (receiveBufferSize > 0) socket.set_option(asio::socket_base::receive_buffer_size(receiveBufferSize), ec);
        if (sendBufferSize > 0) socket.set_option(asio::socket_base::send_buffer_size(sendBufferSize), ec);
        socket.set_option(asio::ip::tcp::no_delay(true), ec);
        // The captured self keeps the socket and its buffers alive until the handler has run, even
        // after Lose has dropped the channel's pointer.
        socket.async_connect(endpoint, [self = shared_from_this()](const asio::error_code& error) {
            if (self->stopped) return;
            if (error) return self->Fail(NetworkErrorCode::ConnectError, error, error.message());
            asio::error_code ec;
            const asio::ip::tcp::endpoint local = self->socket.local_endpoint(ec);
            if (!ec) self->localPort.store(local.port(), std::memory_order_release);
            self->open.store(true, std::memory_order_release);
            self->core.Push(self->Make(NewsKind::Connected));
            self->settled.store(true, std::memory_order_release);
            self->Read();
        });
    }

    void Read() {
        socket.async_read_some(asio::buffer(readBuffer), [self = shared_from_this()](const asio::error_code& error,
                                                                                      std::size_t size) {
            // Closing the socket completes a pending read with an error; this check keeps a
            // deliberate stop from being reported as ReceiveError.
            if (self->stopped) return;
            if (error) {
                if (error == asio::error::eof) {
                    self->core.Push(self->Make(NewsKind::Closed));
                    self->Stop();
                    return;
                }
                return self->Fail(NetworkErrorCode::ReceiveError, error, error.message());
            }
            self->Receive({self->readBuffer.data(), size});
        });
    }

    // Decodes one chunk and starts the next read only when the parser reports no failure, so a
    // single read at a time uses readBuffer. Packets decoded ahead of a failure are pushed before
    // the failure's news, so they are dispatched first.
    void Receive(std::span<const std::uint8_t> bytes) {
        std::vector<News> news;
        const auto failure = parser.Feed(bytes, [&](PacketPtr packet) {
            News n = Make(NewsKind::Packet);
            n.packet = std::move(packet);
            news.push_back(std::move(n));
        });
        frames.store(parser.FrameCount(), std::memory_order_release);
        core.Push(news);
        // Counted after the push: whoever sees the new total finds the packets of those bytes in
        // the inbox.
        receivedBytes.fetch_add(bytes.size(), std::memory_order_acq_rel);
        switch (failure) {
        case PacketStreamParser::Failure::None:
            Read();
            return;
        case PacketStreamParser::Failure::CustomError: {
            News n = Make(NewsKind::CustomError);
            n.message = parser.FailureMessage();
            core.Push(std::move(n));
            Stop();
            return;
        }
        case PacketStreamParser::Failure::HeaderError:
            return Fail(NetworkErrorCode::DeserializePacketHeaderError, {}, parser.FailureMessage());
        case PacketStreamParser::Failure::PacketError:
            return Fail(NetworkErrorCode::DeserializePacketError, {}, parser.FailureMessage());
        }
    }

    // Only one async_write may run on the socket at a time, or frames could interleave. Bytes that
    // arrive during a write wait in pending; with 100 bytes in flight, blocks of 30 and 50 gather
    // there and go out as one write of 80.
    void Write(std::vector<std::uint8_t> bytes) {
        if (stopped) return;
        pending.insert(pending.end(), bytes.begin(), bytes.end());
        if (writing.empty()) Flush();
    }

    void Flush() {
        if (pending.empty()) return;
        writing.swap(pending);
        asio::async_write(socket, asio::buffer(writing), [self = shared_from_this()](const asio::error_code& error,
                                                                                      std::size_t) {
            if (self->stopped) return;
            if (error) return self->Fail(NetworkErrorCode::SendError, error, error.message());
            // Must come before Flush, which swaps this emptied vector with pending and so keeps
            // its storage in use; left full, it would land in pending and be sent again.
            self->writing.clear();
            self->Flush();
        });
    }

    // A second call does nothing. Bytes not yet written are lost, and outstanding operations end
    // in handlers that see stopped and return.
    void Stop() {
        if (stopped) return;
        stopped = true;
        open.store(false, std::memory_order_release);
        asio::error_code ec;
        socket.shutdown(asio::socket_base::shutdown_both, ec);
        socket.close(ec);
    }
};

NetworkChannel::NetworkChannel(std::string name, ServiceType serviceType,
                               std::unique_ptr<INetworkChannelHelper> helper, INetworkChannelListener* listener)
    : name_(std::move(name)), serviceType_(serviceType), helper_(std::move(helper)), listener_(listener),
      core_(std::make_unique<Core>()) {
    if (!helper_) throw std::invalid_argument("Network channel helper is invalid.");
    helper_->Initialize(*this);
}

NetworkChannel::~NetworkChannel() {
    Lose();
    helper_->Shutdown();
    core_.reset();  // joins the I/O thread before the helper goes
}

void NetworkChannel::Connect(std::string_view ipAddress, int port, AnyRef userData) {
    if (state_ != State::Closed) Close();
    asio::error_code ec;
    const asio::ip::address address = asio::ip::make_address(std::string(ipAddress), ec);
    // The port is narrowed to 16 bits below: 70000 would otherwise become 4464. A refused address
    // leaves the channel closed.
    if (ec || port <= 0 || port > 65535) {
        RaiseError(NetworkErrorCode::AddressFamilyError, ec.value(),
                   fmt::format("Address '{}' port {} is not supported.", ipAddress, port));
        return;
    }
    receiveBufferSize_ = 0;
    sendBufferSize_ = 0;
    helper_->PrepareForConnecting();

    ++generation_;
    userData_ = userData;
    state_ = State::Connecting;
    sendQueue_.clear();
    heartBeatElapse_ = 0.0f;
    sentHeartBeatCount_ = 0;
    framesSeen_ = 0;
    postedBytes_ = 0;
    connection_ = std::make_shared<Connection>(*core_, *helper_, generation_);
    const asio::ip::tcp::endpoint endpoint(address, static_cast<std::uint16_t>(port));
    asio::post(core_->io, [c = connection_, endpoint, rcv = receiveBufferSize_, snd = sendBufferSize_] {
        c->Start(endpoint, rcv, snd);
    });
}

// The socket belongs to the I/O thread, so stopping it is posted rather than done here. Frames
// still in sendQueue_ are discarded; news already in the inbox is skipped while state_ is Closed.
void NetworkChannel::Lose() {
    state_ = State::Closed;
    sendQueue_.clear();
    heartBeatElapse_ = 0.0f;
    sentHeartBeatCount_ = 0;
    if (connection_) {
        asio::post(core_->io, [c = std::move(connection_)] { c->Stop(); });
        connection_.reset();
    }
}

void NetworkChannel::Close() {
    if (state_ == State::Closed) return;
    Lose();
    if (listener_) listener_->OnNetworkClosed(*this);
}

// Accepts packets while still connecting; they wait in sendQueue_ until an Update finds the
// channel connected. A packet that cannot be framed does not by itself close the connection.
bool NetworkChannel::Send(const Packet& packet) {
    if (state_ == State::Closed) {
        Engine::Log::Warning("Channel '{}' has no connection; the packet is not sent.", name_);
        return false;
    }
    std::vector<std::uint8_t> frame;
    if (!helper_->Serialize(packet, frame)) {
        RaiseError(NetworkErrorCode::SerializeError, 0, "Serialized packet failure.");
        return false;
    }
    sendQueue_.push_back(std::move(frame));
    return true;
}

void NetworkChannel::RaiseError(NetworkErrorCode code, int socketError, const std::string& message) {
    Engine::Log::Error("Channel '{}' error {}: {}", name_, static_cast<int>(code), message);
    if (listener_) listener_->OnNetworkError(*this, code, socketError, message);
}

void NetworkChannel::RaiseCustomError(std::string text) {
    Engine::Log::Error("Channel '{}' custom error: {}", name_, text);
    customError_ = std::move(text);
    if (listener_) listener_->OnNetworkCustomError(*this, AnyRef(&customError_));
}

NetworkChannel::Traffic NetworkChannel::CurrentTraffic() const {
    Traffic t;
    if (!connection_) return t;
    t.settling = state_ == State::Connecting && !connection_->settled.load(std::memory_order_acquire);
    t.connected = connection_->open.load(std::memory_order_acquire);
    t.localPort = connection_->localPort.load(std::memory_order_acquire);
    t.sentBytes = postedBytes_;
    t.receivedBytes = connection_->receivedBytes.load(std::memory_order_acquire);
    return t;
}

void NetworkChannel::Update(float elapseSeconds, float realElapseSeconds) {
    (void)elapseSeconds;
    // This runs before the inbox is read, so packets queued while connecting go out one Update
    // after the connected event. Frames are joined into one block: 10, 20 and 30 bytes make a
    // single write task of 60 bytes and count as three packets.
    if (state_ == State::Connected && !sendQueue_.empty()) {
        std::vector<std::uint8_t> bytes;
        std::size_t total = 0;
        for (const auto& frame : sendQueue_) total += frame.size();
        bytes.reserve(total);
        for (const auto& frame : sendQueue_) bytes.insert(bytes.end(), frame.begin(), frame.end());
        sentPackets_ += sendQueue_.size();
        postedBytes_ += bytes.size();
        sendQueue_.clear();
        asio::post(core_->io, [c = connection_, b = std::move(bytes)]() mutable { c->Write(std::move(b)); });
    }

    std::vector<News> news;
    {
        std::lock_guard lock(core_->inboxMutex);
        news.swap(core_->inbox);
    }
    for (News& n : news) {
        // A handler may close or reconnect: news of a connection gone is dropped.
        if (n.generation != generation_ || state_ == State::Closed) continue;
        switch (n.kind) {
        case NewsKind::Connected:
            state_ = State::Connected;
            if (listener_) listener_->OnNetworkConnected(*this, userData_);
            break;
        case NewsKind::Packet:
            ++receivedPackets_;
            if (defaultHandler_) defaultHandler_(*this, *n.packet);
            else Engine::Log::Warning("Channel '{}' has no handler for packet '{}'.", name_, n.packet->Id());
            break;
        case NewsKind::Closed:
            // Lose comes before the event: a listener may call Connect at once, and a later Lose
            // would tear down that new connection.
            Lose();
            Engine::Log::Info("Channel '{}' was closed by the peer.", name_);
            if (listener_) listener_->OnNetworkClosed(*this);
            break;
        case NewsKind::Error:
            Lose();
            RaiseError(n.errorCode, n.socketError, n.message);
            break;
        case NewsKind::CustomError:
            Lose();
            RaiseCustomError(std::move(n.message));
            break;
        }
    }

    if (state_ != State::Connected || heartBeatInterval_ <= 0.0f) return;
    const std::uint64_t frames = connection_->frames.load(std::memory_order_acquire);
    // Any complete frame, even a skipped one, shows that the peer is alive and clears the miss
    // count. The clock itself runs on.
    if (frames != framesSeen_) {
        framesSeen_ = frames;
        sentHeartBeatCount_ = 0;
    }
    heartBeatElapse_ += realElapseSeconds;
    if (heartBeatElapse_ < heartBeatInterval_) return;
    // The remainder carries over: with an interval of 30 seconds, 30.5 leaves 0.5, while 100
    // leaves 70 and is then set to 0.
    heartBeatElapse_ -= heartBeatInterval_;
    if (heartBeatElapse_ >= heartBeatInterval_) heartBeatElapse_ = 0.0f;  // a long stall counts once
    // Checked before the new heartbeat is counted. With a silent peer and an interval of 30, the
    // first heartbeat is queued at 30 seconds, the first miss is reported at 60 with a count of 1,
    // the next at 90 with 2.
    if (sentHeartBeatCount_ > 0 && listener_) listener_->OnNetworkMissHeartBeat(*this, sentHeartBeatCount_);
    if (helper_->SendHeartBeat()) ++sentHeartBeatCount_;
}

}  // namespace Framework
