/*
 * Carries messages between registered handlers and one socket client. SendMessage serializes into
 * a shared buffer, completes the header and passes the frame through the packer to the socket. In
 * the other direction, Update moves complete frames from the socket into a queue, ticks the
 * socket, then unpacks, decodes and dispatches what is queued. Initialize has to come before
 * connecting, since it creates the client. Handlers can be registered earlier, but Uninitialize
 * drops them.
 */
#include "protocol/idle/networker.h"

#include <algorithm>
#include <exception>

#include "platform/engine/log.h"
#include "protocol/message_factory.h"

namespace Network {

// The socket client refuses frames that would not fit the decode side's buffer.
static_assert(SocketClient::MaxFrameBodySize == Messages::BaseMessage::BYTE_BUFFER_SIZE);

Networker& Networker::sharedInstance() {
    static Networker instance;
    return instance;
}

Networker::Networker(SocketClient::Clock clock) : m_clock(std::move(clock)) {}

Networker::~Networker() { Uninitialize(); }

void Networker::Initialize() {
    Messages::MessageFactory::Initialize();
    m_serializeBuffer.assign(BaseMessage::BYTE_BUFFER_SIZE, 0);
    m_net = std::make_unique<SocketClient>(m_clock);
}

void Networker::Uninitialize() {
    m_handlers.clear();
    if (m_net) m_net->Close(false);
    m_net.reset();
    m_serializeBuffer.clear();
    m_serializeBuffer.shrink_to_fit();
    ClearRecvQueue();
}

void Networker::SetAddress(std::string ip, std::uint16_t port) {
    m_ip = std::move(ip);
    m_port = port;
}

void Networker::ResetConnectionState() {
    // Both belong to one connection: a session key set before AsyncConnect is dropped there, so it
    // has to be set afterwards.
    m_packer.Clear();
    ClearSkipFrame();
}

bool Networker::AsyncConnect(std::int64_t timeoutMs) {
    ResetConnectionState();
    if (!m_net) return false;
    m_lastIP = m_ip;
    m_lastPort = m_port;
    m_net->AsyncConnect(m_ip, m_port, timeoutMs);
    return true;
}

void Networker::Disconnect(bool notify) {
    if (m_net) m_net->Close(notify);
    ClearRecvQueue();
    ResetConnectionState();
}

bool Networker::SendMessage(BaseMessage& message) {
    // Without a connection the message keeps its contents; the returns below all reset it first.
    if (!isConnected()) return false;
    try {
        Common::FastBinaryWriter writer{std::span<std::uint8_t>(m_serializeBuffer)};
        // Length and checksum are placeholders, filled in once the body is known; a message
        // without a body keeps both at zero.
        writer.Write(std::int32_t{0});
        writer.Write(static_cast<std::uint16_t>(message.GetId()));
        writer.Write(std::uint8_t{0});
        message.Serialize(writer);
        if (writer.Failed()) {
            Engine::Log::Error("Networker: {0} does not fit the {1}-byte send buffer",
                               Messages::MessageTypeName(message.GetId()), m_serializeBuffer.size());
            message.DoReset();
            return false;
        }
        const std::size_t frameSize = writer.Position();
        const std::size_t bodySize = frameSize - SendHeaderSize;
        if (bodySize > 0) {
            const auto total = static_cast<std::uint32_t>(frameSize);
            // Low byte first: a 300-byte body gives a total of 307, stored as 51, 1, 0, 0.
            for (int i = 0; i < 4; ++i) m_serializeBuffer[i] = static_cast<std::uint8_t>(total >> (8 * i));
            std::uint8_t checksum = 0;
            // Body bytes 200 and 100 sum to 300, which wraps to 44. The sum is taken before
            // SendBytes scrambles the buffer, so it covers the plain body.
            for (std::size_t i = SendHeaderSize; i < frameSize; ++i) checksum = static_cast<std::uint8_t>(checksum + m_serializeBuffer[i]);
            m_serializeBuffer[6] = checksum;
        }
        // The frame goes to the socket here: a frame left in the buffer is not sent.
        const bool sent = SendBytes(std::span(m_serializeBuffer).first(frameSize), true);
        message.DoReset();
        return sent;
    } catch (const std::exception& e) {
        Engine::Log::Error("Networker: sending {0} failed: {1}", Messages::MessageTypeName(message.GetId()), e.what());
        message.DoReset();
        return false;
    }
}

bool Networker::SendBytes(std::span<std::uint8_t> bytes, bool pack) {
    if (!m_net) return false;
    if (pack) bytes = m_packer.Pack(bytes);
    return m_net->Write(bytes);
}

Networker::HandlerId Networker::Register(MessageType type, NetMessageHandler handler) {
    if (!handler) return 0;
    // Ids are unique across message types and start at 1, leaving 0 to mean that nothing was
    // registered.
    const HandlerId id = m_nextHandlerId++;
    m_handlers[static_cast<std::uint16_t>(type)].emplace_back(id, std::move(handler));
    return id;
}

void Networker::UnRegister(MessageType type, HandlerId id) {
    const auto it = m_handlers.find(static_cast<std::uint16_t>(type));
    if (it == m_handlers.end()) return;
    std::erase_if(it->second, [id](const auto& entry) { return entry.first == id; });
    if (it->second.empty()) m_handlers.erase(it);
}

bool Networker::HandleNetMessage(BaseMessage& message) {
    const auto it = m_handlers.find(static_cast<std::uint16_t>(message.GetId()));
    if (it != m_handlers.end() && !it->second.empty()) {
        // A copy: a handler may register or unregister while it runs.
        const auto handlers = it->second;
        // Handlers run from the copy, so one registered now is first called for a later message.
        // An exception ends the round, and the remaining handlers miss this message.
        for (const auto& [id, handler] : handlers) handler(message);
        return true;
    }
    return m_defaultHandler ? m_defaultHandler(message) : false;
}

const MessageData* Networker::PeekMessage(std::int32_t& timeStamp) const {
    if (m_recvQueue.empty()) {
        timeStamp = 0;
        return nullptr;
    }
    timeStamp = m_recvQueue.front().timeStamp;
    return &m_recvQueue.front();
}

void Networker::PopMessage() {
    if (!m_recvQueue.empty()) m_recvQueue.pop_front();
}

void Networker::ClearRecvQueue() {
    // Swapping with an empty deque also gives back the storage, which clear may keep.
    std::deque<MessageData>().swap(m_recvQueue);
}

void Networker::SetReceiveLogging(bool enable, std::set<std::uint16_t> tracingMsgIds) {
    m_rLogMsg = enable;
    m_tracingMsgIds = std::move(tracingMsgIds);
}

void Networker::LogRecv(std::uint16_t id) const {
    if (!m_rLogMsg || (!m_tracingMsgIds.empty() && !m_tracingMsgIds.contains(id))) return;
    Engine::Log::Info("Message Received: {0}", Messages::MessageTypeName(static_cast<MessageType>(id)));
}

bool Networker::isConnected() const {
    return m_net && m_net->connected() && m_net->status() == SocketClient::Status::Connected;
}

SocketClient::Status Networker::status() const { return m_net ? m_net->status() : SocketClient::Status::None; }

SocketClient::ListenerId Networker::AddStateListener(SocketClient::NetStatusChanged listener) {
    // Listeners are handed to the client: one offered before Initialize is not added and yields 0.
    return m_net ? m_net->AddStatusListener(std::move(listener)) : 0;
}

void Networker::RemoveStateListener(SocketClient::ListenerId id) {
    if (m_net) m_net->RemoveStatusListener(id);
}

void Networker::Update(double deltaTime) {
    if (m_enableDelay) {
        // While the delay runs, Update returns before the socket is read or ticked, so more than
        // dispatch waits.
        if (m_netDelayTime > 0) {
            m_netDelayTime -= deltaTime;
            return;
        }
        const int r = std::uniform_int_distribution<int>(0, 99)(m_random);
        // With r at 50 the next wait is 2.5 + 0.5 * 2 = 3.5 seconds; this Update still carries on.
        m_netDelayTime = m_minNetDelay + (r / 100.0) * (m_maxNetDelay - m_minNetDelay);
    }
    // Before Tick: a close seen by Tick empties the socket's receive buffers, and the
    // frames that came before it are still to be handled.
    TakeReceivedFrames();
    if (!m_net) return;
    m_net->Tick();
    const bool connected = isConnected();
    // The first Update after a lost connection still passes, so frames queued before the loss can
    // be handled; later ones stop here until connected again.
    if (!connected && !m_lastConnectedFlag) return;
    m_lastConnectedFlag = connected;
    if (m_skipFrame > 0) {
        // A skipped Update has already taken frames and ticked the socket, so messages wait in the
        // queue rather than being lost.
        --m_skipFrame;
        return;
    }
    DispatchReceived();
}

// The link from the socket's frames to the receive queue: every frame whose bytes are
// all in the ring buffer becomes a MessageData.
void Networker::TakeReceivedFrames() {
    if (!m_net) return;
    SocketClient::DataHeader header;
    std::vector<std::uint8_t> body;
    while (m_net->TakeFrame(header, body)) {
        MessageData data;
        data.id = header.id;
        data.dataSize = header.size;
        data.data = std::move(body);
        data.timeStamp = header.timeStamp;
        m_recvQueue.push_back(std::move(data));
        body = {};
    }
}

// The link from the receive queue to the handlers: each queued frame is decoded by the
// message factory and dispatched, oldest first. A frame that is not a known server
// message, or whose body does not decode, is logged and dropped.
void Networker::DispatchReceived() {
    std::int32_t timeStamp = 0;
    while (PeekMessage(timeStamp)) {
        m_curMsgTimeStamp = timeStamp;
        // Taken off the queue before handlers run, so one that calls Disconnect or ClearRecvQueue
        // does not destroy the frame in use; the loop then finds an empty queue.
        MessageData data = std::move(m_recvQueue.front());
        m_recvQueue.pop_front();
        m_packer.Unpack(data);
        Common::FastBinaryReader reader(std::span<const std::uint8_t>(data.data).first(std::min<std::size_t>(data.dataSize, data.data.size())));
        const auto name = Messages::MessageTypeName(static_cast<MessageType>(data.id));
        auto message = Messages::MessageFactory::Create(data.id, reader);
        if (!message) {
            // Create gives null both for an unknown identifier and for a bad body; the reader's
            // failed mark tells them apart.
            if (reader.Failed())
                Engine::Log::Error("Networker: {0} ({1}) failed to decode from {2} bytes", name, data.id, data.dataSize);
            else
                Engine::Log::Warning("Networker: no server message has identifier {0}", data.id);
            continue;
        }
        LogRecv(data.id);
        // Caught per message, so one throwing handler does not stop the frames still queued.
        try {
            if (!HandleNetMessage(*message)) Engine::Log::Warning("Networker: {0} has no handler", name);
        } catch (const std::exception& e) {
            Engine::Log::Error("Networker: a handler of {0} failed: {1}", name, e.what());
        }
    }
}

}  // namespace Network
