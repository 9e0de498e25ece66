// Splitting a whole table file into rows, in the text form or the binary form. The
// cells of a row are the row class's business; this file only knows where rows start.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Framework {

enum class DataTableForm { Text, Binary };

// Binary when the asset name ends with ".bytes" (exact case), text otherwise.
DataTableForm DataTableFormOf(std::string_view assetName);

struct TextRow {
    std::string_view text;
    int line = 0;  // 1-based line number in the file
};

// Every line that is neither empty nor starts with '#'. Lines end at CR, LF or CR LF;
// a last line without a line end counts; a UTF-8 byte-order mark at the start is skipped.
std::vector<TextRow> SplitTextRows(std::string_view file);

struct BinaryRow {
    std::span<const std::uint8_t> data;  // the row's data without its length prefix
    std::size_t offset = 0;              // byte offset of the length prefix in the file
};

// Rows back to back, each a 7-bit encoded length and that many bytes. False with a
// message when a length is invalid or negative or runs past the end of the file.
bool SplitBinaryRows(std::span<const std::uint8_t> file, std::vector<BinaryRow>& rows, std::string& error);

enum class SevenBitResult { Ok, Truncated, Invalid };

// Decodes a 7-bit encoded 32-bit int at bytes[pos], advancing pos past it; at most
// five bytes are read (a fifth byte with its top bit set is Invalid).
SevenBitResult Decode7BitEncodedInt(std::span<const std::uint8_t> bytes, std::size_t& pos, int& value);

}  // namespace Framework
