/*
 * Implements the setting operations that report failure or a result, on top of the preference
 * store the helper owns.
 */
#include "kit/setting_helper.h"

#include "platform/framework/framework_exception.h"

namespace OrvelKit {

SettingHelper::SettingHelper(std::filesystem::path file) : store_(std::move(file)) {}

bool SettingHelper::Save() {
    if (store_.Save()) return true;
    Engine::Log::Error("Save settings to '{0}' failure.", store_.Path().string());
    return false;
}

void SettingHelper::GetAllSettingNames(std::vector<std::string>* results) const {
    if (!results) throw Framework::FrameworkException("Results is invalid.");
    results->clear();
}

bool SettingHelper::RemoveSetting(std::string_view name) {
    if (!store_.HasKey(name)) return false;
    store_.DeleteKey(name);
    // Asks the store again, so true rests on the key being gone and not merely on DeleteKey having
    // been called.
    return !store_.HasKey(name);
}

}  // namespace OrvelKit
