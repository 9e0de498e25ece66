// Cuts a received byte stream into frames through a channel's helper: a
// header of PacketHeaderLength() bytes, then PacketLength() body bytes. Bytes
// may arrive in any chunks; a frame is decoded once complete. The first
// failure is final: later bytes are ignored.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/framework/network_channel_helper.h"

namespace Framework {

class PacketStreamParser {
public:
    enum class Failure {
        None,
        CustomError,  // the helper refused the stream (status.customError)
        HeaderError,  // no header, or a negative body length
        PacketError,  // a body did not decode
    };

    explicit PacketStreamParser(INetworkChannelHelper& helper) : helper_(helper) {}

    // Decodes every frame the bytes complete; onPacket gets each decoded
    // packet in order (skipped frames give no call). Returns Failed().
    Failure Feed(std::span<const std::uint8_t> bytes, const std::function<void(PacketPtr)>& onPacket);

    Failure Failed() const { return failure_; }
    const std::string& FailureMessage() const { return failureMessage_; }
    // Complete frames seen, decoded or skipped.
    std::uint64_t FrameCount() const { return frames_; }
    // Bytes held for an incomplete frame.
    std::size_t Buffered() const { return buffer_.size() - consumed_; }
    void Reset();

private:
    bool Fail(Failure failure, std::string message);

    INetworkChannelHelper& helper_;
    std::vector<std::uint8_t> buffer_;
    std::size_t consumed_ = 0;
    std::unique_ptr<IPacketHeader> header_;  // read, body not yet complete
    std::uint64_t frames_ = 0;
    Failure failure_ = Failure::None;
    std::string failureMessage_;
};

}  // namespace Framework
