/*
 * Checks a growable byte ring: order across the wrap, growth, capped reads and writes, partial
 * clearing and explicit capacity changes. Most cases start from WrappedRing, since held bytes that
 * cross the end of the storage are where a plain copy would go wrong. Held compares the contents
 * in logical order without consuming them.
 */
#include "protocol/idle/ring_buffer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using Common::RingBuffer;

// Index 0 is the oldest held byte, wherever it lies in the storage.
std::vector<std::uint8_t> Held(const RingBuffer& ring) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < ring.Count(); ++i) out.push_back(ring[i]);
    return out;
}

std::vector<std::uint8_t> Bytes(std::uint8_t first, std::size_t count) {
    std::vector<std::uint8_t> out(count);
    std::iota(out.begin(), out.end(), first);
    return out;
}

// Capacity 8 holding 6 bytes from head 4: the held bytes wrap around the end.
RingBuffer WrappedRing() {
    // Bytes 100 to 103 fill slots 0 to 3 and are read out again, moving the head to 4. Of the next
    // six, 1 to 4 land in slots 4 to 7 and 5 and 6 in slots 0 and 1.
    RingBuffer ring(8);
    ring.Write(Bytes(100, 4));
    std::vector<std::uint8_t> sink(4);
    EXPECT_EQ(ring.Read(sink), 4u);
    ring.Write(Bytes(1, 6));
    return ring;
}

TEST(RingBuffer, WritesAndReadsAcrossTheEnd) {
    RingBuffer ring = WrappedRing();
    EXPECT_EQ(ring.Capacity(), 8u);
    EXPECT_EQ(ring.Count(), 6u);
    EXPECT_EQ(ring.FreeCount(), 2u);
    EXPECT_EQ(Held(ring), Bytes(1, 6));

    std::vector<std::uint8_t> out(10, 0);
    EXPECT_EQ(ring.Read(out, 10), 6u);  // capped at the count
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 6), Bytes(1, 6));
    EXPECT_EQ(ring.Count(), 0u);
}

TEST(RingBuffer, GrowthKeepsTheOrderOfWrappedBytes) {
    RingBuffer ring = WrappedRing();
    // Six held and five new bytes exceed 8. Copying the slots as they lie would put 5 and 6 ahead
    // of 1, so growth has to unwrap them.
    ring.Write(Bytes(7, 5));
    EXPECT_EQ(ring.Capacity(), 12u);  // 11 rounded up to a multiple of 4
    EXPECT_EQ(Held(ring), Bytes(1, 11));

    std::vector<std::uint8_t> out(11);
    EXPECT_EQ(ring.Read(out), 11u);
    EXPECT_EQ(out, Bytes(1, 11));
}

TEST(RingBuffer, WriteIsCappedAtTheSourceAndReadAtTheDestination) {
    RingBuffer ring(4);
    const auto source = Bytes(1, 3);
    ring.Write(source, 10);
    EXPECT_EQ(ring.Count(), 3u);
    ring.Write(source, 0);
    EXPECT_EQ(ring.Count(), 3u);

    std::vector<std::uint8_t> small(2);
    EXPECT_EQ(ring.Read(small, 5), 2u);
    EXPECT_EQ(small, Bytes(1, 2));
    EXPECT_EQ(Held(ring), Bytes(3, 1));
}

TEST(RingBuffer, ClearDropsFromTheHeadOrEverything) {
    RingBuffer ring = WrappedRing();
    // Drops 1 to 4, the oldest bytes, and keeps 5 and 6. A count above what is held empties the
    // ring.
    ring.Clear(4);
    EXPECT_EQ(Held(ring), Bytes(5, 2));
    ring.Clear(100);
    EXPECT_EQ(ring.Count(), 0u);

    ring.Write(Bytes(1, 3));
    ring.Clear();
    EXPECT_EQ(ring.Count(), 0u);
    ring.Write(Bytes(9, 8));  // fills from the start again, no growth
    EXPECT_EQ(ring.Capacity(), 8u);
    EXPECT_EQ(Held(ring), Bytes(9, 8));
}

TEST(RingBuffer, SettingTheCapacityKeepsHeldBytes) {
    RingBuffer ring = WrappedRing();
    ring.SetCapacity(20);
    EXPECT_EQ(ring.Capacity(), 20u);
    EXPECT_EQ(Held(ring), Bytes(1, 6));
    // An explicit capacity is taken as given, 6 here; rounding to a multiple of 4 belongs to
    // growth by Write, as with 5 bytes becoming 8 below.
    ring.SetCapacity(6);
    EXPECT_EQ(ring.Capacity(), 6u);
    EXPECT_EQ(ring.FreeCount(), 0u);
    ring.SetCapacity(2);  // never below the count
    EXPECT_EQ(ring.Capacity(), 6u);
    ring.Write(Bytes(7, 1));
    EXPECT_EQ(Held(ring), Bytes(1, 7));

    RingBuffer empty;
    empty.Write(Bytes(1, 5));
    EXPECT_EQ(empty.Capacity(), 8u);
    EXPECT_EQ(Held(empty), Bytes(1, 5));
}

}  // namespace
