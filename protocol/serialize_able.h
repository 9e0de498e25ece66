// The common shape of every message and record: it writes its fields to a byte writer
// and reads them back from a byte reader, returning the number of bytes moved.
#pragma once
#include <cstdint>
#include <stdexcept>

#include "protocol/binary_reader.h"
#include "protocol/binary_writer.h"
#include "platform/framework/network_packet.h"

namespace Network::Messages {

// Raised when a message is driven in the direction its class does not travel (the
// writer of a server message, the reader of a request): a fault in our own code.
class NotImplementedError : public std::logic_error {
public:
    NotImplementedError() : std::logic_error("The method or operation is not implemented.") {}
};

// Every message is a framework packet, so a network channel can carry it.
class SerializeAble : public Framework::Packet {
public:
    SerializeAble() = default;
    SerializeAble(const SerializeAble&) = default;
    SerializeAble(SerializeAble&&) = default;
    SerializeAble& operator=(const SerializeAble&) = default;
    SerializeAble& operator=(SerializeAble&&) = default;
    virtual ~SerializeAble() = default;

    // Pool release of the framework's packet: keeps every field (records taken out of a
    // message may still be in use).
    virtual void Clear() {}
    // The framework's packet id: never assigned, so always 0; the channel dispatches by
    // GetId() instead.
    std::int32_t Id() const override { return 0; }
    // Bytes written: the writer's position after minus before. A write that does not fit
    // fails the writer (check writer.Failed()).
    virtual std::int32_t Serialize(Common::FastBinaryWriter& writer) const = 0;
    // Bytes read: the reader's position after minus before. A short or malformed body
    // fails the reader (check reader.Failed()).
    virtual std::int32_t Deserialize(Common::FastBinaryReader& reader) = 0;
    // Puts every field back to its constructed value; does nothing unless overridden.
    virtual void DoReset() {}

    bool operator==(const SerializeAble&) const = default;
};

}  // namespace Network::Messages
