/*
 * Thin pass-through to the setting component, which each call looks up again, so nothing is cached
 * here and a read sees the value the component holds at that moment.
 */
#include "game/flow_settings.h"

#include <fmt/format.h>

#include "kit/game_instance.h"
#include "platform/framework/setting_component.h"

namespace OrvelGame::FlowSettings {

bool GetBool(std::string_view key, bool defaultValue) {
    auto* s = OrvelKit::GameInstance::Setting();
    return s ? s->GetBool(key, defaultValue) : defaultValue;
}

void SetBool(std::string_view key, bool value) {
    // A dropped write gives the caller no sign; only reading the key back tells.
    if (auto* s = OrvelKit::GameInstance::Setting()) s->SetBool(key, value);
}

int GetInt(std::string_view key, int defaultValue) {
    auto* s = OrvelKit::GameInstance::Setting();
    return s ? s->GetInt(key, defaultValue) : defaultValue;
}

float GetFloat(std::string_view key, float defaultValue) {
    auto* s = OrvelKit::GameInstance::Setting();
    return s ? s->GetFloat(key, defaultValue) : defaultValue;
}

std::string GetString(std::string_view key, std::string_view defaultValue) {
    auto* s = OrvelKit::GameInstance::Setting();
    // The default is copied into a new string, so the result outlives the caller's view.
    return s ? s->GetString(key, defaultValue) : std::string(defaultValue);
}

void SetString(std::string_view key, std::string_view value) {
    if (auto* s = OrvelKit::GameInstance::Setting()) s->SetString(key, value);
}

std::string LoginServerBase() {
    // Host and port fall back separately: a stored host without a stored port gets 7000. There is
    // no trailing slash, so callers append "/notice" or "/server".
    return fmt::format("http://{0}:{1}", GetString(LoginServerHost, DefaultLoginServerHost),
                       GetInt(LoginServerPort, DefaultLoginServerPort));
}

}  // namespace OrvelGame::FlowSettings
