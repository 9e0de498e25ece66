// The closed registry of row classes, generated from config/tables.schema, and the
// rule that turns a table name ("Build", "Build_Test") into its row class.
#pragma once
#include "config/data_table_file.h"
#include "config/data_table_loader.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Framework {
class DataTableBase;
class DataTableComponent;
}  // namespace Framework

namespace OrvelKit {

enum class ColumnType { Int, Float, String, Bool, Vector2 };

struct ColumnInfo {
    std::string_view name;
    ColumnType type;
};

struct RowClassInfo {
    std::string_view tableName;          // "Build"
    std::string_view className;          // "DRBuild"
    std::span<const ColumnInfo> columns;  // after Id, in cell order
    // A fresh, empty table of this row class under the given full table name.
    std::unique_ptr<IDataTableLoader> (*createLoader)(std::string name);
    // The component's table of this row class under the given full table name, created
    // when it has none; the typed table code lives with the row class, not the caller.
    Framework::DataTableBase& (*getOrCreateTable)(Framework::DataTableComponent& component, std::string_view name);
};

// Every row class, in schema order.
std::span<const RowClassInfo> AllRowClasses();
// By table name without variant, exact letter case; nullptr when none.
const RowClassInfo* FindRowClass(std::string_view tableName);

struct DataTableName {
    const RowClassInfo* rowClass = nullptr;
    std::string listedName;  // as listed, and the file's stem ("Build_Test")
    std::string variant;     // "Test", or empty for the table without variant
    // The name the table is created and found under: the variant ("Test"), or the
    // row class's table name ("Build") for the table the game reads.
    std::string tableName;
};

// The one rule from a listed name to row class, table name and file. Fails with a
// message (and nothing created) for an empty name, more than one '_', an empty part,
// a name holding a path ('/', '\\' or ".."), or a class the registry does not have.
std::optional<DataTableName> ResolveDataTableName(std::string_view name, std::string& error);

// "Build.bytes" / "Build.txt": the file of a table inside the tables folder.
std::string DataTableFileName(std::string_view name, DataTableForm form);

}  // namespace OrvelKit
