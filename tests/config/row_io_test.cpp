/*
 * Checks both row formats of the config tables: tab-separated text cells and packed binary fields.
 * The text tests go from single-cell parsers up to whole rows, and the binary tests from the 7-bit
 * integer encoding up to rows and structured values. A bad row must return false and leave an
 * error naming the column, so the row failure cases compare the whole message. A binary row is
 * parsed without its length prefix, so the examples that carry one skip it with subspan.
 */
#include "config/row_io.h"

#include "config/binary_reader_extension.h"
#include "config/data_rows.h"

#include <gtest/gtest.h>

#include <climits>

namespace OrvelKit {
namespace {

std::vector<std::uint8_t> Bytes(std::initializer_list<int> list) {
    std::vector<std::uint8_t> out;
    for (int b : list) out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

TEST(TextCells, CellParsersFollowTheCellGrammar) {
    struct Case {
        const char* text;
        std::optional<int> asInt;
    };
    // Surrounding spaces and one leading sign are accepted; a fraction, trailing letters or a hex
    // prefix reject the whole cell instead of yielding the digits read so far. 2147483648 is one
    // past INT_MAX, so overflow has to be detected and must not wrap to INT_MIN.
    const Case cases[] = {
        {"42", 42}, {" -7 ", -7}, {"+3", 3}, {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
        {"2147483648", std::nullopt}, {"", std::nullopt}, {"+-1", std::nullopt}, {"1.5", std::nullopt},
        {"12a", std::nullopt}, {"0x10", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseIntCell(c.text), c.asInt) << c.text;

    EXPECT_EQ(ParseFloatCell("0.25"), 0.25f);
    EXPECT_EQ(ParseFloatCell(" -1.5e2 "), -150.0f);
    EXPECT_EQ(ParseFloatCell("0,25"), std::nullopt);  // '.' is the only decimal point
    EXPECT_EQ(ParseFloatCell("abc"), std::nullopt);
    EXPECT_EQ(ParseBoolCell("TRUE"), true);
    EXPECT_EQ(ParseBoolCell("false"), false);
    // The text form takes only the words, in any of the tested letter cases, while the binary form
    // accepts any non-zero byte as true.
    EXPECT_EQ(ParseBoolCell("1"), std::nullopt);
}

TEST(TextCells, QuotesAreTrimmedFromBothEndsOnly) {
    EXPECT_EQ(TrimQuotes("\"\"Build\""), "Build");
    EXPECT_EQ(TrimQuotes("a\"b"), "a\"b");
    EXPECT_EQ(TrimQuotes(" \"x\" "), " \"x\" ");  // spaces are not trimmed
    // With nothing but quotes the two trims meet, so the end trim must stop at what the front trim
    // left.
    EXPECT_EQ(TrimQuotes("\"\"\""), "");
}

TEST(TextRows, DirectoryLineWithQuotesAndAnyCellZero) {
    // Cell 0 may be empty or hold any text, because the id is read from cell 1. Cells after the
    // last column are ignored.
    for (const char* line : {"\t7\t\"Build\"", "anything\t7\t\"Build\"", "\t7\tBuild\textra\tcells"}) {
        DRDirectory row;
        ASSERT_TRUE(row.ParseDataRow(std::string_view(line), nullptr)) << line;
        EXPECT_EQ(row.Id(), 7);
        EXPECT_EQ(row.TableName(), "Build");
    }
}

TEST(TextRows, ShortOrBadRowFailsAndNamesTheColumn) {
    DRScene scene;
    std::string error;
    // The leading tab makes an empty cell 0, so this text has cells 0 to 2 and the column expected
    // in cell 3 is absent.
    EXPECT_FALSE(scene.ParseText("\t1\tMain", &error));
    EXPECT_EQ(error, "column 'BackgroundMusicId' (cell 3) is missing: the row has 3 cells");
    EXPECT_FALSE(scene.ParseText("\t1\tMain\tx", &error));
    EXPECT_EQ(error, "column 'BackgroundMusicId' (cell 3): 'x' is not an int");
    EXPECT_TRUE(scene.ParseText("\t1\tMain\t2", &error));
    EXPECT_EQ(scene.BackgroundMusicId(), 2);

    DRUIForm form;
    EXPECT_FALSE(form.ParseText("\t1\tA\tDefault\tyes\tFalse", &error));
    EXPECT_EQ(error, "column 'AllowMultiInstance' (cell 4): 'yes' is not True or False");
}

TEST(TextRows, EveryColumnTypeParses) {
    DRSound sound;
    ASSERT_TRUE(sound.ParseDataRow(std::string_view("\t3\tGetCoin\t-2\ttrue\t0.5\t1\t25.5\twav"), nullptr));
    EXPECT_EQ(sound.Id(), 3);
    EXPECT_EQ(sound.AssetName(), "GetCoin");
    EXPECT_EQ(sound.Priority(), -2);
    EXPECT_TRUE(sound.Loop());
    EXPECT_EQ(sound.Volume(), 0.5f);
    EXPECT_EQ(sound.SpatialBlend(), 1.0f);
    EXPECT_EQ(sound.MaxDistance(), 25.5f);
    EXPECT_EQ(sound.Type(), "wav");
    // An empty string cell is an empty string.
    ASSERT_TRUE(sound.ParseDataRow(std::string_view("\t3\t\t0\tFalse\t1\t0\t0\t"), nullptr));
    // The same object was parsed a second time, so the empty cell must overwrite "GetCoin". The
    // trailing tab of that row matters too: it creates the empty cell 8 that Type is read from.
    EXPECT_EQ(sound.AssetName(), "");
    EXPECT_EQ(sound.Type(), "");
}

// The 7-bit encoding's limits, both ways.
TEST(SevenBitInts, EncodeAndDecodeAtTheLimits) {
    struct Case {
        int value;
        std::vector<std::uint8_t> bytes;
    };
    // Each byte carries seven bits, lowest group first, with the top bit set while more follow.
    // 300 is 2 * 128 + 44, so it becomes 0x2C with the top bit set, 0xAC, and then 0x02. Negative
    // values are encoded as their unsigned 32-bit pattern and so take five bytes, the last holding
    // only the top four bits.
    const Case cases[] = {
        {0, Bytes({0x00})},
        {127, Bytes({0x7F})},
        {128, Bytes({0x80, 0x01})},
        {300, Bytes({0xAC, 0x02})},
        {16384, Bytes({0x80, 0x80, 0x01})},
        {INT_MAX, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x07})},
        {-1, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F})},
        {INT_MIN, Bytes({0x80, 0x80, 0x80, 0x80, 0x08})},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> out;
        BinaryRowWriter(out).Write7BitEncodedInt(c.value);
        EXPECT_EQ(out, c.bytes) << c.value;
        std::size_t pos = 0;
        int value = 0;
        EXPECT_EQ(Decode7BitEncodedInt(c.bytes, pos, value), SevenBitResult::Ok);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(pos, c.bytes.size());
    }
}

TEST(SevenBitInts, FifthByteWithItsTopBitSetIsInvalid) {
    const auto bytes = Bytes({0x05, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01});  // length 5, then an over-long int
    // Decoding starts after the length byte. Five bytes with the top bit set occupy positions 1 to
    // 5, so the decoder must give up with pos at 6.
    std::size_t pos = 1;
    int value = 0;
    EXPECT_EQ(Decode7BitEncodedInt(bytes, pos, value), SevenBitResult::Invalid);
    EXPECT_EQ(pos, 6u);  // the sixth byte is never read

    DRMusic music;
    std::string error;
    EXPECT_FALSE(music.ParseBinary(std::span(bytes).subspan(1, 6), &error));
    EXPECT_EQ(error, "column 'Id': 7 bit encoded int is invalid.");
}

TEST(BinaryRows, DirectoryWorkedExample) {
    // The first byte, 7, counts what follows: one byte of id, one of string length and the five
    // letters of "Build". WriteBinary does not produce that prefix, so the round trip is compared
    // from the second byte on.
    const auto file = Bytes({0x07, 0x01, 0x05, 0x42, 0x75, 0x69, 0x6C, 0x64});
    DRDirectory row;
    ASSERT_TRUE(row.ParseDataRow(std::span(file).subspan(1), nullptr));
    EXPECT_EQ(row.Id(), 1);
    EXPECT_EQ(row.TableName(), "Build");
    std::vector<std::uint8_t> out;
    row.WriteBinary(out);
    EXPECT_EQ(out, std::vector<std::uint8_t>(file.begin() + 1, file.end()));
}

// The buff row of the worked example, written field by field: Id, Type, Lv, Buff, Cost, CD.
TEST(BinaryRows, BuffWorkedExampleBytes) {
    std::vector<std::uint8_t> data;
    BinaryRowWriter w(data);
    w.Write7BitEncodedInt(301);
    w.Write7BitEncodedInt(3);
    w.Write7BitEncodedInt(2);
    w.WriteFloat(0.25f);
    w.Write7BitEncodedInt(900);
    w.Write7BitEncodedInt(600);
    std::vector<std::uint8_t> row;
    // The prefix has a variable length itself and counts the data after it, so the fields are
    // encoded first into their own buffer. Here they take 2 + 1 + 1 + 4 + 2 + 2 = 12 bytes, which
    // gives 0x0C.
    BinaryRowWriter(row).Write7BitEncodedInt(static_cast<int>(data.size()));
    row.insert(row.end(), data.begin(), data.end());
    EXPECT_EQ(row, Bytes({0x0C, 0xAD, 0x02, 0x03, 0x02, 0x00, 0x00, 0x80, 0x3E, 0x84, 0x07, 0xD8, 0x04}));

    BinaryRowReader r(std::span<const std::uint8_t>(row).subspan(1));
    int id = 0, type = 0, lv = 0, cost = 0, cd = 0;
    float buff = 0;
    r.ReadInt(id);
    r.ReadInt(type);
    r.ReadInt(lv);
    r.ReadFloat(buff);
    r.ReadInt(cost);
    r.ReadInt(cd);
    // The reads above are not checked one by one; Finish is where a failure in the sequence would
    // show.
    ASSERT_TRUE(r.Finish(nullptr));
    EXPECT_EQ(id, 301);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(lv, 2);
    EXPECT_EQ(buff, 0.25f);
    EXPECT_EQ(cost, 900);
    EXPECT_EQ(cd, 600);
}

TEST(BinaryRows, ShortRowsAndOverrunningStringsFail) {
    struct Case {
        std::vector<std::uint8_t> data;
        const char* error;
    };
    // A string's byte count is checked for being negative and against the bytes left before any
    // text is taken. The count 5 with only 'B' and 'u' behind it is refused, not shortened.
    const Case cases[] = {
        {Bytes({0x01}), "column 'TableName': the row ends inside a 7 bit encoded int"},
        {Bytes({0x01, 0x05, 'B', 'u'}), "column 'TableName': string of 5 bytes runs past the end of the row (2 bytes left)"},
        {Bytes({0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), "column 'TableName': string byte count -1 is negative"},
        {Bytes({}), "column 'Id': the row ends inside a 7 bit encoded int"},
    };
    for (const auto& c : cases) {
        DRDirectory row;
        std::string error;
        EXPECT_FALSE(row.ParseBinary(c.data, &error));
        EXPECT_EQ(error, c.error);
    }
    DRUISound sound;  // Id, AssetName, Priority, then a float cut short
    std::string error;
    // The id, the empty name and the priority use bytes 0 to 2, which leaves two bytes for a float
    // of four.
    EXPECT_FALSE(sound.ParseBinary(Bytes({0x01, 0x00, 0x00, 0x00, 0x00}), &error));
    EXPECT_EQ(error, "column 'Volume': the row ends at byte 5 before the field's 4 bytes");
}

TEST(BinaryRows, BoolIsAnyNonZeroByteAndExtraBytesAreIgnored) {
    DRUIForm form;
    // After the id and "A" comes 0x00, an empty string for the group column, then 0x02 and 0x00
    // for the two flags.
    ASSERT_TRUE(form.ParseBinary(Bytes({0x05, 0x01, 'A', 0x00, 0x02, 0x00, 0xEE, 0xEE}), nullptr));
    EXPECT_EQ(form.Id(), 5);
    EXPECT_EQ(form.AssetName(), "A");
    EXPECT_TRUE(form.AllowMultiInstance());
    EXPECT_FALSE(form.PauseCoveredUIForm());
}

TEST(BinaryReaderExtension, ReadsStructuredValues) {
    std::vector<std::uint8_t> data = Bytes({1, 2, 3, 4});
    BinaryRowWriter w(data);
    for (float f : {0.0f, 0.0f, 0.0f, 1.0f}) w.WriteFloat(f);  // quaternion x, y, z, w
    for (float f : {1.0f, 2.0f, 3.0f, 4.0f}) w.WriteFloat(f);  // rect
    w.WriteInt64(DateTime::FromCivil(2020, 1, 1).ticks);
    BinaryRowReader r(data);
    EXPECT_EQ(BinaryReaderExtension::ReadColor32(r), Color32(1, 2, 3, 4));
    // The stream holds x, y, z, w, but the constructor takes w first, so the written 0, 0, 0, 1
    // equals Quaternion(1, 0, 0, 0).
    EXPECT_EQ(BinaryReaderExtension::ReadQuaternion(r), Quaternion(1, 0, 0, 0));
    EXPECT_EQ(BinaryReaderExtension::ReadRect(r), (Rect{1, 2, 3, 4}));
    EXPECT_EQ(BinaryReaderExtension::ReadDateTime(r).ticks, 637134336000000000LL);
    EXPECT_TRUE(r.Finish(nullptr));
    // The four values used up all 4 + 16 + 16 + 8 bytes, so one more read has nothing left and
    // must mark the reader as failed.
    BinaryReaderExtension::ReadVector3(r);
    EXPECT_TRUE(r.Failed());
}

}  // namespace
}  // namespace OrvelKit
