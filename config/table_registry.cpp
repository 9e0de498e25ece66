/*
 * Turns a listed table name into its row class, table name and file name. ResolveDataTableName
 * rejects malformed names, splits the rest at '_' and looks up the front part with FindRowClass.
 * Its result points at the registry's own entry rather than a copy. DataTableFileName takes the
 * listed name, so a variant has its own file.
 */
#include "config/table_registry.h"

#include <fmt/format.h>

namespace OrvelKit {

const RowClassInfo* FindRowClass(std::string_view tableName) {
    for (const RowClassInfo& info : AllRowClasses()) {
        if (info.tableName == tableName) return &info;
    }
    return nullptr;
}

std::optional<DataTableName> ResolveDataTableName(std::string_view name, std::string& error) {
    if (name.empty()) {
        error = "Data table name is invalid.";
        return std::nullopt;
    }
    // Names become file names under the tables folder: nothing that can leave it.
    if (name.find_first_of("/\\") != std::string_view::npos || name.find("..") != std::string_view::npos) {
        error = fmt::format("Data table name '{}' is invalid: it must not hold a path.", name);
        return std::nullopt;
    }
    const std::size_t sep = name.find('_');
    const std::string_view className = name.substr(0, sep);
    // npos + 1 wraps to 0, so without this test "Build" would become its own variant.
    const std::string_view variant = sep == std::string_view::npos ? std::string_view{} : name.substr(sep + 1);
    if (sep != std::string_view::npos && (variant.find('_') != std::string_view::npos || variant.empty())) {
        error = "Data table name is invalid.";
        return std::nullopt;
    }
    const RowClassInfo* info = FindRowClass(className);
    if (info == nullptr) {
        error = fmt::format("Can not get data row type with class name 'OrvelKit.DR{}'.", className);
        return std::nullopt;
    }
    // "Build_Test" splits at 5 into "Build" and "Test" and is named "Test"; plain "Build" stays
    // "Build".
    const std::string_view tableName = variant.empty() ? info->tableName : variant;
    return DataTableName{info, std::string(name), std::string(variant), std::string(tableName)};
}

std::string DataTableFileName(std::string_view name, DataTableForm form) {
    return fmt::format("{}.{}", name, form == DataTableForm::Binary ? "bytes" : "txt");
}

}  // namespace OrvelKit
