// Loading one table file into rows keyed by Id: the typed table over any row type,
// and the type-erased loader the registry hands out by table name.
#pragma once
#include "config/data_row_base.h"
#include "config/data_table_file.h"

#include <cstdint>
#include <fmt/format.h>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace OrvelKit {

// The rows of one table, in file order, keyed by Id. Rows never change after loading
// and keep their addresses for the table's life.
template <DataRow T>
class DataTableRows {
public:
    explicit DataTableRows(std::string name) : name_(std::move(name)) {}

    // Parses a whole file. On failure keeps no rows and sets error to a message naming
    // the table and the row. A table loads once: a second call fails.
    bool Load(std::span<const std::uint8_t> file, DataTableForm form, void* userData, std::string& error);

    const std::string& Name() const { return name_; }
    bool Loaded() const { return loaded_; }
    std::size_t Count() const { return rows_.size(); }
    const T* GetDataRow(int id) const {
        auto it = byId_.find(id);
        return it == byId_.end() ? nullptr : it->second;
    }
    bool HasDataRow(int id) const { return byId_.contains(id); }
    // Rows in file order.
    const std::vector<std::unique_ptr<const T>>& Rows() const { return rows_; }

private:
    // Parses one row, asking the row for the reason when it can give one.
    template <typename Row>
    static bool Parse(T& row, Row data, void* userData, std::string& reason) {
        if constexpr (std::is_same_v<Row, std::string_view> &&
                      requires { row.ParseText(data, &reason); }) {
            return row.ParseText(data, &reason);
        } else if constexpr (!std::is_same_v<Row, std::string_view> &&
                             requires { row.ParseBinary(data, &reason); }) {
            return row.ParseBinary(data, &reason);
        } else {
            reason = "the row does not parse";
            return row.ParseDataRow(data, userData);
        }
    }

    // position: the line (text) or the row number (binary), for messages.
    bool Add(std::unique_ptr<T> row, int position, DataTableForm form, std::string& error);
    static std::string Where(int position, DataTableForm form) {
        return form == DataTableForm::Text ? fmt::format("line {}", position) : fmt::format("row {}", position);
    }

    std::string name_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<const T>> rows_;
    std::unordered_map<int, const T*> byId_;
    std::unordered_map<int, int> firstAt_;  // id to the position it was read at, during loading
};

template <DataRow T>
bool DataTableRows<T>::Add(std::unique_ptr<T> row, int position, DataTableForm form, std::string& error) {
    const int id = row->Id();
    auto [it, added] = firstAt_.try_emplace(id, position);
    if (!added) {
        error = fmt::format("Data table '{}' {}: Id {} is repeated (first at {}).", name_, Where(position, form), id,
                            Where(it->second, form));
        return false;
    }
    byId_.emplace(id, row.get());
    rows_.push_back(std::move(row));
    return true;
}

template <DataRow T>
bool DataTableRows<T>::Load(std::span<const std::uint8_t> file, DataTableForm form, void* userData,
                            std::string& error) {
    if (loaded_) {
        error = fmt::format("Data table '{}' is already loaded.", name_);
        return false;
    }
    bool ok = true;
    std::string reason;
    if (form == DataTableForm::Text) {
        const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
        for (const TextRow& line : SplitTextRows(text)) {
            auto row = std::make_unique<T>();
            if (!Parse(*row, line.text, userData, reason)) {
                error = fmt::format("Data table '{}' line {}: {}.", name_, line.line, reason);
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
            error = fmt::format("Data table '{}' {}", name_, reason);
            ok = false;
        }
        for (std::size_t i = 0; ok && i < binaryRows.size(); ++i) {
            auto row = std::make_unique<T>();
            const int number = static_cast<int>(i) + 1;
            if (!Parse(*row, binaryRows[i].data, userData, reason)) {
                error = fmt::format("Data table '{}' row {} (byte {}): {}", name_, number, binaryRows[i].offset, reason);
                if (!error.ends_with('.')) error += '.';
                ok = false;
            } else if (!Add(std::move(row), number, form, error)) {
                ok = false;
            }
        }
    }
    firstAt_.clear();
    if (!ok) {
        rows_.clear();
        byId_.clear();
        return false;
    }
    loaded_ = true;
    return true;
}

// A loaded table whose row class is known only to the registry.
class IDataTableLoader {
public:
    virtual ~IDataTableLoader() = default;
    virtual const std::string& Name() const = 0;  // the full table name ("Build_Test")
    virtual bool Load(std::span<const std::uint8_t> file, DataTableForm form, void* userData, std::string& error) = 0;
    virtual std::size_t Count() const = 0;
    virtual const DataRowBase* GetDataRow(int id) const = 0;
    virtual std::vector<const DataRowBase*> Rows() const = 0;  // file order
    // The binary form of the loaded rows, in file order.
    virtual std::vector<std::uint8_t> ToBinary() const = 0;
    // Same row class and equal rows in the same order.
    virtual bool SameRows(const IDataTableLoader& other) const = 0;
};

template <typename T>
class DataTableLoader final : public IDataTableLoader {
public:
    explicit DataTableLoader(std::string name) : table_(std::move(name)) {}

    const DataTableRows<T>& Table() const { return table_; }
    const std::string& Name() const override { return table_.Name(); }
    bool Load(std::span<const std::uint8_t> file, DataTableForm form, void* userData, std::string& error) override {
        return table_.Load(file, form, userData, error);
    }
    std::size_t Count() const override { return table_.Count(); }
    const DataRowBase* GetDataRow(int id) const override { return table_.GetDataRow(id); }
    std::vector<const DataRowBase*> Rows() const override {
        std::vector<const DataRowBase*> out;
        out.reserve(table_.Count());
        for (const auto& row : table_.Rows()) out.push_back(row.get());
        return out;
    }
    std::vector<std::uint8_t> ToBinary() const override {
        std::vector<std::uint8_t> file;
        std::vector<std::uint8_t> data;
        for (const auto& row : table_.Rows()) {
            data.clear();
            row->WriteBinary(data);
            auto length = static_cast<std::uint32_t>(data.size());
            while (length >= 0x80) {
                file.push_back(static_cast<std::uint8_t>(length | 0x80));
                length >>= 7;
            }
            file.push_back(static_cast<std::uint8_t>(length));
            file.insert(file.end(), data.begin(), data.end());
        }
        return file;
    }
    bool SameRows(const IDataTableLoader& other) const override {
        auto* typed = dynamic_cast<const DataTableLoader<T>*>(&other);
        if (typed == nullptr || typed->Count() != Count()) return false;
        for (std::size_t i = 0; i < Count(); ++i) {
            if (!(*table_.Rows()[i] == *typed->table_.Rows()[i])) return false;
        }
        return true;
    }

private:
    DataTableRows<T> table_;
};

template <typename T>
std::unique_ptr<IDataTableLoader> MakeDataTableLoader(std::string name) {
    return std::make_unique<DataTableLoader<T>>(std::move(name));
}

}  // namespace OrvelKit
