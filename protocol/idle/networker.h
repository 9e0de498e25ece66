// The idle transport's front end: frames messages for the socket client, turns received
// frames back into messages through the message factory and hands them to the handlers
// registered per message identifier. Main thread only. Nothing in the game uses it.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/base_message.h"
#include "protocol/idle/net_packer.h"
#include "protocol/idle/socket_client.h"
#include "protocol/message_data.h"

namespace Network {

class Networker {
public:
    using BaseMessage = Messages::BaseMessage;
    using MessageType = Messages::MessageType;
    using NetMessageHandler = std::function<void(BaseMessage&)>;
    using NetMessageDefaultHandler = std::function<bool(BaseMessage&)>;
    using HandlerId = std::uint64_t;  // 0 is never given out

    static constexpr std::string_view DefaultIP = "127.0.0.1";
    static constexpr std::uint16_t DefaultPort = 44801;
    static constexpr int CheckSumSize = 1;             // bytes
    static constexpr double MaxMsgBlockingTime = 0.1;  // seconds
    static constexpr int MaxMsgBlockingFrame = 5;
    static constexpr std::size_t SendHeaderSize = 7;   // int32 length, uint16 id, uint8 checksum

    static Networker& sharedInstance();

    // The clock times the connect time-out (ms, steady); tests pass a manual one.
    explicit Networker(SocketClient::Clock clock = {});
    ~Networker();
    Networker(const Networker&) = delete;
    Networker& operator=(const Networker&) = delete;

    void Initialize();
    void Uninitialize();

    void SetAddress(std::string ip, std::uint16_t port);
    bool AsyncConnect(std::int64_t timeoutMs = 0);
    void Disconnect(bool notify = true);

    // Frames the message (int32 length = body + 7, or 0 without body; uint16 id; uint8
    // checksum = low 8 bits of the body's byte sum) and queues it on the socket. True only
    // when the frame reached the socket client's send queue. Resets the message after.
    bool SendMessage(BaseMessage& message);
    // Hands the bytes to the socket client, scrambled in place first with pack.
    bool SendBytes(std::span<std::uint8_t> bytes, bool pack);

    // Handlers for one identifier run in registration order.
    HandlerId Register(MessageType type, NetMessageHandler handler);
    void UnRegister(MessageType type, HandlerId id);
    // True when handlers are registered for the message's identifier; otherwise what the
    // default handler says (false without one).
    bool HandleNetMessage(BaseMessage& message);
    void SetDefaultHandler(NetMessageDefaultHandler handler) { m_defaultHandler = std::move(handler); }

    // The oldest received frame not yet dispatched, or nullptr (timeStamp 0).
    const MessageData* PeekMessage(std::int32_t& timeStamp) const;
    void PopMessage();
    void ClearRecvQueue();

    void AddSkipFrame(int count) { m_skipFrame += count; }
    int GetSkipFrame() const { return m_skipFrame; }
    void ClearSkipFrame() { m_skipFrame = 0; }

    // Simulated network delay of 2.5 to 4.5 seconds between dispatch rounds (off).
    void SetEnableDelay(bool enable) { m_enableDelay = enable; }
    // "Message Received: ..." for every identifier, or only for the traced ones.
    void SetReceiveLogging(bool enable, std::set<std::uint16_t> tracingMsgIds = {});
    void LogRecv(std::uint16_t id) const;

    bool isConnected() const;
    SocketClient::Status status() const;
    SocketClient::ListenerId AddStateListener(SocketClient::NetStatusChanged listener);
    void RemoveStateListener(SocketClient::ListenerId id);
    NetPacker& packer() { return m_packer; }

    // Every frame, main thread; deltaTime in seconds, unscaled.
    void Update(double deltaTime);

private:
    void TakeReceivedFrames();
    void DispatchReceived();
    void ResetConnectionState();

    SocketClient::Clock m_clock;
    std::string m_ip{DefaultIP};
    std::uint16_t m_port = DefaultPort;
    std::string m_lastIP;
    std::uint16_t m_lastPort = 0;
    bool m_enableDelay = false;
    int m_skipFrame = 0;
    double m_netDelayTime = 0;  // seconds left of the simulated delay
    double m_minNetDelay = 2.5;  // seconds
    double m_maxNetDelay = 4.5;  // seconds
    std::mt19937 m_random{std::random_device{}()};
    std::deque<MessageData> m_recvQueue;
    bool m_lastConnectedFlag = false;
    std::int32_t m_curMsgTimeStamp = 0;
    std::unique_ptr<SocketClient> m_net;
    std::map<std::uint16_t, std::vector<std::pair<HandlerId, NetMessageHandler>>> m_handlers;
    HandlerId m_nextHandlerId = 1;
    std::vector<std::uint8_t> m_serializeBuffer;  // BaseMessage::BYTE_BUFFER_SIZE bytes
    NetPacker m_packer;
    bool m_rLogMsg = false;
    std::set<std::uint16_t> m_tracingMsgIds;  // empty: all
    NetMessageDefaultHandler m_defaultHandler;
};

}  // namespace Network
