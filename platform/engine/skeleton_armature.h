// The armature-based skeletal runtime (the venue's 2D figures). A data set
// (one JSON file per asset) holds armatures; each names its slots and its
// animations with their lengths and timed events:
//
//   {"name": "Visitor",
//    "armatures": [{"name": "Armature", "slots": ["body", "head"],
//                   "animations": [{"name": "walk", "duration": 0.8,
//                                   "events": [{"name": "step", "time": 0.4}]}]}]}
//
// Nothing is drawn: an ArmatureComponent holds the built Armature (flips,
// slots with their sorting, the parent slot when it is another armature's
// child) and plays its animations on scaled time, so that starts, loop ends,
// completions and frame events happen at the right times headless.
// The factory keeps the loaded data sets by name and builds components; it
// is the runtime's one shared factory (ArmatureFactory::Instance()).
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/object.h"

namespace Engine {

// --- data ---

struct ArmatureEventData {
    std::string name;
    float time = 0.0f;  // seconds into the animation
};

struct ArmatureAnimationData {
    std::string name;
    float duration = 0.0f;  // seconds, one play
    std::vector<ArmatureEventData> events;  // in time order
};

struct ArmatureData {
    std::string name;
    std::vector<std::string> slots;
    std::vector<ArmatureAnimationData> animations;  // file order; the first is the default
    const ArmatureAnimationData* FindAnimation(std::string_view name) const;
};

struct ArmatureDataSet {
    std::string name;
    std::vector<ArmatureData> armatures;  // file order
    const ArmatureData* FindArmature(std::string_view name) const;
};

// The asset a data set is loaded from: its name and the JSON text.
struct ArmatureDataAsset {
    std::string name;
    std::string json;
};

// The data set, or nothing with error set (bad JSON, missing names, negative
// or non-finite times, an event past its animation's end).
std::optional<ArmatureDataSet> ParseArmatureDataSet(std::string_view json, std::string& error);

// --- runtime ---

class Armature;
class ArmatureComponent;

namespace ArmatureEventType {
inline constexpr std::string_view Start = "start";
inline constexpr std::string_view LoopComplete = "loopComplete";
inline constexpr std::string_view Complete = "complete";
inline constexpr std::string_view FrameEvent = "frameEvent";
}  // namespace ArmatureEventType

struct ArmatureEvent {
    std::string type;           // one of ArmatureEventType
    std::string animationName;
    std::string name;           // the frame event's name; empty for the others
    Armature* armature = nullptr;
};

using ArmatureListener = std::function<void(const ArmatureEvent&)>;

// A slot: a display object under the component's object, drawn in its sorting;
// it may carry another armature as its child.
class Slot {
public:
    const std::string& Name() const { return name_; }
    SceneObject* Display() const { return display_.Get(); }
    const std::string& SortingLayerName() const { return sortingLayerName_; }
    int SortingOrder() const { return sortingOrder_; }
    Armature* ChildArmature() const { return child_; }
    // Makes armature this slot's child (nullptr detaches the current one).
    void SetChildArmature(Armature* armature);

private:
    friend class Armature;
    friend class ArmatureComponent;
    friend class ArmatureFactory;
    std::string name_;
    Ref<SceneObject> display_;
    std::string sortingLayerName_ = "Default";
    int sortingOrder_ = 0;
    Armature* child_ = nullptr;
    Armature* owner_ = nullptr;
};

class ArmatureAnimation {
public:
    // Plays the named animation from its start, playTimes times (0 or less: for ever).
    // False (logged) for an unknown name.
    bool Play(std::string_view name, int playTimes = -1);
    void Stop() { playing_ = false; }
    const std::vector<std::string>& AnimationNames() const { return names_; }
    const std::string& LastAnimationName() const { return last_; }
    bool IsPlaying() const { return playing_; }
    bool IsCompleted() const { return completed_; }
    int CurrentPlayTimes() const { return played_; }  // loops finished
    float CurrentTime() const { return time_; }       // seconds into the current loop
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s >= 0.0f ? s : 0.0f; }

private:
    friend class Armature;
    friend class ArmatureComponent;
    void Advance(float dt);

    Armature* armature_ = nullptr;
    std::vector<std::string> names_;
    const ArmatureAnimationData* current_ = nullptr;
    std::string last_;
    int playTimes_ = 0;
    int played_ = 0;
    float time_ = 0.0f;  // seconds
    float timeScale_ = 1.0f;
    bool playing_ = false;
    bool completed_ = false;
    bool startPending_ = false;
};

class Armature {
public:
    ~Armature();
    Armature(const Armature&) = delete;
    Armature& operator=(const Armature&) = delete;

    const std::string& Name() const { return data_->name; }
    const ArmatureData& Data() const { return *data_; }
    const std::string& DataSetName() const { return dataSetName_; }
    ArmatureAnimation& Animation() { return animation_; }
    const ArmatureAnimation& Animation() const { return animation_; }
    ArmatureComponent* Component() const { return component_; }

    bool FlipX() const { return flipX_; }
    void SetFlipX(bool v) { flipX_ = v; }
    bool FlipY() const { return flipY_; }
    void SetFlipY(bool v) { flipY_ = v; }

    const std::vector<std::shared_ptr<Slot>>& Slots() const { return slots_; }
    std::shared_ptr<Slot> GetSlot(std::string_view name) const;
    // The slot of another armature that holds this one, or nullptr.
    std::shared_ptr<Slot> Parent() const { return parent_.lock(); }

    // Marks a bone (and with updateSlot its slots) for a full update next frame.
    void InvalidUpdate(std::string_view boneName, bool updateSlot);
    const std::string& InvalidatedBone() const { return invalidBone_; }
    bool InvalidatedSlots() const { return invalidSlots_; }

private:
    friend class ArmatureComponent;
    friend class ArmatureAnimation;
    friend class ArmatureFactory;
    friend class Slot;
    Armature(const ArmatureData& data, std::string dataSetName, std::shared_ptr<const ArmatureDataSet> keep);

    std::shared_ptr<const ArmatureDataSet> keep_;  // the data outlives the armature
    const ArmatureData* data_;
    std::string dataSetName_;
    ArmatureAnimation animation_;
    ArmatureComponent* component_ = nullptr;
    std::vector<std::shared_ptr<Slot>> slots_;
    std::weak_ptr<Slot> parent_;
    bool flipX_ = false;
    bool flipY_ = false;
    std::string invalidBone_;
    bool invalidSlots_ = false;
};

// The display component: builds under its object, plays, and dispatches events.
class ArmatureComponent final : public Behaviour {
public:
    ArmatureComponent() = default;
    ArmatureComponent(const ArmatureComponent&) = delete;  // rebuilt by the factory, never cloned

    // What the factory builds from (set before a build).
    std::string armatureName;
    std::shared_ptr<const ArmatureDataAsset> dataAsset;
    bool isUI = false;
    // The animation the component plays in its first update after a build
    // when nothing else was played (for ever).
    std::string animationName;

    Armature* GetArmature() const { return armature_.get(); }
    ArmatureAnimation* Animation() const { return armature_ ? &armature_->Animation() : nullptr; }

    const std::string& SortingLayerName() const { return sortingLayerName_; }
    // Applies to every slot of the armature.
    void SetSortingLayerName(std::string name);
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);

    // Disposes the armature and its slot objects; disposeProxy also destroys
    // the component's object, otherwise object and component stay for a rebuild.
    void Dispose(bool disposeProxy = true);

    // Listener ids are unique per component; removing an unknown one does nothing.
    int AddEventListener(std::string_view type, ArmatureListener listener);
    void RemoveEventListener(std::string_view type, int id);
    bool HasEventListener(std::string_view type) const;

    int TextureAtlasRefreshes() const { return atlasRefreshes_; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    friend class ArmatureFactory;
    friend class ArmatureAnimation;
    void Dispatch(const ArmatureEvent& event);
    void ApplySorting();

    std::unique_ptr<Armature> armature_;
    std::string sortingLayerName_ = "Default";
    int sortingOrder_ = 0;
    bool autoPlayPending_ = false;
    int atlasRefreshes_ = 0;
    int nextListener_ = 0;
    struct Listener {
        std::string type;
        int id;
        ArmatureListener fn;
    };
    std::vector<Listener> listeners_;
};

class ArmatureFactory {
public:
    static ArmatureFactory& Instance();

    // Parses and keeps the data set under its name (a set of that name is
    // replaced). nullptr, logged, when the text is bad. The scales are kept
    // for drawing; headless they change nothing.
    const ArmatureDataSet* LoadData(const ArmatureDataAsset& asset, bool isUI = false, float armatureScale = 1.0f,
                                    float textureScale = 1.0f);
    const ArmatureDataSet* GetDataSet(std::string_view name) const;
    void RemoveDataSet(std::string_view name);
    void Clear();

    // Builds the named armature of the data set into the object's component
    // (added when missing; an armature it holds is disposed first), with a
    // display object per slot. nullptr, logged, for an unknown set or armature.
    // The new slots sit on the default layer in the default sorting until the
    // component's sorting is set again.
    ArmatureComponent* BuildArmatureComponent(std::string_view armatureName, std::string_view dataSetName,
                                              std::string_view skinName, std::string_view textureAtlasName,
                                              bool isUI, SceneObject& object);
    // Reloads the component's texture atlases (counted; nothing to draw headless).
    void RefreshAllTextureAtlas(ArmatureComponent& component);

private:
    ArmatureFactory() = default;
    std::map<std::string, std::shared_ptr<const ArmatureDataSet>, std::less<>> sets_;
};

}  // namespace Engine
