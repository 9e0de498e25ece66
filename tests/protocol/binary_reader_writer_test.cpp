/*
 * Exercises the readers and writers directly: moving the cursor, reserving and skipping bytes,
 * detaching from the memory, growing and clearing. Where bounds matter the memory is a small
 * array, so offsets can be counted by hand. A move or access that would leave the memory is
 * refused as a whole: the cursor stays where it was and Failed() turns true. ReadBytes is softer,
 * as it returns what remains without failing.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "protocol/binary_reader.h"
#include "protocol/binary_writer.h"

namespace {

using Common::FastBinaryReader;
using Common::FastBinaryWriter;
using Common::FastestBinaryReader;
using Common::FastestBinaryWriter;
using Common::SeekOrigin;

TEST(FastestBinaryWriter, ForwardReservesFromTheHeadAndRefusesToCrossTheEnd) {
    std::array<std::uint8_t, 6> memory{};
    FastestBinaryWriter writer(memory);
    // Forward returns the start of the reserved block, which is the cursor before the move, and
    // then steps past it. From 4, three more bytes would end at 7 of 6, so the next call gives
    // null; callers must check for that before they write through the pointer.
    EXPECT_EQ(writer.Forward(4), memory.data());
    EXPECT_EQ(writer.GetOffset(), 4);
    EXPECT_EQ(writer.Forward(3), nullptr);
    EXPECT_TRUE(writer.Failed());
    EXPECT_EQ(writer.GetOffset(), 4);
}

TEST(FastestBinaryWriter, SeekFromEachOriginAndOutsideTheMemory) {
    std::array<std::uint8_t, 10> memory{};
    FastestBinaryWriter writer(memory.data(), memory.size());
    EXPECT_EQ(writer.Seek(3, SeekOrigin::Begin), 3);
    EXPECT_EQ(writer.Seek(2, SeekOrigin::Current), 5);
    // The stream moves the writer's own cursor: 10 - 1 = 9, and the Write that follows lands in
    // the last byte.
    EXPECT_EQ(writer.BaseStream().Seek(-1, SeekOrigin::End), 9);
    writer.Write(std::uint8_t{0x7F});
    EXPECT_EQ(memory[9], 0x7F);
    EXPECT_EQ(writer.Seek(0, SeekOrigin::Current), 10);  // the end itself is a position
    EXPECT_FALSE(writer.Failed());
    EXPECT_EQ(writer.Seek(-11, SeekOrigin::End), 10);  // before the head: refused, cursor stays
    EXPECT_TRUE(writer.Failed());
}

TEST(FastestBinaryReader, SeekFromTheEndOfTenBytes) {
    std::array<std::uint8_t, 10> memory{};
    FastestBinaryReader reader(memory);
    // The stream is held in a variable of its own but still works on the reader's cursor, as
    // GetOffsetL() shows after SetPosition(1).
    auto stream = reader.BaseStream();
    EXPECT_EQ(stream.Seek(-2, SeekOrigin::End), 8);
    EXPECT_EQ(stream.Position(), 8);
    stream.SetPosition(1);
    EXPECT_EQ(reader.GetOffsetL(), 1);
    // 11 is one past the end position 10. The refused call returns the unchanged position 1, so
    // only Failed() tells it from a successful seek.
    EXPECT_EQ(reader.Seek(11, SeekOrigin::Begin), 1);
    EXPECT_TRUE(reader.Failed());
}

TEST(FastestBinary, SeekOffsetsAtTheEndsOfTheInt64RangeAreRefused) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    const struct {
        std::int64_t offset;
        SeekOrigin origin;
    } cases[] = {{kMax, SeekOrigin::Current}, {kMax, SeekOrigin::End}, {kMin, SeekOrigin::Current},
                 {kMin, SeekOrigin::End},     {kMax, SeekOrigin::Begin}, {kMin, SeekOrigin::Begin}};
    std::array<std::uint8_t, 10> memory{};
    for (const auto& c : cases) {
        // Both are built anew for each case because a failure sticks, and an earlier one would
        // make the last check pass by itself.
        FastestBinaryReader reader(memory);
        FastestBinaryWriter writer(memory.data(), memory.size());
        // Starting from 4 tells a cursor that stayed apart from one that was reset to 0.
        reader.Seek(4, SeekOrigin::Begin);
        writer.Seek(4, SeekOrigin::Begin);
        EXPECT_EQ(reader.Seek(c.offset, c.origin), 4) << c.offset;
        EXPECT_EQ(writer.Seek(c.offset, c.origin), 4) << c.offset;
        EXPECT_TRUE(reader.Failed() && writer.Failed());
    }
}

TEST(FastestBinaryReader, ReadIntoTheMiddleOfADestination) {
    const std::array<std::uint8_t, 3> memory{0xA1, 0xA2, 0xA3};
    FastestBinaryReader reader(memory);
    std::array<std::uint8_t, 6> destination{};
    EXPECT_EQ(reader.Read(std::span(destination).subspan(3, 2)), 2u);
    EXPECT_EQ(destination, (std::array<std::uint8_t, 6>{0, 0, 0, 0xA1, 0xA2, 0}));
    // Read is all or nothing: with two bytes asked for and one left, it copies none and returns 0,
    // and destination[0] and [1] are not filled.
    EXPECT_EQ(reader.Read(std::span(destination).subspan(0, 2)), 0u);  // only one byte left
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(reader.GetOffset(), 2);
}

TEST(FastestBinaryReader, CharRoundTripsAndForwardSkips) {
    std::array<std::uint8_t, 5> memory{};
    FastestBinaryWriter writer(memory);
    // A char16_t goes out as two bytes, unlike the three that € takes in UTF-8. With the int16
    // that makes four, and the untouched fifth byte is the 0 that ReadByte returns below.
    writer.Write(u'€');
    writer.Write(std::int16_t{-2});
    FastestBinaryReader reader(memory);
    EXPECT_EQ(reader.ReadChar(), u'€');
    EXPECT_EQ(reader.Forward(2), memory.data() + 2);
    EXPECT_EQ(reader.ReadByte(), 0);
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(reader.Forward(1), nullptr);
    EXPECT_TRUE(reader.Failed());
}

TEST(FastestBinaryReader, DisposeDetachesOnceAndLaterReadsFail) {
    const std::array<std::uint8_t, 4> memory{1, 0, 0, 0};
    FastestBinaryReader reader(memory);
    reader.Dispose();
    reader.Dispose();
    EXPECT_TRUE(reader.GetBuffer().empty());
    // The array holds a 1, so a reader still attached to it would return 1 here instead of the
    // neutral 0.
    EXPECT_EQ(reader.ReadInt32(), 0);
    EXPECT_TRUE(reader.Failed());

    std::array<std::uint8_t, 4> out{};
    FastestBinaryWriter writer(out);
    writer.Close();
    writer.Close();
    writer.Write(std::int32_t{1});
    EXPECT_TRUE(writer.Failed());
    // The write after Close() did not reach the array, although there was room for it.
    EXPECT_EQ(out, (std::array<std::uint8_t, 4>{}));
}

TEST(FastestBinaryReader, NullRawMemoryReadsNothing) {
    // The stated size of 100 is ignored for a null pointer and the length becomes 0, so no read
    // can follow the pointer.
    FastestBinaryReader reader(nullptr, 100);
    EXPECT_EQ(reader.Length(), 0u);
    EXPECT_EQ(reader.ReadByte(), 0);
    EXPECT_TRUE(reader.Failed());
}

TEST(FastBinaryWriter, GrowsKeepingItsBytesAndMovesWithThem) {
    FastBinaryWriter writer(2);
    // 1000 values of four bytes make 4000, far beyond the starting size of 2, so the bytes must
    // survive each growth.
    for (std::int32_t i = 0; i < 1000; ++i) writer.Write(i);
    ASSERT_FALSE(writer.Failed());
    EXPECT_EQ(writer.Length(), 4000u);

    FastBinaryWriter moved(std::move(writer));
    FastBinaryReader reader(moved.Bytes());
    // All reads come before the next write to moved, since growing may relocate the memory under
    // the reader.
    for (std::int32_t i = 0; i < 1000; ++i) ASSERT_EQ(reader.ReadInt32(), i);
    moved.Write(std::int32_t{7});
    EXPECT_EQ(moved.Length(), 4004u);

    moved.Clear();
    EXPECT_EQ(moved.Length(), 0u);
    moved.Write(std::uint8_t{5});
    EXPECT_EQ(moved.Bytes()[0], 5);
}

TEST(FastBinaryWriter, ClearAfterAFailureMakesAFixedWriterUsableAgain) {
    std::array<std::uint8_t, 2> memory{};
    FastBinaryWriter writer{std::span<std::uint8_t>(memory)};
    // Four bytes do not fit into two, so nothing is written and the length stays 0. Clear() then
    // lifts the failure as well as resetting the position.
    writer.Write(std::int32_t{1});
    EXPECT_TRUE(writer.Failed());
    EXPECT_EQ(writer.Length(), 0u);
    writer.Clear();
    writer.Write(std::int16_t{-2});
    EXPECT_FALSE(writer.Failed());
    EXPECT_EQ(memory, (std::array<std::uint8_t, 2>{0xFE, 0xFF}));
}

TEST(FastBinaryReader, ReadBytesGivesWhatRemainsAndReadExactFails) {
    const std::array<std::uint8_t, 3> memory{1, 2, 3};
    FastBinaryReader reader(memory);
    EXPECT_EQ(reader.ReadBytes(2).size(), 2u);
    // Five bytes are asked for and one is left: the result is shorter, but the reader has not
    // failed. ReadExact in the same spot fails even for a single byte.
    EXPECT_EQ(reader.ReadBytes(5).size(), 1u);
    EXPECT_FALSE(reader.Failed());
    EXPECT_TRUE(reader.ReadExact(1).empty());
    EXPECT_TRUE(reader.Failed());
}

}  // namespace
