// The nodes of a node-based map (std::map, std::unordered_map) kept after
// their keys are erased, so that a map whose keys come and go every frame
// reuses them instead of allocating one per insert. A kept node holds a
// default value: it keeps nothing of the entry it was.
#pragma once
#include <utility>
#include <vector>

namespace Framework {

template <typename Map>
class KeptNodes {
public:
    using Key = typename Map::key_type;
    using Value = typename Map::mapped_type;

    // map[key] = value, in a kept node when the key is new.
    void Assign(Map& map, const Key& key, Value value) {
        if (const auto it = map.find(key); it != map.end()) {
            it->second = std::move(value);
            return;
        }
        if (spare_.empty()) {
            map.emplace(key, std::move(value));
            return;
        }
        typename Map::node_type node = std::move(spare_.back());
        spare_.pop_back();
        node.key() = key;
        node.mapped() = std::move(value);
        map.insert(std::move(node));
    }

    // Erases the entry at it; its value is moved out first.
    Value Erase(Map& map, typename Map::iterator it) {
        typename Map::node_type node = map.extract(it);
        Value value = std::move(node.mapped());
        node.mapped() = Value{};
        spare_.push_back(std::move(node));
        return value;
    }

    // False when the key is not there.
    bool Erase(Map& map, const Key& key) {
        const auto it = map.find(key);
        if (it == map.end()) return false;
        Erase(map, it);
        return true;
    }

    std::size_t SpareCount() const { return spare_.size(); }

private:
    std::vector<typename Map::node_type> spare_;
};

}  // namespace Framework
