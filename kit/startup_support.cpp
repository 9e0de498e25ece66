/*
 * Forwards the start-up procedures' requests for asset paths, sound settings and music to
 * AssetUtility and SoundExtension, adding only the setting keys and their defaults.
 */
#include "kit/startup_support.h"

#include "kit/asset_utility.h"
#include "kit/sound_extension.h"
#include "platform/engine/log.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/sound_component.h"

namespace OrvelKit::StartupSupport {

std::string ConfigAsset(std::string_view name, bool fromBytes) { return AssetUtility::GetConfigAsset(name, fromBytes); }

std::string DataTableAsset(std::string_view name, bool fromBytes) {
    return AssetUtility::GetDataTableAsset(name, fromBytes);
}

std::string SceneAsset(std::string_view name) { return AssetUtility::GetSceneAsset(name); }

// For the group "Music" the keys are "Setting.MusicMuted" and "Setting.MusicVolume". Since the
// values are written back, the defaults count only while a key is not yet stored; changing them
// later does not alter a stored choice.
void ApplySoundGroupSettings(Framework::SoundComponent& sound, Framework::SettingComponent& setting,
                             std::string_view group, bool defaultMuted, float defaultVolume) {
    // SoundExtension writes each value back to the settings and saves them.
    SoundExtension::Mute(sound, group, setting.GetBool(fmt::format("Setting.{0}Muted", group), defaultMuted));
    SoundExtension::SetVolume(sound, group, setting.GetFloat(fmt::format("Setting.{0}Volume", group), defaultVolume));
}

std::optional<int> PlayMusic(Framework::SoundComponent& sound, int musicId) {
    return SoundExtension::PlayMusic(sound, musicId);
}

}  // namespace OrvelKit::StartupSupport
