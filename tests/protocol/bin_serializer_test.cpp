/*
 * Pins the exact bytes BinSerializer writes and reads. A table pairs literal wires with reader
 * functions and, unless the row is decode-only, a writer function; one parameterised test runs a
 * row's writer over three kinds of output memory and its reader over two kinds of reader. The
 * other tests cover what the table leaves out: decodes that fail and stay failed, fixed output
 * that runs out, the 32767 limit on lengths and counts, and the generic list helpers. Failure is a
 * state kept by the reader or writer, so the tests look at Failed() after the calls and at the
 * neutral values returned.
 */
#include "protocol/bin_serializer.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <functional>
#include <string>

#include "platform/engine/log.h"
#include "tests/protocol/hex.h"

namespace {

using Common::BinSerializer;
using Common::Bytes;
using Common::Color32;
using Common::FastBinaryReader;
using Common::FastBinaryWriter;
using Common::FastestBinaryReader;
using Common::FastestBinaryWriter;
using BS = BinSerializer;

// One row of the format table. The same wire is the expected output of write and the input of
// read, so the two directions are held to one literal. Nothing on the wire names a field, so both
// functions must visit the fields in the same order.
struct WireCase {
    std::string name;
    Bytes wire;
    std::function<void(FastBinaryWriter&)> write;  // empty: a decode-only case
    std::function<void(FastBinaryReader&)> read;   // reads the whole wire and checks the values
};

// From C++20 on a u8 literal is made of char8_t, which std::string does not accept, so the bytes
// are copied over one by one.
std::string Utf8Of(std::u8string_view text) { return std::string(text.begin(), text.end()); }

std::vector<WireCase> WireCases() {
    // é takes two bytes in UTF-8, so 300 of them make 600 bytes. A length counted in characters
    // would come out as 300 and fail the row.
    const std::string long600 = [] {
        std::string s;
        for (int i = 0; i < 300; ++i) s += Utf8Of(u8"é");
        return s;
    }();
    // 600 is 0x0258, hence the prefix 58 02. The short "hi" behind it shows that the reader
    // stopped exactly at the end of the long string.
    const Bytes long600Wire = Concat(Concat(Hex("58 02"), Bytes(long600.begin(), long600.end())), Hex("02 00 68 69"));

    // Numbers are little-endian: 0x12345678 is 78 56 34 12, 1.0f (0x3F800000) ends in 80 3F and
    // -1.0 as a double ends in F0 BF. Strings, lists and byte runs start with a 16-bit count, and
    // a string counts UTF-8 bytes, so € is 03 00 E2 82 AC. In the malformed row C3 opens a
    // two-byte character but 28 cannot continue it, so C3 becomes U+FFFD and 28 stays as "(".
    // Spaces in the hex only group the fields.
    return {
        {"bools", Hex("01 00"),
         [](auto& w) { BS::Write_Boolean(w, true); BS::Write_Boolean(w, false); },
         [](auto& r) { EXPECT_TRUE(BS::Read_Boolean(r)); EXPECT_FALSE(BS::Read_Boolean(r)); }},
        {"bool byte 02 reads true", Hex("02"), {}, [](auto& r) { EXPECT_TRUE(BS::Read_Boolean(r)); }},
        {"bytes", Hex("FF FF"),
         [](auto& w) { BS::Write_SByte(w, -1); BS::Write_Byte(w, 255); },
         [](auto& r) { EXPECT_EQ(BS::Read_SByte(r), -1); EXPECT_EQ(BS::Read_Byte(r), 255); }},
        {"int32 then int16", Hex("01 00 00 00 FE FF"),
         [](auto& w) { BS::Write_Int32(w, 1); BS::Write_Int16(w, -2); },
         [](auto& r) { EXPECT_EQ(BS::Read_Int32(r), 1); EXPECT_EQ(BS::Read_Int16(r), -2); }},
        {"unsigned 16 and 32", Hex("EF BE 78 56 34 12"),
         [](auto& w) { BS::Write_UInt16(w, 0xBEEF); BS::Write_UInt32(w, 0x12345678u); },
         [](auto& r) { EXPECT_EQ(BS::Read_UInt16(r), 0xBEEF); EXPECT_EQ(BS::Read_UInt32(r), 0x12345678u); }},
        {"64-bit", Hex("FE FF FF FF FF FF FF FF 08 07 06 05 04 03 02 01"),
         [](auto& w) { BS::Write_Int64(w, -2); BS::Write_UInt64(w, 0x0102030405060708ull); },
         [](auto& r) { EXPECT_EQ(BS::Read_Int64(r), -2); EXPECT_EQ(BS::Read_UInt64(r), 0x0102030405060708ull); }},
        {"floats", Hex("00 00 80 3F 00 00 00 00 00 00 F0 BF"),
         [](auto& w) { BS::Write_Single(w, 1.0f); BS::Write_Double(w, -1.0); },
         [](auto& r) { EXPECT_EQ(BS::Read_Single(r), 1.0f); EXPECT_EQ(BS::Read_Double(r), -1.0); }},
        {"string abc", Hex("03 00 61 62 63"),
         [](auto& w) { BS::Write_String(w, "abc"); },
         [](auto& r) { EXPECT_EQ(BS::Read_String(r), "abc"); }},
        {"empty string", Hex("00 00"),
         [](auto& w) { BS::Write_String(w, ""); },
         [](auto& r) { EXPECT_EQ(BS::Read_String(r), ""); }},
        {"3-byte character counts 3", Hex("03 00 E2 82 AC"),
         [](auto& w) { BS::Write_String(w, Utf8Of(u8"€")); },
         [](auto& r) { EXPECT_EQ(BS::Read_String(r), Utf8Of(u8"€")); }},
        {"string length FF FF and 00 80 read empty, next field right after", Hex("FF FF 07 00 80 08"), {},
         [](auto& r) {
             // The prefix is a signed 16-bit number: FF FF is -1 and 00 80 is -32768. Both give an
             // empty string and use up only the two prefix bytes; the 7 and 8 would be lost if the
             // reader took anything more.
             EXPECT_EQ(BS::Read_String(r), "");
             EXPECT_EQ(BS::Read_Byte(r), 7);
             EXPECT_EQ(BS::Read_String(r), "");
             EXPECT_EQ(BS::Read_Byte(r), 8);
         }},
        {"600-byte string then a short one", long600Wire,
         [long600](auto& w) { BS::Write_String(w, long600); BS::Write_String(w, "hi"); },
         [long600](auto& r) { EXPECT_EQ(BS::Read_String(r), long600); EXPECT_EQ(BS::Read_String(r), "hi"); }},
        {"malformed UTF-8 is replaced", Hex("02 00 C3 28"), {},
         [](auto& r) { EXPECT_EQ(BS::Read_String(r), Utf8Of(u8"\uFFFD(")); }},
        {"int8 list 1, -1", Hex("02 00 01 FF"),
         [](auto& w) { BS::WriteList_SByte(w, {1, -1}); },
         [](auto& r) { EXPECT_EQ(BS::ReadList_SByte(r), (std::vector<std::int8_t>{1, -1})); }},
        {"empty and absent lists write count 0 and read empty", Hex("00 00 00 00"),
         [](auto& w) { BS::WriteList_Int32(w, {}); BS::WriteList_String(w, std::vector<std::string>{}); },
         [](auto& r) { EXPECT_TRUE(BS::ReadList_Int32(r).empty()); EXPECT_TRUE(BS::ReadList_String(r).empty()); }},
        {"negative list count reads empty, next field right after", Hex("FF FF 09"), {},
         [](auto& r) { EXPECT_TRUE(BS::ReadList_Int64(r).empty()); EXPECT_EQ(BS::Read_Byte(r), 9); }},
        {"lists of strings, bools and byte runs", Hex("02 00 01 00 61 00 00  02 00 01 00  02 00 02 00 01 02 00 00"),
         [](auto& w) {
             // Prefixes nest: after the outer count 02 00, "a" is 01 00 61 and "" is 00 00. An
             // empty element still takes its two bytes, otherwise the elements after it would
             // shift. Booleans have a fixed width, so they follow the count as one byte each.
             BS::WriteList_String(w, {"a", ""});
             BS::WriteList_Boolean(w, {true, false});
             BS::WriteList_Bytes(w, {{1, 2}, {}});
         },
         [](auto& r) {
             // The extra parentheses keep the commas inside the braces from being taken as macro
             // argument separators.
             EXPECT_EQ(BS::ReadList_String(r), (std::vector<std::string>{"a", ""}));
             EXPECT_EQ(BS::ReadList_Boolean(r), (std::vector<bool>{true, false}));
             EXPECT_EQ(BS::ReadList_Bytes(r), (std::vector<Bytes>{{1, 2}, {}}));
         }},
        {"lists of numbers and colours",
         Hex("01 00 05  01 00 FE FF  01 00 FD FF  01 00 04 00 00 00  01 00 05 00 00 00  "
             "01 00 FA FF FF FF FF FF FF FF  01 00 07 00 00 00 00 00 00 00  01 00 00 00 80 3F  "
             "01 00 00 00 00 00 00 00 F0 3F  01 00 01 02 03 04"),
         [](auto& w) {
             // Each list has one element, so each group on the wire is 01 00 followed by one value
             // at its own width: -2 is FE FF as an int16, and -6 is FA followed by seven FF as an
             // int64.
             BS::WriteList_Byte(w, {5});
             BS::WriteList_Int16(w, {-2});
             BS::WriteList_UInt16(w, {0xFFFD});
             BS::WriteList_Int32(w, {4});
             BS::WriteList_UInt32(w, {5});
             BS::WriteList_Int64(w, {-6});
             BS::WriteList_UInt64(w, {7});
             BS::WriteList_Single(w, {1.0f});
             BS::WriteList_Double(w, {1.0});
             BS::WriteList_Color32(w, {Color32(1, 2, 3, 4)});
         },
         [](auto& r) {
             // The order must match the writes. Reading the int16 group as a uint16 list would not
             // fail, it would quietly give 65534 instead of -2.
             EXPECT_EQ(BS::ReadList_Byte(r), (std::vector<std::uint8_t>{5}));
             EXPECT_EQ(BS::ReadList_Int16(r), (std::vector<std::int16_t>{-2}));
             EXPECT_EQ(BS::ReadList_UInt16(r), (std::vector<std::uint16_t>{0xFFFD}));
             EXPECT_EQ(BS::ReadList_Int32(r), (std::vector<std::int32_t>{4}));
             EXPECT_EQ(BS::ReadList_UInt32(r), (std::vector<std::uint32_t>{5}));
             EXPECT_EQ(BS::ReadList_Int64(r), (std::vector<std::int64_t>{-6}));
             EXPECT_EQ(BS::ReadList_UInt64(r), (std::vector<std::uint64_t>{7}));
             EXPECT_EQ(BS::ReadList_Single(r), (std::vector<float>{1.0f}));
             EXPECT_EQ(BS::ReadList_Double(r), (std::vector<double>{1.0}));
             EXPECT_EQ(BS::ReadList_Color32(r), (std::vector<Color32>{Color32(1, 2, 3, 4)}));
         }},
        {"byte runs", Hex("03 00 01 02 03 00 00"),
         [](auto& w) { BS::Write_Bytes(w, Bytes{1, 2, 3}); BS::Write_Bytes(w, Bytes{}); },
         [](auto& r) { EXPECT_EQ(BS::Read_Bytes(r), (Bytes{1, 2, 3})); EXPECT_TRUE(BS::Read_Bytes(r).empty()); }},
        {"byte run past the end gives the bytes that remain", Hex("05 00 01 02"), {},
         [](auto& r) { EXPECT_EQ(BS::Read_Bytes(r), (Bytes{1, 2})); }},
        {"fixed string 8 holding ab", Hex("61 62 00 00 00 00 00 00"),
         [](auto& w) { BS::Write_StringFixSize(w, "ab", 8); },
         [](auto& r) { EXPECT_EQ(BS::Read_StringFixSize(r, 8), "ab"); }},
        {"fixed string 8 holding abcdefghij is cut", Hex("61 62 63 64 65 66 67 68"),
         [](auto& w) { BS::Write_StringFixSize(w, "abcdefghij", 8); },
         [](auto& r) { EXPECT_EQ(BS::Read_StringFixSize(r, 8), "abcdefgh"); }},
        {"fixed string with L 65535 writes exactly its bytes", Hex("61 62"),
         [](auto& w) { BS::Write_StringFixSize(w, "ab", BS::kOwnLength); },
         [](auto& r) { EXPECT_EQ(BS::Read_StringFixSize(r, 2), "ab"); }},
        {"fixed string with L 0 is nothing", Hex(""),
         [](auto& w) { BS::Write_StringFixSize(w, "ab", 0); },
         [](auto& r) { EXPECT_EQ(BS::Read_StringFixSize(r, 0), ""); }},
        {"fixed string cut inside a character reads U+FFFD", Hex("61 62 E2 82"),
         [](auto& w) { BS::Write_StringFixSize(w, Utf8Of(u8"ab€"), 4); },
         [](auto& r) { EXPECT_EQ(BS::Read_StringFixSize(r, 4), Utf8Of(u8"ab\uFFFD")); }},
        {"fixed bytes padded, whole and cut", Hex("01 02 00 00  01 02 03  01 02"),
         [](auto& w) {
             // Fixed-size runs carry no prefix. Two bytes in a size of 4 gain two zeros,
             // kOwnLength writes the three bytes as they are, 2 keeps the first two and 0 writes
             // nothing: 4 + 3 + 2 + 0 makes the nine bytes of the wire.
             BS::Write_BytesFixSize(w, Bytes{1, 2}, 4);
             BS::Write_BytesFixSize(w, Bytes{1, 2, 3}, BS::kOwnLength);
             BS::Write_BytesFixSize(w, Bytes{1, 2, 3}, 2);
             BS::Write_BytesFixSize(w, Bytes{1, 2, 3}, 0);
         },
         [](auto& r) {
             // The padding comes back as data, {1, 2, 0, 0}, whereas a fixed string drops its
             // trailing zeros. The run written with kOwnLength has to be read with an explicit 3,
             // as its length is not on the wire.
             EXPECT_EQ(BS::Read_BytesFixSize(r, 4), (Bytes{1, 2, 0, 0}));
             EXPECT_EQ(BS::Read_BytesFixSize(r, 3), (Bytes{1, 2, 3}));
             // A size of 0 takes no bytes, so this read can stand before the last one although its
             // write came after.
             EXPECT_TRUE(BS::Read_BytesFixSize(r, 0).empty());
             EXPECT_EQ(BS::Read_BytesFixSize(r, 2), (Bytes{1, 2}));
         }},
        {"fixed bytes past the end give the bytes that remain", Hex("01 02"), {},
         [](auto& r) { EXPECT_EQ(BS::Read_BytesFixSize(r, 4), (Bytes{1, 2})); }},
        {"raw strings", Hex("03 00 61 62 63  02 00 61 62  FF FF  00 00"), {},
         [](auto& r) {
             // The flag asks for a terminating zero in the result. That zero is not on the wire:
             // 02 00 61 62 becomes 61 62 00 in memory.
             EXPECT_EQ(BS::Read_RawString(r, false), (Bytes{0x61, 0x62, 0x63}));
             EXPECT_EQ(BS::Read_RawString(r, true), (Bytes{0x61, 0x62, 0}));
             // FF FF is -1 and counts as no bytes, yet the terminator is still added, so the
             // result has one byte and is not empty.
             EXPECT_EQ(BS::Read_RawString(r, true), (Bytes{0}));
             EXPECT_TRUE(BS::Read_RawString(r, false).empty());
         }},
        {"vectors, quaternion and colour",
         Hex("00 00 80 3F 00 00 00 40  00 00 80 3F 00 00 00 40 00 00 40 40  "
             "00 00 80 3F 00 00 00 40 00 00 40 40 00 00 80 40  "
             "00 00 80 3F 00 00 00 00 00 00 00 00 00 00 00 40  0A 14 1E FF"),
         [](auto& w) {
             // Vectors are plain runs of floats without a count; 1, 2, 3 and 4 end in 80 3F, 00
             // 40, 40 40 and 80 40.
             BS::Write_Vector2(w, {1, 2});
             BS::Write_Vector3(w, {1, 2, 3});
             BS::Write_Vector4(w, {1, 2, 3, 4});
             glm::quat q;
             // The members are set by name because the argument order of glm's quaternion
             // constructor is easy to mix up with the wire order, which is x, y, z, w. Here w is 2
             // and is the last float.
             q.x = 1; q.y = 0; q.z = 0; q.w = 2;
             BS::Write_Quaternion(w, q);
             BS::Write_Color32(w, Color32(10, 20, 30, 255));
         },
         [](auto& r) {
             EXPECT_EQ(BS::Read_Vector2(r), glm::vec2(1, 2));
             // This reader fills a variable given by the caller instead of returning the value as
             // its neighbours do.
             glm::vec3 v3;
             BS::Read_Vector3(r, v3);
             EXPECT_EQ(v3, glm::vec3(1, 2, 3));
             EXPECT_EQ(BS::Read_Vector4(r), glm::vec4(1, 2, 3, 4));
             const glm::quat q = BS::Read_Quaternion(r);
             EXPECT_EQ(q.x, 1);
             EXPECT_EQ(q.y, 0);
             EXPECT_EQ(q.z, 0);
             EXPECT_EQ(q.w, 2);
             EXPECT_EQ(BS::Read_Color32(r), Color32(10, 20, 30, 255));
         }},
    };
}

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// WireCase. Without it a failing row would be printed as a dump of the object's bytes.
void PrintTo(const WireCase& c, std::ostream* os) { *os << c.name; }

// Adds no setup of its own; TEST_P needs a fixture class to carry the parameter.
class WireTest : public testing::TestWithParam<WireCase> {};

// Every writer gives the same bytes, and every reader takes exactly the wire.
TEST_P(WireTest, WritesAndReadsTheExactBytes) {
    const WireCase& c = GetParam();
    // A decode-only row holds an empty std::function, and calling that would throw
    // std::bad_function_call.
    if (c.write) {
        // A starting size of 1 is smaller than nearly any value in the table, so the output has to
        // outgrow it during the encode.
        FastBinaryWriter growable(1);
        c.write(growable);
        EXPECT_FALSE(growable.Failed());
        EXPECT_EQ(Bytes(growable.Bytes().begin(), growable.Bytes().end()), c.wire) << "growable";

        // The memory is exactly as long as the wire, so one byte too many sets Failed(). One byte
        // too few could hide behind a wire that ends in zero; the growable run above catches that,
        // as it compares lengths too. The row with an empty wire also checks that memory of size 0
        // is accepted.
        Bytes fixedMemory(c.wire.size());
        FastBinaryWriter fixed{std::span<std::uint8_t>(fixedMemory)};
        c.write(fixed);
        EXPECT_FALSE(fixed.Failed());
        EXPECT_EQ(fixedMemory, c.wire) << "fixed";

        Bytes cursorMemory(c.wire.size());
        // The row's function takes a FastBinaryWriter&, so this call relies on FastestBinaryWriter
        // being that type or derived from it. The readers below rely on the same.
        FastestBinaryWriter cursor(cursorMemory.data(), cursorMemory.size());
        c.write(cursor);
        EXPECT_FALSE(cursor.Failed());
        EXPECT_EQ(cursorMemory, c.wire) << "cursor";
    }
    {
        // Decoding starts from the literal wire and not from the bytes written above, so a mistake
        // made alike in writer and reader cannot cancel itself out.
        FastBinaryReader reader(c.wire);
        c.read(reader);
        EXPECT_FALSE(reader.Failed());
        EXPECT_EQ(reader.Remaining(), 0u);
    }
    {
        // A fresh reader is needed, as the first one now stands at the end of its data.
        FastestBinaryReader reader(c.wire.data(), c.wire.size());
        c.read(reader);
        EXPECT_FALSE(reader.Failed());
        EXPECT_EQ(reader.Remaining(), 0u);
    }
}

// GoogleTest allows only letters, digits and underscores in these names, so "int8 list 1, -1"
// becomes int8_list_1___1. Row names must still differ after this replacement, because duplicate
// test names are rejected.
INSTANTIATE_TEST_SUITE_P(Golden, WireTest, testing::ValuesIn(WireCases()), [](const auto& info) {
    std::string name;
    // std::isalnum is undefined for negative values, which a plain char can hold, hence the cast.
    for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

// A decode that must fail. The read function checks the neutral value it gets back, and the loop
// that runs the rows checks the failure itself.
struct FailCase {
    std::string name;
    Bytes wire;
    std::function<void(FastBinaryReader&)> read;
};

// Decodes that must fail the message; afterwards every read is neutral, even with bytes left.
TEST(BinSerializerFailure, ShortOrInvalidDataFailsTheDecodeAndStays) {
    // Partial results are dropped: ten announced string bytes with four present give "", and the
    // int32 list loses its whole first element because the second has only two bytes. Two rules
    // differ by type. A count of -2 (FE FF) fails a byte run, while a negative string or list
    // count just reads as empty; and a byte run that is too long for the data returns what
    // remains, while a string fails.
    const std::vector<FailCase> cases = {
        {"int16 from 1 byte", Hex("01"), [](auto& r) { EXPECT_EQ(BS::Read_Int16(r), 0); }},
        {"int32 from 3 bytes", Hex("01 02 03"), [](auto& r) { EXPECT_EQ(BS::Read_Int32(r), 0); }},
        {"int64 from 7 bytes", Hex("01 02 03 04 05 06 07"), [](auto& r) { EXPECT_EQ(BS::Read_Int64(r), 0); }},
        {"double from 4 bytes", Hex("00 00 F0 3F"), [](auto& r) { EXPECT_EQ(BS::Read_Double(r), 0.0); }},
        {"bool from nothing", Hex(""), [](auto& r) { EXPECT_FALSE(BS::Read_Boolean(r)); }},
        {"string length 10 with 4 bytes", Hex("0A 00 61 62 63 64"), [](auto& r) { EXPECT_EQ(BS::Read_String(r), ""); }},
        {"fixed string 8 with 5 bytes", Hex("61 62 63 64 65"),
         [](auto& r) { EXPECT_EQ(BS::Read_StringFixSize(r, 8), ""); }},
        {"negative byte-run count", Hex("FE FF 01 02"), [](auto& r) { EXPECT_TRUE(BS::Read_Bytes(r).empty()); }},
        {"list ending inside an element", Hex("02 00 01 00 00 00 02 00"),
         [](auto& r) { EXPECT_TRUE(BS::ReadList_Int32(r).empty()); }},
        {"vector cut short", Hex("00 00 80 3F 00 00"), [](auto& r) { BS::Read_Vector2(r); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes exact(c.wire.begin(), c.wire.end());  // sized to the data, so ASan sees any overread
        FastBinaryReader reader(exact);
        c.read(reader);
        EXPECT_TRUE(reader.Failed());
        // This matters for rows with bytes left over: a reader that forgot its failure would hand
        // them out as the next field. The last check makes sure that these neutral reads do not
        // clear the failure.
        EXPECT_EQ(BS::Read_Byte(reader), 0);
        EXPECT_EQ(BS::Read_String(reader), "");
        EXPECT_TRUE(reader.Failed());
    }
}

TEST(BinSerializerFailure, ReadsAfterAFailureAreNeutralThoughDataRemains) {
    const Bytes wire = Hex("01 00 00");
    FastBinaryReader reader(wire);
    EXPECT_EQ(BS::Read_Int32(reader), 0);
    ASSERT_TRUE(reader.Failed());
    EXPECT_EQ(BS::Read_Byte(reader), 0);  // three bytes are there, but the message has failed
    // A refused read uses up nothing: the int32 needed four bytes and found three, so the position
    // never left 0.
    EXPECT_EQ(reader.Position(), 0u);
}

TEST(BinSerializerFailure, FixedWriterOverflowFailsAndWritesNothingMore) {
    std::array<std::uint8_t, 6> memory{};
    FastBinaryWriter writer{std::span<std::uint8_t>(memory)};
    BS::Write_Int32(writer, 1);
    BS::Write_Int64(writer, 3);  // needs 8, 2 left
    EXPECT_TRUE(writer.Failed());
    EXPECT_EQ(writer.Position(), 4u);
    BS::Write_Byte(writer, 9);  // would fit, but the encode has failed
    EXPECT_EQ(writer.Position(), 4u);
    // Bytes 4 and 5 are still zero. The int64 was refused as a whole; had it been cut to the space
    // left, its low byte 3 would stand at index 4.
    EXPECT_EQ(memory, (std::array<std::uint8_t, 6>{1, 0, 0, 0, 0, 0}));
}

TEST(BinSerializerFailure, RequestBodyScratchTakes4096BytesAndRefuses4097) {
    std::array<std::uint8_t, 4096> scratch{};
    const Bytes body(4096, 0xAB);
    FastBinaryWriter writer{std::span<std::uint8_t>(scratch)};
    // kOwnLength adds no prefix, so a body of 4096 bytes fills the scratch exactly. A two-byte
    // count in front would already overflow it.
    BS::Write_BytesFixSize(writer, body, BS::kOwnLength);
    EXPECT_FALSE(writer.Failed());
    EXPECT_EQ(writer.Length(), 4096u);

    // Clear() puts the position back to 0, so the next writes add up to 1 + 4096 = 4097 bytes.
    writer.Clear();
    BS::Write_Byte(writer, 1);
    BS::Write_BytesFixSize(writer, body, BS::kOwnLength);
    EXPECT_TRUE(writer.Failed());
    // The byte written before the refusal still counts, so a nonzero Length() does not mean that
    // the encode succeeded.
    EXPECT_EQ(writer.Length(), 1u);
}

TEST(BinSerializerLimits, LongestValuesRoundTripAndLongerAreRefusedWithAnError) {
    // 32767 is the largest signed 16-bit number. With one more, the prefix would turn into -32768,
    // which reads back as an empty string.
    const std::string longest(32767, 'x');
    FastBinaryWriter ok;
    BS::Write_String(ok, longest);
    BS::WriteList_SByte(ok, std::vector<std::int8_t>(32767, 1));
    ASSERT_FALSE(ok.Failed());
    FastBinaryReader reader(ok.Bytes());
    EXPECT_EQ(BS::Read_String(reader), longest);
    EXPECT_EQ(BS::ReadList_SByte(reader).size(), 32767u);

    // Without the check these would produce believable but wrong prefixes: 40000 wraps to -25536,
    // and 70000 wraps to 4464. The four rows cover a string, a byte run, a number list and a
    // string list.
    const std::vector<std::function<void(FastBinaryWriter&)>> tooLong = {
        [](auto& w) { BS::Write_String(w, std::string(32768, 'x')); },
        [](auto& w) { BS::Write_Bytes(w, Bytes(40000)); },
        [](auto& w) { BS::WriteList_Int32(w, std::vector<std::int32_t>(32768)); },
        [](auto& w) { BS::WriteList_String(w, std::vector<std::string>(70000)); },
    };
    for (std::size_t i = 0; i < tooLong.size(); ++i) {
        SCOPED_TRACE(i);
        // The log memory is shared, so it is emptied before each case; otherwise the count of one
        // entry below would include earlier errors.
        Engine::Log::Memory().clear();
        FastBinaryWriter writer;
        tooLong[i](writer);
        EXPECT_TRUE(writer.Failed());
        // The refusal comes before the prefix is written, so not even the count is left in the
        // output.
        EXPECT_EQ(writer.Length(), 0u);
        ASSERT_EQ(Engine::Log::Memory().size(), 1u);
        EXPECT_EQ(Engine::Log::Memory()[0].level, Engine::LogLevel::Error);
        EXPECT_NE(Engine::Log::Memory()[0].text.find("32767"), std::string::npos);
    }
}

// A count far beyond the data must not reserve room for it.
TEST(BinSerializerLimits, HugeListCountOverShortDataFailsWithoutBigAllocation) {
    // FF 7F is 32767, the largest count a list can have. The first element then announces 0x0201 =
    // 513 bytes with none left, so the list fails there.
    const Bytes wire = Hex("FF 7F 01 02");
    FastBinaryReader reader(wire);
    EXPECT_TRUE(BS::ReadList_String(reader).empty());
    EXPECT_TRUE(reader.Failed());
}

// The record codecs build on the same list helpers.
TEST(BinSerializerRecordLists, GenericListHelpersCountLikeThePrimitiveLists) {
    // In memory this struct normally has padding between its members. The wire has none, since the
    // callbacks below handle it field by field: 1 + 8 bytes for each pair.
    struct Pair {
        std::int8_t id = 0;
        std::int64_t balance = 0;
    };
    const std::vector<Pair> pairs = {{1, 500}, {2, -1}};
    FastBinaryWriter writer;
    // WriteList writes the count and the callback writes one element. Two pairs give 2 + 2 * 9 =
    // 20 bytes, with 500 (0x01F4) as F4 01 and six zeros.
    BS::WriteList(writer, pairs, [](FastBinaryWriter& w, const Pair& p) {
        BS::Write_SByte(w, p.id);
        BS::Write_Int64(w, p.balance);
    });
    EXPECT_EQ(Bytes(writer.Bytes().begin(), writer.Bytes().end()),
              Hex("02 00 01 F4 01 00 00 00 00 00 00 02 FF FF FF FF FF FF FF FF"));
    FastBinaryReader reader(writer.Bytes());
    const auto back = BS::ReadList<Pair>(reader, [](FastBinaryReader& r) {
        Pair p;
        p.id = BS::Read_SByte(r);
        p.balance = BS::Read_Int64(r);
        return p;
    });
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].id, 2);
    EXPECT_EQ(back[1].balance, -1);
    EXPECT_FALSE(reader.Failed());
}

}  // namespace
