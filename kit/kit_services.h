// Where the kit's helpers find the framework services they do not take as an
// argument (tables, settings, the current language). A plain registry lookup
// until the shell offers its own locator; nullptr when the scene lacks one.
#pragma once
#include "platform/framework/component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/localization_component.h"
#include "platform/framework/setting_component.h"

namespace OrvelKit {

class KitServices {
public:
    static Framework::DataTableComponent* DataTable() { return Framework::ComponentRegistry::Get<Framework::DataTableComponent>(); }
    static Framework::SettingComponent* Setting() { return Framework::ComponentRegistry::Get<Framework::SettingComponent>(); }
    static Framework::LocalizationComponent* Localization() {
        return Framework::ComponentRegistry::Get<Framework::LocalizationComponent>();
    }

    // The loaded table of row class T, or nullptr.
    template <typename T>
    static const Framework::DataTable<T>* Table() {
        Framework::DataTableComponent* tables = DataTable();
        return tables ? tables->GetDataTable<T>() : nullptr;
    }
    // The row of T's table with that id, or nullptr (also without the table).
    template <typename T>
    static const T* Row(int id) {
        const Framework::DataTable<T>* table = Table<T>();
        return table ? table->GetDataRow(id) : nullptr;
    }
};

}  // namespace OrvelKit
