// The receive thread's walk over incoming bytes: finds the frame boundaries of the idle
// transport's received frames (uint32 total length including the 6-byte header, uint16
// message identifier, then the body), whatever the chunks the bytes arrive in. The
// bytes themselves are kept elsewhere (the socket client's ring buffer).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace Network {

class FrameScanner {
public:
    static constexpr std::size_t HeaderSize = 6;  // bytes

    struct Frame {
        std::uint32_t size = 0;  // body bytes
        std::uint16_t id = 0;
    };
    enum class Result { Ok, LengthBelowHeader, FrameTooLarge };

    explicit FrameScanner(std::uint32_t maxBodySize) : m_maxBodySize(maxBodySize) {}

    // Walks one chunk and calls onFrame for every frame whose last body byte it holds.
    // A total length below the header size or a body above the limit is an error: the
    // scanner stops there and stays failed until Reset (the connection is to be closed).
    Result Feed(std::span<const std::uint8_t> chunk, const std::function<void(const Frame&)>& onFrame);
    void Reset();

private:
    std::uint32_t m_maxBodySize;
    std::uint8_t m_header[HeaderSize] = {};
    std::size_t m_headerFill = 0;
    std::uint32_t m_bodyLeft = 0;
    bool m_inBody = false;
    Frame m_current;
    Result m_failure = Result::Ok;
};

}  // namespace Network
