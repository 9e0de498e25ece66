/*
 * Keeps each handler registered with the shared Networker as a pair of message type and returned
 * id, so that Dispose removes exactly these registrations and leaves other handlers of the same
 * message alone.
 */
#include "protocol/idle/net_message_reg.h"

#include <cxxabi.h>

#include <cstdlib>

namespace Network {

NetMessageReg::NetMessageReg(MessagePair pair) : NetMessageReg(std::vector<MessagePair>{std::move(pair)}) {}

NetMessageReg::NetMessageReg(std::vector<MessagePair> pairs) {
    Networker& networker = Networker::sharedInstance();
    for (auto& [type, handler] : pairs) {
        if (type == Messages::MSG_Undefined || !handler) continue;
        reg.emplace_back(type, networker.Register(type, std::move(handler)));
    }
}

void NetMessageReg::Dispose() {
    if (m_disposed) return;
    m_disposed = true;
    Networker& networker = Networker::sharedInstance();
    for (const auto& [type, id] : reg) networker.UnRegister(type, id);
    reg.clear();
}

void NetMessageReg::Destroy(std::unique_ptr<NetMessageReg>& reg) {
    // Dispose runs again from the destructor, where m_disposed makes it return at once.
    if (reg) reg->Dispose();
    reg.reset();
}

std::string NetMessageReg::Demangle(const char* name) {
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && readable ? readable : name;
    // The demangled text is malloc memory owned by the caller; free accepts the null left by a
    // failure.
    std::free(readable);
    return out;
}

void NetMessageReg::LogDummy(Messages::BaseMessage& message) {
    Engine::Log::Error("{0}", Messages::MessageTypeName(message.GetId()));
}

}  // namespace Network
