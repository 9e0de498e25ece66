// Little-endian byte readers over memory the caller owns. Every read is bounds-checked;
// the first failed read marks the reader failed, and from then on every read yields a
// neutral value (0, false, nothing) without moving, so one check at the end of a
// message's decode is enough.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace Common {

static_assert(std::endian::native == std::endian::little,
              "the wire is little-endian and values are copied as they are in memory");

enum class SeekOrigin { Begin, Current, End };

// base + offset when it lies in [0, length], else -1; base must lie in [0, length].
// Checked before adding, so no offset can overflow the sum.
inline std::int64_t SeekTarget(std::int64_t base, std::int64_t offset, std::int64_t length) {
    if (offset < -base || offset > length - base) return -1;
    return base + offset;
}

// The stream reader of the protocol: message bodies and records are read through it.
class FastBinaryReader {
public:
    FastBinaryReader() = default;
    explicit FastBinaryReader(std::span<const std::uint8_t> data)
        : m_head(data.data()), m_current(data.data()), m_end(data.data() + data.size()) {}

    bool ReadBoolean() { return ReadValue<std::uint8_t>() != 0; }
    std::int8_t ReadSByte() { return ReadValue<std::int8_t>(); }
    std::uint8_t ReadByte() { return ReadValue<std::uint8_t>(); }
    std::int16_t ReadInt16() { return ReadValue<std::int16_t>(); }
    std::uint16_t ReadUInt16() { return ReadValue<std::uint16_t>(); }
    std::int32_t ReadInt32() { return ReadValue<std::int32_t>(); }
    std::uint32_t ReadUInt32() { return ReadValue<std::uint32_t>(); }
    std::int64_t ReadInt64() { return ReadValue<std::int64_t>(); }
    std::uint64_t ReadUInt64() { return ReadValue<std::uint64_t>(); }
    float ReadSingle() { return ReadValue<float>(); }
    double ReadDouble() { return ReadValue<double>(); }

    // Up to count bytes: fewer when the data ends first (never a failure). The view
    // points into the reader's memory.
    std::span<const std::uint8_t> ReadBytes(std::size_t count) {
        if (m_failed) return {};
        const std::size_t n = count < Remaining() ? count : Remaining();
        const std::uint8_t* start = m_current;
        m_current += n;
        return {start, n};
    }

    // Exactly count bytes, or fails and gives nothing.
    std::span<const std::uint8_t> ReadExact(std::size_t count) {
        if (m_failed || count > Remaining()) {
            m_failed = true;
            return {};
        }
        const std::uint8_t* start = m_current;
        m_current += count;
        return {start, count};
    }

    // Fills the whole destination, or fails and copies nothing. Returns the bytes copied.
    std::size_t Read(std::span<std::uint8_t> destination) {
        const auto bytes = ReadExact(destination.size());
        if (!bytes.empty()) std::memcpy(destination.data(), bytes.data(), bytes.size());
        return bytes.size();
    }

    std::size_t Position() const { return static_cast<std::size_t>(m_current - m_head); }
    std::size_t Length() const { return static_cast<std::size_t>(m_end - m_head); }
    std::size_t Remaining() const { return static_cast<std::size_t>(m_end - m_current); }
    bool Failed() const { return m_failed; }
    // Lets a decoder reject a value it has read (the message is then failed as a whole).
    void Fail() { m_failed = true; }

protected:
    template <typename T>
    T ReadValue() {
        static_assert(std::is_trivially_copyable_v<T>);
        if (m_failed || sizeof(T) > Remaining()) {
            m_failed = true;
            return T{};
        }
        T value;
        std::memcpy(&value, m_current, sizeof(T));
        m_current += sizeof(T);
        return value;
    }

    const std::uint8_t* m_head = nullptr;
    const std::uint8_t* m_current = nullptr;
    const std::uint8_t* m_end = nullptr;
    bool m_failed = false;
};

// The cursor reader over a byte array or raw memory, with direct cursor access.
// Everything FastBinaryReader reads (and BinSerializer's codecs) works on it too.
class FastestBinaryReader : public FastBinaryReader {
public:
    FastestBinaryReader() = default;
    explicit FastestBinaryReader(std::span<const std::uint8_t> buffer) : FastBinaryReader(buffer) {}
    // Raw memory: the limit is the size given with the address.
    FastestBinaryReader(const std::uint8_t* address, std::size_t size)
        : FastBinaryReader(std::span<const std::uint8_t>(address, address ? size : 0)) {}

    char16_t ReadChar() { return ReadValue<char16_t>(); }

    // Returns the cursor and moves it on by size; nullptr (and failed) when that crosses the end.
    const std::uint8_t* Forward(std::size_t size) {
        const auto bytes = ReadExact(size);
        return m_failed ? nullptr : bytes.data();
    }

    const std::uint8_t* Current() const { return m_current; }
    std::span<const std::uint8_t> GetBuffer() const { return {m_head, Length()}; }
    std::int32_t GetOffset() const { return static_cast<std::int32_t>(Position()); }
    std::int64_t GetOffsetL() const { return static_cast<std::int64_t>(Position()); }

    // Moves the cursor and returns the new position from the head. A target outside the
    // memory fails and leaves the cursor.
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) {
        std::int64_t base = 0;
        if (origin == SeekOrigin::Current) base = GetOffsetL();
        else if (origin == SeekOrigin::End) base = static_cast<std::int64_t>(Length());
        const std::int64_t target = SeekTarget(base, offset, static_cast<std::int64_t>(Length()));
        if (target < 0) {
            m_failed = true;
            return GetOffsetL();
        }
        m_current = m_head + target;
        return target;
    }

    // Position operations in the shape of a stream.
    class PositionView {
    public:
        explicit PositionView(FastestBinaryReader& owner) : m_owner(&owner) {}
        std::int64_t Position() const { return m_owner->GetOffsetL(); }
        void SetPosition(std::int64_t value) { m_owner->Seek(value, SeekOrigin::Begin); }
        std::int64_t Seek(std::int64_t offset, SeekOrigin origin) { return m_owner->Seek(offset, origin); }

    private:
        FastestBinaryReader* m_owner;
    };
    PositionView BaseStream() { return PositionView(*this); }

    // Detaches the memory; every later read fails. A second call does nothing.
    void Close() { m_head = m_current = m_end = nullptr; }
    void Dispose() { Close(); }
};

}  // namespace Common
