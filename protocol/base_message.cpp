/*
 * Default message bodies: both codec directions throw until a subclass overrides them, and Create
 * gives a null pointer.
 */
#include "protocol/base_message.h"

namespace Network::Messages {

std::int32_t BaseMessage::Serialize(Common::FastBinaryWriter&) const { throw NotImplementedError(); }

std::int32_t BaseMessage::Deserialize(Common::FastBinaryReader&) { throw NotImplementedError(); }

std::unique_ptr<BaseMessage> BaseMessage::Create(Common::FastBinaryReader&) { return nullptr; }

}  // namespace Network::Messages
