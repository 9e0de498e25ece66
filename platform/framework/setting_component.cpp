/*
 * Owns the helper behind the setting calls, in-memory from construction so that it is never null
 * before SetHelper replaces it.
 */
#include "platform/framework/setting_component.h"

#include "platform/framework/memory_setting_helper.h"

namespace Framework {

SettingComponent::SettingComponent() : helper_(std::make_unique<MemorySettingHelper>()) {}

void SettingComponent::SetHelper(std::unique_ptr<ISettingHelper> helper) {
    if (!helper) {
        Engine::Log::Error("Setting helper is invalid.");
        return;
    }
    // The previous helper is destroyed without a Save, and its values are not carried over.
    helper_ = std::move(helper);
    helper_->Load();
}

}  // namespace Framework
