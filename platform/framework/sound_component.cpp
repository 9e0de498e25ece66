/*
 * Turns play requests into voices on a limited set of agents. PlaySound queues a request under a
 * new serial id; the clip's callback takes it off the queue, picks an agent and starts the backend
 * voice; the per-frame update frees agents whose voice has ended. The serial id links the request,
 * the agent and the backend voice, and 0 marks a free agent. Stopping a sound that is still
 * loading just removes its entry, so the late callback finds nothing and returns.
 */
#include "platform/framework/sound_component.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/framework/asset_store.h"
#include "platform/framework/resource_component.h"

namespace Framework {

// --- SoundGroup ---

void SoundGroup::SetMute(bool mute) {
    mute_ = mute;
    // The backend receives final volumes, so sounds already on an agent need a push after each
    // change; those still loading get theirs computed when they start.
    ApplyVolumes();
}

void SoundGroup::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolumes();
}

std::size_t SoundGroup::PlayingCount() const {
    return static_cast<std::size_t>(std::count_if(agents_.begin(), agents_.end(), [](const Agent& a) { return a.serialId != 0; }));
}

float SoundGroup::EffectiveVolume(const Agent& agent) const {
    if (mute_ || agent.params.MuteInSoundGroup) return 0.0f;
    // The sound's own volume is clamped here because params are stored unchecked: group 0.5 with
    // 0.8 gives 0.4, while 1.5 counts as 1 and gives 0.5.
    return volume_ * std::clamp(agent.params.VolumeInSoundGroup, 0.0f, 1.0f);
}

void SoundGroup::ApplyVolumes() {
    for (const Agent& a : agents_)
        if (a.serialId != 0) owner_->Backend().SetVolume(a.serialId, EffectiveVolume(a));
}

// --- SoundComponent ---

SoundComponent::SoundComponent() : FrameworkComponent(ModulePriority::Sound), backend_(std::make_unique<RecordingSoundBackend>()) {}

SoundComponent::~SoundComponent() = default;

void SoundComponent::SetBackend(std::unique_ptr<SoundBackend> backend) {
    // A null backend is ignored because backend_ is dereferenced without checks elsewhere.
    if (!backend) return;
    // Must run on the old backend, since the new one knows none of these serial ids. Sounds still
    // loading stay queued and will start on the new backend.
    StopAllLoadedSounds();
    backend_ = std::move(backend);
}

bool SoundComponent::AddSoundGroup(std::string name, int agentCount, bool avoidBeingReplacedBySamePriority, bool mute,
                                   float volume) {
    if (name.empty() || agentCount <= 0) {
        Engine::Log::Error("Sound group '{0}' with {1} agents is invalid.", name, agentCount);
        return false;
    }
    if (HasSoundGroup(name)) {
        Engine::Log::Error("Sound group '{0}' is already exist.", name);
        return false;
    }
    auto group = std::make_unique<SoundGroup>();
    group->owner_ = this;
    group->name_ = std::move(name);
    group->avoidSamePriority_ = avoidBeingReplacedBySamePriority;
    group->mute_ = mute;
    group->volume_ = std::clamp(volume, 0.0f, 1.0f);
    group->agents_.resize(static_cast<std::size_t>(agentCount));
    // Held by pointer, so a SoundGroup* handed out earlier stays valid when groups_ grows.
    groups_.push_back(std::move(group));
    return true;
}

SoundGroup* SoundComponent::GetSoundGroup(std::string_view name) const {
    for (const auto& g : groups_)
        if (g->Name() == name) return g.get();
    return nullptr;
}

std::vector<SoundGroup*> SoundComponent::GetAllSoundGroups() const {
    std::vector<SoundGroup*> out;
    for (const auto& g : groups_) out.push_back(g.get());
    return out;
}

std::optional<int> SoundComponent::PlaySound(std::string_view assetPath, std::string_view group, int priority,
                                             const PlaySoundParams& params, LogicHandle<EntityLogic> bindingEntity,
                                             AnyRef userData) {
    std::string error;
    if (!AssetStore::RelativePath(assetPath, error)) {
        Engine::Log::Error("Sound asset name is invalid: {0}", error);
        return std::nullopt;
    }
    if (!HasSoundGroup(group)) {
        Engine::Log::Error("Sound group '{0}' is not exist.", group);
        return std::nullopt;
    }
    // Pre-increment makes the first id 1, leaving 0 to mean a free agent.
    const int serialId = ++serial_;
    // Kept apart from the handle, which later turns empty when the entity goes; without the flag
    // that would look like a sound never bound to anything.
    const bool bound = bindingEntity.SerialId() != 0;
    // Queued before the load is requested, because both callbacks look the entry up and would do
    // nothing if it were missing.
    loading_.push_back(Loading{serialId, std::string(assetPath), std::string(group), params, std::move(bindingEntity), bound,
                               std::move(userData)});
    ResourceComponent* resource = ComponentRegistry::Get<ResourceComponent>();
    // The request already has its id, so this failure is only logged and the caller still receives
    // the id, as with a load that fails later.
    if (!resource) {
        OnClipFailed(serialId, "There is no resource component.");
        return serialId;
    }
    LoadAssetCallbacks callbacks;
    callbacks.Success = [this, serialId](const std::string&, const AssetPtr& asset, float, const AnyRef&) {
        OnClipLoaded(serialId, asset);
    };
    callbacks.Failure = [this, serialId](const std::string&, LoadResourceStatus, const std::string& message, const AnyRef&) {
        OnClipFailed(serialId, message);
    };
    // The load may finish after this component is gone: the guard drops it then.
    resource->LoadAsset(assetPath, AssetType::AudioClip, priority, GuardCallbacks(*this, std::move(callbacks)), AnyRef(this));
    return serialId;
}

void SoundComponent::OnClipFailed(int serialId, const std::string& message) {
    const auto it = std::find_if(loading_.begin(), loading_.end(), [serialId](const Loading& l) { return l.serialId == serialId; });
    // No entry means that the sound was stopped while loading, so its failure is not reported.
    if (it == loading_.end()) return;
    Engine::Log::Warning("Play sound failure, asset name '{0}', error message '{1}'.", it->assetPath, message);
    loading_.erase(it);
}

void SoundComponent::OnClipLoaded(int serialId, const AssetPtr& asset) {
    const auto it = std::find_if(loading_.begin(), loading_.end(), [serialId](const Loading& l) { return l.serialId == serialId; });
    if (it == loading_.end()) return;  // stopped while loading
    // Taken out before the erase destroys the entry; from here on each early return drops the
    // sound for good.
    const Loading loading = std::move(*it);
    loading_.erase(it);
    const AudioClip* clip = AssetAs<AudioClip>(asset);
    SoundGroup* group = GetSoundGroup(loading.group);
    if (!clip || !group) {
        Engine::Log::Warning("Play sound failure, asset name '{0}', error message 'not an audio clip'.", loading.assetPath);
        return;
    }
    if (loading.bound && !loading.binding) {
        Engine::Log::Warning("Play sound failure, asset name '{0}', error message 'the bound entity is gone'.", loading.assetPath);
        return;
    }

    // A free agent, else the weakest that the new sound may replace (oldest among equals).
    SoundGroup::Agent* chosen = nullptr;
    for (SoundGroup::Agent& a : group->agents_)
        if (a.serialId == 0) {
            chosen = &a;
            break;
        }
    if (!chosen) {
        for (SoundGroup::Agent& a : group->agents_) {
            const bool replaceable = a.params.Priority < loading.params.Priority ||
                                     (!group->avoidSamePriority_ && a.params.Priority == loading.params.Priority);
            if (!replaceable) continue;
            // With agents of priority 0 (order 5), 0 (order 3) and 2, a new sound of priority 1
            // may replace the first two and takes the second, which is older. A new sound of
            // priority 0 could take it only if the group does not avoid replacement by the same
            // priority.
            if (!chosen || a.params.Priority < chosen->params.Priority ||
                (a.params.Priority == chosen->params.Priority && a.order < chosen->order))
                chosen = &a;
        }
        if (!chosen) {
            Engine::Log::Warning("Play sound failure, asset name '{0}', error message 'ignored due to low priority'.",
                                 loading.assetPath);
            return;
        }
        // Must come before the agent is overwritten, which would lose the old serial id and leave
        // its voice running.
        backend_->Stop(chosen->serialId, 0.0f);
    }
    *chosen = SoundGroup::Agent{serialId, loading.assetPath, loading.params, loading.binding, loading.bound, false, nextOrder_++};

    SoundVoiceInfo voice;
    voice.SerialId = serialId;
    voice.AssetPath = loading.assetPath;
    voice.GroupName = group->Name();
    voice.Loop = loading.params.Loop;
    voice.Time = loading.params.Time;
    // Uses the group's mute and volume as they are now, so changes made during the load are
    // included.
    voice.Volume = group->EffectiveVolume(*chosen);
    voice.Pitch = loading.params.Pitch;
    voice.PanStereo = loading.params.PanStereo;
    voice.SpatialBlend = loading.params.SpatialBlend;
    voice.MaxDistance = loading.params.MaxDistance;
    backend_->Play(voice, *clip, loading.params.FadeInSeconds);
    if (EntityLogic* entity = chosen->binding.Get()) backend_->SetPosition(serialId, entity->GetTransform().Position());
}

SoundGroup::Agent* SoundComponent::FindAgent(int serialId, SoundGroup** group) const {
    // Free agents carry 0, so searching for it would return one of them as a playing sound.
    if (serialId == 0) return nullptr;
    for (const auto& g : groups_)
        for (SoundGroup::Agent& a : g->agents_)
            if (a.serialId == serialId) {
                if (group) *group = g.get();
                return &a;
            }
    return nullptr;
}

bool SoundComponent::IsLoadingSound(int serialId) const {
    return std::any_of(loading_.begin(), loading_.end(), [serialId](const Loading& l) { return l.serialId == serialId; });
}

std::vector<int> SoundComponent::GetAllLoadingSoundSerialIds() const {
    std::vector<int> out;
    for (const Loading& l : loading_) out.push_back(l.serialId);
    return out;
}

// Stays true for paused sounds, and for finished ones until the next ModuleUpdate frees the agent.
bool SoundComponent::IsPlayingSound(int serialId) const { return FindAgent(serialId) != nullptr; }

bool SoundComponent::StopSound(int serialId, float fadeOutSeconds) {
    // A sound still loading has no voice to fade, so dropping its entry is enough to cancel it.
    if (const auto it = std::find_if(loading_.begin(), loading_.end(), [serialId](const Loading& l) { return l.serialId == serialId; });
        it != loading_.end()) {
        loading_.erase(it);
        return true;
    }
    SoundGroup::Agent* agent = FindAgent(serialId);
    if (!agent) return false;
    backend_->Stop(serialId, fadeOutSeconds);
    *agent = SoundGroup::Agent{};
    return true;
}

void SoundComponent::StopAllLoadedSounds(float fadeOutSeconds) {
    for (const auto& g : groups_)
        for (SoundGroup::Agent& a : g->agents_)
            if (a.serialId != 0) {
                backend_->Stop(a.serialId, fadeOutSeconds);
                a = SoundGroup::Agent{};
            }
}

void SoundComponent::StopAllLoadingSounds() { loading_.clear(); }

bool SoundComponent::PauseSound(int serialId, float fadeOutSeconds) {
    SoundGroup::Agent* agent = FindAgent(serialId);
    if (!agent) {
        Engine::Log::Warning("Can not find sound '{0}'.", serialId);
        return false;
    }
    if (agent->paused) return true;
    agent->paused = true;
    backend_->Pause(serialId, fadeOutSeconds);
    return true;
}

bool SoundComponent::ResumeSound(int serialId, float fadeInSeconds) {
    SoundGroup::Agent* agent = FindAgent(serialId);
    if (!agent) {
        Engine::Log::Warning("Can not find sound '{0}'.", serialId);
        return false;
    }
    if (!agent->paused) return true;
    agent->paused = false;
    backend_->Resume(serialId, fadeInSeconds);
    return true;
}

void SoundComponent::ModuleUpdate(float, float) {
    for (const auto& g : groups_)
        for (SoundGroup::Agent& a : g->agents_) {
            if (a.serialId == 0) continue;
            // The only place where a voice that ran out by itself gives its agent back; until then
            // the group treats the agent as taken.
            if (!backend_->IsPlaying(a.serialId)) {
                a = SoundGroup::Agent{};
                continue;
            }
            // Without this check a sound that was never bound would have no entity below and be
            // stopped.
            if (!a.bound) continue;
            EntityLogic* entity = a.binding.Get();
            if (!entity) {
                backend_->Stop(a.serialId, 0.0f);
                a = SoundGroup::Agent{};
                continue;
            }
            backend_->SetPosition(a.serialId, entity->GetTransform().Position());
        }
}

void SoundComponent::OnComponentDestroy() {
    // With the list empty, a load that completes afterwards finds no entry and starts nothing.
    loading_.clear();
    StopAllLoadedSounds();
}

}  // namespace Framework
