// Music, sounds and UI sounds by table id, through the framework's sound
// component, and the sound groups' mute flag and volume, persisted at once
// under "Setting.<group>Muted" and "Setting.<group>Volume".
//
// One music plays at a time: PlayMusic fades the old one out and the new one
// in over FadeVolumeDuration. The current music is forgotten as soon as the
// sound component no longer has it (a scene change stops every sound), so
// nothing later resumes or replays music that was stopped.
#pragma once
#include <optional>
#include <string_view>

#include "platform/engine/object.h"
#include "platform/framework/any_ref.h"
#include "platform/framework/entity_logic.h"
#include "platform/framework/sound_component.h"

namespace OrvelKit {

class SoundExtension {
public:
    static constexpr float FadeVolumeDuration = 1.0f;  // seconds, unscaled

    // The music's serial id, or nothing (logged) without a table row or group.
    static std::optional<int> PlayMusic(Framework::SoundComponent& sound, int musicId, Framework::AnyRef userData = {});
    // These act on the current music only, and do nothing without one.
    static void StopMusic(Framework::SoundComponent& sound);
    static void PauseMusic(Framework::SoundComponent& sound);
    static void ResumeMusic(Framework::SoundComponent& sound);
    // Restarts the current music from its start.
    static void ReplayMusic(Framework::SoundComponent& sound);
    // The music playing (or loading) now, by table id and by serial id.
    static std::optional<int> CurrentMusicId(Framework::SoundComponent& sound);
    static std::optional<int> CurrentMusicSerialId(Framework::SoundComponent& sound);
    // Stops every sound, loading or playing, and forgets the music (scene changes).
    static void StopAllSounds(Framework::SoundComponent& sound);

    // Follows bindingEntity while it stays shown.
    static std::optional<int> PlaySound(Framework::SoundComponent& sound, int soundId,
                                        Framework::EntityLogic* bindingEntity = nullptr, Framework::AnyRef userData = {});
    static std::optional<int> PlayUISound(Framework::SoundComponent& sound, int uiSoundId, Framework::AnyRef userData = {});

    // An empty or unknown group is warned about: IsMuted answers true,
    // GetVolume 0, and Mute and SetVolume change nothing.
    static bool IsMuted(Framework::SoundComponent& sound, std::string_view soundGroupName);
    static void Mute(Framework::SoundComponent& sound, std::string_view soundGroupName, bool mute);
    static float GetVolume(Framework::SoundComponent& sound, std::string_view soundGroupName);
    static void SetVolume(Framework::SoundComponent& sound, std::string_view soundGroupName, float volume);

private:
    // Clears the music state when its sound (or its component) is gone.
    static void ForgetStoppedMusic(Framework::SoundComponent& sound);
    static Framework::SoundGroup* FindGroup(Framework::SoundComponent& sound, std::string_view soundGroupName);

    // The music state of the sound component's world, so a world built again starts without music.
    struct MusicState {
        std::optional<int> s_MusicSerialId;
        std::optional<int> s_MusicId;
        Engine::Ref<Framework::SoundComponent> s_MusicOwner;  // the component the music plays on
    };
    static MusicState& Music(Framework::SoundComponent& sound);
};

}  // namespace OrvelKit
