// The kit's setting helper: every setting lives in the engine's preference
// store under its name. Booleans are kept as the integers 1 and 0; objects as
// JSON text (3-vectors as {"x":..,"y":..,"z":..}, keys in that order).
//
//   setting.SetHelper(std::make_unique<OrvelKit::SettingHelper>(
//       Engine::PreferenceStore::DefaultPath("orvel")));
#pragma once
#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/preference_store.h"
#include "platform/framework/setting_helper.h"

// The JSON form of a 3-vector.
template <>
struct nlohmann::adl_serializer<Engine::Vector3> {
    static void to_json(nlohmann::json& j, const Engine::Vector3& v) { j = {{"x", v.x}, {"y", v.y}, {"z", v.z}}; }
    static void from_json(const nlohmann::json& j, Engine::Vector3& v) {
        v = Engine::Vector3(j.at("x").get<float>(), j.at("y").get<float>(), j.at("z").get<float>());
    }
};

namespace OrvelKit {

class SettingHelper final : public Framework::ISettingHelper {
public:
    // The store cannot count its keys.
    static constexpr std::size_t UnknownCount = static_cast<std::size_t>(-1);

    explicit SettingHelper(std::filesystem::path file);

    Engine::PreferenceStore& Store() { return store_; }

    // Nothing to read beyond what the store loaded when it was made: true.
    bool Load() override { return true; }
    // Flushes the store to its file; false (logged) when that fails.
    bool Save() override;
    std::size_t Count() const override { return UnknownCount; }
    // Always empty: the store cannot list its keys.
    std::vector<std::string> GetAllSettingNames() const override { return {}; }
    // Empties results; throws FrameworkException("Results is invalid.") for nullptr.
    void GetAllSettingNames(std::vector<std::string>* results) const;
    bool HasSetting(std::string_view name) const override { return store_.HasKey(name); }
    // True when the key was there and is gone now.
    bool RemoveSetting(std::string_view name) override;
    void RemoveAllSettings() override { store_.DeleteAll(); }

    bool GetBool(std::string_view name) const { return GetBool(name, false); }
    bool GetBool(std::string_view name, bool defaultValue) const override {
        return store_.GetInt(name, defaultValue ? 1 : 0) != 0;
    }
    void SetBool(std::string_view name, bool value) override { store_.SetInt(name, value ? 1 : 0); }
    int GetInt(std::string_view name) const { return GetInt(name, 0); }
    int GetInt(std::string_view name, int defaultValue) const override { return store_.GetInt(name, defaultValue); }
    void SetInt(std::string_view name, int value) override { store_.SetInt(name, value); }
    float GetFloat(std::string_view name) const { return GetFloat(name, 0.0f); }
    float GetFloat(std::string_view name, float defaultValue) const override { return store_.GetFloat(name, defaultValue); }
    void SetFloat(std::string_view name, float value) override { store_.SetFloat(name, value); }
    std::string GetString(std::string_view name) const { return GetString(name, {}); }
    std::string GetString(std::string_view name, std::string_view defaultValue) const override {
        return store_.GetString(name, defaultValue);
    }
    void SetString(std::string_view name, std::string_view value) override { store_.SetString(name, value); }

    // Nothing when the text is missing or empty, or (logged) is not a T.
    template <typename T>
    std::optional<T> GetObject(std::string_view name) const;
    // The default when the key is missing, holds empty text or (logged) is not a T.
    template <typename T>
    T GetObject(std::string_view name, T defaultValue) const {
        return GetObject<T>(name).value_or(std::move(defaultValue));
    }
    template <typename T>
    void SetObject(std::string_view name, const T& value) {
        SetString(name, nlohmann::json(value).dump());
    }
    // Nothing is stored as empty text.
    template <typename T>
    void SetObject(std::string_view name, const std::optional<T>& value) {
        if (value) SetObject(name, *value);
        else SetString(name, {});
    }

private:
    Engine::PreferenceStore store_;
};

template <typename T>
std::optional<T> SettingHelper::GetObject(std::string_view name) const {
    const std::string text = GetString(name);
    if (text.empty()) return std::nullopt;
    try {
        return nlohmann::json::parse(text).get<T>();
    } catch (const nlohmann::json::exception& e) {
        Engine::Log::Warning("Setting '{0}' is not a readable object: {1}", name, e.what());
        return std::nullopt;
    }
}

}  // namespace OrvelKit
