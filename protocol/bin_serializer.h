// The codec of the protocol's primitive values: one read and one write per kind, over
// the stream reader and writer (the cursor reader and writer derive from them, so every
// operation works on those too). Bodies and records are plain sequences of these.
//
// Failure: a read that runs out of data fails the reader (sticky; later reads give
// neutral values); a value the format cannot carry (a string, byte run or list longer
// than 32767) is refused with a logged error and fails the writer. Check Failed() on the
// reader or writer once the whole message is done.
//
// Absent and empty are the same here: an empty vector is what an absent list, run or
// raw string reads as, and an empty vector writes as an absent one (count 0).
// The codec holds no state, so it is safe on any number of threads at once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/ext/vector_uint4_sized.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "protocol/binary_reader.h"
#include "protocol/binary_writer.h"

namespace Common {

using Bytes = std::vector<std::uint8_t>;
using Color32 = glm::u8vec4;  // r, g, b, a

class BinSerializer {
public:
    // A fixed-size length that means "the value's own length" on writing.
    static constexpr std::uint16_t kOwnLength = 65535;
    // The longest string (UTF-8 bytes), byte run or list the format carries.
    static constexpr std::size_t kMaxCount = 32767;

    static bool Read_Boolean(FastBinaryReader& r) { return r.ReadBoolean(); }
    static std::int8_t Read_SByte(FastBinaryReader& r) { return r.ReadSByte(); }
    static std::uint8_t Read_Byte(FastBinaryReader& r) { return r.ReadByte(); }
    static std::int16_t Read_Int16(FastBinaryReader& r) { return r.ReadInt16(); }
    static std::uint16_t Read_UInt16(FastBinaryReader& r) { return r.ReadUInt16(); }
    static std::int32_t Read_Int32(FastBinaryReader& r) { return r.ReadInt32(); }
    static std::uint32_t Read_UInt32(FastBinaryReader& r) { return r.ReadUInt32(); }
    static std::int64_t Read_Int64(FastBinaryReader& r) { return r.ReadInt64(); }
    static std::uint64_t Read_UInt64(FastBinaryReader& r) { return r.ReadUInt64(); }
    static float Read_Single(FastBinaryReader& r) { return r.ReadSingle(); }
    static double Read_Double(FastBinaryReader& r) { return r.ReadDouble(); }
    // int16 length; 0 or less is the empty string. Ill-formed UTF-8 becomes U+FFFD.
    static std::string Read_String(FastBinaryReader& r);
    // int16 count; a negative count fails; a run past the end gives the bytes that remain.
    static Bytes Read_Bytes(FastBinaryReader& r);
    // length bytes (the bytes that remain when fewer); length 0 reads nothing.
    static Bytes Read_BytesFixSize(FastBinaryReader& r, std::uint16_t length);
    // length bytes; the text ends at the first zero byte.
    static std::string Read_StringFixSize(FastBinaryReader& r, std::uint16_t length);
    // int16 count, then the bytes undecoded; cstyle adds a terminating zero byte.
    static Bytes Read_RawString(FastBinaryReader& r, bool cstyle);
    static glm::vec2 Read_Vector2(FastBinaryReader& r);
    static glm::vec3 Read_Vector3(FastBinaryReader& r);
    static glm::vec4 Read_Vector4(FastBinaryReader& r);
    static glm::quat Read_Quaternion(FastBinaryReader& r);  // x, y, z, w
    static Color32 Read_Color32(FastBinaryReader& r);
    static void Read_Vector2(FastBinaryReader& r, glm::vec2& value) { value = Read_Vector2(r); }
    static void Read_Vector3(FastBinaryReader& r, glm::vec3& value) { value = Read_Vector3(r); }
    static void Read_Vector4(FastBinaryReader& r, glm::vec4& value) { value = Read_Vector4(r); }
    static void Read_Quaternion(FastBinaryReader& r, glm::quat& value) { value = Read_Quaternion(r); }
    static void Read_Color32(FastBinaryReader& r, Color32& value) { value = Read_Color32(r); }

    static std::vector<bool> ReadList_Boolean(FastBinaryReader& r) { return ReadList<bool>(r, Read_Boolean); }
    static std::vector<std::int8_t> ReadList_SByte(FastBinaryReader& r) { return ReadList<std::int8_t>(r, Read_SByte); }
    static std::vector<std::uint8_t> ReadList_Byte(FastBinaryReader& r) { return ReadList<std::uint8_t>(r, Read_Byte); }
    static std::vector<Bytes> ReadList_Bytes(FastBinaryReader& r) { return ReadList<Bytes>(r, Read_Bytes); }
    static std::vector<double> ReadList_Double(FastBinaryReader& r) { return ReadList<double>(r, Read_Double); }
    static std::vector<float> ReadList_Single(FastBinaryReader& r) { return ReadList<float>(r, Read_Single); }
    static std::vector<std::int16_t> ReadList_Int16(FastBinaryReader& r) { return ReadList<std::int16_t>(r, Read_Int16); }
    static std::vector<std::int32_t> ReadList_Int32(FastBinaryReader& r) { return ReadList<std::int32_t>(r, Read_Int32); }
    static std::vector<std::int64_t> ReadList_Int64(FastBinaryReader& r) { return ReadList<std::int64_t>(r, Read_Int64); }
    static std::vector<std::uint16_t> ReadList_UInt16(FastBinaryReader& r) { return ReadList<std::uint16_t>(r, Read_UInt16); }
    static std::vector<std::uint32_t> ReadList_UInt32(FastBinaryReader& r) { return ReadList<std::uint32_t>(r, Read_UInt32); }
    static std::vector<std::uint64_t> ReadList_UInt64(FastBinaryReader& r) { return ReadList<std::uint64_t>(r, Read_UInt64); }
    static std::vector<std::string> ReadList_String(FastBinaryReader& r) { return ReadList<std::string>(r, Read_String); }
    static std::vector<Color32> ReadList_Color32(FastBinaryReader& r);

    static void Write_Boolean(FastBinaryWriter& w, bool v) { w.Write(v); }
    static void Write_SByte(FastBinaryWriter& w, std::int8_t v) { w.Write(v); }
    static void Write_Byte(FastBinaryWriter& w, std::uint8_t v) { w.Write(v); }
    static void Write_Int16(FastBinaryWriter& w, std::int16_t v) { w.Write(v); }
    static void Write_UInt16(FastBinaryWriter& w, std::uint16_t v) { w.Write(v); }
    static void Write_Int32(FastBinaryWriter& w, std::int32_t v) { w.Write(v); }
    static void Write_UInt32(FastBinaryWriter& w, std::uint32_t v) { w.Write(v); }
    static void Write_Int64(FastBinaryWriter& w, std::int64_t v) { w.Write(v); }
    static void Write_UInt64(FastBinaryWriter& w, std::uint64_t v) { w.Write(v); }
    static void Write_Single(FastBinaryWriter& w, float v) { w.Write(v); }
    static void Write_Double(FastBinaryWriter& w, double v) { w.Write(v); }
    // uint16 byte count, then the bytes as they are (the text is taken to be UTF-8).
    static void Write_String(FastBinaryWriter& w, std::string_view v);
    static void Write_Bytes(FastBinaryWriter& w, std::span<const std::uint8_t> v);
    // The first min(length, size) bytes, then zero bytes up to length; kOwnLength writes
    // the whole value and no zero byte.
    static void Write_BytesFixSize(FastBinaryWriter& w, std::span<const std::uint8_t> v, std::uint16_t length);
    static void Write_StringFixSize(FastBinaryWriter& w, std::string_view v, std::uint16_t length);
    static void Write_Vector2(FastBinaryWriter& w, const glm::vec2& v);
    static void Write_Vector3(FastBinaryWriter& w, const glm::vec3& v);
    static void Write_Vector4(FastBinaryWriter& w, const glm::vec4& v);
    static void Write_Quaternion(FastBinaryWriter& w, const glm::quat& v);  // x, y, z, w
    static void Write_Color32(FastBinaryWriter& w, const Color32& v);

    static void WriteList_Boolean(FastBinaryWriter& w, const std::vector<bool>& v) { WriteList(w, v, Write_Boolean); }
    static void WriteList_SByte(FastBinaryWriter& w, const std::vector<std::int8_t>& v) { WriteList(w, v, Write_SByte); }
    static void WriteList_Byte(FastBinaryWriter& w, const std::vector<std::uint8_t>& v) { WriteList(w, v, Write_Byte); }
    static void WriteList_Bytes(FastBinaryWriter& w, const std::vector<Bytes>& v) { WriteList(w, v, WriteBytesElement); }
    static void WriteList_Double(FastBinaryWriter& w, const std::vector<double>& v) { WriteList(w, v, Write_Double); }
    static void WriteList_Single(FastBinaryWriter& w, const std::vector<float>& v) { WriteList(w, v, Write_Single); }
    static void WriteList_Int16(FastBinaryWriter& w, const std::vector<std::int16_t>& v) { WriteList(w, v, Write_Int16); }
    static void WriteList_Int32(FastBinaryWriter& w, const std::vector<std::int32_t>& v) { WriteList(w, v, Write_Int32); }
    static void WriteList_Int64(FastBinaryWriter& w, const std::vector<std::int64_t>& v) { WriteList(w, v, Write_Int64); }
    static void WriteList_UInt16(FastBinaryWriter& w, const std::vector<std::uint16_t>& v) { WriteList(w, v, Write_UInt16); }
    static void WriteList_UInt32(FastBinaryWriter& w, const std::vector<std::uint32_t>& v) { WriteList(w, v, Write_UInt32); }
    static void WriteList_UInt64(FastBinaryWriter& w, const std::vector<std::uint64_t>& v) { WriteList(w, v, Write_UInt64); }
    static void WriteList_String(FastBinaryWriter& w, const std::vector<std::string>& v) { WriteList(w, v, WriteStringElement); }
    static void WriteList_Color32(FastBinaryWriter& w, const std::vector<Color32>& v) { WriteList(w, v, Write_Color32); }

    // Count-prefixed lists of any element, for the record codecs: int16 count, 0 or less
    // reads as the empty list; readOne(reader) gives one element. The list is empty when
    // the reader fails.
    template <typename T, typename ReadOne>
    static std::vector<T> ReadList(FastBinaryReader& r, ReadOne&& readOne) {
        std::vector<T> list;
        const std::int16_t count = r.ReadInt16();
        if (count <= 0) return list;
        // Every element takes at least one byte, so a count beyond the data is a lie.
        const auto room = static_cast<std::size_t>(count);
        list.reserve(room < r.Remaining() ? room : r.Remaining());
        for (std::int16_t i = 0; i < count && !r.Failed(); ++i) list.push_back(readOne(r));
        if (r.Failed()) list.clear();
        return list;
    }

    // writeOne(writer, element) writes one element; a list too long for the count is refused.
    template <typename List, typename WriteOne>
    static void WriteList(FastBinaryWriter& w, const List& list, WriteOne&& writeOne) {
        if (!WriteCount(w, list.size(), "list")) return;
        for (const auto& element : list) writeOne(w, element);
    }

    // Writes a length or count as int16; refuses (logs, fails the writer) one above kMaxCount.
    static bool WriteCount(FastBinaryWriter& w, std::size_t count, std::string_view what);

private:
    static void WriteBytesElement(FastBinaryWriter& w, const Bytes& v) { Write_Bytes(w, v); }
    static void WriteStringElement(FastBinaryWriter& w, const std::string& v) { Write_String(w, v); }
};

}  // namespace Common
