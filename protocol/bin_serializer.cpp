/*
 * Turns text, byte runs, vectors and colours into wire bytes and back. Variable-length values pass
 * through WriteCount, which writes the prefix or tells the caller to skip the payload. Fixed-size
 * values carry no prefix, so both sides must agree on the length. Nothing in the stream marks a
 * field, so each writer's component order has to mirror its reader's.
 */
#include "protocol/bin_serializer.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "protocol/utf8.h"

namespace Common {
namespace {

std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

bool BinSerializer::WriteCount(FastBinaryWriter& w, std::size_t count, std::string_view what) {
    if (w.Failed()) return false;
    if (count > kMaxCount) {
        // The length field is an int16 on the reading side: a longer value would read back corrupted.
        Engine::Log::Error("Can not write a {0} of {1} elements: the protocol carries at most {2}.", what, count,
                           kMaxCount);
        w.Fail();
        return false;
    }
    w.Write(static_cast<std::int16_t>(count));
    // Checked again so that no payload follows a prefix that failed to write.
    return !w.Failed();
}

std::string BinSerializer::Read_String(FastBinaryReader& r) {
    const std::int16_t length = r.ReadInt16();
    // Also the exit for a failed reader, whose length reads as 0. A negative length must not reach
    // the cast, where -1 would become a huge size.
    if (length <= 0) return {};
    // Decoded straight from the reader's memory: no scratch and no copy but the result.
    return Utf8::Decode(r.ReadExact(static_cast<std::size_t>(length)));
}

Bytes BinSerializer::Read_Bytes(FastBinaryReader& r) {
    const std::int16_t count = r.ReadInt16();
    // ReadBytes clamps to what remains, so a negative count cast to size_t would silently swallow
    // the rest of the message.
    if (count < 0) {
        r.Fail();
        return {};
    }
    const auto bytes = r.ReadBytes(static_cast<std::size_t>(count));
    return Bytes(bytes.begin(), bytes.end());
}

Bytes BinSerializer::Read_BytesFixSize(FastBinaryReader& r, std::uint16_t length) {
    const auto bytes = r.ReadBytes(length);
    return Bytes(bytes.begin(), bytes.end());
}

std::string BinSerializer::Read_StringFixSize(FastBinaryReader& r, std::uint16_t length) {
    if (length == 0) return {};
    // The whole field is consumed even when the text is shorter, which keeps the next field
    // aligned: "abc" in a field of 8 still advances 8 bytes. With no zero byte, the full field is
    // text.
    const auto bytes = r.ReadExact(length);
    const auto zero = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return Utf8::Decode(bytes.first(static_cast<std::size_t>(zero - bytes.begin())));
}

// Unlike Read_Bytes, a negative count here reads as empty and does not fail the reader.
Bytes BinSerializer::Read_RawString(FastBinaryReader& r, bool cstyle) {
    const std::int16_t count = r.ReadInt16();
    Bytes result;
    if (count >= 1) {
        const auto bytes = r.ReadBytes(static_cast<std::size_t>(count));
        result.reserve(bytes.size() + (cstyle ? 1 : 0));
        result.assign(bytes.begin(), bytes.end());
    }
    // A count of 0 with cstyle gives one zero byte, while a failed reader gives an empty result
    // with no terminator.
    if (cstyle && !r.Failed()) result.push_back(0);
    return result;
}

glm::vec2 BinSerializer::Read_Vector2(FastBinaryReader& r) {
    const float x = r.ReadSingle();
    const float y = r.ReadSingle();
    return {x, y};
}

glm::vec3 BinSerializer::Read_Vector3(FastBinaryReader& r) {
    const float x = r.ReadSingle();
    const float y = r.ReadSingle();
    const float z = r.ReadSingle();
    return {x, y, z};
}

glm::vec4 BinSerializer::Read_Vector4(FastBinaryReader& r) {
    const float x = r.ReadSingle();
    const float y = r.ReadSingle();
    const float z = r.ReadSingle();
    const float w = r.ReadSingle();
    return {x, y, z, w};
}

glm::quat BinSerializer::Read_Quaternion(FastBinaryReader& r) {
    // Filled by member name because glm's four-float constructor takes w first by default, while
    // the wire has it last.
    glm::quat q;
    q.x = r.ReadSingle();
    q.y = r.ReadSingle();
    q.z = r.ReadSingle();
    q.w = r.ReadSingle();
    return q;
}

Color32 BinSerializer::Read_Color32(FastBinaryReader& r) {
    Color32 c;
    c.r = r.ReadByte();
    c.g = r.ReadByte();
    c.b = r.ReadByte();
    c.a = r.ReadByte();
    return c;
}

std::vector<Color32> BinSerializer::ReadList_Color32(FastBinaryReader& r) {
    // The lambda picks the one-argument overload; the bare name Read_Color32 is overloaded and
    // could not be deduced.
    return ReadList<Color32>(r, [](FastBinaryReader& reader) { return Read_Color32(reader); });
}

void BinSerializer::Write_String(FastBinaryWriter& w, std::string_view v) {
    if (WriteCount(w, v.size(), "string")) w.Write(AsBytes(v));
}

void BinSerializer::Write_Bytes(FastBinaryWriter& w, std::span<const std::uint8_t> v) {
    if (WriteCount(w, v.size(), "byte run")) w.Write(v);
}

void BinSerializer::Write_BytesFixSize(FastBinaryWriter& w, std::span<const std::uint8_t> v, std::uint16_t length) {
    // Tested first, since 65535 would otherwise be taken as a real field size and padded with
    // zeros.
    if (length == kOwnLength) {
        w.Write(v);
        return;
    }
    // For length 8, a 5-byte value gives 5 bytes and 3 zeros; a 12-byte value gives its first 8
    // and no zeros.
    const std::size_t kept = std::min<std::size_t>(length, v.size());
    w.Write(v.first(kept));
    w.WriteZeros(length - kept);
}

void BinSerializer::Write_StringFixSize(FastBinaryWriter& w, std::string_view v, std::uint16_t length) {
    // Cut at a byte count, not a character: the reader repairs a cut character.
    Write_BytesFixSize(w, AsBytes(v), length);
}

void BinSerializer::Write_Vector2(FastBinaryWriter& w, const glm::vec2& v) {
    w.Write(v.x);
    w.Write(v.y);
}

void BinSerializer::Write_Vector3(FastBinaryWriter& w, const glm::vec3& v) {
    w.Write(v.x);
    w.Write(v.y);
    w.Write(v.z);
}

void BinSerializer::Write_Vector4(FastBinaryWriter& w, const glm::vec4& v) {
    w.Write(v.x);
    w.Write(v.y);
    w.Write(v.z);
    w.Write(v.w);
}

void BinSerializer::Write_Quaternion(FastBinaryWriter& w, const glm::quat& v) {
    w.Write(v.x);
    w.Write(v.y);
    w.Write(v.z);
    w.Write(v.w);
}

// Takes 4 bytes with no prefix, so a list of 3 colours is 2 + 12 = 14 bytes.
void BinSerializer::Write_Color32(FastBinaryWriter& w, const Color32& v) {
    w.Write(v.r);
    w.Write(v.g);
    w.Write(v.b);
    w.Write(v.a);
}

}  // namespace Common
