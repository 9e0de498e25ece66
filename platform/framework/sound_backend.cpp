/*
 * Simulates playback by the clock: a table keeps one voice per serial id with its start time, and
 * whether it still sounds is worked out from unscaled time when asked, so no update call is
 * needed. Apart from moves, calls that act on a voice also append to a log that outlives it.
 * Unknown ids and calls that change nothing leave no entry.
 */
#include "platform/framework/sound_backend.h"

#include "platform/engine/time.h"

namespace Framework {

std::vector<std::string> RecordingSoundBackend::Played() const {
    std::vector<std::string> out;
    for (const Entry& e : entries_)
        if (e.What == Action::Play) out.push_back(e.AssetPath);
    return out;
}

std::size_t RecordingSoundBackend::PlayingCount() const {
    std::size_t n = 0;
    // Counts through IsPlaying because a voice that ran out stays in the table until it is
    // removed.
    for (const auto& [serialId, voice] : voices_) n += IsPlaying(serialId) ? 1 : 0;
    return n;
}

const SoundVoiceInfo* RecordingSoundBackend::Voice(int serialId) const {
    const auto it = voices_.find(serialId);
    return it == voices_.end() ? nullptr : &it->second.info;
}

void RecordingSoundBackend::Record(Action what, const Playing& voice, float fade) {
    entries_.push_back({what, voice.info.SerialId, voice.info.AssetPath, voice.info.GroupName, voice.info.Volume, fade, voice.info.Loop});
}

void RecordingSoundBackend::Play(const SoundVoiceInfo& voice, const AudioClip& clip, float fadeInSeconds) {
    const float length = clip.LengthSeconds() > 0.0f ? clip.LengthSeconds() : assumedLength_;
    // Backdating the start by the offset gives one rule for the end: a 5 s clip played at time 10
    // with Time 3 gets start 7 and ends at 12. Reusing a serial id replaces the old voice.
    Playing& p = voices_[voice.SerialId] = Playing{voice, length, Engine::Time::UnscaledNow() - voice.Time};
    Record(Action::Play, p, fadeInSeconds);
}

void RecordingSoundBackend::Stop(int serialId, float fadeOutSeconds) {
    const auto it = voices_.find(serialId);
    if (it == voices_.end()) return;
    // Logged before the erase, which destroys the voice being read.
    Record(Action::Stop, it->second, fadeOutSeconds);
    voices_.erase(it);
}

void RecordingSoundBackend::Pause(int serialId, float fadeOutSeconds) {
    const auto it = voices_.find(serialId);
    if (it == voices_.end() || it->second.pausedAt >= 0.0) return;
    it->second.pausedAt = Engine::Time::UnscaledNow();
    Record(Action::Pause, it->second, fadeOutSeconds);
}

void RecordingSoundBackend::Resume(int serialId, float fadeInSeconds) {
    const auto it = voices_.find(serialId);
    if (it == voices_.end() || it->second.pausedAt < 0.0) return;
    // Moves the start forward by the length of the pause: started at 10, paused at 12, resumed at
    // 20 gives 18, so 2 s still count as played.
    it->second.startedAt += Engine::Time::UnscaledNow() - it->second.pausedAt;
    it->second.pausedAt = -1.0;
    Record(Action::Resume, it->second, fadeInSeconds);
}

void RecordingSoundBackend::SetVolume(int serialId, float volume) {
    const auto it = voices_.find(serialId);
    if (it == voices_.end() || it->second.info.Volume == volume) return;
    it->second.info.Volume = volume;
    Record(Action::Volume, it->second, 0.0f);
}

void RecordingSoundBackend::SetPosition(int serialId, Engine::Vector3 worldPosition) {
    if (const auto it = voices_.find(serialId); it != voices_.end()) it->second.position = worldPosition;
}

bool RecordingSoundBackend::IsPlaying(int serialId) const {
    const auto it = voices_.find(serialId);
    if (it == voices_.end()) return false;
    const Playing& p = it->second;
    if (p.info.Loop || p.pausedAt >= 0.0) return true;
    return Engine::Time::UnscaledNow() - p.startedAt < p.length;
}

}  // namespace Framework
