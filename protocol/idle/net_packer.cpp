/*
 * XORs bytes with a repeating session key, so the same operation scrambles and restores; without a
 * key, data is left unchanged.
 */
#include "protocol/idle/net_packer.h"

#include <algorithm>

namespace Network {

std::span<std::uint8_t> NetPacker::Pack(std::span<std::uint8_t> data) const {
    if (m_sessionKey.empty() || data.size() < 5) return data;
    // The key starts at byte 4, leaving the length bytes out: with a 3-byte key, bytes 4 and 7
    // both use key[0].
    for (std::size_t i = 4; i < data.size(); ++i) data[i] ^= m_sessionKey[(i - 4) % m_sessionKey.size()];
    data[3] |= 0x80;  // the top bit of the little-endian int32 length
    return data;
}

void NetPacker::Unpack(MessageData& message) const {
    if (m_sessionKey.empty()) return;
    const std::size_t size = std::min<std::size_t>(message.dataSize, message.data.size());
    Decode(std::span(message.data).first(size));
}

void NetPacker::Decode(std::span<std::uint8_t> data) const {
    if (m_sessionKey.empty()) return;
    for (std::size_t i = 0; i < data.size(); ++i) data[i] ^= m_sessionKey[i % m_sessionKey.size()];
}

}  // namespace Network
