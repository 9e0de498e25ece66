/*
 * Loads the directory table, then the tables it lists, and gathers problems in one result instead
 * of stopping at the first. Names pass through ResolveDataTableName, LoadOne reads and parses the
 * file, and TableSet takes ownership of what loaded. The cross-table rules come last, because they
 * need the whole set. The folder overload only supplies a reader for files on disk.
 */
#include "config/table_set.h"

#include "config/data_rows.h"

#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <map>

namespace OrvelKit {

const IDataTableLoader* TableSet::Find(std::string_view listedName) const {
    for (std::size_t i = 0; i < tables_.size(); ++i) {
        if (listedNames_[i] == listedName) return tables_[i].get();
    }
    return nullptr;
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra parentheses keep this from being parsed as a function declaration. An empty file
    // gives an empty vector, not nullopt.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

namespace {

// Loads one table file into a fresh table; nullptr with a message on failure.
std::unique_ptr<IDataTableLoader> LoadOne(const ReadTableFile& read, const DataTableName& name, DataTableForm form,
                                          std::vector<std::string>& errors) {
    const std::string fileName = DataTableFileName(name.listedName, form);
    auto bytes = read(fileName);
    if (!bytes) {
        errors.push_back(fmt::format("Data table '{}': file '{}' is missing.", name.listedName, fileName));
        return nullptr;
    }
    // The file is found by the listed name, but the table is created under its table name:
    // "Build_Test" reads the "Build_Test" file into a table named "Test".
    auto table = name.rowClass->createLoader(name.tableName);
    std::string error;
    if (!table->Load(*bytes, form, nullptr, error)) {
        errors.push_back(std::move(error));
        return nullptr;
    }
    return table;
}

}  // namespace

TableSetLoad LoadTableSet(const ReadTableFile& read, DataTableForm form) {
    TableSetLoad result;
    std::string error;
    auto directoryName = ResolveDataTableName(kDirectoryTableName, error);
    auto directory = LoadOne(read, *directoryName, form, result.errors);
    // Without the directory there is no list to follow, so its own error is the only one returned.
    if (!directory) return result;
    const auto* list = dynamic_cast<const DataTableLoader<DRDirectory>*>(directory.get());
    std::vector<std::pair<std::string, int>> wanted;  // name, listing row id
    for (const auto& row : list->Table().Rows()) wanted.emplace_back(row->TableName(), row->Id());
    result.tables.Add(directoryName->listedName, std::move(directory));

    std::map<std::string, int, std::less<>> listedAt;
    for (const auto& [listed, id] : wanted) {
        auto name = ResolveDataTableName(listed, error);
        if (!name) {
            result.errors.push_back(fmt::format("Data table '{}' listed in 'Directory' (Id {}): {}", listed, id, error));
            continue;
        }
        // Compares the row class, not the listed name, so a variant such as "Directory_Test" is
        // refused too.
        if (name->rowClass->tableName == kDirectoryTableName) {
            result.errors.push_back(fmt::format("Data table 'Directory' lists itself (Id {}).", id));
            continue;
        }
        // Recorded before loading, so a repeat is caught even when the first load failed. The
        // first Id stays: Ids 4, 7 and 9 report "4 and 7", then "4 and 9".
        auto [it, added] = listedAt.try_emplace(listed, id);
        if (!added) {
            result.errors.push_back(
                fmt::format("Data table '{}' is listed twice in 'Directory' (Ids {} and {}).", listed, it->second, id));
            continue;
        }
        if (auto table = LoadOne(read, *name, form, result.errors)) result.tables.Add(name->listedName, std::move(table));
    }
    // Tested once, before the rules: they run only on a complete set, and an error from one rule
    // does not stop the next.
    if (result.errors.empty()) {
        for (CrossTableRule rule : CrossTableRules()) rule(result.tables, {result.errors, result.warnings});
    }
    return result;
}

TableSetLoad LoadTableSet(const std::filesystem::path& folder, DataTableForm form) {
    return LoadTableSet([&folder](const std::string& fileName) { return ReadWholeFile(folder / fileName); }, form);
}

}  // namespace OrvelKit
