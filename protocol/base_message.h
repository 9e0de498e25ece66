// Base of every request and server message: a record with a message identifier.
#pragma once
#include <cstdint>
#include <memory>

#include "protocol/messages/message_type.h"
#include "protocol/serialize_able.h"

namespace Network::Messages {

class BaseMessage : public SerializeAble {
public:
    // Size of the idle transport's encode and decode buffers, bytes.
    static constexpr std::int32_t BYTE_BUFFER_SIZE = 40960;

    virtual MessageType GetId() const = 0;

    // A request overrides the writer and a server message the reader; the other
    // direction throws NotImplementedError.
    std::int32_t Serialize(Common::FastBinaryWriter& writer) const override;
    std::int32_t Deserialize(Common::FastBinaryReader& reader) override;

    // Server message classes hide this with their own Create.
    static std::unique_ptr<BaseMessage> Create(Common::FastBinaryReader& reader);

    bool operator==(const BaseMessage&) const = default;
};

}  // namespace Network::Messages
