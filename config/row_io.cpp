/*
 * Parses single cells of text and moves table rows in and out of two formats: tab-separated text
 * and packed binary. Both readers walk a row from front to back, so the order of the calls must
 * match the order of the fields; Column labels the reads that follow it. A failed read sets a flag
 * that makes later reads return early, which lets a caller read a whole row and check once with
 * Finish. The binary writer mirrors the binary reader field by field, so a change to one encoding
 * needs the same change on the other side.
 */
#include "config/row_io.h"

#include "config/data_table_extension.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <fmt/format.h>

namespace OrvelKit {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view TrimSpace(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Drops a leading '+' (from_chars takes only '-'), refusing a second sign after it.
bool StripPlus(std::string_view& s) {
    // "+5" becomes "5", while "+-5" is refused here because from_chars would otherwise accept the
    // remaining "-5". A lone "+" or an empty text fails at the final check.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) return false;
    }
    return !s.empty();
}

// T picks the from_chars overload: integers are read in base 10, floating types in fixed or
// exponent form. Out-of-range values give nullopt, not a clamped number.
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
    text = TrimSpace(text);
    if (!StripPlus(text)) return std::nullopt;
    T value{};
    std::from_chars_result r;
    if constexpr (std::is_integral_v<T>) {
        r = std::from_chars(text.data(), text.data() + text.size(), value);
    } else {
        r = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    }
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // pointer has to be checked too: "12abc" would otherwise read as 12, and "1.5" as the int 1.
    if (r.ec != std::errc{} || r.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Folds ASCII letters by hand, so the result does not depend on the locale.
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::optional<int> ParseIntCell(std::string_view text) { return ParseNumber<int>(text); }
std::optional<float> ParseFloatCell(std::string_view text) { return ParseNumber<float>(text); }
std::optional<double> ParseDoubleCell(std::string_view text) { return ParseNumber<double>(text); }

// Only the two words count; "1", "0" and an empty cell give nullopt.
std::optional<bool> ParseBoolCell(std::string_view text) {
    text = TrimSpace(text);
    if (EqualsNoCase(text, "true")) return true;
    if (EqualsNoCase(text, "false")) return false;
    return std::nullopt;
}

// White space is not skipped here: a blank after the closing quote shields that quote, so the cell
// "5" followed by a blank keeps it and then fails as a number.
std::string_view TrimQuotes(std::string_view cell) {
    while (!cell.empty() && cell.front() == '"') cell.remove_prefix(1);
    while (!cell.empty() && cell.back() == '"') cell.remove_suffix(1);
    return cell;
}

// ---- text rows

TextCellReader::TextCellReader(std::string_view row) : row_(row) {
    // The step past cell 0 cannot fail, since even an empty row holds one empty cell. It leaves
    // cellIndex_ at 1, so the reported indexes count cell 0.
    column_ = "(cell 0)";
    NextCell();
}

std::optional<std::string_view> TextCellReader::NextCell() {
    if (failed_) return std::nullopt;
    if (pos_ == std::string_view::npos) {
        failed_ = true;
        // The name is copied because callers go on calling Column after a failure, which
        // overwrites column_.
        failedColumn_ = column_;
        failedCell_ = cellIndex_;
        failedWhat_ = nullptr;
        return std::nullopt;
    }
    const std::size_t tab = row_.find('\t', pos_);
    std::string_view cell = row_.substr(pos_, tab == std::string_view::npos ? std::string_view::npos : tab - pos_);
    // A tab at the very end still leaves one empty cell. For "7", tab, "ab", tab, pos_ goes 0, 2,
    // 5, npos: position 5 equals the row's length, where substr gives an empty view.
    pos_ = tab == std::string_view::npos ? std::string_view::npos : tab + 1;
    ++cellIndex_;
    return TrimQuotes(cell);
}

void TextCellReader::FailBad(std::string_view cell, const char* what) {
    failed_ = true;
    failedColumn_ = column_;
    // NextCell has already moved the index on, so the bad cell is one back.
    failedCell_ = cellIndex_ - 1;
    // Stored as a view into the row's text, so that text must stay alive until Finish has built
    // its message.
    failedText_ = cell;
    failedWhat_ = what;
}

// On a missing or bad cell out keeps its earlier value, so a default set by the caller survives;
// the other typed reads here do the same.
void TextCellReader::ReadInt(int& out) {
    if (auto cell = NextCell()) {
        if (auto v = ParseIntCell(*cell)) out = *v;
        else FailBad(*cell, "an int");
    }
}

void TextCellReader::ReadFloat(float& out) {
    if (auto cell = NextCell()) {
        if (auto v = ParseFloatCell(*cell)) out = *v;
        else FailBad(*cell, "a float");
    }
}

void TextCellReader::ReadBool(bool& out) {
    if (auto cell = NextCell()) {
        if (auto v = ParseBoolCell(*cell)) out = *v;
        else FailBad(*cell, "True or False");
    }
}

void TextCellReader::ReadString(std::string& out) {
    if (auto cell = NextCell()) out.assign(cell->data(), cell->size());
}

// Both components come from one cell, unlike the binary form, which stores two separate floats.
void TextCellReader::ReadVector2(Vector2& out) {
    if (auto cell = NextCell()) {
        if (auto v = DataTableExtension::ParseVector2(*cell)) out = *v;
        else FailBad(*cell, "a vector x,y");
    }
}

bool TextCellReader::Finish(std::string* error) const {
    if (!failed_) return true;
    if (error) {
        // Cells run out only after the last one was taken, so cellIndex_ equals the row's cell
        // count here.
        if (failedWhat_ == nullptr) {
            *error = fmt::format("column '{}' (cell {}) is missing: the row has {} cells", failedColumn_, failedCell_,
                                 cellIndex_);
        } else {
            *error = fmt::format("column '{}' (cell {}): '{}' is not {}", failedColumn_, failedCell_, failedText_,
                                 failedWhat_);
        }
    }
    return false;
}

// ---- binary rows

void BinaryRowReader::Fail(std::string reason) {
    // Overwrites any earlier reason; the first one survives because the read methods test failed_
    // before they can get here again.
    failed_ = true;
    failure_ = std::move(reason);
}

bool BinaryRowReader::Take(std::size_t count, const std::uint8_t*& at) {
    if (failed_) return false;
    // Compares with the bytes left instead of computing pos_ + count, which could wrap. This
    // relies on pos_ never exceeding the row's size.
    if (row_.size() - pos_ < count) {
        Fail(fmt::format("column '{}': the row ends at byte {} before the field's {} bytes", column_, row_.size(),
                         count));
        return false;
    }
    at = row_.data() + pos_;
    pos_ += count;
    return true;
}

void BinaryRowReader::ReadInt(int& out) {
    if (failed_) return;
    // The decoder itself moves pos_ and sets out; nothing is added to the position here.
    switch (Decode7BitEncodedInt(row_, pos_, out)) {
        case SevenBitResult::Ok: return;
        case SevenBitResult::Truncated:
            Fail(fmt::format("column '{}': the row ends inside a 7 bit encoded int", column_));
            return;
        case SevenBitResult::Invalid:
            Fail(fmt::format("column '{}': 7 bit encoded int is invalid.", column_));
            return;
    }
}

void BinaryRowReader::ReadFloat(float& out) {
    const std::uint8_t* at = nullptr;
    if (!Take(4, at)) return;
    // Building the value by shifts makes it little-endian on any host: 00 00 80 3F gives
    // 0x3F800000, which is 1.0. The casts come first because shifting a promoted int by 24 could
    // reach its sign bit.
    const std::uint32_t bits = static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
                               static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
    out = std::bit_cast<float>(bits);
}

void BinaryRowReader::ReadBool(bool& out) {
    const std::uint8_t* at = nullptr;
    if (Take(1, at)) out = *at != 0;
}

void BinaryRowReader::ReadByte(std::uint8_t& out) {
    const std::uint8_t* at = nullptr;
    if (Take(1, at)) out = *at;
}

void BinaryRowReader::ReadInt64(std::int64_t& out) {
    const std::uint8_t* at = nullptr;
    if (!Take(8, at)) return;
    std::uint64_t v = 0;
    // Starts at the last byte, so byte 0 ends up in the lowest eight bits.
    for (int i = 7; i >= 0; --i) v = v << 8 | at[i];
    out = static_cast<std::int64_t>(v);
}

void BinaryRowReader::ReadString(std::string& out) {
    int count = 0;
    ReadInt(count);
    if (failed_) return;
    // Must precede the casts to size_t, which would turn a negative count into a huge one.
    if (count < 0) {
        Fail(fmt::format("column '{}': string byte count {} is negative", column_, count));
        return;
    }
    if (row_.size() - pos_ < static_cast<std::size_t>(count)) {
        Fail(fmt::format("column '{}': string of {} bytes runs past the end of the row ({} bytes left)", column_,
                         count, row_.size() - pos_));
        return;
    }
    out.assign(reinterpret_cast<const char*>(row_.data() + pos_), static_cast<std::size_t>(count));
    pos_ += static_cast<std::size_t>(count);
}

// If only the second float fails, out.x has already been replaced.
void BinaryRowReader::ReadVector2(Vector2& out) {
    ReadFloat(out.x);
    ReadFloat(out.y);
}

bool BinaryRowReader::Finish(std::string* error) const {
    if (!failed_) return true;
    if (error) *error = failure_;
    return false;
}

void BinaryRowWriter::Write7BitEncodedInt(int value) {
    // Unsigned, so the shift brings in zeros and the loop ends for negative values too: -1 takes
    // five bytes, FF FF FF FF 0F.
    auto v = static_cast<std::uint32_t>(value);
    while (v >= 0x80) {
        // Sends the low seven bits with the top bit set to say that more follow. 300 becomes AC
        // 02.
        out_.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out_.push_back(static_cast<std::uint8_t>(v));
}

void BinaryRowWriter::WriteFloat(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void BinaryRowWriter::WriteBool(bool value) { out_.push_back(value ? 1 : 0); }

void BinaryRowWriter::WriteString(std::string_view value) {
    // The prefix counts bytes, not characters, as ReadString expects.
    Write7BitEncodedInt(static_cast<int>(value.size()));
    out_.insert(out_.end(), value.begin(), value.end());
}

void BinaryRowWriter::WriteVector2(Vector2 value) {
    WriteFloat(value.x);
    WriteFloat(value.y);
}

void BinaryRowWriter::WriteInt64(std::int64_t value) {
    const auto v = static_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace OrvelKit
