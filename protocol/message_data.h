// One frame received by the idle socket transport.
#pragma once
#include <cstdint>
#include <vector>

namespace Network {

struct MessageData {
    static constexpr int HeaderBufferSize = 6;  // bytes of a received frame header

    std::uint16_t id = 0;        // message identifier
    std::uint32_t dataSize = 0;  // body bytes
    std::vector<std::uint8_t> data;  // the body
    std::int32_t timeStamp = 0;
};

}  // namespace Network
