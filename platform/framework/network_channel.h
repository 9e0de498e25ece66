// A network channel: one TCP connection, its send queue, its receive loop and
// its heartbeat clock. Its packet helper decides everything about the bytes.
//
// Threads: every public call belongs to the main thread. Socket work and the
// decoding of each incoming frame run on the channel's own I/O thread;
// decoded packets and connection news wait in a queue until Update, which
//   1. sends the requests queued since the last update,
//   2. hands each received packet, in arrival order, to the default handler,
//      and raises the connection events in the order they happened,
//   3. advances the heartbeat clock (unscaled seconds) and calls the helper's
//      SendHeartBeat when it falls due; that heartbeat goes out next update.
// Each loss of the connection raises exactly one event: closed (Close, or the
// peer closed), error, or custom error (the helper refused the stream).
//
// A packet is captured when it is sent: Send frames it at once, so a shared
// request instance may be changed and sent again before the next update.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/framework/any_ref.h"
#include "platform/framework/network_channel_helper.h"
#include "platform/framework/network_events.h"
#include "platform/framework/network_packet.h"

namespace Framework {

// Where a channel reports its connection events (the network component turns
// them into queued events). Called on the main thread, inside the channel's
// calls and its Update.
class INetworkChannelListener {
public:
    virtual ~INetworkChannelListener() = default;
    virtual void OnNetworkConnected(NetworkChannel& channel, const AnyRef& userData) = 0;
    virtual void OnNetworkClosed(NetworkChannel& channel) = 0;
    virtual void OnNetworkMissHeartBeat(NetworkChannel& channel, int missCount) = 0;
    virtual void OnNetworkError(NetworkChannel& channel, NetworkErrorCode errorCode, int socketErrorCode,
                                const std::string& errorMessage) = 0;
    // customErrorData points at the helper's description (a std::string held
    // by the channel until its next custom error).
    virtual void OnNetworkCustomError(NetworkChannel& channel, const AnyRef& customErrorData) = 0;
};

class NetworkChannel {
public:
    using PacketHandler = std::function<void(NetworkChannel& sender, Packet& packet)>;

    // Calls helper->Initialize(*this). listener may be null (events are dropped).
    NetworkChannel(std::string name, ServiceType serviceType, std::unique_ptr<INetworkChannelHelper> helper,
                   INetworkChannelListener* listener = nullptr);
    // Closes without events, calls the helper's Shutdown, stops the I/O thread.
    ~NetworkChannel();
    NetworkChannel(const NetworkChannel&) = delete;
    NetworkChannel& operator=(const NetworkChannel&) = delete;

    const std::string& Name() const { return name_; }
    ServiceType GetServiceType() const { return serviceType_; }
    INetworkChannelHelper& Helper() const { return *helper_; }

    // Starts connecting (an open connection is closed first). The result
    // comes as the connected event, or an error with ConnectError; a text
    // that is no IP address gives AddressFamilyError at once.
    void Connect(std::string_view ipAddress, int port, AnyRef userData = {});
    // Closes the connection; raises closed when there was one.
    void Close();
    // Connected and not yet lost, as the main thread has heard it.
    bool Connected() const { return state_ == State::Connected; }
    // Connecting or connected.
    bool HasSocket() const { return state_ != State::Closed; }

    // Frames packet now and queues the bytes for the next Update. False (with
    // a logged warning) without a socket; false and a SerializeError event
    // when the helper cannot frame it.
    bool Send(const Packet& packet);

    void SetDefaultHandler(PacketHandler handler) { defaultHandler_ = std::move(handler); }

    float HeartBeatInterval() const { return heartBeatInterval_; }  // seconds, unscaled
    void SetHeartBeatInterval(float seconds) { heartBeatInterval_ = seconds; }
    // Heartbeats sent since the last received frame.
    int SentHeartBeatCount() const { return sentHeartBeatCount_; }
    float HeartBeatElapseSeconds() const { return heartBeatElapse_; }  // seconds, unscaled

    // Socket buffer sizes, bytes; 0 keeps the system's. Reset before every
    // connect, then set by the helper's PrepareForConnecting.
    int ReceiveBufferSize() const { return receiveBufferSize_; }
    void SetReceiveBufferSize(int bytes) { receiveBufferSize_ = bytes; }
    int SendBufferSize() const { return sendBufferSize_; }
    void SetSendBufferSize(int bytes) { sendBufferSize_ = bytes; }

    std::size_t SendPacketCount() const { return sendQueue_.size(); }  // queued, not yet sent
    std::uint64_t SentPacketCount() const { return sentPackets_; }
    std::uint64_t ReceivedPacketCount() const { return receivedPackets_; }  // dispatched

    // What the current connection carried, for a caller that waits on a peer
    // in this process (the embedded game server).
    struct Traffic {
        bool settling = false;        // connecting, and the outcome is not in the inbox yet
        bool connected = false;       // as the I/O thread saw it last
        std::uint16_t localPort = 0;  // 0 until connected
        std::uint64_t sentBytes = 0;      // handed to the socket by Update
        std::uint64_t receivedBytes = 0;  // read, their frames in the inbox
    };
    Traffic CurrentTraffic() const;

    // Once per frame (the network component calls it).
    void Update(float elapseSeconds, float realElapseSeconds);  // seconds, scaled / unscaled

private:
    enum class State { Closed, Connecting, Connected };
    struct Core;
    struct Connection;
    struct Inbox;

    void Lose();  // forget the connection without an event
    void RaiseError(NetworkErrorCode code, int socketError, const std::string& message);
    void RaiseCustomError(std::string text);

    std::string name_;
    ServiceType serviceType_;
    std::unique_ptr<INetworkChannelHelper> helper_;
    INetworkChannelListener* listener_;
    PacketHandler defaultHandler_;
    AnyRef userData_;

    State state_ = State::Closed;
    std::uint64_t generation_ = 0;  // of the current connection; older news is dropped
    std::vector<std::vector<std::uint8_t>> sendQueue_;
    std::uint64_t sentPackets_ = 0;
    std::uint64_t receivedPackets_ = 0;
    std::uint64_t postedBytes_ = 0;  // of the current connection

    float heartBeatInterval_ = 30.0f;  // seconds, unscaled
    float heartBeatElapse_ = 0.0f;     // seconds, unscaled
    int sentHeartBeatCount_ = 0;
    std::uint64_t framesSeen_ = 0;     // frames received, as of the last heartbeat check

    int receiveBufferSize_ = 0;  // bytes
    int sendBufferSize_ = 0;     // bytes
    std::string customError_;    // the last custom error's text

    std::unique_ptr<Core> core_;
    std::shared_ptr<Connection> connection_;
};

}  // namespace Framework
