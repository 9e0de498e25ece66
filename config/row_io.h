// Reading and writing one table row: strict cell parsers, the text cell reader, and
// the bounds-checked binary row reader and writer. A failure is sticky: once a read
// fails, later reads do nothing and Finish reports the first failure.
#pragma once
#include "config/cell_types.h"
#include "platform/framework/data_table_file.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace OrvelKit {

// Strict parsers of one cell's text, with '.' as the decimal point whatever the locale.
// Surrounding white space and a leading sign are allowed; anything else fails.
std::optional<int> ParseIntCell(std::string_view text);
std::optional<float> ParseFloatCell(std::string_view text);
std::optional<double> ParseDoubleCell(std::string_view text);
std::optional<bool> ParseBoolCell(std::string_view text);  // "True"/"False", any letter case

// Removes every double-quote character at both ends; one inside stays.
std::string_view TrimQuotes(std::string_view cell);

// Reads the cells of one text row in order; cell 0 is skipped on construction.
class TextCellReader {
public:
    explicit TextCellReader(std::string_view row);

    // Names the column that the next reads belong to, for the failure message.
    void Column(const char* name) { column_ = name; }

    void ReadInt(int& out);
    void ReadFloat(float& out);
    void ReadBool(bool& out);
    void ReadString(std::string& out);
    void ReadVector2(Vector2& out);

    // The next cell, trimmed of quotes; nullopt (and the row fails) when there is none.
    std::optional<std::string_view> NextCell();
    bool Failed() const { return failed_; }
    // True when no read failed; otherwise writes the reason to *error when given.
    bool Finish(std::string* error) const;

private:
    void FailBad(std::string_view cell, const char* what);

    std::string_view row_;
    std::size_t pos_ = 0;  // start of the next cell; npos once the row is used up
    int cellIndex_ = 0;    // index of the next cell
    const char* column_ = "";
    bool failed_ = false;
    const char* failedColumn_ = "";
    int failedCell_ = 0;
    std::string_view failedText_;
    const char* failedWhat_ = nullptr;  // nullptr: the cell is missing
};

// The length prefix of a binary row and an int field share one 7-bit decoder.
using Framework::Decode7BitEncodedInt;
using Framework::SevenBitResult;

// Reads the fields of one binary row (its data, without the length prefix).
class BinaryRowReader {
public:
    explicit BinaryRowReader(std::span<const std::uint8_t> row) : row_(row) {}

    void Column(const char* name) { column_ = name; }

    void ReadInt(int& out);  // 7-bit encoded
    void ReadFloat(float& out);
    void ReadBool(bool& out);
    void ReadString(std::string& out);  // 7-bit encoded byte count, then UTF-8
    void ReadVector2(Vector2& out);
    void ReadByte(std::uint8_t& out);
    void ReadInt64(std::int64_t& out);  // 8 bytes little-endian

    bool Failed() const { return failed_; }
    bool Finish(std::string* error) const;
    std::size_t Position() const { return pos_; }

private:
    bool Take(std::size_t count, const std::uint8_t*& at);
    void Fail(std::string reason);

    std::span<const std::uint8_t> row_;
    std::size_t pos_ = 0;
    const char* column_ = "";
    bool failed_ = false;
    std::string failure_;
};

// Appends binary fields to a buffer in the encodings BinaryRowReader reads.
class BinaryRowWriter {
public:
    explicit BinaryRowWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void Write7BitEncodedInt(int value);
    void WriteFloat(float value);
    void WriteBool(bool value);
    void WriteString(std::string_view value);
    void WriteVector2(Vector2 value);
    void WriteByte(std::uint8_t value) { out_.push_back(value); }
    void WriteInt64(std::int64_t value);

private:
    std::vector<std::uint8_t>& out_;
};

}  // namespace OrvelKit
