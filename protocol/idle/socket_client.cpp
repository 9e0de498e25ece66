/*
 * Carries one TCP connection at a time through a status that the threads set and Tick acts on.
 * AsyncConnect gives a non-blocking socket and a cancel pipe to the connect thread; the Tick that
 * sees Connected starts the send and receive threads. Write queues blocks for the send thread,
 * while the receive thread fills the ring buffer and then the header queue, from which TakeFrame
 * takes whole frames. _Close ends all this in a fixed order: mark the socket gone, join the
 * threads, close the descriptor, empty the queues. The worker threads never call _Close, because
 * it joins them.
 */
#include "protocol/idle/socket_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>

#include "platform/engine/log.h"

namespace Network {

std::atomic<std::uint64_t> SocketClient::_socketIdGen{0};
std::atomic<std::uint64_t> SocketClient::_threadIdGen{0};

namespace {

std::int64_t SteadyNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string ErrnoText(int error) { return std::strerror(error); }

// Splits milliseconds over the two fields: 1500 becomes 1 s and 500000 us.
void SetTimeoutOption(int socket, int option, int ms) {
    timeval tv{};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    setsockopt(socket, SOL_SOCKET, option, &tv, sizeof tv);
}

void SetBlocking(int socket, bool blocking) {
    const int flags = fcntl(socket, F_GETFL, 0);
    if (flags >= 0) fcntl(socket, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK));
}

// Linux caps thread names at 15 characters; the tail (the id) is what tells them apart.
void NameThisThread(const std::string& name) {
    // "Socket.SendThread-12" has 20 characters and becomes "t.SendThread-12".
    const std::string shortName = name.size() > 15 ? name.substr(name.size() - 15) : name;
    pthread_setname_np(pthread_self(), shortName.c_str());
}

// IPv4 address of a dotted address or a host name; false when it has none.
bool Resolve(const std::string& host, in_addr& address, std::string& error) {
    if (inet_pton(AF_INET, host.c_str(), &address) == 1) return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (rc != 0 || !found) {
        error = gai_strerror(rc);
        return false;
    }
    // The hints admit only AF_INET results, so the cast holds; the first address is copied out
    // before the list is freed.
    address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

}  // namespace

void SocketClient::Event::Set() {
    {
        std::lock_guard lock(m_lock);
        m_set = true;
    }
    m_cv.notify_all();
}

void SocketClient::Event::Reset() {
    std::lock_guard lock(m_lock);
    m_set = false;
}

// The event stays set until Reset, so a Set that comes before Wait is not lost; the predicate also
// absorbs spurious wakeups.
void SocketClient::Event::Wait() {
    std::unique_lock lock(m_lock);
    m_cv.wait(lock, [this] { return m_set; });
}

SocketClient::SocketClient(Clock clock) : m_clock(clock ? std::move(clock) : Clock(SteadyNowMs)), m_recvWorkerBuffer(MAX_READ) {}

SocketClient::~SocketClient() { Close(false); }

std::string_view SocketClient::StatusName(Status status) {
    switch (status) {
        case Status::None: return "None";
        case Status::Connecting: return "Connecting";
        case Status::Connected: return "Connected";
        case Status::Disconnected: return "Disconnected";
        case Status::ConnectingTimeout: return "ConnectingTimeout";
    }
    return "Unknown";
}

// The old connection's threads are joined first, so none of them can overwrite the status set
// here. A failure to connect is not returned: it leaves the status Disconnected for the next Tick
// to report.
void SocketClient::AsyncConnect(const std::string& host, std::uint16_t port, std::int64_t timeoutMs) {
    _Close(false);
    m_connectTimeoutMS = timeoutMs > 0 ? timeoutMs : DefaultConnectingTimeoutMS;
    m_status.store(Status::Connecting);
    m_connectStartTimeMS = m_clock();
    m_sockedId = ++_socketIdGen;
    m_lastStatus.socketId = m_sockedId;
    // Nothing is reported yet for this connection: a failure before the next Tick must
    // reach the listeners even when the previous connection ended the same way.
    m_lastStatus.status = Status::None;

    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        _FailFromWorker("Socket create failed: " + ErrnoText(errno));
        return;
    }
    if (pipe2(m_connectCancel, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(fd);
        _FailFromWorker("Socket create failed: " + ErrnoText(error));
        return;
    }
    SetTimeoutOption(fd, SO_SNDTIMEO, DefaultSendTimeout);
    SetTimeoutOption(fd, SO_RCVTIMEO, DefaultReceiveTimeout);
    SetBlocking(fd, false);
    {
        std::lock_guard lock(m_socketLock);
        m_socket = fd;
    }
    try {
        // The descriptor and the pipe end go by value, so the thread uses them without a lock;
        // _Close joins it before closing either.
        m_connectThread = std::thread(&SocketClient::_OnConnect, this, m_sockedId, fd, host, port, m_connectCancel[0]);
    } catch (const std::exception& e) {
        Engine::Log::Error("{0} connect failed: {1}", LogName, e.what());
        _Close(false);
    }
}

// Connect thread: resolves, connects without blocking the main thread, and waits for
// the connect to complete or for _Close to cancel it through the pipe.
void SocketClient::_OnConnect(std::uint64_t socketId, int socket, std::string host, std::uint16_t port, int cancelFd) {
    NameThisThread("Socket.Connect-" + std::to_string(socketId));
    std::string error;
    in_addr address{};
    bool ok = Resolve(host, address, error);
    if (ok) {
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(port);
        target.sin_addr = address;
        if (connect(socket, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
            if (errno != EINPROGRESS) {
                ok = false;
                error = ErrnoText(errno);
            } else {
                // Waits without a limit: the main thread measures the timeout in
                // _NotifyStatusChange and ends this wait through the pipe.
                pollfd waits[2] = {{socket, POLLOUT, 0}, {cancelFd, POLLIN, 0}};
                while (poll(waits, 2, -1) < 0 && errno == EINTR) {
                }
                if (waits[1].revents != 0) return;  // closed while connecting
                // Writable means the connect has ended, not that it succeeded; SO_ERROR holds the
                // outcome.
                int soError = 0;
                socklen_t length = sizeof soError;
                if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &soError, &length) != 0) soError = errno;
                if (soError != 0) {
                    ok = false;
                    error = ErrnoText(soError);
                }
            }
        }
    }
    // Holding the lock over both the check and the status change keeps _Close from slipping in
    // between. After a close m_socket is -1 and the result is dropped.
    std::lock_guard lock(m_socketLock);
    if (m_socket != socket) return;
    // The work threads rely on blocking send and recv, bounded by the timeouts set in
    // AsyncConnect.
    if (ok) SetBlocking(socket, true);
    Status expected = Status::Connecting;
    // If Tick has already recorded a timeout, the exchange fails and that status stands.
    if (!m_status.compare_exchange_strong(expected, ok ? Status::Connected : Status::Disconnected)) return;
    if (!ok) {
        std::lock_guard errorLock(m_workerErrorLock);
        m_workerError = fmt::format("{0} connect to {1}:{2} failed: {3}", LogName, host, port, error);
    }
}

// True means queued, not sent: a later send failure shows up as a status change. Empty data
// succeeds and queues nothing.
bool SocketClient::Write(std::span<const std::uint8_t> data) {
    if (!connected()) return false;
    if (data.empty()) return true;
    DataBlock block;
    block._data.assign(data.begin(), data.end());
    block._length = static_cast<std::int32_t>(data.size());
    {
        std::lock_guard lock(m_sendQueueLock);
        m_sendQueue.push_back(std::move(block));
    }
    m_sendEvent.Set();
    return true;
}

void SocketClient::Close(bool notify) {
    _Close(false);
    // Marks the present status as already reported, so the next Tick finds no change to announce.
    if (!notify) m_lastStatus.status = m_status.load();
}

// For the main thread only, since it joins the other threads. Without an open socket it returns
// false and changes nothing. The queues are emptied after the joins, when no thread can refill
// them.
bool SocketClient::_Close(bool timeout) {
    int fd;
    {
        // Must be released before the joins below: the connect thread takes this lock to finish,
        // so holding it would deadlock.
        std::lock_guard lock(m_socketLock);
        fd = m_socket;
        if (fd < 0) return false;
        m_socket = -1;
    }
    m_status.store(timeout ? Status::ConnectingTimeout : Status::Disconnected);
    m_connectStartTimeMS = -1;

    // Wakes a connect in progress; a host-name lookup still running is waited for.
    if (m_connectThread.joinable()) {
        const char wake = 1;
        [[maybe_unused]] const auto written = ::write(m_connectCancel[1], &wake, 1);
        m_connectThread.join();
    }
    for (int& end : m_connectCancel) {
        if (end >= 0) ::close(end);
        end = -1;
    }
    _StopWorkThreads(fd);
    // The descriptor is closed only once no thread can still use it.
    ::close(fd);

    {
        std::lock_guard lock(m_recvRingBufferLock);
        m_recvRingBuffer.Clear();
    }
    {
        std::lock_guard lock(m_recvHeaderQueueLock);
        m_recvHeaderQueue.clear();
    }
    // Blocks still queued belong to the closed connection, not to the next one.
    {
        std::lock_guard lock(m_sendQueueLock);
        m_sendQueue.clear();
    }
    {
        std::lock_guard lock(m_sendedFreeListLock);
        m_sendedFreeList.clear();
    }
    // The scanner has no lock; it can be reset here because the receive thread has been joined.
    m_scanner.Reset();
    return true;
}

void SocketClient::_StartWorkThreads() {
    _StopWorkThreads(-1);
    int fd;
    {
        std::lock_guard lock(m_socketLock);
        fd = m_socket;
    }
    if (fd < 0) return;
    std::lock_guard lock(m_threadLock);
    const std::uint64_t recvId = ++_threadIdGen;
    const std::uint64_t sendId = ++_threadIdGen;
    // The ids are stored before the threads start, because each thread quits as soon as the stored
    // id differs from its own.
    m_recvThreadId.store(recvId);
    m_sendThreadId.store(sendId);
    m_recvThread = std::thread(&SocketClient::_RecvThread, this, recvId, fd);
    m_sendThread = std::thread(&SocketClient::_SendThread, this, sendId, fd);
    // A Write made once connected but before this Tick queued its block; the stop
    // above reset the event it set, so wake the new send thread for it.
    bool queued;
    {
        std::lock_guard queueLock(m_sendQueueLock);
        queued = !m_sendQueue.empty();
    }
    if (queued) m_sendEvent.Set();
}

// The ids go to 0 first, so a thread woken by the event or the shutdown finds a mismatch and ends;
// real ids start at 1. The event is reset only after the joins, since an earlier reset could leave
// the send thread asleep and the join waiting forever.
void SocketClient::_StopWorkThreads(int socket) {
    std::lock_guard lock(m_threadLock);
    m_recvThreadId.store(0);
    m_sendThreadId.store(0);
    m_sendEvent.Set();
    // A work thread blocked in recv or send returns once the socket is shut down; its
    // id no longer matches, so it ends without touching the status.
    if (socket >= 0) shutdown(socket, SHUT_RDWR);
    if (m_recvThread.joinable()) m_recvThread.join();
    if (m_sendThread.joinable()) m_sendThread.join();
    m_sendEvent.Reset();
}

void SocketClient::_SendThread(std::uint64_t threadId, int socket) {
    NameThisThread("Socket.SendThread-" + std::to_string(threadId));
    for (;;) {
        m_sendEvent.Wait();
        if (m_sendThreadId.load() != threadId) return;
        DataBlock block;
        bool taken = false;
        {
            std::lock_guard lock(m_sendQueueLock);
            if (!m_sendQueue.empty()) {
                // Moved out so that the lock is not held during send, which may block while Write
                // wants to queue more.
                block = std::move(m_sendQueue.front());
                m_sendQueue.pop_front();
                taken = true;
            }
        }
        if (!taken) {
            m_sendEvent.Reset();
            // A Write or a stop between the empty check and the reset must not be lost.
            bool again = m_sendThreadId.load() != threadId;
            if (!again) {
                std::lock_guard lock(m_sendQueueLock);
                again = !m_sendQueue.empty();
            }
            if (again) m_sendEvent.Set();
            continue;
        }
        std::size_t sent = 0;
        const auto length = static_cast<std::size_t>(block._length);
        // send may accept only a part: if it takes 4000 of 10000 bytes, the next call starts at
        // offset 4000 with 6000 left.
        while (sent < length) {
            const ssize_t n = ::send(socket, block._data.data() + sent, length - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                const int error = errno;
                // The id test keeps a deliberate stop from being reported as a send error.
                if (m_sendThreadId.load() == threadId) _FailFromWorker(fmt::format("{0} send failed: {1}", LogName, ErrnoText(error)));
                return;
            }
            sent += static_cast<std::size_t>(n);
        }
        std::lock_guard lock(m_sendedFreeListLock);
        m_sendedFreeList.push_back(std::move(block._data));
    }
}

void SocketClient::_RecvThread(std::uint64_t threadId, int socket) {
    NameThisThread("Socket.RecvThread-" + std::to_string(threadId));
    std::vector<FrameScanner::Frame> frames;
    while (m_recvThreadId.load() == threadId) {
        const ssize_t n = ::recv(socket, m_recvWorkerBuffer.data(), m_recvWorkerBuffer.size(), 0);
        // Checked again because _StopWorkThreads wakes recv by shutting the socket down; the 0 it
        // then returns does not mean that the peer closed.
        if (m_recvThreadId.load() != threadId) return;
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) {  // the peer closed
            _FailFromWorker({});
            return;
        }
        // This includes the receive timeout: a connection on which nothing arrives for 60 s is
        // dropped.
        if (n < 0) {
            _FailFromWorker(fmt::format("{0} receive failed: {1}", LogName, ErrnoText(errno)));
            return;
        }
        const std::span<const std::uint8_t> chunk(m_recvWorkerBuffer.data(), static_cast<std::size_t>(n));
        // The bytes go in before their frames are announced, so a queued header always
        // has its whole frame in the ring buffer.
        bool full = false;
        {
            std::lock_guard lock(m_recvRingBufferLock);
            // Reaching the limit exactly is allowed: 1044480 bytes held plus a chunk of 4096 make
            // 1048576 and are stored.
            if (m_recvRingBuffer.Count() + chunk.size() > MaxReceiveBufferSize) full = true;
            else m_recvRingBuffer.Write(chunk);
        }
        if (full) {
            _FailFromWorker(fmt::format("{0} receive buffer full: the peer sent more than {1} bytes unread",
                                        LogName, MaxReceiveBufferSize));
            return;
        }
        frames.clear();
        const auto result = m_scanner.Feed(chunk, [&frames](const FrameScanner::Frame& frame) { frames.push_back(frame); });
        // Comes before the result checks, so frames reported ahead of a bad length can still be
        // taken until the Tick that closes the connection.
        if (!frames.empty()) {
            std::lock_guard lock(m_recvHeaderQueueLock);
            for (const auto& frame : frames) m_recvHeaderQueue.push_back({frame.size, frame.id, 0});
        }
        if (result == FrameScanner::Result::LengthBelowHeader) {
            _FailFromWorker(fmt::format("{0} received a frame length below the header size", LogName));
            return;
        }
        if (result == FrameScanner::Result::FrameTooLarge) {
            _FailFromWorker(fmt::format("{0} received a frame body above {1} bytes", LogName, MaxFrameBodySize));
            return;
        }
    }
}

// Leaves the socket open, because closing it would mean joining the calling worker; the next Tick
// does that through _Close. The first text is kept until Tick logs it. An empty text, used when
// the peer closes, changes the status without an error line.
void SocketClient::_FailFromWorker(std::string error) {
    if (!error.empty()) {
        std::lock_guard lock(m_workerErrorLock);
        if (m_workerError.empty()) m_workerError = std::move(error);
    }
    m_status.store(Status::Disconnected);
}

void SocketClient::Tick() {
    try {
        std::string error;
        {
            std::lock_guard lock(m_workerErrorLock);
            error.swap(m_workerError);
        }
        if (!error.empty()) Engine::Log::Error("{0}", error);
        _NotifyStatusChange();
        _TrimRingBuffer();
        // Locked only after _NotifyStatusChange, which may reach _Close, and that takes this same
        // non-recursive mutex.
        std::lock_guard lock(m_sendedFreeListLock);
        m_sendedFreeList.clear();
    } catch (const std::exception& e) {
        Engine::Log::Error("{0} Tick failed: {1}", LogName, e.what());
    }
}

void SocketClient::_NotifyStatusChange() {
    if (m_lastStatus.socketId != m_sockedId) return;
    // With a start at 5000 and a timeout of 10000, the connect is still allowed at 15000 and
    // expires at 15001. The exchange below lets a connect that finishes at the last moment win.
    if (m_status.load() == Status::Connecting && m_connectStartTimeMS >= 0 &&
        m_clock() - m_connectStartTimeMS > m_connectTimeoutMS) {
        Status expected = Status::Connecting;
        m_status.compare_exchange_strong(expected, Status::ConnectingTimeout);
    }
    const Status current = m_status.load();
    if (current == m_lastStatus.status) return;
    const Status previous = m_lastStatus.status;
    // Recorded before the listeners run: one that calls AsyncConnect sets this back to None, and a
    // later store would overwrite that.
    m_lastStatus.status = current;
    // Threads are started or torn down before the listeners are told, so a listener can Write on
    // Connected or reconnect after a loss.
    switch (current) {
        case Status::Connected: _StartWorkThreads(); break;
        case Status::Disconnected: _Close(false); break;
        case Status::ConnectingTimeout: _Close(true); break;
        default: break;
    }
    Engine::Log::Info("Socket Notify Status: {0} -> {1}", StatusName(previous), StatusName(current));
    // A copy: a listener may add or remove listeners, or close and reconnect.
    const auto listeners = onStatusChanged;
    for (const auto& [id, listener] : listeners) {
        try {
            listener(current);
        } catch (const std::exception& e) {
            Engine::Log::Error("{0} status listener failed: {1}", LogName, e.what());
        }
    }
}

void SocketClient::_TrimRingBuffer() {
    // From 900, the first 900 calls count down to 0 and return; the next one reaches -1 and
    // checks.
    if (--m_ringBufferCheckInterval >= 0) return;
    m_ringBufferCheckInterval = BufferCheckInterval;
    std::lock_guard lock(m_recvRingBufferLock);
    // With capacity 300000, 100000 bytes held shrink the array to 100000, while 150000 leave it
    // alone. An empty buffer shrinks to 0, and the next Write grows it again.
    if (m_recvRingBuffer.Capacity() > DefaultReceiveBufferSize &&
        m_recvRingBuffer.Count() < m_recvRingBuffer.Capacity() / 2)
        m_recvRingBuffer.SetCapacity(m_recvRingBuffer.Count());
}

// The front header describes the bytes at the ring buffer's head, so both must be consumed
// together. The two locks are taken in turn, not nested; the front cannot change in between,
// because the receive thread only appends and popping happens here on the main thread.
bool SocketClient::TakeFrame(DataHeader& header, std::vector<std::uint8_t>& body) {
    {
        std::lock_guard lock(m_recvHeaderQueueLock);
        if (m_recvHeaderQueue.empty()) return false;
        header = m_recvHeaderQueue.front();
    }
    {
        std::lock_guard lock(m_recvRingBufferLock);
        if (m_recvRingBuffer.Count() < FrameScanner::HeaderSize + header.size) return false;
        m_recvRingBuffer.Clear(FrameScanner::HeaderSize);
        body.resize(header.size);
        m_recvRingBuffer.Read(body);
    }
    std::lock_guard lock(m_recvHeaderQueueLock);
    m_recvHeaderQueue.pop_front();
    return true;
}

// An open socket is not enough: it exists while connecting, and after a worker notes a loss it
// stays open until the next Tick.
bool SocketClient::connected() const {
    std::lock_guard lock(m_socketLock);
    return m_socket >= 0 && m_status.load() == Status::Connected;
}

int SocketClient::handle() const {
    std::lock_guard lock(m_socketLock);
    return m_socket >= 0 ? m_socket : 0;
}

std::size_t SocketClient::receivedBytes() const {
    std::lock_guard lock(m_recvRingBufferLock);
    return m_recvRingBuffer.Count();
}

std::size_t SocketClient::receiveBufferCapacity() const {
    std::lock_guard lock(m_recvRingBufferLock);
    return m_recvRingBuffer.Capacity();
}

// Ids count up from 1 and are not reused, so an old id cannot remove a later listener.
SocketClient::ListenerId SocketClient::AddStatusListener(NetStatusChanged listener) {
    const ListenerId id = m_nextListenerId++;
    onStatusChanged.emplace_back(id, std::move(listener));
    return id;
}

void SocketClient::RemoveStatusListener(ListenerId id) {
    std::erase_if(onStatusChanged, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace Network
