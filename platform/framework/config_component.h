// The config component: named values read from a configuration asset ("DefaultConfig")
// and typed getters by name. The asset is text in the table form: lines starting with
// '#' are comments; a data line is an ignored cell 0, the name, an unused cell and the
// value, separated by TABs (double quotes trimmed from both ends of each cell).
// ReadData completes in the next update with LoadConfigSuccessEventArgs or
// LoadConfigFailureEventArgs.
#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/framework/any_ref.h"
#include "platform/framework/asset_load_queue.h"
#include "platform/framework/asset_store.h"
#include "platform/framework/component.h"
#include "platform/framework/load_events.h"
#include "platform/framework/module_priority.h"

namespace Framework {

class ConfigComponent final : public FrameworkComponent {
public:
    ConfigComponent() : FrameworkComponent(ModulePriority::Config) {}

    void SetAssetStore(std::shared_ptr<const AssetStore> store) { store_ = std::move(store); }
    void ReadData(std::string_view assetPath, int priority = 0, AnyRef userData = {});
    // Adds every line of a configuration text. All or nothing: a line with too few
    // cells, an empty name or a name already present fails with a message.
    bool ParseData(std::string_view text, std::string& error);

    bool HasConfig(std::string_view name) const { return values_.contains(name); }
    bool AddConfig(std::string_view name, std::string_view value);  // false when present or empty
    bool RemoveConfig(std::string_view name);
    void RemoveAllConfigs() { values_.clear(); }
    std::size_t Count() const { return values_.size(); }

    // The value read as the kind asked for; the default when absent or unreadable.
    bool GetBool(std::string_view name, bool defaultValue = false) const;  // "True"/"False", any case
    int GetInt(std::string_view name, int defaultValue = 0) const;
    float GetFloat(std::string_view name, float defaultValue = 0.0f) const;  // '.' as decimal point
    std::string GetString(std::string_view name, std::string_view defaultValue = {}) const;

protected:
    void ModuleUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    const std::string* Find(std::string_view name) const;

    std::shared_ptr<const AssetStore> store_;
    std::map<std::string, std::string, std::less<>> values_;
    AssetLoadQueue<> loads_;
};

}  // namespace Framework
