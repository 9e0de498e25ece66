// Where sounds come out. The sound component drives a backend by the sounds'
// serial ids; RecordingSoundBackend is the null backend of tests and headless
// runs: it outputs nothing and records every call. Real audio output comes
// with the window.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/math.h"
#include "platform/framework/asset.h"

namespace Framework {

struct SoundVoiceInfo {
    int SerialId = 0;
    std::string AssetPath;
    std::string GroupName;
    bool Loop = false;
    float Time = 0.0f;          // seconds into the clip to start at
    float Volume = 1.0f;        // effective: group volume x volume in group, 0 when muted
    float Pitch = 1.0f;
    float PanStereo = 0.0f;     // -1 left .. 1 right
    float SpatialBlend = 0.0f;  // 0: 2D, 1: 3D
    float MaxDistance = 100.0f;
};

class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    // fade seconds are unscaled
    virtual void Play(const SoundVoiceInfo& voice, const AudioClip& clip, float fadeInSeconds) = 0;
    virtual void Stop(int serialId, float fadeOutSeconds) = 0;
    virtual void Pause(int serialId, float fadeOutSeconds) = 0;
    virtual void Resume(int serialId, float fadeInSeconds) = 0;
    virtual void SetVolume(int serialId, float volume) = 0;
    virtual void SetPosition(int serialId, Engine::Vector3 worldPosition) = 0;
    // Still sounding (paused counts); a voice that is not looping ends by itself.
    virtual bool IsPlaying(int serialId) const = 0;
};

class RecordingSoundBackend final : public SoundBackend {
public:
    enum class Action { Play, Stop, Pause, Resume, Volume };
    struct Entry {
        Action What;
        int SerialId;
        std::string AssetPath;
        std::string GroupName;
        float Volume;       // the voice's volume after the call
        float FadeSeconds;  // unscaled
        bool Loop;
    };

    // seconds: how long a clip of unknown length (not WAV) sounds
    void SetAssumedLength(float seconds) { assumedLength_ = seconds; }
    const std::vector<Entry>& Entries() const { return entries_; }
    void ClearEntries() { entries_.clear(); }
    // Asset paths played so far, in order.
    std::vector<std::string> Played() const;
    // The voices sounding now.
    std::size_t PlayingCount() const;
    const SoundVoiceInfo* Voice(int serialId) const;
    // Ends a voice as if its clip had finished.
    void Finish(int serialId) { voices_.erase(serialId); }

    void Play(const SoundVoiceInfo& voice, const AudioClip& clip, float fadeInSeconds) override;
    void Stop(int serialId, float fadeOutSeconds) override;
    void Pause(int serialId, float fadeOutSeconds) override;
    void Resume(int serialId, float fadeInSeconds) override;
    void SetVolume(int serialId, float volume) override;
    void SetPosition(int serialId, Engine::Vector3 worldPosition) override;
    bool IsPlaying(int serialId) const override;

private:
    struct Playing {
        SoundVoiceInfo info;
        float length;           // seconds
        double startedAt;       // seconds, unscaled
        double pausedAt = -1.0; // seconds, unscaled; < 0 while playing
        Engine::Vector3 position{0.0f};
    };
    void Record(Action what, const Playing& voice, float fade);

    float assumedLength_ = 1.0f;  // seconds
    std::unordered_map<int, Playing> voices_;
    std::vector<Entry> entries_;
};

}  // namespace Framework
