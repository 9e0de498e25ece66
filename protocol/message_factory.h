// Turns a received (identifier, body) pair into a new server message of the right class.
// Initialize fills the tables once, on the main thread before any connection opens;
// Create only reads them and may run on the receive thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeindex>
#include <typeinfo>

#include "protocol/base_message.h"

namespace Network::Messages {

class MessageFactory {
public:
    // Sent by the login request.
    static constexpr std::int32_t ProtocolVersion = 1;

    using CreateFunc = std::unique_ptr<BaseMessage> (*)(Common::FastBinaryReader& reader);

    // Registers every server message, in ascending order of identifier. Calling it again
    // changes nothing: each registration is refused.
    static void Initialize();

    // Records create under id and id under messageClass; refused (false, nothing changes)
    // when the identifier or the class is already registered.
    static bool RegisterMessageId(std::int32_t id, std::type_index messageClass, CreateFunc create);
    template <class T>
    static bool RegisterMessageId(std::int32_t id) {
        return RegisterMessageId(id, typeid(T), &T::Create);
    }

    // A new message of the class registered for id, read from the body. Nothing for an
    // identifier without registration (the reader is untouched) and nothing when the body
    // is short or malformed (the reader is then failed; the caller tells the two apart by
    // reader.Failed()).
    static std::unique_ptr<BaseMessage> Create(std::int32_t id, Common::FastBinaryReader& reader);

    // The identifier registered for the class; MSG_Undefined for any other (every request).
    static MessageType GetMessageId(std::type_index messageClass);
    template <class T>
    static MessageType GetMessageId() {
        return GetMessageId(typeid(T));
    }

    static std::size_t RegistrationCount();
};

}  // namespace Network::Messages
