/*
 * Checks that the scanner finds the same frames however the byte stream is cut into chunks. One
 * helper builds frames with a 6-byte header, a little-endian 32-bit total length and a 16-bit id,
 * followed by the body. Another feeds the bytes piece by piece to a single scanner and collects
 * what its callback reports. A bad length must stop the scanner until Reset() is called.
 */
#include "protocol/idle/frame_scanner.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Network::FrameScanner;

// The total is written as given and not worked out from bodyBytes, so tests can build frames with
// false lengths. A correct frame passes body + 6: Frame(16, 0x1234, 10) starts with 10 00 00 00 34
// 12.
std::vector<std::uint8_t> Frame(std::uint32_t total, std::uint16_t id, std::size_t bodyBytes) {
    std::vector<std::uint8_t> out = {
        static_cast<std::uint8_t>(total), static_cast<std::uint8_t>(total >> 8),
        static_cast<std::uint8_t>(total >> 16), static_cast<std::uint8_t>(total >> 24),
        static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8)};
    for (std::size_t i = 0; i < bodyBytes; ++i) out.push_back(static_cast<std::uint8_t>(i + 1));
    return out;
}

struct Fed {
    std::vector<FrameScanner::Frame> frames;
    FrameScanner::Result result = FrameScanner::Result::Ok;
};

// Feeds the bytes cut at the given offsets.
Fed FeedInPieces(const std::vector<std::uint8_t>& bytes, const std::vector<std::size_t>& cuts) {
    FrameScanner scanner(1000);
    Fed fed;
    std::size_t from = 0;
    auto pieces = cuts;
    // The end of the data serves as the last cut, so an empty list means one single chunk. Equal
    // cuts produce an empty piece, which must also return Ok.
    pieces.push_back(bytes.size());
    for (std::size_t to : pieces) {
        fed.result = scanner.Feed(std::span(bytes).subspan(from, to - from),
                                  [&fed](const FrameScanner::Frame& f) { fed.frames.push_back(f); });
        if (fed.result != FrameScanner::Result::Ok) break;
        from = to;
    }
    return fed;
}

TEST(FrameScanner, OneFrameWhateverTheChunks) {
    // Header in two reads of 3 bytes, the 10-byte body across three reads.
    const auto bytes = Frame(16, 0x1234, 10);
    // The cut at 5 falls between the two bytes of the id, and the list from 1 to 15 delivers one
    // byte at a time.
    for (const auto& cuts : std::vector<std::vector<std::size_t>>{
             {3, 6, 9, 12}, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {6}, {5, 15}}) {
        const Fed fed = FeedInPieces(bytes, cuts);
        ASSERT_EQ(fed.frames.size(), 1u);
        EXPECT_EQ(fed.frames[0].size, 10u);
        EXPECT_EQ(fed.frames[0].id, 0x1234);
    }
}

TEST(FrameScanner, EveryCutOfThreeFramesFindsAllThree) {
    std::vector<std::uint8_t> bytes;
    for (const auto& f : {Frame(6, 1, 0), Frame(9, 2, 3), Frame(7, 65535, 1)}) bytes.insert(bytes.end(), f.begin(), f.end());
    // The frames take 6 + 9 + 7 = 22 bytes, and a and b run over 0 to 22, so empty first, middle
    // and last pieces are covered too.
    for (std::size_t a = 0; a <= bytes.size(); ++a) {
        for (std::size_t b = a; b <= bytes.size(); ++b) {
            const Fed fed = FeedInPieces(bytes, {a, b});
            ASSERT_EQ(fed.frames.size(), 3u) << a << "," << b;
            EXPECT_EQ(fed.frames[0].size, 0u);  // total length 6: an empty body
            EXPECT_EQ(fed.frames[1].size, 3u);
            EXPECT_EQ(fed.frames[2].id, 65535);
        }
    }
}

TEST(FrameScanner, BadLengthsFailAndStayFailed) {
    for (std::uint32_t total : {0u, 5u}) {
        auto bytes = Frame(6, 1, 0);
        const auto bad = Frame(total, 2, 0);
        bytes.insert(bytes.end(), bad.begin(), bad.end());
        const Fed fed = FeedInPieces(bytes, {});
        EXPECT_EQ(fed.result, FrameScanner::Result::LengthBelowHeader);
        EXPECT_EQ(fed.frames.size(), 1u);  // the good frame before it still counts
    }
    FrameScanner scanner(1000);
    // The limit of 1000 applies to the body: 1007 - 6 = 1001 is refused from the header alone,
    // while 1006 below passes.
    const auto huge = Frame(1007, 3, 0);
    EXPECT_EQ(scanner.Feed(huge, [](const auto&) { FAIL(); }), FrameScanner::Result::FrameTooLarge);
    // This frame is valid, but the scanner repeats its earlier error and does not call the
    // callback.
    EXPECT_EQ(scanner.Feed(Frame(6, 1, 0), [](const auto&) { FAIL(); }), FrameScanner::Result::FrameTooLarge);
    scanner.Reset();
    int found = 0;
    EXPECT_EQ(scanner.Feed(Frame(1006, 3, 1000), [&found](const auto&) { ++found; }), FrameScanner::Result::Ok);
    EXPECT_EQ(found, 1);  // exactly the limit is allowed
}

}  // namespace
