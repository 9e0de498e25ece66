// The sound component: sound groups ("Music", "Sound", "UISound" in the game)
// with mute and volume, each with a fixed number of agents (voices).
//
// PlaySound returns the sound's serial id at once; the clip loads through the
// resource component and plays when it arrives, on a free agent of the group,
// or in place of the lowest-priority sound below the new one's priority (or
// equal to it, unless the group avoids being replaced by the same priority);
// otherwise it is dropped with a logged warning. A sound bound to an entity
// follows its position and stops when that showing ends (hide or reuse).
// A sound's volume is the group volume times its volume in group, and 0 while
// the group or the sound is muted.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/framework/any_ref.h"
#include "platform/framework/component.h"
#include "platform/framework/entity_logic.h"
#include "platform/framework/module_priority.h"
#include "platform/framework/sound_backend.h"

namespace Framework {

struct PlaySoundParams {
    float Time = 0.0f;  // seconds into the clip
    bool MuteInSoundGroup = false;
    bool Loop = false;
    int Priority = 0;  // -128 to 128; higher keeps its agent
    float VolumeInSoundGroup = 1.0f;
    float FadeInSeconds = 0.0f;  // unscaled
    float Pitch = 1.0f;
    float PanStereo = 0.0f;
    float SpatialBlend = 0.0f;
    float MaxDistance = 100.0f;
};

class SoundComponent;

class SoundGroup {
public:
    const std::string& Name() const { return name_; }
    bool AvoidBeingReplacedBySamePriority() const { return avoidSamePriority_; }
    void SetAvoidBeingReplacedBySamePriority(bool v) { avoidSamePriority_ = v; }
    bool Mute() const { return mute_; }
    void SetMute(bool mute);
    float Volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to [0, 1]
    std::size_t SoundAgentCount() const { return agents_.size(); }
    // Agents playing (or paused) now.
    std::size_t PlayingCount() const;

private:
    friend class SoundComponent;
    struct Agent {
        int serialId = 0;  // 0: free
        std::string assetPath;
        PlaySoundParams params;
        LogicHandle<EntityLogic> binding;
        bool bound = false;
        bool paused = false;
        std::uint64_t order = 0;  // when it started; older ones are replaced first
    };
    float EffectiveVolume(const Agent& agent) const;
    void ApplyVolumes();

    SoundComponent* owner_ = nullptr;
    std::string name_;
    bool avoidSamePriority_ = false;
    bool mute_ = false;
    float volume_ = 1.0f;
    std::vector<Agent> agents_;
};

class SoundComponent final : public FrameworkComponent {
public:
    SoundComponent();
    ~SoundComponent() override;

    // The default backend is a RecordingSoundBackend.
    void SetBackend(std::unique_ptr<SoundBackend> backend);
    SoundBackend& Backend() const { return *backend_; }
    // The backend as a recorder, or nullptr when another one is installed.
    RecordingSoundBackend* Recorder() const { return dynamic_cast<RecordingSoundBackend*>(backend_.get()); }

    // False (logged) for an empty or taken name or no agents.
    bool AddSoundGroup(std::string name, int agentCount, bool avoidBeingReplacedBySamePriority = false, bool mute = false,
                       float volume = 1.0f);
    bool HasSoundGroup(std::string_view name) const { return GetSoundGroup(name) != nullptr; }
    SoundGroup* GetSoundGroup(std::string_view name) const;
    std::vector<SoundGroup*> GetAllSoundGroups() const;

    // The serial id at once, or nothing (logged) for a missing group or an
    // invalid path. priority orders the clip's load.
    std::optional<int> PlaySound(std::string_view assetPath, std::string_view group, int priority = 0,
                                 const PlaySoundParams& params = {}, LogicHandle<EntityLogic> bindingEntity = {},
                                 AnyRef userData = {});
    bool IsLoadingSound(int serialId) const;
    std::vector<int> GetAllLoadingSoundSerialIds() const;
    bool IsPlayingSound(int serialId) const;

    // True when the sound was loading (it will not play) or playing.
    bool StopSound(int serialId, float fadeOutSeconds = 0.0f);  // seconds, unscaled
    void StopAllLoadedSounds(float fadeOutSeconds = 0.0f);
    void StopAllLoadingSounds();
    bool PauseSound(int serialId, float fadeOutSeconds = 0.0f);
    bool ResumeSound(int serialId, float fadeInSeconds = 0.0f);

protected:
    void ModuleUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnComponentDestroy() override;

private:
    friend class SoundGroup;
    struct Loading {
        int serialId;
        std::string assetPath;
        std::string group;
        PlaySoundParams params;
        LogicHandle<EntityLogic> binding;
        bool bound;
        AnyRef userData;
    };

    void OnClipLoaded(int serialId, const AssetPtr& asset);
    void OnClipFailed(int serialId, const std::string& message);
    SoundGroup::Agent* FindAgent(int serialId, SoundGroup** group = nullptr) const;

    std::unique_ptr<SoundBackend> backend_;
    std::vector<std::unique_ptr<SoundGroup>> groups_;
    std::vector<Loading> loading_;
    int serial_ = 0;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace Framework
