// Received bytes in any chunking: the frames found and the verdict never depend on where
// the chunks are cut, and no frame is larger than the limit. The first byte picks the
// chunk size.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "protocol/idle/frame_scanner.h"

namespace {

struct Outcome {
    std::vector<Network::FrameScanner::Frame> frames;
    Network::FrameScanner::Result result = Network::FrameScanner::Result::Ok;
};

constexpr std::uint32_t kLimit = 4096;

Outcome Scan(std::span<const std::uint8_t> bytes, std::size_t chunk) {
    Network::FrameScanner scanner(kLimit);
    Outcome out;
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        const auto piece = bytes.subspan(at, std::min(chunk, bytes.size() - at));
        out.result = scanner.Feed(piece, [&out](const Network::FrameScanner::Frame& f) { out.frames.push_back(f); });
        if (out.result != Network::FrameScanner::Result::Ok) break;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t chunk = data[0] % 16 + 1;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    const Outcome whole = Scan(bytes, bytes.size() + 1);
    const Outcome pieces = Scan(bytes, chunk);
    if (whole.result != pieces.result || whole.frames.size() != pieces.frames.size()) std::abort();
    std::size_t consumed = 0;
    for (std::size_t i = 0; i < whole.frames.size(); ++i) {
        if (whole.frames[i].size != pieces.frames[i].size || whole.frames[i].id != pieces.frames[i].id) std::abort();
        if (whole.frames[i].size > kLimit) std::abort();
        consumed += Network::FrameScanner::HeaderSize + whole.frames[i].size;
    }
    if (consumed > bytes.size()) std::abort();
    return 0;
}
