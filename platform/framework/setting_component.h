// The setting component: the game's persisted settings through a setting helper. It
// starts with an in-memory helper; the kit installs its helper over the preference
// store. Objects are kept as JSON text (nlohmann::json's to_json / from_json of T).
#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/log.h"
#include "platform/framework/component.h"
#include "platform/framework/setting_helper.h"

namespace Framework {

class SettingComponent final : public FrameworkComponent {
public:
    SettingComponent();

    // Replaces the helper (nullptr is ignored with an error) and loads from it.
    void SetHelper(std::unique_ptr<ISettingHelper> helper);
    ISettingHelper& Helper() const { return *helper_; }

    bool Load() { return helper_->Load(); }
    bool Save() { return helper_->Save(); }
    std::size_t Count() const { return helper_->Count(); }
    std::vector<std::string> GetAllSettingNames() const { return helper_->GetAllSettingNames(); }
    bool HasSetting(std::string_view name) const { return helper_->HasSetting(name); }
    bool RemoveSetting(std::string_view name) { return helper_->RemoveSetting(name); }
    void RemoveAllSettings() { helper_->RemoveAllSettings(); }

    bool GetBool(std::string_view name, bool defaultValue = false) const { return helper_->GetBool(name, defaultValue); }
    void SetBool(std::string_view name, bool value) { helper_->SetBool(name, value); }
    int GetInt(std::string_view name, int defaultValue = 0) const { return helper_->GetInt(name, defaultValue); }
    void SetInt(std::string_view name, int value) { helper_->SetInt(name, value); }
    float GetFloat(std::string_view name, float defaultValue = 0.0f) const {
        return helper_->GetFloat(name, defaultValue);
    }
    void SetFloat(std::string_view name, float value) { helper_->SetFloat(name, value); }
    std::string GetString(std::string_view name, std::string_view defaultValue = {}) const {
        return helper_->GetString(name, defaultValue);
    }
    void SetString(std::string_view name, std::string_view value) { helper_->SetString(name, value); }

    // The object stored under name; the default when absent or when its text is not a
    // T (logged as a warning).
    template <typename T>
    T GetObject(std::string_view name, T defaultValue = T{}) const;
    template <typename T>
    void SetObject(std::string_view name, const T& value) {
        SetString(name, nlohmann::json(value).dump());
    }

private:
    std::unique_ptr<ISettingHelper> helper_;
};

template <typename T>
T SettingComponent::GetObject(std::string_view name, T defaultValue) const {
    if (!HasSetting(name)) return defaultValue;
    const std::string text = GetString(name);
    try {
        return nlohmann::json::parse(text).get<T>();
    } catch (const nlohmann::json::exception& e) {
        Engine::Log::Warning("Setting '{0}' is not a readable object: {1}", name, e.what());
        return defaultValue;
    }
}

}  // namespace Framework
