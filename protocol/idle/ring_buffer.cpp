/*
 * Copies bytes in and out in at most two pieces: one up to the array's end, one from index 0. Head
 * and tail coincide both when the buffer is empty and when it is full, so only _size tells the two
 * apart. Read and Clear(size) both finish through Advance.
 */
#include "protocol/idle/ring_buffer.h"

#include <algorithm>
#include <cstring>

namespace Common {

RingBuffer::RingBuffer(std::size_t capacity) : _sizeUntilCut(capacity), _buffer(capacity) {}

void RingBuffer::SetCapacity(std::size_t capacity) {
    capacity = std::max(capacity, _size);
    if (capacity == _buffer.size()) return;
    std::vector<std::uint8_t> next(capacity);
    if (_size > 0) {
        const std::size_t first = std::min(_size, _buffer.size() - _head);
        std::memcpy(next.data(), _buffer.data() + _head, first);
        std::memcpy(next.data() + first, _buffer.data(), _size - first);
    }
    _buffer = std::move(next);
    _head = 0;
    // A full array puts the tail back at 0: 8 bytes held in capacity 8 give 8 % 8 = 0.
    _tail = capacity == 0 ? 0 : _size % capacity;
    _sizeUntilCut = capacity;
}

void RingBuffer::Write(std::span<const std::uint8_t> bytes, std::size_t size) {
    size = std::min(size, bytes.size());
    if (size == 0) return;
    // With 5 bytes held and 4 new, the array grows to (9 + 3) / 4 * 4 = 12.
    if (_size + size > _buffer.size()) SetCapacity((_size + size + 3) / 4 * 4);
    const std::size_t first = std::min(size, _buffer.size() - _tail);
    std::memcpy(_buffer.data() + _tail, bytes.data(), first);
    std::memcpy(_buffer.data(), bytes.data() + first, size - first);
    _tail = (_tail + size) % _buffer.size();
    _size += size;
}

std::size_t RingBuffer::Read(std::span<std::uint8_t> buffer, std::size_t size) {
    const std::size_t n = std::min({size, _size, buffer.size()});
    if (n == 0) return 0;
    const std::size_t first = std::min(n, _buffer.size() - _head);
    std::memcpy(buffer.data(), _buffer.data() + _head, first);
    std::memcpy(buffer.data() + first, _buffer.data(), n - first);
    Advance(n);
    return n;
}

void RingBuffer::Clear() {
    _head = _tail = _size = 0;
    _sizeUntilCut = _buffer.size();
}

void RingBuffer::Clear(std::size_t size) {
    const std::size_t n = std::min(size, _size);
    if (n > 0) Advance(n);
}

// Callers pass 1 to _size bytes, which also keeps the modulo off an empty array. Emptying the
// buffer rewinds both ends to 0.
void RingBuffer::Advance(std::size_t n) {
    _head = (_head + n) % _buffer.size();
    _size -= n;
    if (_size == 0) _head = _tail = 0;
    _sizeUntilCut = _buffer.size() - _head;
}

}  // namespace Common
