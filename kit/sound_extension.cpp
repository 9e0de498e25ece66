/*
 * Plays music, sounds and UI sounds from data table rows, and reads or changes the mute state and
 * volume of sound groups. One piece of music is tracked at a time: PlayMusic records its music id,
 * serial id and component in MusicState. The other music calls first run ForgetStoppedMusic, which
 * drops that record when the music is over. Group changes reach the live group first and then go
 * through Persist to the settings.
 */
#include "kit/sound_extension.h"

#include <fmt/format.h>

#include "config/data_rows.h"
#include "kit/asset_utility.h"
#include "kit/table_rows.h"
#include "kit/preference.h"
#include "platform/engine/log.h"
#include "platform/framework/setting_component.h"
#include "platform/engine/world.h"

namespace OrvelKit {

namespace {
constexpr std::string_view kMusicGroup = "Music";
constexpr std::string_view kSoundGroup = "Sound";
constexpr std::string_view kUISoundGroup = "UISound";
constexpr int kMusicPriority = 64;
constexpr float kMusicFadeIn = 1.0f;  // seconds, unscaled

// Writes a group setting and flushes the store at once.
template <typename Write>
void Persist(Write write) {
    Framework::SettingComponent* setting = GameInstance::Setting();
    // Mute and SetVolume have already changed the live group by now, so without a setting
    // component the change takes effect but is not stored.
    if (!setting) {
        Engine::Log::Error("Setting component is invalid; the sound setting is not kept.");
        return;
    }
    write(*setting);
    setting->Save();
}
}  // namespace

SoundExtension::MusicState& SoundExtension::Music(Framework::SoundComponent& sound) {
    // The state hangs on the component's world, so sound components of the same world share one
    // record; s_MusicOwner tells which of them started the music.
    return sound.Owner().GetWorld().Local<MusicState>();
}

void SoundExtension::ForgetStoppedMusic(Framework::SoundComponent& sound) {
    MusicState& music = Music(sound);
    if (!music.s_MusicSerialId) return;
    // The serial id is put only to the component that issued it. A call with another component
    // counts the record as stale and clears it.
    const bool sameComponent = music.s_MusicOwner.Get() == &sound;
    // Loading counts as playing: just after PlayMusic the asset may still be loading, and clearing
    // the record then would lose the serial id that StopMusic needs.
    if (sameComponent && (sound.IsPlayingSound(*music.s_MusicSerialId) || sound.IsLoadingSound(*music.s_MusicSerialId))) return;
    music.s_MusicSerialId.reset();
    music.s_MusicId.reset();
    music.s_MusicOwner.Reset();
}

std::optional<int> SoundExtension::PlayMusic(Framework::SoundComponent& sound, int musicId, Framework::AnyRef userData) {
    // Runs before the row lookup, so an id that is not in the table still ends the current music.
    // With a valid id the old piece fades out while the new one fades in.
    StopMusic(sound);
    const DRMusic* row = RowOf<DRMusic>(musicId);
    if (!row) {
        Engine::Log::Warning("Can not load music '{0}' from data table.", musicId);
        return std::nullopt;
    }
    Framework::PlaySoundParams params;
    params.Priority = kMusicPriority;
    params.Loop = true;
    params.VolumeInSoundGroup = 1.0f;
    params.FadeInSeconds = kMusicFadeIn;
    params.SpatialBlend = 0.0f;
    MusicState& music = Music(sound);
    // Set before the request, so that code running inside PlaySound already gets the new id from
    // CurrentMusicId. ForgetStoppedMusic leaves it in place while there is no serial id, and a
    // failed request takes it back below.
    music.s_MusicId = musicId;
    const std::optional<int> serialId = sound.PlaySound(AssetUtility::GetMusicAsset(row->AssetName()), kMusicGroup,
                                                        Preference::AssetPriority::MusicAsset, params, {}, std::move(userData));
    if (!serialId) {
        music.s_MusicId.reset();
        return std::nullopt;
    }
    music.s_MusicSerialId = serialId;
    // Stored together with the serial id, which ForgetStoppedMusic checks only against this
    // component.
    music.s_MusicOwner = Engine::Ref<Framework::SoundComponent>(sound);
    return serialId;
}

void SoundExtension::StopMusic(Framework::SoundComponent& sound) {
    ForgetStoppedMusic(sound);
    MusicState& music = Music(sound);
    if (!music.s_MusicSerialId) return;
    sound.StopSound(*music.s_MusicSerialId, FadeVolumeDuration);
    // The record is cleared at once, without waiting for the fade, so CurrentMusicId is already
    // empty while the music dies away.
    music.s_MusicSerialId.reset();
    music.s_MusicId.reset();
    music.s_MusicOwner.Reset();
}

void SoundExtension::PauseMusic(Framework::SoundComponent& sound) {
    ForgetStoppedMusic(sound);
    if (const std::optional<int> serialId = Music(sound).s_MusicSerialId) sound.PauseSound(*serialId);
}

void SoundExtension::ResumeMusic(Framework::SoundComponent& sound) {
    ForgetStoppedMusic(sound);
    if (const std::optional<int> serialId = Music(sound).s_MusicSerialId) sound.ResumeSound(*serialId);
}

void SoundExtension::ReplayMusic(Framework::SoundComponent& sound) {
    ForgetStoppedMusic(sound);
    // Copied out first, because StopMusic clears s_MusicId. The user data of the first request is
    // not recorded, so the replay does not pass it on.
    const std::optional<int> musicId = Music(sound).s_MusicId;
    if (!musicId) return;
    StopMusic(sound);
    PlayMusic(sound, *musicId);
}

std::optional<int> SoundExtension::CurrentMusicId(Framework::SoundComponent& sound) {
    ForgetStoppedMusic(sound);
    return Music(sound).s_MusicId;
}

std::optional<int> SoundExtension::CurrentMusicSerialId(Framework::SoundComponent& sound) {
    ForgetStoppedMusic(sound);
    return Music(sound).s_MusicSerialId;
}

void SoundExtension::StopAllSounds(Framework::SoundComponent& sound) {
    sound.StopAllLoadingSounds();
    sound.StopAllLoadedSounds();
    // Comes after both stops, so that music ended by them is dropped now and not at the next music
    // call.
    ForgetStoppedMusic(sound);
}

std::optional<int> SoundExtension::PlaySound(Framework::SoundComponent& sound, int soundId,
                                             Framework::EntityLogic* bindingEntity, Framework::AnyRef userData) {
    const DRSound* row = RowOf<DRSound>(soundId);
    if (!row) {
        Engine::Log::Warning("Can not load sound '{0}' from data table.", soundId);
        return std::nullopt;
    }
    Framework::PlaySoundParams params;
    params.Priority = row->Priority();
    params.Loop = row->Loop();
    params.VolumeInSoundGroup = row->Volume();
    params.SpatialBlend = row->SpatialBlend();
    Framework::LogicHandle<Framework::EntityLogic> binding;
    // Only an entity that is available and not about to be destroyed is bound. Otherwise the
    // binding stays empty and the sound is still requested.
    if (bindingEntity && bindingEntity->Available() && !bindingEntity->IsDestroyPending()) binding = bindingEntity->Handle();
    return sound.PlaySound(AssetUtility::GetSoundAsset(row->AssetName(), row->Type()), kSoundGroup,
                           Preference::AssetPriority::SoundAsset, params, binding, std::move(userData));
}

std::optional<int> SoundExtension::PlayUISound(Framework::SoundComponent& sound, int uiSoundId, Framework::AnyRef userData) {
    const DRUISound* row = RowOf<DRUISound>(uiSoundId);
    if (!row) {
        Engine::Log::Warning("Can not load UI sound '{0}' from data table.", uiSoundId);
        return std::nullopt;
    }
    // The row supplies only priority, volume and asset name. Looping, spatial blend and the "wav"
    // type are fixed here, where PlaySound reads them from its row.
    Framework::PlaySoundParams params;
    params.Priority = row->Priority();
    params.Loop = false;
    params.VolumeInSoundGroup = row->Volume();
    params.SpatialBlend = 0.0f;
    return sound.PlaySound(AssetUtility::GetUISoundAsset(row->AssetName(), "wav"), kUISoundGroup,
                           Preference::AssetPriority::UISoundAsset, params, {}, std::move(userData));
}

Framework::SoundGroup* SoundExtension::FindGroup(Framework::SoundComponent& sound, std::string_view soundGroupName) {
    if (soundGroupName.empty()) {
        Engine::Log::Warning("Sound group is invalid.");
        return nullptr;
    }
    // An unknown name gives a warning and nullptr, so each caller needs its own answer for a
    // missing group.
    Framework::SoundGroup* group = sound.GetSoundGroup(soundGroupName);
    if (!group) Engine::Log::Warning("Sound group '{0}' is invalid.", soundGroupName);
    return group;
}

bool SoundExtension::IsMuted(Framework::SoundComponent& sound, std::string_view soundGroupName) {
    Framework::SoundGroup* group = FindGroup(sound, soundGroupName);
    // A missing group reads as muted, in line with GetVolume answering 0 for it.
    return group ? group->Mute() : true;
}

void SoundExtension::Mute(Framework::SoundComponent& sound, std::string_view soundGroupName, bool mute) {
    Framework::SoundGroup* group = FindGroup(sound, soundGroupName);
    if (!group) return;
    group->SetMute(mute);
    // The pattern is a value from Preference, so fmt::runtime defers its check to this call; a
    // malformed pattern throws here, after the group has been changed.
    const std::string key = fmt::format(fmt::runtime(Preference::Setting::SoundGroupMuted), soundGroupName);
    // Capturing by reference is enough, as Persist runs the lambda before it returns.
    Persist([&](Framework::SettingComponent& setting) { setting.SetBool(key, mute); });
}

float SoundExtension::GetVolume(Framework::SoundComponent& sound, std::string_view soundGroupName) {
    Framework::SoundGroup* group = FindGroup(sound, soundGroupName);
    return group ? group->Volume() : 0.0f;
}

void SoundExtension::SetVolume(Framework::SoundComponent& sound, std::string_view soundGroupName, float volume) {
    Framework::SoundGroup* group = FindGroup(sound, soundGroupName);
    if (!group) return;
    group->SetVolume(volume);
    const std::string key = fmt::format(fmt::runtime(Preference::Setting::SoundGroupVolume), soundGroupName);
    // Stores the volume as passed in, not as read back from the group.
    Persist([&](Framework::SettingComponent& setting) { setting.SetFloat(key, volume); });
}

}  // namespace OrvelKit
