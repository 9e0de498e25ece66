/*
 * Cuts a whole table file into rows without copying: the rows are views into the caller's buffer,
 * which must outlive them. Text is cut at line ends, binary data by the 7-bit encoded length in
 * front of each row. Rows carry their line number or byte offset, so a message can point at a
 * place in the file.
 */
#include "platform/framework/data_table_file.h"

#include <fmt/format.h>

namespace Framework {

DataTableForm DataTableFormOf(std::string_view assetName) {
    return assetName.ends_with(".bytes") ? DataTableForm::Binary : DataTableForm::Text;
}

std::vector<TextRow> SplitTextRows(std::string_view file) {
    if (file.starts_with("\xEF\xBB\xBF")) file.remove_prefix(3);
    std::vector<TextRow> rows;
    std::size_t pos = 0;
    int line = 0;
    while (pos < file.size()) {
        // Counted before the filter below, so empty and '#' lines use up a number too.
        ++line;
        std::size_t end = file.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = file.size();
        const std::string_view text = file.substr(pos, end - pos);
        if (!text.empty() && text.front() != '#') rows.push_back({text, line});
        pos = end;
        if (pos < file.size() && file[pos] == '\r') ++pos;
        // After a CR the LF belongs to the same line end; a lone LF is taken because pos has not
        // moved from end.
        if (pos < file.size() && file[pos] == '\n' && (pos == end || file[pos - 1] == '\r')) ++pos;
    }
    return rows;
}

SevenBitResult Decode7BitEncodedInt(std::span<const std::uint8_t> bytes, std::size_t& pos, int& value) {
    std::uint32_t result = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (pos >= bytes.size()) return SevenBitResult::Truncated;
        // The lowest group comes first: 0xAC 0x02 gives 44 + (2 << 7) = 300.
        const std::uint8_t b = bytes[pos++];
        // The fifth group lands on bits 28..34: the bits past 31 fall away.
        result |= static_cast<std::uint32_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) {
            value = static_cast<int>(result);
            return SevenBitResult::Ok;
        }
    }
    return SevenBitResult::Invalid;
}

bool SplitBinaryRows(std::span<const std::uint8_t> file, std::vector<BinaryRow>& rows, std::string& error) {
    std::size_t pos = 0;
    while (pos < file.size()) {
        const std::size_t start = pos;
        int length = 0;
        switch (Decode7BitEncodedInt(file, pos, length)) {
            case SevenBitResult::Ok: break;
            case SevenBitResult::Truncated:
                error = fmt::format("row {} at byte {}: the file ends inside the row length", rows.size() + 1, start);
                return false;
            case SevenBitResult::Invalid:
                error = fmt::format("row {} at byte {}: 7 bit encoded int is invalid.", rows.size() + 1, start);
                return false;
        }
        // The sign is tested before the cast to an unsigned size, and comparing with the bytes
        // left avoids a sum that could overflow.
        if (length < 0 || file.size() - pos < static_cast<std::size_t>(length)) {
            error = fmt::format("row {} at byte {}: length {} runs past the end of the file ({} bytes left)",
                                rows.size() + 1, start, length, file.size() - pos);
            return false;
        }
        rows.push_back({file.subspan(pos, static_cast<std::size_t>(length)), start});
        pos += static_cast<std::size_t>(length);
    }
    return true;
}

}  // namespace Framework
