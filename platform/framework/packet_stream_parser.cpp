/*
 * Received bytes are appended to buffer_, and consumed_ marks how far they have been read. Feed
 * alternates between two states: with header_ empty it waits for a header, with header_ set it
 * waits for that header's body. It stops when the pending bytes are too few, and the next call
 * resumes from the same state. A failure sticks until Reset.
 */
#include "platform/framework/packet_stream_parser.h"

#include <fmt/format.h>

namespace Framework {

void PacketStreamParser::Reset() {
    buffer_.clear();
    consumed_ = 0;
    header_.reset();
    frames_ = 0;
    failure_ = Failure::None;
    failureMessage_.clear();
}

// Drops the held bytes and any read header, so Buffered() becomes 0; the frame count stays.
bool PacketStreamParser::Fail(Failure failure, std::string message) {
    failure_ = failure;
    failureMessage_ = std::move(message);
    buffer_.clear();
    consumed_ = 0;
    header_.reset();
    return false;
}

PacketStreamParser::Failure PacketStreamParser::Feed(std::span<const std::uint8_t> bytes,
                                                     const std::function<void(PacketPtr)>& onPacket) {
    if (failure_ != Failure::None) return failure_;
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    const auto headerLength = static_cast<std::size_t>(helper_.PacketHeaderLength());

    while (true) {
        // Rebuilt each round, because consumed_ moves after every header and body.
        const std::span<const std::uint8_t> pending(buffer_.data() + consumed_, buffer_.size() - consumed_);
        if (!header_) {
            if (pending.size() < headerLength) break;
            PacketDecodeStatus status;
            header_ = helper_.DeserializePacketHeader(pending.first(headerLength), status);
            consumed_ += headerLength;
            // Tested first, so a custom error wins even if the helper also returned no header.
            if (!status.customError.empty()) {
                Fail(Failure::CustomError, std::move(status.customError));
                return failure_;
            }
            if (!header_ || !status.error.empty()) {
                Fail(Failure::HeaderError, status.error.empty() ? "Packet header is invalid." : std::move(status.error));
                return failure_;
            }
            if (header_->PacketLength() < 0) {
                Fail(Failure::HeaderError, fmt::format("Packet length {} is invalid.", header_->PacketLength()));
                return failure_;
            }
            continue;
        }
        const auto bodyLength = static_cast<std::size_t>(header_->PacketLength());
        // A length of 0 passes with nothing pending, so an empty body is decoded at once.
        if (pending.size() < bodyLength) break;
        PacketDecodeStatus status;
        PacketPtr packet = helper_.DeserializePacket(*header_, pending.first(bodyLength), status);
        consumed_ += bodyLength;
        header_.reset();
        ++frames_;
        if (!status.customError.empty()) {
            Fail(Failure::CustomError, std::move(status.customError));
            return failure_;
        }
        if (!status.error.empty()) {
            Fail(Failure::PacketError, std::move(status.error));
            return failure_;
        }
        if (packet) onPacket(std::move(packet));
    }

    // Keep only the unread tail; a large frame stays in place until complete.
    if (consumed_ == buffer_.size()) {
        buffer_.clear();
        consumed_ = 0;
    } else if (consumed_ > 0 && consumed_ >= buffer_.size() / 2) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(consumed_));
        consumed_ = 0;
    }
    return failure_;
}

}  // namespace Framework
