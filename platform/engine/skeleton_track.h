// The track-based skeletal runtime (battle roles, result forms, equipment).
// A skeleton's data (one JSON file per asset) names its skins and its
// animations with their lengths and timed events:
//
//   {"skins": ["default", "gold"],
//    "animations": {"idle": 1.0,
//                   "attack": {"duration": 0.8, "events": [{"name": "hit", "time": 0.4}]}}}
//
// Optional, for figures that wear pieces: "slots" names the skeleton's slots
// (a slot's index is its place in the list) and "attachments" fills skins by
// slot and attachment name, a mesh with "mesh": true:
//
//   {"slots": ["head", "body"],
//    "attachments": {"equip": {"head": {"helmet": {"region": "helmet_0", "width": 32, "height": 24}}}}}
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
#include "platform/engine/math.h"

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

// A picture a slot can show: a region of a texture, or a mesh over one. A
// clone made for another picture links to the mesh it came from.
struct SkeletonAttachment {
    std::string name;
    bool mesh = false;
    std::string region;    // the texture region's name
    float width = 0.0f;    // pixels, the region's size
    float height = 0.0f;
    float pivotX = 0.5f;   // the region's pivot, 0..1 of its size
    float pivotY = 0.5f;
    std::string material;  // empty: the skeleton's own
    bool premultipliedAlpha = false;
    std::string linkedParent;  // a linked mesh: the name of the mesh it follows
    bool uvsShiftedByPivot = false;
    bool keptRegionScale = false;
};

// Attachments by (slot index, name).
class SkeletonSkin {
public:
    explicit SkeletonSkin(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    // nullptr when the skin has none there.
    std::shared_ptr<const SkeletonAttachment> GetAttachment(int slotIndex, std::string_view name) const;
    // Stores (or replaces) the attachment; a null one or a negative slot changes nothing.
    void SetAttachment(int slotIndex, std::string name, std::shared_ptr<const SkeletonAttachment> attachment);
    // Copies every attachment of other into this skin (replacing equal keys).
    void CopySkin(const SkeletonSkin& other);
    std::size_t AttachmentCount() const { return attachments_.size(); }

private:
    std::string name_;
    std::map<std::pair<int, std::string>, std::shared_ptr<const SkeletonAttachment>> attachments_;
};

struct SkeletonData {
    std::string name;
    std::vector<std::string> skins;
    std::vector<SkeletonAnimationData> animations;
    std::vector<std::string> slots;          // the index is the slot's index
    std::vector<SkeletonSkin> skinContents;  // one per name of skins, same order
    const SkeletonAnimationData* FindAnimation(std::string_view name) const;
    bool HasSkin(std::string_view name) const;
    // nullptr when the data has no such skin.
    const SkeletonSkin* FindSkin(std::string_view name) const;
    // The slot's index, or -1.
    int FindSlotIndex(std::string_view name) const;
};

// A picture an attachment is re-mapped onto (a sprite's region).
struct SkeletonRegionSource {
    std::string name;
    float width = 0.0f;  // pixels
    float height = 0.0f;
    float pivotX = 0.5f;  // 0..1 of the size
    float pivotY = 0.5f;
};

enum class SkeletonTextureFormat { RGBA32 };

struct SkeletonRemapOptions {
    bool premultiplyAlpha = false;
    bool cloneMeshAsLinked = true;
    bool useOriginalRegionSize = false;
    bool pivotShiftsVertices = true;
    bool useOriginalRegionScale = false;
    SkeletonTextureFormat pmaCloneFormat = SkeletonTextureFormat::RGBA32;
    bool mipmaps = false;
};

// A copy of the attachment shown through the region with the material. The
// regions made for premultiplied copies are cached by (region, material) until
// ClearRegionCache; nothing is drawn headless, the cache only counts.
std::shared_ptr<const SkeletonAttachment> CloneRemapped(const SkeletonAttachment& attachment,
                                                        const SkeletonRegionSource& region, std::string_view material,
                                                        const SkeletonRemapOptions& options);
void ClearRegionCache();
std::size_t RegionCacheSize();

// The data, named name, or nothing with error set.
std::optional<SkeletonData> ParseSkeletonData(std::string name, std::string_view json, std::string& error);

class TrackEntry;
using TrackEntryListener = std::function<void(TrackEntry&)>;
using TrackEventListener = std::function<void(TrackEntry&, const SkeletonEventData&)>;

class TrackEntry {
public:
    const std::string& AnimationName() const;  // "<empty>" for the empty animation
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
    // The name is the data's own (held by owner_ as long as the entry lives):
    // setting an animation copies no string.
    std::shared_ptr<const SkeletonData> owner_;
    const std::string* animation_ = nullptr;  // nullptr: no animation set yet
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

    // Starts over on data as a new state would: no track, scale 1, no
    // complete listener. Entries held elsewhere are let go of, as a dropped
    // state would; the rest, and the lists' storage, are kept for reuse.
    void Reset(std::shared_ptr<const SkeletonData> data);

private:
    static constexpr std::size_t kSpares = 4;
    void End(const std::shared_ptr<TrackEntry>& entry);
    // One entry's step of an update: its events, completions and loops.
    void Advance(const std::shared_ptr<TrackEntry>& entry, float deltaTime);
    void Put(int trackIndex, std::shared_ptr<TrackEntry> entry);
    // Entries come from the spares when there are any: a figure changes its
    // animation every few seconds, and a new entry would be a new allocation.
    std::shared_ptr<TrackEntry> NewEntry();
    // Keeps an ended entry that nobody else holds as a spare.
    void Recycle(std::shared_ptr<TrackEntry> entry);
    // Empties the entry's listener lists and keeps it among the spares.
    void KeepSpare(std::shared_ptr<TrackEntry> entry);
    static void Fire(TrackEntry& entry, TrackEntry::Listeners<TrackEntryListener>& list);

    std::shared_ptr<const SkeletonData> data_;
    std::vector<std::shared_ptr<TrackEntry>> tracks_;
    std::vector<std::shared_ptr<TrackEntry>> updating_;  // Update's copy of tracks_, kept for its storage
    std::vector<std::shared_ptr<TrackEntry>> spare_;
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
    // Wears a skin made at run time (nullptr: back to the data's "default").
    void SetSkin(std::shared_ptr<SkeletonSkin> skin);
    // The worn skin: one set at run time, else the data's skin of that name.
    const SkeletonSkin* Skin() const;
    // The worn skin when it was made at run time, else nullptr.
    const std::shared_ptr<SkeletonSkin>& RuntimeSkin() const { return runtimeSkin_; }
    // The worn skin's attachment there, else the "default" skin's, else nullptr.
    std::shared_ptr<const SkeletonAttachment> GetAttachment(int slotIndex, std::string_view name) const;
    void SetSlotsToSetupPose() { ++setupPoses_; }
    int SetupPoseCount() const { return setupPoses_; }
    void SetBonesToSetupPose() { ++boneSetupPoses_; }
    void SetToSetupPose() {
        SetBonesToSetupPose();
        SetSlotsToSetupPose();
    }
    int BoneSetupPoseCount() const { return boneSetupPoses_; }
    // The tint every attachment is drawn with (white: as painted).
    Color GetColor() const { return color_; }
    void SetColor(Color c) { color_ = c; }

private:
    std::shared_ptr<const SkeletonData> data_;
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    std::string skin_ = "default";
    std::shared_ptr<SkeletonSkin> runtimeSkin_;
    int setupPoses_ = 0;
    int boneSetupPoses_ = 0;
};

// What both components share: the skeleton, its animation state and the update.
class SkeletonRenderer : public Behaviour {
public:
    // Builds skeleton and state from data (an existing state starts over, as
    // if new). Both live inside the component, which a frame's update reaches
    // without following further pointers, and a figure shown again from a
    // pool re-initialises without allocating.
    void Initialize(std::shared_ptr<const SkeletonData> data);
    bool IsValid() const { return skeleton_.has_value(); }
    Skeleton* GetSkeleton() const { return skeleton_ ? &*skeleton_ : nullptr; }
    AnimationState* GetAnimationState() const { return state_ ? &*state_ : nullptr; }
    // The data the skeleton was built from (nullptr before Initialize).
    const std::shared_ptr<const SkeletonData>& SkeletonDataAsset() const { return data_; }
    // Applies the state to the skeleton after a step of deltaTime (seconds,
    // scaled); 0 only re-poses. Counted.
    void UpdateBy(float deltaTime);
    int PoseUpdateCount() const { return poseUpdates_; }

protected:
    SkeletonRenderer() = default;
    SkeletonRenderer(const SkeletonRenderer& other);
    void Update() override;

private:
    std::shared_ptr<const SkeletonData> data_;
    // Mutable: the getters hand out the parts to change, as owning pointers would.
    mutable std::optional<Skeleton> skeleton_;
    mutable std::optional<AnimationState> state_;
    int poseUpdates_ = 0;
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
