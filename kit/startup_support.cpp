#include "kit/startup_support.h"

#include <fmt/format.h>

#include "config/data_rows.h"
#include "platform/engine/log.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/sound_component.h"

namespace OrvelKit::StartupSupport {

std::string ConfigAsset(std::string_view name, bool fromBytes) {
    return fmt::format("Assets/GameMain/Configs/{0}.{1}", name, fromBytes ? "bytes" : "txt");
}

std::string DataTableAsset(std::string_view name, bool fromBytes) {
    return fmt::format("Assets/GameMain/DataTables/{0}.{1}", name, fromBytes ? "bytes" : "txt");
}

std::string SceneAsset(std::string_view name) { return fmt::format("Assets/GameMain/Scenes/{0}.scene", name); }

void ApplySoundGroupSettings(Framework::SoundComponent& sound, Framework::SettingComponent& setting,
                             std::string_view group, bool defaultMuted, float defaultVolume) {
    const std::string mutedKey = fmt::format("Setting.{0}Muted", group);
    const std::string volumeKey = fmt::format("Setting.{0}Volume", group);
    const bool muted = setting.GetBool(mutedKey, defaultMuted);
    const float volume = setting.GetFloat(volumeKey, defaultVolume);
    Framework::SoundGroup* soundGroup = sound.GetSoundGroup(group);
    if (!soundGroup) {
        Engine::Log::Warning("Sound group '{0}' is invalid.", group);
        return;
    }
    soundGroup->SetMute(muted);
    soundGroup->SetVolume(volume);
    setting.SetBool(mutedKey, muted);
    setting.SetFloat(volumeKey, volume);
    setting.Save();
}

std::optional<int> PlayMusic(Framework::SoundComponent& sound, int musicId) {
    auto* tables = Framework::ComponentRegistry::Get<Framework::DataTableComponent>();
    const auto* table = tables ? tables->GetDataTable<DRMusic>() : nullptr;
    const DRMusic* row = table ? table->GetDataRow(musicId) : nullptr;
    if (!row) {
        Engine::Log::Warning("Can not load music '{0}' from data table.", musicId);
        return std::nullopt;
    }
    Framework::PlaySoundParams params;
    params.Loop = true;
    params.Priority = 64;
    params.VolumeInSoundGroup = 1.0f;
    params.FadeInSeconds = 1.0f;
    return sound.PlaySound(fmt::format("Assets/GameMain/Music/{0}.mp3", row->AssetName()), "Music", 100, params);
}

}  // namespace OrvelKit::StartupSupport
