// What the cloud records read of the shell: the loaded tables (nullptr when
// there is none: no component, or the table is not loaded) and the data nodes
// (nullptr for a missing node or component).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "game/data_node_paths.h"
#include "kit/game_instance.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"

namespace OrvelGame {

template <typename T>
const Framework::DataTable<T>* CloudTable() {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const Framework::DataTable<T>* table = tables ? tables->GetDataTable<T>() : nullptr;
    return table && table->Loaded() ? table : nullptr;
}

template <typename T>
const T* CloudRow(int id) {
    const auto* table = CloudTable<T>();
    return table ? table->GetDataRow(id) : nullptr;
}

template <typename Path>
const typename Path::Var* CloudNode() {
    static_assert(!Path::Keyed);
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    return nodes ? nodes->GetData<typename Path::Var>(Path::Pattern_) : nullptr;
}

template <typename Path>
const typename Path::Var* CloudNode(std::int64_t key) {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    if (nodes == nullptr) return nullptr;
    std::optional<std::string> path = Path::Path(key);
    return path ? nodes->GetData<typename Path::Var>(*path) : nullptr;
}

}  // namespace OrvelGame
