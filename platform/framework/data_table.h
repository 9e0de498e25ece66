// One data table: the rows of one row class, in file order, keyed by Id, parsed from
// a whole table file in the text or binary form. Rows never change after loading and
// keep their addresses for the table's life. The row class is any type with Id() and
// the two ParseDataRow operations; a row may also offer ParseText / ParseBinary with a
// reason, which then appears in the failure message.
#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>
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

// What every table offers without knowing its row class. Loading, the Id index and
// the failure messages live here, once for every row class; a typed table only makes
// and parses its rows.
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
    bool HasDataRow(int id) const { return byId_.contains(id); }

    // Reads the table from an asset through the component that created it; the result
    // comes as a queued load event (see data_table_component.h). Throws
    // FrameworkException for a table that no component created.
    void ReadData(std::string_view assetPath, int priority = 0, AnyRef userData = {});

    // Parses a whole file at once. On failure keeps no rows and sets error to a message
    // naming the table and the row. A table loads once: a second call fails.
    bool Load(std::span<const std::uint8_t> file, DataTableForm form, void* userData, std::string& error);

protected:
    DataTableBase(std::string name, std::type_index rowType) : name_(std::move(name)), rowType_(rowType) {}
    // The position in file order of the row with that Id; -1 when none.
    std::ptrdiff_t IndexOf(int id) const {
        auto it = byId_.find(id);
        return it == byId_.end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
    }
    std::ptrdiff_t MaxIdIndex() const { return maxIdIndex_; }

private:
    friend class DataTableComponent;

    // The typed part of loading: parse a fresh row (false with the reason when it is
    // malformed), then either keep it after the rows kept so far or drop it.
    virtual bool ParseRow(std::string_view text, void* userData, std::string& reason) = 0;
    virtual bool ParseRow(std::span<const std::uint8_t> bytes, void* userData, std::string& reason) = 0;
    virtual int ParsedRowId() const = 0;
    virtual void KeepParsedRow() = 0;
    virtual void ClearRows() = 0;

    // position: the line (text) or the row number (binary), for messages.
    bool Add(int position, std::vector<int>& positions, DataTableForm form, std::string& error);

    std::string name_;
    std::type_index rowType_;
    bool loaded_ = false;
    DataTableComponent* owner_ = nullptr;  // set when the component created the table
    std::unordered_map<int, std::size_t> byId_;  // Id to its position in file order
    std::ptrdiff_t maxIdIndex_ = -1;  // the row with the largest Id; -1 when none
    int maxId_ = 0;
};

template <DataRowType T>
class DataTable final : public DataTableBase {
public:
    explicit DataTable(std::string name) : DataTableBase(std::move(name), typeid(T)) {}

    std::size_t Count() const override { return rows_.size(); }
    // The row with that Id, or nullptr.
    const T* GetDataRow(int id) const { return At(IndexOf(id)); }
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
    const T* MaxIdDataRow() const { return At(MaxIdIndex()); }
    // Rows in file order.
    const std::vector<std::unique_ptr<const T>>& Rows() const { return rows_; }

private:
    const T* At(std::ptrdiff_t index) const { return index < 0 ? nullptr : rows_[static_cast<std::size_t>(index)].get(); }

    // Asks the row for the reason when it can give one.
    bool ParseRow(std::string_view text, void* userData, std::string& reason) override {
        parsed_ = std::make_unique<T>();
        if constexpr (requires { parsed_->ParseText(text, &reason); }) {
            return parsed_->ParseText(text, &reason);
        } else {
            reason = "the row does not parse";
            return parsed_->ParseDataRow(text, userData);
        }
    }
    bool ParseRow(std::span<const std::uint8_t> bytes, void* userData, std::string& reason) override {
        parsed_ = std::make_unique<T>();
        if constexpr (requires { parsed_->ParseBinary(bytes, &reason); }) {
            return parsed_->ParseBinary(bytes, &reason);
        } else {
            reason = "the row does not parse";
            return parsed_->ParseDataRow(bytes, userData);
        }
    }
    int ParsedRowId() const override { return parsed_->Id(); }
    void KeepParsedRow() override { rows_.push_back(std::move(parsed_)); }
    void ClearRows() override {
        rows_.clear();
        parsed_.reset();
    }

    std::vector<std::unique_ptr<const T>> rows_;
    std::unique_ptr<T> parsed_;  // the row being loaded
};

}  // namespace Framework
