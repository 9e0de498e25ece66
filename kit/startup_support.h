// What the start-up procedures need of the asset paths and the sound helpers:
// one place, so the procedures read the same whichever helper serves it.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Framework {
class SoundComponent;
class SettingComponent;
}  // namespace Framework

namespace OrvelKit::StartupSupport {

// "Assets/GameMain/Configs/{name}.txt|bytes", ".../DataTables/...", ".../Scenes/{name}.scene".
std::string ConfigAsset(std::string_view name, bool fromBytes);
std::string DataTableAsset(std::string_view name, bool fromBytes);
std::string SceneAsset(std::string_view name);

// Applies the stored "Setting.{group}Muted" and "Setting.{group}Volume" (or the
// defaults) to the sound group and stores both back, saved at once.
void ApplySoundGroupSettings(Framework::SoundComponent& sound, Framework::SettingComponent& setting,
                             std::string_view group, bool defaultMuted, float defaultVolume);

// Plays the music table's row on the "Music" group; nothing (logged) without it.
std::optional<int> PlayMusic(Framework::SoundComponent& sound, int musicId);

}  // namespace OrvelKit::StartupSupport
