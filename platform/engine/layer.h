// Layers: a small fixed table of names and ids; a scene object sits on one layer.
#pragma once
#include <string_view>

namespace Engine {

namespace Layer {
inline constexpr int Default = 0;
inline constexpr int Count = 32;
// Id of a layer name ("Default", "Ground", "Blend", "UI", "UnLight", "ShowModel",
// "Obstacle"), or -1 for a name the table lacks.
int NameToId(std::string_view name);
// Name of a layer id, or "" for an id without a name.
std::string_view IdToName(int id);
}  // namespace Layer

}  // namespace Engine
