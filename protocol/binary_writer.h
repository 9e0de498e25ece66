// Little-endian byte writers: a growable one, one over a fixed buffer that cannot grow,
// and the cursor writer over a byte array or raw memory. A write that does not fit a
// fixed buffer writes nothing and marks the writer failed; the failure is sticky, so
// the caller checks Failed() once after encoding a whole message.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

#include "protocol/binary_reader.h"

namespace Common {

// The stream writer of the protocol: requests and records are written through it.
class FastBinaryWriter {
public:
    // Growable, starting with room for initialCapacity bytes.
    explicit FastBinaryWriter(std::size_t initialCapacity = 256) : m_canGrow(true) {
        m_owned.resize(initialCapacity);
        m_data = m_owned.data();
        m_capacity = m_owned.size();
    }
    // Over a fixed buffer that cannot grow (the caller keeps it alive).
    explicit FastBinaryWriter(std::span<std::uint8_t> fixedBuffer)
        : m_data(fixedBuffer.data()), m_capacity(fixedBuffer.size()) {}

    FastBinaryWriter(const FastBinaryWriter&) = delete;
    FastBinaryWriter& operator=(const FastBinaryWriter&) = delete;
    FastBinaryWriter(FastBinaryWriter&& other) noexcept { *this = std::move(other); }
    FastBinaryWriter& operator=(FastBinaryWriter&& other) noexcept {
        if (this != &other) {
            const bool ownsData = other.m_canGrow;
            m_owned = std::move(other.m_owned);
            m_data = ownsData ? m_owned.data() : other.m_data;
            m_capacity = other.m_capacity;
            m_position = other.m_position;
            m_length = other.m_length;
            m_canGrow = other.m_canGrow;
            m_failed = other.m_failed;
            other.m_data = nullptr;
            other.m_capacity = other.m_position = other.m_length = 0;
            other.m_canGrow = false;
        }
        return *this;
    }

    void Write(bool value) { WriteValue<std::uint8_t>(value ? 1 : 0); }
    void Write(std::int8_t value) { WriteValue(value); }
    void Write(std::uint8_t value) { WriteValue(value); }
    void Write(std::int16_t value) { WriteValue(value); }
    void Write(std::uint16_t value) { WriteValue(value); }
    void Write(std::int32_t value) { WriteValue(value); }
    void Write(std::uint32_t value) { WriteValue(value); }
    void Write(std::int64_t value) { WriteValue(value); }
    void Write(std::uint64_t value) { WriteValue(value); }
    void Write(float value) { WriteValue(value); }
    void Write(double value) { WriteValue(value); }
    void Write(std::span<const std::uint8_t> bytes) {
        if (std::uint8_t* at = Reserve(bytes.size()); at && !bytes.empty())
            std::memcpy(at, bytes.data(), bytes.size());
    }
    void Write(const std::uint8_t* address, std::size_t size) { Write(std::span<const std::uint8_t>(address, size)); }
    void WriteZeros(std::size_t count) {
        if (std::uint8_t* at = Reserve(count); at && count) std::memset(at, 0, count);
    }

    // Bytes from the start to the furthest byte written.
    std::span<const std::uint8_t> Bytes() const { return {m_data, m_length}; }
    std::size_t Position() const { return m_position; }
    std::size_t Length() const { return m_length; }
    std::size_t Capacity() const { return m_capacity; }
    bool CanGrow() const { return m_canGrow; }
    bool Failed() const { return m_failed; }
    // Lets an encoder refuse a value it cannot represent.
    void Fail() { m_failed = true; }
    // Empties the writer for reuse (keeps its memory) and clears the failed mark.
    void Clear() {
        m_position = m_length = 0;
        m_failed = false;
    }

protected:
    // Room for size bytes at the cursor, moving the cursor past them; nullptr when they
    // do not fit (the writer is then failed and nothing moves).
    std::uint8_t* Reserve(std::size_t size) {
        if (m_failed) return nullptr;
        if (size > m_capacity - m_position && !Grow(size)) {
            m_failed = true;
            return nullptr;
        }
        std::uint8_t* at = m_data + m_position;
        m_position += size;
        if (m_position > m_length) m_length = m_position;
        return at;
    }

    template <typename T>
    void WriteValue(T value) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (std::uint8_t* at = Reserve(sizeof(T))) std::memcpy(at, &value, sizeof(T));
    }

    FastBinaryWriter(std::uint8_t* data, std::size_t capacity) : m_data(data), m_capacity(capacity) {}

    std::vector<std::uint8_t> m_owned;
    std::uint8_t* m_data = nullptr;
    std::size_t m_capacity = 0;
    std::size_t m_position = 0;
    std::size_t m_length = 0;
    bool m_canGrow = false;
    bool m_failed = false;

private:
    bool Grow(std::size_t size);
};

// The cursor writer over a byte array or raw memory; it never grows.
class FastestBinaryWriter : public FastBinaryWriter {
public:
    explicit FastestBinaryWriter(std::span<std::uint8_t> buffer) : FastBinaryWriter(buffer.data(), buffer.size()) {}
    // Raw memory: the limit is the size given with the address.
    FastestBinaryWriter(std::uint8_t* address, std::size_t size) : FastBinaryWriter(address, address ? size : 0) {}

    using FastBinaryWriter::Write;
    void Write(char16_t value) { WriteValue(value); }

    // Returns the cursor and moves it on by size (to reserve or skip bytes); nullptr
    // (and failed) when that crosses the end.
    std::uint8_t* Forward(std::size_t size) { return Reserve(size); }

    std::uint8_t* Current() const { return m_data + m_position; }
    std::span<std::uint8_t> GetBuffer() const { return {m_data, m_capacity}; }
    std::int32_t GetOffset() const { return static_cast<std::int32_t>(m_position); }
    std::int64_t GetOffsetL() const { return static_cast<std::int64_t>(m_position); }

    // Moves the cursor and returns the new position from the head; End counts from the
    // end of the memory. A target outside the memory fails and leaves the cursor.
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) {
        std::int64_t base = 0;
        if (origin == SeekOrigin::Current) base = GetOffsetL();
        else if (origin == SeekOrigin::End) base = static_cast<std::int64_t>(m_capacity);
        const std::int64_t target = SeekTarget(base, offset, static_cast<std::int64_t>(m_capacity));
        if (target < 0) {
            m_failed = true;
            return GetOffsetL();
        }
        m_position = static_cast<std::size_t>(target);
        return target;
    }

    class PositionView {
    public:
        explicit PositionView(FastestBinaryWriter& owner) : m_owner(&owner) {}
        std::int64_t Position() const { return m_owner->GetOffsetL(); }
        void SetPosition(std::int64_t value) { m_owner->Seek(value, SeekOrigin::Begin); }
        std::int64_t Seek(std::int64_t offset, SeekOrigin origin) { return m_owner->Seek(offset, origin); }

    private:
        FastestBinaryWriter* m_owner;
    };
    PositionView BaseStream() { return PositionView(*this); }

    // Detaches the memory; every later write fails. A second call does nothing.
    void Close() {
        m_data = nullptr;
        m_capacity = m_position = m_length = 0;
    }
    void Dispose() { Close(); }
};

}  // namespace Common
