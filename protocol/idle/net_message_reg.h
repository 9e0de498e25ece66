// A set of handler registrations with the shared Networker, undone together by Dispose
// or when the object is destroyed, so a handler never outlives what it captures.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/log.h"
#include "protocol/idle/networker.h"
#include "protocol/message_factory.h"

namespace Network {

class NetMessageReg {
public:
    using MessageType = Messages::MessageType;
    using MessagePair = std::pair<MessageType, Networker::NetMessageHandler>;

    // Registers each pair; a pair with identifier 0 or without handler is skipped.
    explicit NetMessageReg(MessagePair pair);
    explicit NetMessageReg(std::vector<MessagePair> pairs);
    ~NetMessageReg() { Dispose(); }
    NetMessageReg(const NetMessageReg&) = delete;
    NetMessageReg& operator=(const NetMessageReg&) = delete;

    void Dispose();  // unregisters every pair, once
    static void Destroy(std::unique_ptr<NetMessageReg>& reg);

    static MessagePair MakePair(MessageType type, Networker::NetMessageHandler handler) {
        return {type, std::move(handler)};
    }

    // A handler for the message class of callback's single parameter (T& or const T&);
    // the identifier is the one the factory registered for T.
    template <class F>
    static MessagePair Create(F callback) {
        using T = std::remove_cvref_t<typename ParameterOf<decltype(&F::operator())>::type>;
        static_assert(std::is_base_of_v<Messages::BaseMessage, T>, "the parameter must be a message class");
        const MessageType type = IdOf<T>("NetMessage no define: ");
        return {type, [callback = std::move(callback)](Messages::BaseMessage& message) {
                    if (auto* typed = dynamic_cast<T*>(&message)) callback(*typed);
                    else Engine::Log::Error("NetMessage {0} is not a {1}", Messages::MessageTypeName(message.GetId()), ClassName<T>());
                }};
    }

    // A handler for T; a message that is not a T reaches the callback as nullptr.
    template <class T>
    static MessagePair Bind(std::function<void(T*)> callback) {
        const MessageType type = IdOf<T>("NetMessage no define: ");
        return {type, [callback = std::move(callback)](Messages::BaseMessage& message) {
                    callback(dynamic_cast<T*>(&message));
                }};
    }

    // A handler for T that only logs, as an error, the identifier of what it receives.
    template <class T>
    static MessagePair BindDummy() {
        return {IdOf<T>("NetMessage not define: "), &LogDummy};
    }

private:
    template <class M>
    struct ParameterOf;
    template <class C, class R, class A>
    struct ParameterOf<R (C::*)(A) const> {
        using type = A;
    };
    template <class C, class R, class A>
    struct ParameterOf<R (C::*)(A)> {
        using type = A;
    };

    template <class T>
    static std::string ClassName() {
        return Demangle(typeid(T).name());
    }
    template <class T>
    static MessageType IdOf(const char* missingText) {
        const MessageType type = Messages::MessageFactory::GetMessageId<T>();
        if (type == Messages::MSG_Undefined) Engine::Log::Error("{0}{1}", missingText, ClassName<T>());
        return type;
    }
    static std::string Demangle(const char* name);
    static void LogDummy(Messages::BaseMessage& message);

    bool m_disposed = false;
    std::vector<std::pair<MessageType, Networker::HandlerId>> reg;
};

}  // namespace Network
