// A setting helper that keeps its values in memory only (tests, tools). Booleans are
// stored as the ints 1 and 0, as the preference store keeps them. Load and Save
// succeed and count their calls.
#pragma once
#include <map>
#include <variant>

#include "platform/framework/setting_helper.h"

namespace Framework {

class MemorySettingHelper final : public ISettingHelper {
public:
    bool Load() override;
    bool Save() override;
    int LoadCount() const { return loads_; }
    int SaveCount() const { return saves_; }

    std::size_t Count() const override { return values_.size(); }
    std::vector<std::string> GetAllSettingNames() const override;
    bool HasSetting(std::string_view name) const override { return values_.contains(name); }
    bool RemoveSetting(std::string_view name) override;
    void RemoveAllSettings() override { values_.clear(); }

    bool GetBool(std::string_view name, bool defaultValue) const override;
    void SetBool(std::string_view name, bool value) override { SetInt(name, value ? 1 : 0); }
    int GetInt(std::string_view name, int defaultValue) const override;
    void SetInt(std::string_view name, int value) override { Set(name, value); }
    float GetFloat(std::string_view name, float defaultValue) const override;
    void SetFloat(std::string_view name, float value) override { Set(name, value); }
    std::string GetString(std::string_view name, std::string_view defaultValue) const override;
    void SetString(std::string_view name, std::string_view value) override;

private:
    using Value = std::variant<int, float, std::string>;
    void Set(std::string_view name, Value value);
    template <typename T>
    const T* Find(std::string_view name) const {
        auto it = values_.find(name);
        return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
    }

    std::map<std::string, Value, std::less<>> values_;
    int loads_ = 0;
    int saves_ = 0;
};

}  // namespace Framework
