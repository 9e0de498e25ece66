/*
 * Maps layer names to ids and back through one array, where a name's position is its id, so
 * reordering entries changes the ids.
 */
#include "platform/engine/layer.h"

#include <array>

namespace Engine::Layer {

namespace {
constexpr std::array<std::string_view, 7> names = {"Default", "Ground", "Blend", "UI", "UnLight", "ShowModel", "Obstacle"};
}

int NameToId(std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

std::string_view IdToName(int id) {
    // Ids 7 to 31 are below Count but have no name.
    if (id < 0 || id >= static_cast<int>(names.size())) return {};
    return names[static_cast<std::size_t>(id)];
}

}  // namespace Engine::Layer
