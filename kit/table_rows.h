// Rows of the loaded data tables, reached through the shell's data-table
// component (GameInstance::DataTable()).
//
//   if (const DRSound* row = RowOf<DRSound>(soundId)) ...
#pragma once
#include "kit/game_instance.h"
#include "platform/framework/data_table_component.h"

namespace OrvelKit {

// The loaded table of row class T, or nullptr (also without a data-table component).
template <typename T>
const Framework::DataTable<T>* TableOf() {
    Framework::DataTableComponent* tables = GameInstance::DataTable();
    return tables ? tables->GetDataTable<T>() : nullptr;
}

// The row of T's table with that id, or nullptr (also without the table).
template <typename T>
const T* RowOf(int id) {
    const Framework::DataTable<T>* table = TableOf<T>();
    return table ? table->GetDataRow(id) : nullptr;
}

}  // namespace OrvelKit
