// The track-based skeletal runtime (battle roles, result forms, equipment).
// A skeleton's data (one JSON file per asset) names its skins and its
// animations with their lengths and timed events:
//
//   {"skins": ["default", "gold"],
//    "animations": {"idle": 1.0,
//                   "attack": {"duration": 0.8, "events": [{"name": "hit", "time": 0.4}]}}}
//
// An animation state plays one entry per track on scaled time: setting an
// animation replaces the track's entry (the old one ends), an entry completes
// each time it reaches its end (a looping one at the end of every loop) and a
// non-looping entry stays on its last frame. The empty animation mixes the
// track out over its mix duration and then clears it. Entries are shared so a
// caller's handle stays valid after its entry has ended.
// Two components carry a skeleton: SkeletonAnimation in the world and
// SkeletonGraphic in the UI; they behave alike.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/behaviour.h"

namespace Engine {

struct SkeletonEventData {
    std::string name;
    float time = 0.0f;  // seconds into the animation
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 0.0f;  // seconds
    std::vector<SkeletonEventData> events;  // in time order
};

struct SkeletonData {
    std::string name;
    std::vector<std::string> skins;
    std::vector<SkeletonAnimationData> animations;
    const SkeletonAnimationData* FindAnimation(std::string_view name) const;
    bool HasSkin(std::string_view name) const;
};

// The data, named name, or nothing with error set.
std::optional<SkeletonData> ParseSkeletonData(std::string name, std::string_view json, std::string& error);

class TrackEntry;
using TrackEntryListener = std::function<void(TrackEntry&)>;
using TrackEventListener = std::function<void(TrackEntry&, const SkeletonEventData&)>;

class TrackEntry {
public:
    const std::string& AnimationName() const { return animation_; }  // "<empty>" for the empty animation
    int TrackIndex() const { return track_; }
    bool Loop() const { return loop_; }
    float AnimationEnd() const { return duration_; }  // seconds
    float TrackTime() const { return trackTime_; }    // seconds since the entry started
    float MixDuration() const { return mixDuration_; }
    bool IsEmptyAnimation() const { return empty_; }
    bool IsEnded() const { return ended_; }
    int CompletedLoops() const { return completions_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s >= 0.0f ? s : 0.0f; }

    // Listener ids; a listener may remove itself (or others) while called.
    int AddCompleteListener(TrackEntryListener listener);
    void RemoveCompleteListener(int id);
    int AddEndListener(TrackEntryListener listener);
    void RemoveEndListener(int id);
    int AddEventListener(TrackEventListener listener);
    void RemoveEventListener(int id);
    int CompleteListenerCount() const;

private:
    friend class AnimationState;
    template <typename F>
    struct Listeners {
        std::vector<std::pair<int, F>> items;
    };
    std::string animation_;
    const SkeletonAnimationData* data_ = nullptr;
    int track_ = 0;
    bool loop_ = false;
    bool empty_ = false;
    bool ended_ = false;
    bool begun_ = false;  // the events at 0 have fired
    float duration_ = 0.0f;     // seconds
    float mixDuration_ = 0.0f;  // seconds
    float trackTime_ = 0.0f;    // seconds
    float timeScale_ = 1.0f;
    int completions_ = 0;
    int nextId_ = 0;
    Listeners<TrackEntryListener> complete_;
    Listeners<TrackEntryListener> end_;
    Listeners<TrackEventListener> event_;
};

class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

    // The new entry of the track, or nullptr (logged) for an unknown name or
    // a negative track.
    std::shared_ptr<TrackEntry> SetAnimation(int trackIndex, std::string_view animationName, bool loop);
    // Mixes the track out over mixDuration (seconds), then clears it.
    std::shared_ptr<TrackEntry> SetEmptyAnimation(int trackIndex, float mixDuration);
    void ClearTrack(int trackIndex);
    void ClearTracks();
    std::shared_ptr<TrackEntry> GetCurrent(int trackIndex) const;
    int TrackCount() const { return static_cast<int>(tracks_.size()); }

    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s >= 0.0f ? s : 0.0f; }
    // Completions of any entry (beside the entry's own listeners).
    void SetCompleteListener(TrackEntryListener listener) { onComplete_ = std::move(listener); }

    void Update(float deltaTime);  // seconds, scaled

private:
    void End(const std::shared_ptr<TrackEntry>& entry);
    void Put(int trackIndex, std::shared_ptr<TrackEntry> entry);
    static void Fire(TrackEntry& entry, TrackEntry::Listeners<TrackEntryListener>& list);

    std::shared_ptr<const SkeletonData> data_;
    std::vector<std::shared_ptr<TrackEntry>> tracks_;
    float timeScale_ = 1.0f;
    TrackEntryListener onComplete_;
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}
    const SkeletonData& Data() const { return *data_; }
    const std::string& SkinName() const { return skin_; }
    // False (logged) for a skin the data lacks; the skin stays.
    bool SetSkin(std::string_view name);
    void SetSlotsToSetupPose() { ++setupPoses_; }
    int SetupPoseCount() const { return setupPoses_; }

private:
    std::shared_ptr<const SkeletonData> data_;
    std::string skin_ = "default";
    int setupPoses_ = 0;
};

// What both components share: the skeleton, its animation state and the update.
class SkeletonRenderer : public Behaviour {
public:
    // Builds skeleton and state from data (an existing state is dropped).
    void Initialize(std::shared_ptr<const SkeletonData> data);
    bool IsValid() const { return skeleton_ != nullptr; }
    Skeleton* GetSkeleton() const { return skeleton_.get(); }
    AnimationState* GetAnimationState() const { return state_.get(); }

protected:
    SkeletonRenderer() = default;
    SkeletonRenderer(const SkeletonRenderer& other);
    void Update() override;

private:
    std::shared_ptr<const SkeletonData> data_;
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
};

class SkeletonAnimation final : public SkeletonRenderer {
public:
    SkeletonAnimation() = default;
    SkeletonAnimation(const SkeletonAnimation&) = default;
};

class SkeletonGraphic final : public SkeletonRenderer {
public:
    SkeletonGraphic() = default;
    SkeletonGraphic(const SkeletonGraphic&) = default;
};

}  // namespace Engine
