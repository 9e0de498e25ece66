// One data table: the rows of one row class, in file order, keyed by Id, parsed from
// a whole table file in the text or binary form. Rows never change after loading and
// keep their addresses for the table's life. The row class is any type with Id() and
// the two ParseDataRow operations; a row may also offer ParseText / ParseBinary with a
// reason, which then appears in the failure message.
#pragma once
#include <concepts>
#include <cstdint>
#include <fmt/format.h>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/framework/any_ref.h"
#include "platform/framework/data_table_file.h"

namespace Framework {

template <typename T>
concept DataRowType = std::default_initializable<T> &&
    requires(T& row, const T& constRow, std::string_view text, std::span<const std::uint8_t> bytes, void* userData) {
        { constRow.Id() } -> std::same_as<int>;
        { row.ParseDataRow(text, userData) } -> std::same_as<bool>;
        { row.ParseDataRow(bytes, userData) } -> std::same_as<bool>;
    };

class DataTableComponent;

// What every table offers without knowing its row class.
class DataTableBase {
public:
    virtual ~DataTableBase() = default;
    DataTableBase(const DataTableBase&) = delete;
    DataTableBase& operator=(const DataTableBase&) = delete;
    // Standalone tables (tests, tools) move; a component's tables stay where it made them.
    DataTableBase(DataTableBase&&) = default;
    DataTableBase& operator=(DataTableBase&&) = default;

    // The name it was created under ("Build", or "Test" for the variant Build_Test).
    const std::string& Name() const { return name_; }
    std::type_index RowType() const { return rowType_; }
    bool Loaded() const { return loaded_; }
    virtual std::size_t Count() const = 0;

    // Reads the table from an asset through the component that created it; the result
    // comes as a queued load event (see data_table_component.h). Throws
    // FrameworkException for a table that no component created.
    void ReadData(std::string_view assetPath, int priority = 0, AnyRef userData = {});

    // Parses a whole file at once. On failure keeps no rows and sets error to a message
    // naming the table and the row. A table loads once: a second call fails.
    virtual bool Load(std::span<const std::uint8_t> file, DataTableForm form, void* userData, std::string& error) = 0;

protected:
    DataTableBase(std::string name, std::type_index rowType) : name_(std::move(name)), rowType_(rowType) {}
    void MarkLoaded() { loaded_ = true; }

private:
    friend class DataTableComponent;
    std::string name_;
    std::type_index rowType_;
    bool loaded_ = false;
    DataTableComponent* owner_ = nullptr;  // set when the component created the table
};

template <DataRowType T>
class DataTable final : public DataTableBase {
public:
    explicit DataTable(std::string name) : DataTableBase(std::move(name), typeid(T)) {}

    std::size_t Count() const override { return rows_.size(); }
    bool HasDataRow(int id) const { return byId_.contains(id); }
    // The row with that Id, or nullptr.
    const T* GetDataRow(int id) const {
        auto it = byId_.find(id);
        return it == byId_.end() ? nullptr : it->second;
    }
    // The first row, in file order, for which pred holds; nullptr when none.
    template <typename Pred>
        requires std::predicate<Pred&, const T&>
    const T* GetDataRow(Pred pred) const {
        for (const auto& row : rows_) {
            if (pred(*row)) return row.get();
        }
        return nullptr;
    }
    // Every row for which pred holds, in file order.
    template <typename Pred>
        requires std::predicate<Pred&, const T&>
    std::vector<const T*> GetDataRows(Pred pred) const {
        std::vector<const T*> out;
        for (const auto& row : rows_) {
            if (pred(*row)) out.push_back(row.get());
        }
        return out;
    }
    std::vector<const T*> GetAllDataRows() const {
        std::vector<const T*> out;
        out.reserve(rows_.size());
        for (const auto& row : rows_) out.push_back(row.get());
        return out;
    }
    // The row with the largest Id; nullptr for an empty table.
    const T* MaxIdDataRow() const { return maxId_; }
    // Rows in file order.
    const std::vector<std::unique_ptr<const T>>& Rows() const { return rows_; }

    bool Load(std::span<const std::uint8_t> file, DataTableForm form, void* userData, std::string& error) override;

private:
    // Parses one row, asking the row for the reason when it can give one.
    template <typename Row>
    static bool Parse(T& row, Row data, void* userData, std::string& reason) {
        if constexpr (std::is_same_v<Row, std::string_view> && requires { row.ParseText(data, &reason); }) {
            return row.ParseText(data, &reason);
        } else if constexpr (!std::is_same_v<Row, std::string_view> && requires { row.ParseBinary(data, &reason); }) {
            return row.ParseBinary(data, &reason);
        } else {
            reason = "the row does not parse";
            return row.ParseDataRow(data, userData);
        }
    }
    static std::string Where(int position, DataTableForm form) {
        return form == DataTableForm::Text ? fmt::format("line {}", position) : fmt::format("row {}", position);
    }
    // position: the line (text) or the row number (binary), for messages.
    bool Add(std::unique_ptr<T> row, int position, DataTableForm form, std::string& error);
    void Clear() {
        rows_.clear();
        byId_.clear();
        maxId_ = nullptr;
    }

    std::vector<std::unique_ptr<const T>> rows_;
    std::unordered_map<int, const T*> byId_;
    const T* maxId_ = nullptr;
    std::unordered_map<int, int> firstAt_;  // id to the position it was read at, during loading
};

template <DataRowType T>
bool DataTable<T>::Add(std::unique_ptr<T> row, int position, DataTableForm form, std::string& error) {
    const int id = row->Id();
    auto [it, added] = firstAt_.try_emplace(id, position);
    if (!added) {
        error = fmt::format("Data table '{}' {}: Id {} is repeated (first at {}).", Name(), Where(position, form), id,
                            Where(it->second, form));
        return false;
    }
    byId_.emplace(id, row.get());
    if (maxId_ == nullptr || id > maxId_->Id()) maxId_ = row.get();
    rows_.push_back(std::move(row));
    return true;
}

template <DataRowType T>
bool DataTable<T>::Load(std::span<const std::uint8_t> file, DataTableForm form, void* userData, std::string& error) {
    if (Loaded()) {
        error = fmt::format("Data table '{}' is already loaded.", Name());
        return false;
    }
    bool ok = true;
    std::string reason;
    if (form == DataTableForm::Text) {
        const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
        for (const TextRow& line : SplitTextRows(text)) {
            auto row = std::make_unique<T>();
            if (!Parse(*row, line.text, userData, reason)) {
                error = fmt::format("Data table '{}' line {}: {}.", Name(), line.line, reason);
                ok = false;
                break;
            }
            if (!Add(std::move(row), line.line, form, error)) {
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
        for (std::size_t i = 0; ok && i < binaryRows.size(); ++i) {
            auto row = std::make_unique<T>();
            const int number = static_cast<int>(i) + 1;
            if (!Parse(*row, binaryRows[i].data, userData, reason)) {
                error = fmt::format("Data table '{}' row {} (byte {}): {}", Name(), number, binaryRows[i].offset, reason);
                if (!error.ends_with('.')) error += '.';
                ok = false;
            } else if (!Add(std::move(row), number, form, error)) {
                ok = false;
            }
        }
    }
    firstAt_.clear();
    if (!ok) {
        Clear();
        return false;
    }
    MarkLoaded();
    return true;
}

}  // namespace Framework
