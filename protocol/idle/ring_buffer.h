// A growable FIFO of bytes over one array: writes go in at the tail, reads come out at
// the head, and both wrap around the end of the array. Not thread-safe: the owner locks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Common {

class RingBuffer {
public:
    explicit RingBuffer(std::size_t capacity = 0);

    std::size_t Count() const { return _size; }
    std::size_t FreeCount() const { return Capacity() - _size; }
    std::size_t Capacity() const { return _buffer.size(); }
    // Moves the held bytes in order to the start of a new array. Never drops held bytes:
    // a capacity below Count() is raised to Count().
    void SetCapacity(std::size_t capacity);

    // Appends the first size bytes of bytes (capped at its length), growing the array to
    // Count() + size rounded up to a multiple of 4 when they do not fit.
    void Write(std::span<const std::uint8_t> bytes, std::size_t size);
    void Write(std::span<const std::uint8_t> bytes) { Write(bytes, bytes.size()); }
    // Moves up to size bytes (capped at Count() and the buffer's length) into buffer;
    // returns how many.
    std::size_t Read(std::span<std::uint8_t> buffer, std::size_t size);
    std::size_t Read(std::span<std::uint8_t> buffer) { return Read(buffer, buffer.size()); }

    void Clear();
    // Drops up to size bytes from the head.
    void Clear(std::size_t size);

    // The i-th held byte counted from the head; i < Count().
    std::uint8_t operator[](std::size_t i) const { return _buffer[(_head + i) % _buffer.size()]; }

private:
    void Advance(std::size_t n);

    std::size_t _head = 0;
    std::size_t _tail = 0;
    std::size_t _size = 0;          // bytes held
    std::size_t _sizeUntilCut = 0;  // capacity minus head: bytes readable before the wrap
    std::vector<std::uint8_t> _buffer;
};

}  // namespace Common
