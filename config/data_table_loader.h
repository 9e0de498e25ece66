// Loading one table file into rows keyed by Id: the typed table over any row type,
// and the type-erased loader the registry hands out by table name.
#pragma once
#include "config/data_row_base.h"
#include "config/data_table_file.h"
#include "platform/framework/data_table.h"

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

// The rows of one table, in file order, keyed by Id: the framework's table.
template <DataRow T>
using DataTableRows = Framework::DataTable<T>;

// A loaded table whose row class is known only to the registry.
class IDataTableLoader {
public:
    virtual ~IDataTableLoader() = default;
    virtual const std::string& Name() const = 0;  // the table's name ("Build", or "Test" for Build_Test)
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
