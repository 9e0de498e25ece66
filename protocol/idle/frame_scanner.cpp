/*
 * Finds frame ends in a byte stream by counting body bytes rather than storing them. Feed
 * alternates between two states, collecting a 6-byte header and skipping the announced body, and
 * both survive between calls, so a chunk may end anywhere. The first bad length is remembered and
 * returned by later calls until Reset.
 */
#include "protocol/idle/frame_scanner.h"

#include <algorithm>
#include <cstring>

namespace Network {

FrameScanner::Result FrameScanner::Feed(std::span<const std::uint8_t> chunk,
                                        const std::function<void(const Frame&)>& onFrame) {
    if (m_failure != Result::Ok) return m_failure;
    std::size_t at = 0;
    while (at < chunk.size()) {
        if (!m_inBody) {
            // A header split across chunks is completed here: with 4 bytes held, the next chunk
            // gives up at most 2.
            const std::size_t take = std::min(HeaderSize - m_headerFill, chunk.size() - at);
            std::memcpy(m_header + m_headerFill, chunk.data() + at, take);
            m_headerFill += take;
            at += take;
            if (m_headerFill < HeaderSize) break;
            const std::uint32_t total = std::uint32_t{m_header[0]} | std::uint32_t{m_header[1]} << 8 |
                                        std::uint32_t{m_header[2]} << 16 | std::uint32_t{m_header[3]} << 24;
            m_current.id = static_cast<std::uint16_t>(m_header[4] | m_header[5] << 8);
            m_headerFill = 0;
            // Unchecked, a short length would wrap the body size to about 4 GB of skip.
            if (total < HeaderSize) return m_failure = Result::LengthBelowHeader;
            m_current.size = total - static_cast<std::uint32_t>(HeaderSize);
            if (m_current.size > m_maxBodySize) return m_failure = Result::FrameTooLarge;
            m_bodyLeft = m_current.size;
            m_inBody = true;
        }
        const std::size_t skip = std::min<std::size_t>(m_bodyLeft, chunk.size() - at);
        m_bodyLeft -= static_cast<std::uint32_t>(skip);
        at += skip;
        // A frame of total length 6 has no body, so it is reported as soon as its header is
        // complete.
        if (m_bodyLeft == 0) {
            m_inBody = false;
            onFrame(m_current);
        }
    }
    return Result::Ok;
}

void FrameScanner::Reset() {
    m_headerFill = 0;
    m_bodyLeft = 0;
    m_inBody = false;
    m_current = {};
    m_failure = Result::Ok;
}

}  // namespace Network
