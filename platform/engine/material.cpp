/*
 * Keeps float and vector values in unsorted lists of id and value, searched from the front. Names
 * become ids through one table shared by the whole process; it only grows, so an id never changes
 * its meaning. The name overloads go through that table and then work by id.
 */
#include "platform/engine/material.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

std::vector<std::string>& Names() {
    static std::vector<std::string> names;  // index + 1 is the id
    return names;
}

template <typename T>
const T* Find(const std::vector<std::pair<int, T>>& values, int id) {
    for (const auto& [key, value] : values)
        if (key == id) return &value;
    return nullptr;
}
template <typename T>
void Set(std::vector<std::pair<int, T>>& values, int id, T value) {
    // Overwriting in place keeps one entry per id. The const_cast is sound because values itself
    // is not const.
    if (const T* v = Find(values, id)) *const_cast<T*>(v) = value;
    else values.emplace_back(id, value);
}
template <typename T>
T Get(const std::vector<std::pair<int, T>>& values, int id, T fallback) {
    const T* v = Find(values, id);
    return v ? *v : fallback;
}

}  // namespace

int ShaderProperties::PropertyToID(std::string_view name) {
    std::vector<std::string>& names = Names();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i) + 1;
    // An unknown name is added even when a getter asks for it; the first gets id 1, the second 2.
    names.emplace_back(name);
    return static_cast<int>(names.size());
}

std::string_view ShaderProperties::PropertyName(int id) {
    const std::vector<std::string>& names = Names();
    // The view points into the table and holds only until a new name is added, as growth may move
    // the strings.
    return id >= 1 && static_cast<std::size_t>(id) <= names.size() ? std::string_view(names[id - 1]) : std::string_view();
}

void ShaderProperties::SetFloat(int id, float value) { Set(floats_, id, value); }

float ShaderProperties::GetFloat(int id, float fallback) const { return Get(floats_, id, fallback); }

bool ShaderProperties::HasFloat(int id) const { return Find(floats_, id) != nullptr; }

void ShaderProperties::SetVector(int id, Vector4 value) { Set(vectors_, id, value); }

Vector4 ShaderProperties::GetVector(int id, Vector4 fallback) const { return Get(vectors_, id, fallback); }

bool ShaderProperties::HasVector(int id) const { return Find(vectors_, id) != nullptr; }

float OpacityOfFade(float fadeAmount) {
    // std::clamp would let NaN through, so it is caught first.
    if (std::isnan(fadeAmount)) return 1.0f;
    return 1.0f - std::clamp(fadeAmount, 0.0f, 1.0f);
}

}  // namespace Engine
