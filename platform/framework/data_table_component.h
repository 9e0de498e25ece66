// The data-table component: one table per row class and name, read from table
// assets asynchronously. ReadData completes in the component's next update and
// raises LoadDataTableSuccessEventArgs or LoadDataTableFailureEventArgs (carrying
// the asset path and the user data); a failure names the table and the row.
//
//   auto& table = dataTable.CreateDataTable<DRScene>();   // named "Scene"
//   table.ReadData("Assets/GameMain/DataTables/Scene.bytes", 100, this);
//   ... after the success event:
//   const DRScene* row = dataTable.GetDataTable<DRScene>()->GetDataRow(3);
//
// The form is chosen by the asset path: ".bytes" is binary, anything else text.
#pragma once
#include <cstddef>
#include <fmt/format.h>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/framework/any_ref.h"
#include "platform/framework/asset_load_queue.h"
#include "platform/framework/asset_store.h"
#include "platform/framework/component.h"
#include "platform/framework/load_events.h"
#include "platform/framework/data_table.h"
#include "platform/framework/framework_exception.h"
#include "platform/framework/module_priority.h"

namespace Framework {

class DataTableComponent final : public FrameworkComponent {
public:
    DataTableComponent() : FrameworkComponent(ModulePriority::DataTable) {}

    // Where table assets are read from; loads fail while none is set.
    void SetAssetStore(std::shared_ptr<const AssetStore> store) { store_ = std::move(store); }

    // The name a row class's table has by default: T::kTableName when T declares one.
    template <DataRowType T>
    static std::string_view DefaultName() {
        if constexpr (requires { T::kTableName; }) {
            return T::kTableName;
        } else {
            return {};
        }
    }

    // Throws FrameworkException for an empty name or a table that exists already.
    template <DataRowType T>
    DataTable<T>& CreateDataTable(std::string_view name = DefaultName<T>());
    // nullptr when there is no such table.
    template <DataRowType T>
    DataTable<T>* GetDataTable(std::string_view name = DefaultName<T>()) const {
        return static_cast<DataTable<T>*>(Find(typeid(T), name));
    }
    template <DataRowType T>
    bool HasDataTable(std::string_view name = DefaultName<T>()) const {
        return Find(typeid(T), name) != nullptr;
    }
    // False when there is no such table. A pending load of it then fails.
    template <DataRowType T>
    bool DestroyDataTable(std::string_view name = DefaultName<T>()) {
        return tables_.erase(Key{typeid(T), std::string(name)}) > 0;
    }
    std::size_t Count() const { return tables_.size(); }
    std::vector<const DataTableBase*> GetAllDataTables() const;

    // Starts reading table (one of this component's) from assetPath. A table that is
    // loaded, or has a load pending, is refused with a failure event.
    void ReadData(DataTableBase& table, std::string_view assetPath, int priority, AnyRef userData);
    std::size_t PendingLoadCount() const { return loads_.Count(); }

protected:
    void ModuleUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    struct Key {
        std::type_index type;
        std::string name;
        friend bool operator<(const Key& a, const Key& b) {
            return a.type != b.type ? a.type < b.type : a.name < b.name;
        }
    };
    struct Target {
        std::type_index type = typeid(void);
        std::string name;
    };

    DataTableBase* Find(std::type_index type, std::string_view name) const;
    void Complete(const AssetLoadQueue<Target>::Request& request);

    std::shared_ptr<const AssetStore> store_;
    std::map<Key, std::unique_ptr<DataTableBase>> tables_;
    AssetLoadQueue<Target> loads_;
};

template <DataRowType T>
DataTable<T>& DataTableComponent::CreateDataTable(std::string_view name) {
    if (name.empty()) throw FrameworkException("Data table name is invalid.");
    if (Find(typeid(T), name) != nullptr) {
        throw FrameworkException(fmt::format("Already exist data table '{}'.", name));
    }
    auto table = std::make_unique<DataTable<T>>(std::string(name));
    DataTable<T>& result = *table;
    result.owner_ = this;
    tables_.emplace(Key{typeid(T), std::string(name)}, std::move(table));
    return result;
}

}  // namespace Framework
