/*
 * Turns catalogue patterns and keys into concrete node paths, and lists the catalogue as a table.
 * Format allocates a string and lets FormatInto do the substitution, so both give the same text.
 * Refusals are logged here and come back as nullopt, so callers need only test the result.
 */
#include "game/data_node_paths.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "platform/engine/log.h"

namespace OrvelGame {

namespace DataNodePath {

namespace {
std::optional<std::string_view> TooLong(std::string_view pattern) {
    Engine::Log::Error("Data node '{0}' refused: the path does not fit its buffer.", pattern);
    return std::nullopt;
}
}  // namespace

std::optional<std::string> Format(std::string_view pattern, std::int64_t key) {
    if (key < 0) {
        Engine::Log::Error("Data node '{0}' refused: the key {1} is negative.", pattern, key);
        return std::nullopt;
    }
    // The slack covers the 19 digits of the largest int64, so FormatInto cannot run out of room
    // here.
    std::string path(pattern.size() + 20, '\0');  // 20: the digits of any key
    const std::optional<std::string_view> formatted = FormatInto(path, pattern, key);
    if (!formatted) return std::nullopt;
    path.resize(formatted->size());
    return path;
}

std::optional<std::string_view> FormatInto(std::span<char> buffer, std::string_view pattern, std::int64_t key) {
    if (key < 0) {
        Engine::Log::Error("Data node '{0}' refused: the key {1} is negative.", pattern, key);
        return std::nullopt;
    }
    // "owner.rank.{0}.pos" with key 3 splits into "owner.rank." and ".pos", giving
    // "owner.rank.3.pos". Without a placeholder, head is the whole pattern and the key is ignored.
    const std::size_t at = pattern.find("{0}");
    const std::string_view head = pattern.substr(0, at);
    const std::string_view tail = at == std::string_view::npos ? std::string_view{} : pattern.substr(at + 3);
    char* const begin = buffer.data();
    char* const end = begin + buffer.size();
    if (head.size() > buffer.size()) return TooLong(pattern);
    char* out = std::copy(head.begin(), head.end(), begin);
    if (at != std::string_view::npos) {
        const std::to_chars_result digits = std::to_chars(out, end, key);
        // The tail must fit behind the digits before it is copied, since std::copy checks no
        // bounds.
        if (digits.ec != std::errc{} || static_cast<std::size_t>(end - digits.ptr) < tail.size()) return TooLong(pattern);
        out = std::copy(tail.begin(), tail.end(), digits.ptr);
    }
    return std::string_view(begin, static_cast<std::size_t>(out - begin));
}

std::optional<std::int64_t> ItemKey(int type, int id) {
    if (type < 0 || id < 0 || id > 999) {
        Engine::Log::Error("Item node refused: type {0} and id {1} make no item key.", type, id);
        return std::nullopt;
    }
    // Type 1, id 7 gives 1007; id 1000 would collide with type 2, id 0. Widening first keeps the
    // product from overflowing int.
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

// typeid objects live until the program ends, so their addresses can be kept.
#define ORVEL_DATA_NODE_PATH_INFO(Name, Pattern, VarType) {#Name, Pattern, &typeid(VarType)},
const DataNodePathInfo kPaths[] = {ORVEL_DATA_NODE_PATHS(ORVEL_DATA_NODE_PATH_INFO)};
#undef ORVEL_DATA_NODE_PATH_INFO

}  // namespace

std::span<const DataNodePathInfo> AllDataNodePaths() { return kPaths; }

}  // namespace OrvelGame
