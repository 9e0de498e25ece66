// Typed access to the data-node tree through GameInstance, for the game
// controller's own files: a missing component or node reads as nullptr.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "game/data_node_paths.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"

namespace OrvelGame::NodeAccess {

inline Framework::DataNodeComponent* Nodes() {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    if (nodes == nullptr) Engine::Log::Error("GameController: there is no data-node component.");
    return nodes;
}

// The variable of a keyed path, or nullptr (missing node, refused key, other type).
template <typename Path>
typename Path::Var* Find(std::int64_t key) {
    Framework::DataNodeComponent* nodes = Nodes();
    if (nodes == nullptr) return nullptr;
    static_assert(Path::Pattern_.size() + 20 <= DataNodePath::kPathBufferSize);  // 20: the digits of any key
    std::array<char, DataNodePath::kPathBufferSize> buffer;
    const std::optional<std::string_view> path = DataNodePath::FormatInto(buffer, Path::Pattern_, key);
    return path ? nodes->GetData<typename Path::Var>(*path) : nullptr;
}

template <typename Path>
typename Path::Var* Find() {
    static_assert(!Path::Keyed);
    Framework::DataNodeComponent* nodes = Nodes();
    return nodes ? nodes->GetData<typename Path::Var>(Path::Pattern_) : nullptr;
}

template <typename T>
const Framework::DataTable<T>* Table() {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    return tables ? tables->GetDataTable<T>() : nullptr;
}

}  // namespace OrvelGame::NodeAccess
