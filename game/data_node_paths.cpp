#include "game/data_node_paths.h"

#include <fmt/format.h>

#include "platform/engine/log.h"

namespace OrvelGame {

namespace DataNodePath {

std::optional<std::string> Format(std::string_view pattern, std::int64_t key) {
    if (key < 0) {
        Engine::Log::Error("Data node '{0}' refused: the key {1} is negative.", pattern, key);
        return std::nullopt;
    }
    std::string path(pattern);
    const std::size_t at = path.find("{0}");
    if (at != std::string::npos) path.replace(at, 3, std::to_string(key));
    return path;
}

std::optional<std::int64_t> ItemKey(int type, int id) {
    if (type < 0 || id < 0 || id > 999) {
        Engine::Log::Error("Item node refused: type {0} and id {1} make no item key.", type, id);
        return std::nullopt;
    }
    return static_cast<std::int64_t>(type) * 1000 + id;
}

std::optional<std::string> Notice(std::string_view sort, std::string_view child) {
    if (sort.empty() || sort.find('.') != std::string_view::npos) {
        Engine::Log::Error("Notice node refused: the sort '{0}' cannot name a node.", sort);
        return std::nullopt;
    }
    return fmt::format("{0}.{1}.{2}", BbsRoot, sort, child);
}

}  // namespace DataNodePath

namespace {

#define ORVEL_DATA_NODE_PATH_INFO(Name, Pattern, VarType) {#Name, Pattern, &typeid(VarType)},
const DataNodePathInfo kPaths[] = {ORVEL_DATA_NODE_PATHS(ORVEL_DATA_NODE_PATH_INFO)};
#undef ORVEL_DATA_NODE_PATH_INFO

}  // namespace

std::span<const DataNodePathInfo> AllDataNodePaths() { return kPaths; }

}  // namespace OrvelGame
