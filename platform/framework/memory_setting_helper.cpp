/*
 * Keeps settings in a sorted map of variants, so each value has exactly one stored type. The
 * getters go through Find, which yields null for a missing name and for a value of another type;
 * in both cases the caller's default comes back.
 */
#include "platform/framework/memory_setting_helper.h"

namespace Framework {

bool MemorySettingHelper::Load() {
    ++loads_;
    return true;
}

bool MemorySettingHelper::Save() {
    ++saves_;
    return true;
}

// Names come out in ascending order, since the map is sorted by key.
std::vector<std::string> MemorySettingHelper::GetAllSettingNames() const {
    std::vector<std::string> names;
    names.reserve(values_.size());
    for (const auto& entry : values_) names.push_back(entry.first);
    return names;
}

bool MemorySettingHelper::RemoveSetting(std::string_view name) {
    auto it = values_.find(name);
    if (it == values_.end()) return false;
    values_.erase(it);
    return true;
}

// A value set by SetInt reads as true when non-zero, so 5 gives true; one set by SetFloat gives
// the default.
bool MemorySettingHelper::GetBool(std::string_view name, bool defaultValue) const {
    const int* value = Find<int>(name);
    return value ? *value != 0 : defaultValue;
}

int MemorySettingHelper::GetInt(std::string_view name, int defaultValue) const {
    const int* value = Find<int>(name);
    return value ? *value : defaultValue;
}

float MemorySettingHelper::GetFloat(std::string_view name, float defaultValue) const {
    const float* value = Find<float>(name);
    return value ? *value : defaultValue;
}

std::string MemorySettingHelper::GetString(std::string_view name, std::string_view defaultValue) const {
    const std::string* value = Find<std::string>(name);
    return value ? *value : std::string(defaultValue);
}

void MemorySettingHelper::SetString(std::string_view name, std::string_view value) {
    // A text over a text is assigned in place, reusing its storage.
    auto it = values_.find(name);
    if (it != values_.end()) {
        if (auto* text = std::get_if<std::string>(&it->second)) {
            text->assign(value);
            return;
        }
    }
    // Reached for a new name and for one that held a number, which turns into text.
    Set(name, std::string(value));
}

void MemorySettingHelper::Set(std::string_view name, Value value) {
    auto it = values_.find(name);
    if (it == values_.end()) {
        values_.emplace(std::string(name), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

}  // namespace Framework
