/*
 * Turns JSON text into armature data, builds armatures from it with one display object per slot,
 * and plays their animations as a stream of timed events. A set must go through LoadData before
 * BuildArmatureComponent can find it by name and give the component a new Armature. From then on
 * the component's Update starts a waiting default animation and moves the playback clock, and
 * Advance sends starts, frame events and loop ends through Dispatch to the listeners. The armature
 * shares ownership of its data set, so the raw data pointers used in playback stay valid when the
 * factory drops or replaces that set.
 */
#include "platform/engine/skeleton_armature.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace Engine {

const ArmatureAnimationData* ArmatureData::FindAnimation(std::string_view name) const {
    for (const auto& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

const ArmatureData* ArmatureDataSet::FindArmature(std::string_view name) const {
    for (const auto& a : armatures)
        if (a.name == name) return &a;
    return nullptr;
}

namespace {

// Tests the type before reading, since get would throw on a mismatch. An empty name counts as
// missing, though out has been overwritten by then.
bool ReadName(const nlohmann::json& j, std::string& out) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) return false;
    out = j["name"].get<std::string>();
    return !out.empty();
}

// Zero passes, so an event may sit at the very start and an animation may have no length.
bool ReadTime(const nlohmann::json& j, const char* key, float& out) {
    if (!j.contains(key) || !j[key].is_number()) return false;
    out = j[key].get<float>();
    return std::isfinite(out) && out >= 0.0f;
}

}  // namespace

std::optional<ArmatureDataSet> ParseArmatureDataSet(std::string_view json, std::string& error) {
    // With exceptions turned off, bad text comes back as a discarded value instead of a throw.
    nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    ArmatureDataSet set;
    if (!ReadName(root, set.name)) {
        error = "the data set has no name";
        return std::nullopt;
    }
    if (!root.contains("armatures") || !root["armatures"].is_array()) {
        error = "no \"armatures\" list";
        return std::nullopt;
    }
    for (const auto& ja : root["armatures"]) {
        ArmatureData a;
        if (!ReadName(ja, a.name)) {
            error = "an armature has no name";
            return std::nullopt;
        }
        // Slots may be left out, but when present they must be a list of strings. The contains
        // test has to come first, because operator[] on a const JSON value requires the key to
        // exist.
        if (ja.contains("slots")) {
            if (!ja["slots"].is_array()) {
                error = "slots of '" + a.name + "' are not a list";
                return std::nullopt;
            }
            for (const auto& s : ja["slots"]) {
                if (!s.is_string()) {
                    error = "a slot of '" + a.name + "' is not a name";
                    return std::nullopt;
                }
                a.slots.push_back(s.get<std::string>());
            }
        }
        // An animations value that is not a list is passed over, and the armature then has none.
        if (ja.contains("animations") && ja["animations"].is_array()) {
            for (const auto& jn : ja["animations"]) {
                ArmatureAnimationData anim;
                if (!ReadName(jn, anim.name) || !ReadTime(jn, "duration", anim.duration)) {
                    error = "an animation of '" + a.name + "' lacks a name or a duration";
                    return std::nullopt;
                }
                if (jn.contains("events") && jn["events"].is_array()) {
                    for (const auto& je : jn["events"]) {
                        ArmatureEventData e;
                        if (!ReadName(je, e.name) || !ReadTime(je, "time", e.time) || e.time > anim.duration) {
                            error = "an event of '" + anim.name + "' lacks a name or a time within the animation";
                            return std::nullopt;
                        }
                        anim.events.push_back(std::move(e));
                    }
                }
                // Playback sends events in list order, so they are put in time order here; the
                // stable sort leaves events with equal times in file order.
                std::stable_sort(anim.events.begin(), anim.events.end(),
                                 [](const auto& x, const auto& y) { return x.time < y.time; });
                a.animations.push_back(std::move(anim));
            }
        }
        set.armatures.push_back(std::move(a));
    }
    return set;
}

// --- slots and armatures ---

void Slot::SetChildArmature(Armature* armature) {
    if (child_ == armature) return;
    // The outgoing child loses its parent link before child_ is overwritten, as child_ is the only
    // way to reach it from here.
    if (child_) child_->parent_.reset();
    child_ = armature;
    if (!armature || !owner_) return;
    // Taken from any slot that held it before.
    if (auto old = armature->parent_.lock(); old && old.get() != this) old->child_ = nullptr;
    // The weak parent link needs a shared_ptr to this slot, and the owner's list is where one can
    // be found.
    for (const auto& s : owner_->slots_)
        if (s.get() == this) armature->parent_ = s;
}

// data must lie inside the set that keep holds, since only a pointer to it is stored. The
// animation names are copied in file order.
Armature::Armature(const ArmatureData& data, std::string dataSetName, std::shared_ptr<const ArmatureDataSet> keep)
    : keep_(std::move(keep)), data_(&data), dataSetName_(std::move(dataSetName)) {
    animation_.armature_ = this;
    for (const auto& a : data.animations) animation_.names_.push_back(a.name);
}

// Cuts the links in both directions. Slots are handed out as shared_ptr and may outlive the
// armature, so a surviving slot must not keep pointers to it or to its child.
Armature::~Armature() {
    if (auto p = parent_.lock()) p->child_ = nullptr;
    for (const auto& s : slots_) {
        if (s->child_) s->child_->parent_.reset();
        s->child_ = nullptr;
        s->owner_ = nullptr;
    }
}

std::shared_ptr<Slot> Armature::GetSlot(std::string_view name) const {
    for (const auto& s : slots_)
        if (s->name_ == name) return s;
    return nullptr;
}

// Only the latest call is remembered: a second bone replaces the first, and its updateSlot
// replaces the earlier flag.
void Armature::InvalidUpdate(std::string_view boneName, bool updateSlot) {
    invalidBone_ = std::string(boneName);
    invalidSlots_ = updateSlot;
}

// Only sets up the playback; no event is sent from here. The start event waits for the next
// Advance, so listeners added right after Play still receive it.
bool ArmatureAnimation::Play(std::string_view name, int playTimes) {
    const ArmatureAnimationData* data = armature_ ? armature_->Data().FindAnimation(name) : nullptr;
    if (!data) {
        Log::Warning("Armature '{0}' has no animation '{1}'.", armature_ ? armature_->Name() : "", name);
        return false;
    }
    current_ = data;
    last_ = data->name;
    // Zero stands for endless play, so negative counts are folded into it.
    playTimes_ = playTimes > 0 ? playTimes : 0;
    played_ = 0;
    time_ = 0.0f;
    playing_ = true;
    completed_ = false;
    startPending_ = true;
    // An explicit Play before the first update cancels the component's default animation, which
    // would otherwise replace it.
    if (armature_ && armature_->component_) armature_->component_->autoPlayPending_ = false;
    return true;
}

// Moves the clock by one step and sends what lies in it, in time order. After each dispatch the
// state is checked again, because a listener may have stopped playback or switched animations.
void ArmatureAnimation::Advance(float dt) {
    if (!playing_ || !current_ || !armature_) return;
    ArmatureComponent* component = armature_->component_;
    const ArmatureAnimationData* anim = current_;
    auto dispatch = [&](std::string_view type, std::string_view name) {
        if (!component) return;
        component->Dispatch(ArmatureEvent{std::string(type), anim->name, std::string(name), armature_});
    };
    // A listener may play another animation: stop at once when it did.
    auto replaced = [&] { return current_ != anim || !playing_; };
    // Events at time zero need their own pass, because the step below takes only times strictly
    // after its starting point.
    if (startPending_) {
        startPending_ = false;
        dispatch(ArmatureEventType::Start, "");
        if (replaced()) return;
        for (const auto& e : anim->events)
            if (e.time == 0.0f) {
                dispatch(ArmatureEventType::FrameEvent, e.name);
                if (replaced()) return;
            }
    }
    // A negative or non-finite step counts as zero; a pending start has still been sent above.
    float remaining = std::isfinite(dt) ? std::max(dt, 0.0f) * timeScale_ : 0.0f;
    const float length = anim->duration;
    do {
        float from = time_;
        float to = time_ + remaining;
        // A step that passes the end is cut there and the rest goes into the next loop. With a
        // duration of 0.8, a time of 0.7 and 0.3 remaining, this pass covers 0.1 and leaves 0.2.
        // An event at exactly 0.8 goes out before the loop end is reported.
        bool loopEnds = to >= length;
        if (loopEnds) to = length;
        for (const auto& e : anim->events)
            if (e.time > from && e.time <= to) {
                dispatch(ArmatureEventType::FrameEvent, e.name);
                if (replaced()) return;
            }
        remaining -= to - from;
        time_ = to;
        if (!loopEnds) return;
        played_ += 1;
        if (playTimes_ > 0 && played_ >= playTimes_) {
            // The state is final before Complete goes out, so a listener can call Play here
            // without its new playback being overwritten. time_ stays at the end of the animation.
            playing_ = false;
            completed_ = true;
            dispatch(ArmatureEventType::Complete, "");
            return;
        }
        dispatch(ArmatureEventType::LoopComplete, "");
        if (replaced()) return;
        // The next loop begins even when the step ended exactly on the boundary, so its events at
        // zero go out now and are not sent again by the next step.
        time_ = 0.0f;
        for (const auto& e : anim->events)
            if (e.time == 0.0f) {
                dispatch(ArmatureEventType::FrameEvent, e.name);
                if (replaced()) return;
            }
        // A zero-length loop uses up none of the remaining time, so without this return the loop
        // would not end.
        if (length <= 0.0f) return;  // one loop per step at most
    } while (remaining > 0.0f);
}

// --- component ---

void ArmatureComponent::SetSortingLayerName(std::string name) {
    sortingLayerName_ = std::move(name);
    ApplySorting();
}

void ArmatureComponent::SetSortingOrder(int order) {
    sortingOrder_ = order;
    ApplySorting();
}

void ArmatureComponent::ApplySorting() {
    if (!armature_) return;
    for (const auto& s : armature_->slots_) {
        s->sortingLayerName_ = sortingLayerName_;
        s->sortingOrder_ = sortingOrder_;
    }
}

// Display objects go first, while the slots that refer to them still exist. Listeners, sorting and
// animationName are left alone, so they carry over to a rebuild.
void ArmatureComponent::Dispose(bool disposeProxy) {
    if (armature_) {
        for (const auto& s : armature_->slots_)
            if (SceneObject* d = s->display_.Get()) d->Destroy();
        armature_.reset();
    }
    autoPlayPending_ = false;
    if (disposeProxy) Owner().Destroy();
}

// Ids start at 1, which leaves 0 free to mean that an empty function was refused.
int ArmatureComponent::AddEventListener(std::string_view type, ArmatureListener listener) {
    if (!listener) return 0;
    int id = ++nextListener_;
    listeners_.push_back(Listener{std::string(type), id, std::move(listener)});
    return id;
}

void ArmatureComponent::RemoveEventListener(std::string_view type, int id) {
    for (auto& l : listeners_)
        if (l.id == id && l.type == type) l.fn = nullptr;  // swept after any running dispatch
}

bool ArmatureComponent::HasEventListener(std::string_view type) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.fn && l.type == type; });
}

void ArmatureComponent::Dispatch(const ArmatureEvent& event) {
    // Ids taken first: a listener may add or remove listeners.
    std::vector<int> ids;
    for (const auto& l : listeners_)
        if (l.fn && l.type == event.type) ids.push_back(l.id);
    for (int id : ids) {
        // Each id is looked up afresh, since an earlier listener may have grown the vector or
        // cleared this entry. Listeners added during the dispatch are not in ids and wait for the
        // next event.
        auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; });
        if (it == listeners_.end() || !it->fn) continue;
        ArmatureListener fn = it->fn;  // a copy: the listener may remove itself
        fn(event);
    }
}

void ArmatureComponent::Update() {
    // Swept before anything is dispatched in this update, and also when there is no armature.
    std::erase_if(listeners_, [](const Listener& l) { return !l.fn; });
    if (!armature_) return;
    if (autoPlayPending_) {
        // Cleared before Play, so an unknown name is logged once and not on every frame.
        autoPlayPending_ = false;
        if (!animationName.empty()) armature_->Animation().Play(animationName, 0);
    }
    armature_->Animation().Advance(Time::DeltaTime());
}

void ArmatureComponent::OnDestroy() { armature_.reset(); }

// --- factory ---

ArmatureFactory& ArmatureFactory::Instance() {
    // Never deleted, so code that runs during program exit can still use it.
    static ArmatureFactory* const factory = new ArmatureFactory();
    return *factory;
}

const ArmatureDataSet* ArmatureFactory::LoadData(const ArmatureDataAsset& asset, bool isUI, float armatureScale,
                                                 float textureScale) {
    (void)isUI;
    (void)armatureScale;
    (void)textureScale;
    std::string error;
    auto parsed = ParseArmatureDataSet(asset.json, error);
    if (!parsed) {
        Log::Error("Can not load armature data '{0}': {1}.", asset.name, error);
        return nullptr;
    }
    auto set = std::make_shared<const ArmatureDataSet>(std::move(*parsed));
    const ArmatureDataSet* raw = set.get();
    // Armatures built from a replaced set keep the old one alive through their own shared_ptr.
    sets_[set->name] = std::move(set);
    return raw;
}

const ArmatureDataSet* ArmatureFactory::GetDataSet(std::string_view name) const {
    auto it = sets_.find(name);
    return it == sets_.end() ? nullptr : it->second.get();
}

void ArmatureFactory::RemoveDataSet(std::string_view name) {
    // Found first and erased by iterator, because map's erase by key would need a std::string
    // built from the view.
    if (auto it = sets_.find(name); it != sets_.end()) sets_.erase(it);
}

void ArmatureFactory::Clear() { sets_.clear(); }

ArmatureComponent* ArmatureFactory::BuildArmatureComponent(std::string_view armatureName, std::string_view dataSetName,
                                                           std::string_view skinName, std::string_view textureAtlasName,
                                                           bool isUI, SceneObject& object) {
    (void)skinName;
    (void)textureAtlasName;
    // Both lookups come before anything is disposed, so a failed build leaves the object's
    // existing armature as it was.
    auto it = sets_.find(dataSetName);
    if (it == sets_.end()) {
        Log::Error("Armature data '{0}' is not loaded.", dataSetName);
        return nullptr;
    }
    const ArmatureData* data = it->second->FindArmature(armatureName);
    if (!data) {
        Log::Error("Armature data '{0}' has no armature '{1}'.", dataSetName, armatureName);
        return nullptr;
    }
    ArmatureComponent& component = object.GetOrAddComponent<ArmatureComponent>();
    component.Dispose(false);
    // Uses new because the constructor is private and make_unique could not reach it.
    component.armature_.reset(new Armature(*data, it->second->name, it->second));
    Armature& armature = *component.armature_;
    armature.component_ = &component;
    component.armatureName = data->name;
    component.isUI = isUI;
    for (const auto& name : data->slots) {
        auto slot = std::make_shared<Slot>();
        slot->name_ = name;
        slot->owner_ = &armature;
        SceneObject& display = SceneObject::Create(name, &object);
        display.SetLayer(Layer::Default);
        slot->display_ = Ref<SceneObject>(display);
        armature.slots_.push_back(std::move(slot));
    }
    // Set after Dispose, which clears it.
    component.autoPlayPending_ = true;
    return &component;
}

void ArmatureFactory::RefreshAllTextureAtlas(ArmatureComponent& component) { component.atlasRefreshes_ += 1; }

}  // namespace Engine
