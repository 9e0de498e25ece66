// A table set: "Directory" and every table it lists, loaded and checked together
// (the table tool's validation, and the loading of the sample set in tests and benchmarks).
#pragma once
#include "config/data_table_loader.h"
#include "config/table_registry.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace OrvelKit {

inline constexpr std::string_view kDirectoryTableName = "Directory";

class TableSet {
public:
    // "Directory" first, then the listed tables in list order. A variant's table
    // is named by its variant ("Test" for "Build_Test").
    const std::vector<std::unique_ptr<IDataTableLoader>>& Tables() const { return tables_; }
    // By the name as listed ("Build", "Build_Test"), which is unique in a set.
    const IDataTableLoader* Find(std::string_view listedName) const;
    // The typed table listed under that name; nullptr when absent or of another row class.
    template <typename T>
    const DataTableRows<T>* Get(std::string_view listedName = T::kTableName) const {
        auto* typed = dynamic_cast<const DataTableLoader<T>*>(Find(listedName));
        return typed ? &typed->Table() : nullptr;
    }
    void Add(std::string listedName, std::unique_ptr<IDataTableLoader> table) {
        listedNames_.push_back(std::move(listedName));
        tables_.push_back(std::move(table));
    }

private:
    std::vector<std::string> listedNames_;  // beside tables_
    std::vector<std::unique_ptr<IDataTableLoader>> tables_;
};

struct TableSetLoad {
    TableSet tables;                  // every table that loaded
    std::vector<std::string> errors;  // one message per problem, naming the table
    // Data the game reads without harm but probably not as meant (a rate list
    // that does not add up to 1); reported, and the set still loads.
    std::vector<std::string> warnings;
    bool Ok() const { return errors.empty(); }
};

// The bytes of a table file by its file name ("Build.bytes"); nullopt when missing.
using ReadTableFile = std::function<std::optional<std::vector<std::uint8_t>>(const std::string& fileName)>;

// Loads "Directory" and every table it lists, in the given form, and checks the set:
// every listed name valid and listed once, every file present and parsing, no repeated
// Id, then (when all that holds) every cross-table rule. Goes on after a failure so
// that one run reports every problem.
TableSetLoad LoadTableSet(const ReadTableFile& read, DataTableForm form);
TableSetLoad LoadTableSet(const std::filesystem::path& folder, DataTableForm form);

// Reads a whole file; nullopt when it cannot be opened.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path);

// What a cross-table rule found. An error is data on which the game would crash or
// misbehave; a warning is data that it handles but that is likely a mistake.
struct RuleFindings {
    std::vector<std::string>& errors;
    std::vector<std::string>& warnings;
};
// A check across the tables of a loaded set; appends one message per finding.
using CrossTableRule = void (*)(const TableSet& tables, RuleFindings findings);
// The rules of the game's tables (cross_table_rules.cpp).
std::span<const CrossTableRule> CrossTableRules();

}  // namespace OrvelKit
