// Decodes arbitrary bytes as a script of primitives: each step is a kind byte and then
// a value of that kind. Whatever decodes is re-encoded (kind byte and value), and the
// re-encoded bytes must decode, through the cursor reader, to the same values and
// re-encode to the same bytes. ASan catches any read outside the input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "protocol/bin_serializer.h"
#include "protocol/utf8.h"

namespace {

using Common::BinSerializer;
using Common::Bytes;
using Common::FastBinaryReader;
using Common::FastBinaryWriter;
using BS = BinSerializer;

constexpr std::uint16_t kFixedLength = 6;  // fixed-size fields in the script

void Check(bool condition) {
    if (!condition) std::abort();
}

// A value's exact identity: raw bits for numbers, so NaNs compare too.
template <typename T>
void Describe(std::string& out, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}
void Describe(std::string& out, const std::string& value) {
    Describe(out, value.size());
    out += value;
}
void Describe(std::string& out, const Bytes& value) {
    Describe(out, value.size());
    out.append(value.begin(), value.end());
}
template <typename T>
void Describe(std::string& out, const std::vector<T>& list) {
    Describe(out, list.size());
    for (const auto& element : list) Describe(out, element);
}
void Describe(std::string& out, const std::vector<bool>& list) {
    Describe(out, list.size());
    for (bool element : list) Describe(out, element);
}

// One step: reads a value of the kind; when the reader has not failed, describes it and
// writes kind and value to the writer. Returns false when the decode failed.
bool Step(std::uint8_t kind, FastBinaryReader& r, FastBinaryWriter& w, std::string& out) {
    auto emit = [&](auto value, auto write) {
        if (r.Failed()) return false;
        out += static_cast<char>(kind);
        Describe(out, value);
        BS::Write_Byte(w, kind);
        write(w, value);
        return true;
    };
    switch (kind % 33) {
        case 0: return emit(BS::Read_Boolean(r), BS::Write_Boolean);
        case 1: return emit(BS::Read_SByte(r), BS::Write_SByte);
        case 2: return emit(BS::Read_Byte(r), BS::Write_Byte);
        case 3: return emit(BS::Read_Int16(r), BS::Write_Int16);
        case 4: return emit(BS::Read_UInt16(r), BS::Write_UInt16);
        case 5: return emit(BS::Read_Int32(r), BS::Write_Int32);
        case 6: return emit(BS::Read_UInt32(r), BS::Write_UInt32);
        case 7: return emit(BS::Read_Int64(r), BS::Write_Int64);
        case 8: return emit(BS::Read_UInt64(r), BS::Write_UInt64);
        case 9: return emit(BS::Read_Single(r), BS::Write_Single);
        case 10: return emit(BS::Read_Double(r), BS::Write_Double);
        case 11: {
            const std::string text = BS::Read_String(r);
            Check(Common::Utf8::ValidPrefix({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}) ==
                  text.size());
            return emit(text, [](auto& wr, const std::string& v) { BS::Write_String(wr, v); });
        }
        case 12: return emit(BS::Read_Bytes(r), [](auto& wr, const Bytes& v) { BS::Write_Bytes(wr, v); });
        case 13: {
            // Cut short by the end of the data; the writer pads it back to the field's length.
            Bytes run = BS::Read_BytesFixSize(r, kFixedLength);
            run.resize(kFixedLength);
            return emit(run, [](auto& wr, const Bytes& v) { BS::Write_BytesFixSize(wr, v, kFixedLength); });
        }
        case 14: {
            std::string text = BS::Read_StringFixSize(r, kFixedLength);
            Check(Common::Utf8::ValidPrefix({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}) ==
                  text.size());
            Check(text.find('\0') == std::string::npos);
            // A text that repair made longer than the field cannot come back whole (the
            // writer cuts it), so it travels on as the empty text.
            if (text.size() > kFixedLength) text.clear();
            return emit(text, [](auto& wr, const std::string& v) { BS::Write_StringFixSize(wr, v, kFixedLength); });
        }
        case 15:
            // No writer for raw strings: the same bytes as a byte run without the terminator.
            return emit(BS::Read_RawString(r, false), [](auto& wr, const Bytes& v) { BS::Write_Bytes(wr, v); });
        case 16: {
            Bytes raw = BS::Read_RawString(r, true);
            Check(r.Failed() || (!raw.empty() && raw.back() == 0));
            return emit(raw, [](auto& wr, const Bytes& v) {
                BS::Write_Bytes(wr, std::span<const std::uint8_t>(v).first(v.size() - 1));
            });
        }
        case 17: return emit(BS::Read_Vector2(r), BS::Write_Vector2);
        case 18: return emit(BS::Read_Vector3(r), BS::Write_Vector3);
        case 19: return emit(BS::Read_Vector4(r), BS::Write_Vector4);
        case 20: return emit(BS::Read_Quaternion(r), BS::Write_Quaternion);
        case 21: return emit(BS::Read_Color32(r), BS::Write_Color32);
        case 22: return emit(BS::ReadList_Boolean(r), BS::WriteList_Boolean);
        case 23: return emit(BS::ReadList_SByte(r), BS::WriteList_SByte);
        case 24: return emit(BS::ReadList_Byte(r), BS::WriteList_Byte);
        case 25: return emit(BS::ReadList_Bytes(r), BS::WriteList_Bytes);
        case 26: return emit(BS::ReadList_Double(r), BS::WriteList_Double);
        case 27: return emit(BS::ReadList_Single(r), BS::WriteList_Single);
        case 28: return emit(BS::ReadList_Int16(r), BS::WriteList_Int16);
        case 29: return emit(BS::ReadList_Int32(r), BS::WriteList_Int32);
        case 30: return emit(BS::ReadList_UInt64(r), BS::WriteList_UInt64);
        case 31: return emit(BS::ReadList_String(r), BS::WriteList_String);
        default: return emit(BS::ReadList_Color32(r), BS::WriteList_Color32);
    }
}

// Runs the script to its end or its first failed step.
std::string Run(FastBinaryReader& r, FastBinaryWriter& w) {
    std::string out;
    while (r.Remaining() > 0) {
        const std::uint8_t kind = BS::Read_Byte(r);
        if (!Step(kind, r, w, out)) break;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FastBinaryReader input(std::span<const std::uint8_t>(data, size));
    FastBinaryWriter first;
    const std::string values = Run(input, first);
    Check(input.Position() <= size);
    if (first.Failed()) return 0;  // a repaired text grew past what a length field carries

    const Bytes encoded(first.Bytes().begin(), first.Bytes().end());
    Common::FastestBinaryReader again(encoded.data(), encoded.size());
    Bytes secondMemory(encoded.size());
    Common::FastestBinaryWriter second(secondMemory.data(), secondMemory.size());
    const std::string valuesAgain = Run(again, second);
    Check(!again.Failed() && again.Remaining() == 0);
    Check(!second.Failed());
    Check(valuesAgain == values);
    Check(secondMemory == encoded);
    return 0;
}
