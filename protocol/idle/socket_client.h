// The idle transport's TCP client: a background connect, a send thread and a receive
// thread, and status changes reported on the main thread at each Tick.
//
// Threads: the main thread calls every public operation; a connect thread finishes the
// connect; the work threads move bytes. Worker threads only change the status (and note
// an error text); everything that follows from a change runs in Tick.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "protocol/idle/frame_scanner.h"
#include "protocol/idle/ring_buffer.h"

namespace Network {

class SocketClient {
public:
    enum class Status : std::int32_t { None = 0, Connecting = 1, Connected = 2, Disconnected = 3, ConnectingTimeout = 4 };
    enum class DisconnectType : std::int32_t { Exception = 0, Disconnect = 1 };

    // One received frame, queued once its last byte has arrived.
    struct DataHeader {
        std::uint32_t size = 0;  // body bytes
        std::uint16_t id = 0;
        std::int32_t timeStamp = 0;  // never set
    };

    using NetStatusChanged = std::function<void(Status)>;
    using ListenerId = std::uint64_t;
    // Milliseconds on a steady clock, unscaled; tests pass a manual one.
    using Clock = std::function<std::int64_t()>;

    static constexpr std::string_view LogName = "Socket";
    static constexpr std::size_t MAX_READ = 8192;                    // bytes per receive
    static constexpr std::size_t DefaultReceiveBufferSize = 204800;  // bytes
    static constexpr int DefaultSendTimeout = 60000;                 // ms
    static constexpr int DefaultReceiveTimeout = 60000;              // ms
    static constexpr std::int64_t DefaultConnectingTimeoutMS = 10000;
    static constexpr int BufferCheckInterval = 900;  // ticks between ring-buffer trims
    // Largest body a received frame may announce: the decode buffer of the front end
    // (BaseMessage::BYTE_BUFFER_SIZE). A larger one closes the connection.
    static constexpr std::uint32_t MaxFrameBodySize = 40960;
    // Received bytes not yet taken by TakeFrame; a peer that sends more is disconnected.
    static constexpr std::size_t MaxReceiveBufferSize = 1024 * 1024;

    explicit SocketClient(Clock clock = {});
    ~SocketClient();  // closes without notice
    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;

    // Closes any previous connection and starts connecting to an IPv4 host (dotted address
    // or name). timeoutMs <= 0 means DefaultConnectingTimeoutMS.
    void AsyncConnect(const std::string& host, std::uint16_t port, std::int64_t timeoutMs = 0);
    // Queues a copy of the bytes for the send thread. False when not connected.
    bool Write(std::span<const std::uint8_t> data);
    // With notify false the close is not reported to listeners.
    void Close(bool notify = true);
    // Every frame, main thread: reports status changes, trims the ring buffer, empties
    // the sent list.
    void Tick();

    // The oldest complete received frame: its header and body, removed from the receive
    // buffers. False when no frame is complete.
    bool TakeFrame(DataHeader& header, std::vector<std::uint8_t>& body);

    bool connected() const;
    int handle() const;  // the socket's descriptor, or 0
    Status status() const { return m_status.load(); }
    std::size_t receivedBytes() const;  // held in the ring buffer
    std::size_t receiveBufferCapacity() const;

    ListenerId AddStatusListener(NetStatusChanged listener);
    void RemoveStatusListener(ListenerId id);

    static std::string_view StatusName(Status status);

private:
    struct DataBlock {
        std::vector<std::uint8_t> _data;
        std::int32_t _length = 0;
    };
    struct LastStatus {
        Status status = Status::None;  // last reported to listeners
        std::uint64_t socketId = 0;
    };
    // Manual-reset event for the send thread.
    class Event {
    public:
        void Set();
        void Reset();
        void Wait();

    private:
        std::mutex m_lock;
        std::condition_variable m_cv;
        bool m_set = false;
    };

    bool _Close(bool timeout);
    void _OnConnect(std::uint64_t socketId, int socket, std::string host, std::uint16_t port, int cancelFd);
    void _NotifyStatusChange();
    void _StartWorkThreads();
    // Ends both work threads; socket (or -1) is shut down to wake them.
    void _StopWorkThreads(int socket);
    void _TrimRingBuffer();
    void _SendThread(std::uint64_t threadId, int socket);
    void _RecvThread(std::uint64_t threadId, int socket);
    // From a worker thread: marks the connection lost (error text logged by Tick).
    void _FailFromWorker(std::string error);

    Clock m_clock;

    mutable std::mutex m_socketLock;  // guards m_socket
    int m_socket = -1;
    std::thread m_connectThread;
    int m_connectCancel[2] = {-1, -1};  // pipe that wakes the connect thread on close

    std::mutex m_threadLock;  // starting and stopping the work threads
    std::thread m_sendThread;
    std::thread m_recvThread;
    std::atomic<std::uint64_t> m_sendThreadId{0};
    std::atomic<std::uint64_t> m_recvThreadId{0};
    Event m_sendEvent;
    std::mutex m_sendQueueLock;
    std::deque<DataBlock> m_sendQueue;
    std::mutex m_sendedFreeListLock;
    std::vector<std::vector<std::uint8_t>> m_sendedFreeList;

    std::vector<std::uint8_t> m_recvWorkerBuffer;  // MAX_READ bytes, receive thread only
    FrameScanner m_scanner{MaxFrameBodySize};      // receive thread only
    mutable std::mutex m_recvRingBufferLock;
    Common::RingBuffer m_recvRingBuffer{DefaultReceiveBufferSize};
    std::mutex m_recvHeaderQueueLock;
    std::deque<DataHeader> m_recvHeaderQueue;
    int m_ringBufferCheckInterval = BufferCheckInterval;

    std::mutex m_workerErrorLock;
    std::string m_workerError;

    std::uint64_t m_sockedId = 0;
    LastStatus m_lastStatus;
    std::atomic<Status> m_status{Status::None};
    std::int64_t m_connectStartTimeMS = -1;  // ms on m_clock; -1 when not connecting
    std::int64_t m_connectTimeoutMS = DefaultConnectingTimeoutMS;

    std::vector<std::pair<ListenerId, NetStatusChanged>> onStatusChanged;
    ListenerId m_nextListenerId = 1;

    static std::atomic<std::uint64_t> _socketIdGen;
    static std::atomic<std::uint64_t> _threadIdGen;
};

}  // namespace Network
