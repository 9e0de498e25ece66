/*
 * Fills a data table from a text or binary file, all or nothing. Each row is parsed into a pending
 * row, its Id is checked and indexed, and only then is it kept, so ParseRow must succeed before
 * Add is called. The first bad row stops the load and discards the rows already kept.
 */
#include "platform/framework/data_table.h"

#include <fmt/format.h>

namespace Framework {

namespace {
std::string Where(int position, DataTableForm form) {
    return form == DataTableForm::Text ? fmt::format("line {}", position) : fmt::format("row {}", position);
}
}  // namespace

bool DataTableBase::Add(int position, std::vector<int>& positions, DataTableForm form, std::string& error) {
    const int id = ParsedRowId();
    // The index of the new row, as one position is pushed for each row kept.
    const std::size_t index = positions.size();
    auto [it, added] = byId_.try_emplace(id, index);
    if (!added) {
        error = fmt::format("Data table '{}' {}: Id {} is repeated (first at {}).", Name(), Where(position, form), id,
                            Where(positions[it->second], form));
        return false;
    }
    // A negative index means no row yet, so the first Id is taken even when it is negative.
    if (maxIdIndex_ < 0 || id > maxId_) {
        maxIdIndex_ = static_cast<std::ptrdiff_t>(index);
        maxId_ = id;
    }
    positions.push_back(position);
    KeepParsedRow();
    return true;
}

bool DataTableBase::Load(std::span<const std::uint8_t> file, DataTableForm form, void* userData, std::string& error) {
    if (Loaded()) {
        error = fmt::format("Data table '{}' is already loaded.", Name());
        return false;
    }
    bool ok = true;
    std::string reason;
    std::vector<int> positions;  // per kept row, the line or row number it was read at
    if (form == DataTableForm::Text) {
        const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
        for (const TextRow& line : SplitTextRows(text)) {
            if (!ParseRow(line.text, userData, reason)) {
                error = fmt::format("Data table '{}' line {}: {}.", Name(), line.line, reason);
                ok = false;
                break;
            }
            if (!Add(line.line, positions, form, error)) {
                ok = false;
                break;
            }
        }
    } else {
        std::vector<BinaryRow> binaryRows;
        if (!SplitBinaryRows(file, binaryRows, reason)) {
            error = fmt::format("Data table '{}' {}", Name(), reason);
            ok = false;
        }
        // Testing ok here skips the loop when splitting failed and ends it after the first bad
        // row.
        for (std::size_t i = 0; ok && i < binaryRows.size(); ++i) {
            const int number = static_cast<int>(i) + 1;
            if (!ParseRow(binaryRows[i].data, userData, reason)) {
                error = fmt::format("Data table '{}' row {} (byte {}): {}", Name(), number, binaryRows[i].offset, reason);
                // The reason may already end in a full stop, so one is added only when missing.
                if (!error.ends_with('.')) error += '.';
                ok = false;
            } else if (!Add(number, positions, form, error)) {
                ok = false;
            }
        }
    }
    if (!ok) {
        ClearRows();
        byId_.clear();
        // maxId_ can keep its old value, because the next Add overwrites it while the index is
        // negative. loaded_ is still false, so Load may be called again.
        maxIdIndex_ = -1;
        return false;
    }
    loaded_ = true;
    return true;
}

}  // namespace Framework
