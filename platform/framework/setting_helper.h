// The store behind the setting component: named values of four kinds, loaded and
// saved as a whole. The kit's helper keeps them in the preference store; tests use
// MemorySettingHelper. A name holding another kind of value answers the default,
// as a missing name does.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Framework {

class ISettingHelper {
public:
    virtual ~ISettingHelper() = default;

    virtual bool Load() = 0;
    virtual bool Save() = 0;

    virtual std::size_t Count() const = 0;
    virtual std::vector<std::string> GetAllSettingNames() const = 0;  // sorted
    virtual bool HasSetting(std::string_view name) const = 0;
    virtual bool RemoveSetting(std::string_view name) = 0;  // false when absent
    virtual void RemoveAllSettings() = 0;

    virtual bool GetBool(std::string_view name, bool defaultValue) const = 0;
    virtual void SetBool(std::string_view name, bool value) = 0;
    virtual int GetInt(std::string_view name, int defaultValue) const = 0;
    virtual void SetInt(std::string_view name, int value) = 0;
    virtual float GetFloat(std::string_view name, float defaultValue) const = 0;
    virtual void SetFloat(std::string_view name, float value) = 0;
    virtual std::string GetString(std::string_view name, std::string_view defaultValue) const = 0;
    virtual void SetString(std::string_view name, std::string_view value) = 0;
};

}  // namespace Framework
