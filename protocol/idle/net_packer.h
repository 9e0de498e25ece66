// The idle transport's optional byte scrambler. Nothing in the game sets a session key,
// so packing and unpacking pass the bytes through unchanged.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "protocol/message_data.h"

namespace Network {

class NetPacker {
public:
    void Initialize() {}
    void Uninitialize() {}
    void Clear() { m_sessionKey.clear(); }
    void SetSessionKey(std::vector<std::uint8_t> key) { m_sessionKey = std::move(key); }
    bool hasKey() const { return !m_sessionKey.empty(); }

    // An outgoing frame, scrambled in place and returned: with a key and at least 5 bytes,
    // bytes 4 onwards are exclusive-ored with the key and the length's top bit is set.
    std::span<std::uint8_t> Pack(std::span<std::uint8_t> data) const;
    // A received frame's body, descrambled in place (with a key).
    void Unpack(MessageData& message) const;
    // Every byte i exclusive-or key[i mod key length].
    void Decode(std::span<std::uint8_t> data) const;

private:
    std::vector<std::uint8_t> m_sessionKey;
};

}  // namespace Network
