/*
 * Parses skeleton data from JSON, plays its animations on numbered tracks and resolves attachments
 * through skins. Initialize on the renderer gives the skeleton and the animation state the same
 * shared data; each update then advances the current entry of every track, which calls its event,
 * complete and end listeners. Listeners may change tracks, remove themselves or start a nested
 * update, so the code works from snapshots and checks again after each call whether an entry is
 * still current. Entries that nobody else holds are kept as spares and reused, which is why
 * ownership counts matter throughout the state code.
 */
#include "platform/engine/skeleton_track.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace Engine {

const SkeletonAnimationData* SkeletonData::FindAnimation(std::string_view n) const {
    for (const auto& a : animations)
        if (a.name == n) return &a;
    return nullptr;
}

bool SkeletonData::HasSkin(std::string_view n) const { return std::find(skins.begin(), skins.end(), n) != skins.end(); }

const SkeletonSkin* SkeletonData::FindSkin(std::string_view n) const {
    for (const auto& s : skinContents)
        if (s.Name() == n) return &s;
    return nullptr;
}

// The index serves as the slot's key in the skins, so it must not change once attachments are
// stored; -1 means unknown.
int SkeletonData::FindSlotIndex(std::string_view n) const {
    auto it = std::find(slots.begin(), slots.end(), n);
    return it == slots.end() ? -1 : static_cast<int>(it - slots.begin());
}

std::shared_ptr<const SkeletonAttachment> SkeletonSkin::GetAttachment(int slotIndex, std::string_view n) const {
    auto it = attachments_.find({slotIndex, std::string(n)});
    return it == attachments_.end() ? nullptr : it->second;
}

// Bad input is dropped silently, so the map holds no null attachments and no negative slots. An
// attachment already under the same slot and name is replaced.
void SkeletonSkin::SetAttachment(int slotIndex, std::string n, std::shared_ptr<const SkeletonAttachment> attachment) {
    if (slotIndex < 0 || !attachment) return;
    attachments_[{slotIndex, std::move(n)}] = std::move(attachment);
}

// The attachments are shared, not cloned. Where both skins have the same slot and name, the one
// from other wins.
void SkeletonSkin::CopySkin(const SkeletonSkin& other) {
    if (&other == this) return;
    for (const auto& [key, a] : other.attachments_) attachments_[key] = a;
}

namespace {
// Regions made for premultiplied copies, by (region, material).
std::map<std::pair<std::string, std::string>, int>& RegionCache() {
    static std::map<std::pair<std::string, std::string>, int> cache;
    return cache;
}
}  // namespace

// Works on a copy, so the source attachment and the skins that share it stay unchanged. The region
// name, material and pivot are always replaced, the size only when the original one is not asked
// for.
std::shared_ptr<const SkeletonAttachment> CloneRemapped(const SkeletonAttachment& attachment,
                                                        const SkeletonRegionSource& region, std::string_view material,
                                                        const SkeletonRemapOptions& options) {
    auto clone = std::make_shared<SkeletonAttachment>(attachment);
    clone->region = region.name;
    clone->material = std::string(material);
    clone->premultipliedAlpha = options.premultiplyAlpha;
    if (!options.useOriginalRegionSize) {
        clone->width = region.width;
        clone->height = region.height;
    }
    clone->pivotX = region.pivotX;
    clone->pivotY = region.pivotY;
    clone->uvsShiftedByPivot = attachment.mesh && options.pivotShiftsVertices;
    // A mesh clone made as linked points at the first source: cloning a clone copies its
    // linkedParent instead of naming the clone in between.
    clone->keptRegionScale = options.useOriginalRegionScale;
    if (attachment.mesh && options.cloneMeshAsLinked)
        clone->linkedParent = attachment.linkedParent.empty() ? attachment.name : attachment.linkedParent;
    // Counts the clones made for each pair of region and material, so RegionCacheSize gives the
    // number of distinct pairs and not of clones.
    if (options.premultiplyAlpha) RegionCache()[{region.name, std::string(material)}] += 1;
    return clone;
}

void ClearRegionCache() { RegionCache().clear(); }
std::size_t RegionCacheSize() { return RegionCache().size(); }

namespace {
// Also used for attachment sizes, which follow the same rule: finite and not negative.
bool FiniteTime(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    out = j.get<float>();
    return std::isfinite(out) && out >= 0.0f;
}
}  // namespace

// The order of the sections matters: skins and slots are read first because attachments are
// checked against both. Any error drops the whole result, so a half-read skeleton is not returned.
std::optional<SkeletonData> ParseSkeletonData(std::string name, std::string_view json, std::string& error) {
    nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    SkeletonData data;
    data.name = std::move(name);
    if (root.contains("skins")) {
        if (!root["skins"].is_array()) {
            error = "\"skins\" is not a list";
            return std::nullopt;
        }
        for (const auto& s : root["skins"]) {
            if (!s.is_string()) {
                error = "a skin is not a name";
                return std::nullopt;
            }
            data.skins.push_back(s.get<std::string>());
        }
    }
    // A default skin is guaranteed, at the front when the text does not list one, because the
    // attachment lookup falls back to it.
    if (!data.HasSkin("default")) data.skins.insert(data.skins.begin(), "default");
    // Creates one empty skin per name, for the attachments section to fill.
    for (const auto& n : data.skins) data.skinContents.emplace_back(n);
    if (root.contains("slots")) {
        if (!root["slots"].is_array()) {
            error = "\"slots\" is not a list";
            return std::nullopt;
        }
        for (const auto& s : root["slots"]) {
            // A repeated slot name is refused because a lookup by name would reach only the first
            // of the two indexes.
            if (!s.is_string() || data.FindSlotIndex(s.get<std::string>()) >= 0) {
                error = "a slot is not a name or is named twice";
                return std::nullopt;
            }
            data.slots.push_back(s.get<std::string>());
        }
    }
    if (root.contains("attachments")) {
        const auto& all = root["attachments"];
        if (!all.is_object()) {
            error = "\"attachments\" is not an object";
            return std::nullopt;
        }
        for (const auto& [skinName, bySlot] : all.items()) {
            const std::string& name = skinName;  // clang 14 cannot capture a structured binding
            auto skin = std::find_if(data.skinContents.begin(), data.skinContents.end(),
                                     [&name](const SkeletonSkin& s) { return s.Name() == name; });
            // A skin or slot that was not declared above is an error and is not added on the fly.
            if (skin == data.skinContents.end() || !bySlot.is_object()) {
                error = "attachments of an unknown skin '" + skinName + "'";
                return std::nullopt;
            }
            for (const auto& [slotName, byName] : bySlot.items()) {
                int slot = data.FindSlotIndex(slotName);
                if (slot < 0 || !byName.is_object()) {
                    error = "attachments of an unknown slot '" + slotName + "'";
                    return std::nullopt;
                }
                for (const auto& [attName, ja] : byName.items()) {
                    // The attachment's key is its name and, unless a region is given, its region
                    // too. A region or mesh value of the wrong type is ignored, while a bad size
                    // fails the parse.
                    SkeletonAttachment a;
                    a.name = attName;
                    a.region = attName;
                    if (!ja.is_object()) {
                        error = "attachment '" + attName + "' is not an object";
                        return std::nullopt;
                    }
                    if (ja.contains("region") && ja["region"].is_string()) a.region = ja["region"].get<std::string>();
                    if (ja.contains("mesh") && ja["mesh"].is_boolean()) a.mesh = ja["mesh"].get<bool>();
                    if ((ja.contains("width") && !FiniteTime(ja["width"], a.width)) ||
                        (ja.contains("height") && !FiniteTime(ja["height"], a.height))) {
                        error = "attachment '" + attName + "' has a bad size";
                        return std::nullopt;
                    }
                    skin->SetAttachment(slot, attName, std::make_shared<const SkeletonAttachment>(std::move(a)));
                }
            }
        }
    }
    if (!root.contains("animations") || !root["animations"].is_object()) {
        error = "no \"animations\" object";
        return std::nullopt;
    }
    // The JSON library keeps object keys sorted, so the animations end up in name order and not in
    // file order.
    for (const auto& [key, value] : root["animations"].items()) {
        SkeletonAnimationData a;
        a.name = key;
        // An animation is either an object with a duration and optional events, or just a number:
        // "idle": 1.5 is the short form of {"duration": 1.5}.
        if (value.is_object()) {
            if (!value.contains("duration") || !FiniteTime(value["duration"], a.duration)) {
                error = "animation '" + key + "' has no duration";
                return std::nullopt;
            }
            if (value.contains("events")) {
                if (!value["events"].is_array()) {
                    error = "events of '" + key + "' are not a list";
                    return std::nullopt;
                }
                for (const auto& je : value["events"]) {
                    SkeletonEventData e;
                    if (!je.is_object() || !je.contains("name") || !je["name"].is_string() || !je.contains("time") ||
                        !FiniteTime(je["time"], e.time) || e.time > a.duration) {
                        error = "an event of '" + key + "' lacks a name or a time within the animation";
                        return std::nullopt;
                    }
                    e.name = je["name"].get<std::string>();
                    a.events.push_back(std::move(e));
                }
                // Advance sends events in list order, so the list must be in time order; events at
                // the same time keep their file order.
                std::stable_sort(a.events.begin(), a.events.end(),
                                 [](const auto& x, const auto& y) { return x.time < y.time; });
            }
        } else if (!FiniteTime(value, a.duration)) {
            error = "animation '" + key + "' has no duration";
            return std::nullopt;
        }
        data.animations.push_back(std::move(a));
    }
    return data;
}

// --- entries ---

namespace {
// A static string, because entries store a pointer to their animation's name and not a copy.
const std::string& EmptyAnimationName() {
    static const std::string name("<empty>");
    return name;
}
const std::string& NoAnimationName() {
    static const std::string name;
    return name;
}

// Returns 0 for an empty function. A TrackEntry passes the same counter for its three lists, so an
// id belongs to only one of them.
template <typename L, typename F>
int AddTo(L& list, int& next, F f) {
    if (!f) return 0;
    int id = ++next;
    list.items.emplace_back(id, std::move(f));
    return id;
}
// Clears the function but leaves the item in place, because a Call may be walking this list right
// now; the sweep at the end of Call takes it out.
template <typename L>
void RemoveFrom(L& list, int id) {
    for (auto& [i, f] : list.items)
        if (i == id) f = nullptr;
}
// Calls the listeners present at the start, in the order they were added. Ids are collected first
// and looked up one by one, since a listener may add or remove items. The break right after the
// call matters: the list may have changed underneath, so the inner loop must not go on.
template <typename L, typename... A>
void Call(L& list, A&... args) {
    std::vector<int> ids;
    for (const auto& [i, f] : list.items)
        if (f) ids.push_back(i);
    for (int id : ids)
        for (auto& [i, f] : list.items)
            if (i == id && f) {
                auto copy = f;  // the listener may remove itself
                copy(args...);
                break;
            }
    std::erase_if(list.items, [](const auto& p) { return !p.second; });
}
}  // namespace

// Returns a reference, so an entry without an animation needs a lasting empty string to refer to.
const std::string& TrackEntry::AnimationName() const { return animation_ ? *animation_ : NoAnimationName(); }

int TrackEntry::AddCompleteListener(TrackEntryListener l) { return AddTo(complete_, nextId_, std::move(l)); }
void TrackEntry::RemoveCompleteListener(int id) { RemoveFrom(complete_, id); }
int TrackEntry::AddEndListener(TrackEntryListener l) { return AddTo(end_, nextId_, std::move(l)); }
void TrackEntry::RemoveEndListener(int id) { RemoveFrom(end_, id); }
int TrackEntry::AddEventListener(TrackEventListener l) { return AddTo(event_, nextId_, std::move(l)); }
void TrackEntry::RemoveEventListener(int id) { RemoveFrom(event_, id); }
// Removed listeners stay in the list as empty functions until the next sweep, so the list's size
// would count too many.
int TrackEntry::CompleteListenerCount() const {
    return static_cast<int>(std::count_if(complete_.items.begin(), complete_.items.end(),
                                          [](const auto& p) { return static_cast<bool>(p.second); }));
}

// --- state ---

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int trackIndex, std::string_view animationName, bool loop) {
    const SkeletonAnimationData* a = data_ ? data_->FindAnimation(animationName) : nullptr;
    if (!a || trackIndex < 0) {
        Log::Warning("Skeleton '{0}' can not play '{1}' on track {2}.", data_ ? data_->name : "", animationName,
                     trackIndex);
        return nullptr;
    }
    auto entry = NewEntry();
    entry->owner_ = data_;
    // Name and data are pointers into the skeleton data, not copies.
    entry->animation_ = &a->name;
    entry->data_ = a;
    entry->track_ = trackIndex;
    entry->loop_ = loop;
    entry->duration_ = a->duration;
    Put(trackIndex, entry);
    return entry;
}

// Plays nothing for mixDuration seconds, then completes and clears its own track. A negative or
// non-finite duration becomes 0, so the entry finishes in its first update.
std::shared_ptr<TrackEntry> AnimationState::SetEmptyAnimation(int trackIndex, float mixDuration) {
    if (trackIndex < 0) return nullptr;
    auto entry = NewEntry();
    entry->animation_ = &EmptyAnimationName();
    entry->empty_ = true;
    entry->track_ = trackIndex;
    entry->mixDuration_ = std::isfinite(mixDuration) ? std::max(mixDuration, 0.0f) : 0.0f;
    entry->duration_ = entry->mixDuration_;
    Put(trackIndex, entry);
    return entry;
}

void AnimationState::Put(int trackIndex, std::shared_ptr<TrackEntry> entry) {
    auto index = static_cast<std::size_t>(trackIndex);
    if (tracks_.size() <= index) tracks_.resize(index + 1);
    // The new entry is in place before the old one ends, so an end listener that asks for the
    // current entry sees the new one, and a track it sets itself is not overwritten here.
    std::shared_ptr<TrackEntry> old = std::exchange(tracks_[index], std::move(entry));
    if (old) {
        End(old);
        Recycle(std::move(old));
    }
}

void AnimationState::ClearTrack(int trackIndex) {
    if (trackIndex < 0 || static_cast<std::size_t>(trackIndex) >= tracks_.size()) return;
    // The track is emptied before the listeners run, so they find it free and may set a new entry
    // that stays.
    if (auto old = std::exchange(tracks_[static_cast<std::size_t>(trackIndex)], nullptr)) {
        End(old);
        Recycle(std::move(old));
    }
}

std::shared_ptr<TrackEntry> AnimationState::NewEntry() {
    if (spare_.empty()) return std::make_shared<TrackEntry>();
    std::shared_ptr<TrackEntry> entry = std::move(spare_.back());
    spare_.pop_back();
    // As made new; the (emptied) listener lists keep their room.
    TrackEntry& e = *entry;
    auto complete = std::move(e.complete_);
    auto end = std::move(e.end_);
    auto event = std::move(e.event_);
    // Assigning a fresh entry resets every other field but would also drop the lists' storage, so
    // the lists are moved out before and put back after.
    e = TrackEntry();
    e.complete_ = std::move(complete);
    e.end_ = std::move(end);
    e.event_ = std::move(event);
    return entry;
}

// A use count of 1 means the caller's pointer is the last one. An entry still on a track or held
// outside is left alone, so a kept handle does not turn into some other animation.
void AnimationState::Recycle(std::shared_ptr<TrackEntry> entry) {
    if (!entry || entry.use_count() != 1 || !entry->ended_) return;
    KeepSpare(std::move(entry));
}

void AnimationState::KeepSpare(std::shared_ptr<TrackEntry> entry) {
    // Beyond kSpares the entry is simply freed.
    if (spare_.size() >= kSpares) return;
    // What the listeners hold goes now, not when the entry is used again.
    entry->complete_.items.clear();
    entry->end_.items.clear();
    entry->event_.items.clear();
    if (spare_.capacity() < kSpares) spare_.reserve(kSpares);  // once, not as it fills
    spare_.push_back(std::move(entry));
}

// Prepares the state for other data while keeping its spares. The spares are stored through
// KeepSpare because Recycle would refuse entries that have not ended. The completion callback is
// dropped too and must be set again afterwards.
void AnimationState::Reset(std::shared_ptr<const SkeletonData> data) {
    data_ = std::move(data);
    // A dropped state neither ends its entries nor calls their listeners.
    for (std::shared_ptr<TrackEntry>& entry : tracks_)
        if (entry && entry.use_count() == 1) KeepSpare(std::move(entry));
    tracks_.clear();
    updating_.clear();
    timeScale_ = 1.0f;
    onComplete_ = nullptr;
}

void AnimationState::ClearTracks() {
    // The count is read again on each pass, since an end listener may add a track.
    for (int i = 0; i < TrackCount(); ++i) ClearTrack(i);
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int trackIndex) const {
    if (trackIndex < 0 || static_cast<std::size_t>(trackIndex) >= tracks_.size()) return nullptr;
    return tracks_[static_cast<std::size_t>(trackIndex)];
}

// The flag is set before the call, so end listeners run once even if one of them clears or
// replaces the track again.
void AnimationState::End(const std::shared_ptr<TrackEntry>& entry) {
    if (entry->ended_) return;
    entry->ended_ = true;
    Call(entry->end_, *entry);
}

void AnimationState::Fire(TrackEntry& entry, TrackEntry::Listeners<TrackEntryListener>& list) { Call(list, entry); }

void AnimationState::Update(float deltaTime) {
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(deltaTime > 0.0f)) return;
    // Entries set by a listener during this update first move in the next one.
    // An entry replaced by a listener is held only here afterwards: a spare.
    if (tracks_.size() == 1) {
        // The common single track: its entry is the whole snapshot.
        if (std::shared_ptr<TrackEntry> entry = tracks_.front()) {
            // The local shared_ptr keeps the entry alive while its listeners run, even if one of
            // them replaces it on the track.
            Advance(entry, deltaTime);
            Recycle(std::move(entry));
        }
        return;
    }
    // The copy reuses the last update's storage (a nested update makes its own).
    std::vector<std::shared_ptr<TrackEntry>> entries = std::move(updating_);
    entries.assign(tracks_.begin(), tracks_.end());
    for (const auto& entry : entries)
        if (entry) Advance(entry, deltaTime);
    // Entries still on their track have a second owner and are skipped by Recycle; the ones
    // replaced during the update become spares.
    for (auto& entry : entries) Recycle(std::move(entry));
    entries.clear();
    updating_ = std::move(entries);
}

// Moves one entry by the step and sends its events and completions in time order. Since any
// listener can take the entry off its track, current() is asked again before each further call.
void AnimationState::Advance(const std::shared_ptr<TrackEntry>& entry, float deltaTime) {
    // Compared by address: GetCurrent's copy would count the reference up and down each time.
    auto current = [&] {
        const auto track = static_cast<std::size_t>(entry->track_);
        return !entry->ended_ && entry->track_ >= 0 && track < tracks_.size() && tracks_[track].get() == entry.get();
    };
    auto complete = [&] {
        // Counted before the listeners run, so they see their own completion in the number. The
        // state-wide callback comes last, and only if the entry's own listeners left it in place.
        entry->completions_ += 1;
        Fire(*entry, entry->complete_);
        if (onComplete_ && current()) onComplete_(*entry);
    };
    auto event = [&](const SkeletonEventData& e) {
        // Call passes references, so listeners get a copy and cannot alter the shared animation
        // data.
        SkeletonEventData copy = e;
        Call(entry->event_, *entry, copy);
    };
    if (!current()) return;
    // The two time scales multiply: a step of 0.1 with scales 2 and 0.5 moves the entry by 0.1.
    float step = deltaTime * timeScale_ * entry->timeScale_;
    if (entry->empty_) {
        entry->trackTime_ += step;
        if (entry->trackTime_ >= entry->mixDuration_) {
            complete();
            // Completion comes before the end. A listener that has already set something else on
            // the track keeps it, because the entry is then no longer current.
            if (current()) ClearTrack(entry->track_);
        }
        return;
    }
    const SkeletonAnimationData& a = *entry->data_;
    if (!entry->begun_) {
        // Events at time zero go out in the first step, as the windows below leave out their
        // starting point. The flag is set first so that a nested update does not send them again.
        entry->begun_ = true;
        for (const auto& e : a.events)
            if (e.time == 0.0f && current()) event(e);
        if (!current()) return;
    }
    const float d = a.duration;
    // Where the entry stood and where it goes, in time since it started.
    float from = entry->trackTime_;
    entry->trackTime_ += step;
    float to = entry->trackTime_;
    if (!entry->loop_) {
        // A finished entry stays current until it is replaced or cleared. Its track time keeps
        // growing, but it sends nothing more.
        if (entry->completions_ > 0) return;  // held on its last frame
        // The window is open at from and closed at until, so an event on the boundary between two
        // steps goes out exactly once, and one at the very end goes out before the completion.
        float until = std::min(to, d);
        for (const auto& e : a.events)
            if (e.time > from && e.time <= until && current()) event(e);
        if (current() && to >= d) complete();
        return;
    }
    // With no length there are no loop ends to count, so it completes once per update; this also
    // keeps the division below away from zero.
    if (d <= 0.0f) {
        complete();
        return;
    }
    // Looping: every loop end crossed in this step completes once.
    float loopStart = std::floor(from / d) * d;
    while (current()) {
        float loopEnd = loopStart + d;
        for (const auto& e : a.events) {
            float t = loopStart + e.time;
            // With d = 1, from = 0.8 and to = 1.3, the first pass sends an event at 0.9 and
            // completes. The second starts at 1 and sends an event at time 0 (t = 1) and one at
            // 0.25 (t = 1.25), then stops because the next end, 2, is past 1.3.
            bool inStep = e.time == 0.0f ? (t > from && t <= to) : (t > from && t <= std::min(to, loopEnd));
            if (inStep && current()) event(e);
        }
        if (!current() || to < loopEnd) break;
        complete();
        loopStart = loopEnd;
    }
}

// --- skeleton and components ---

bool Skeleton::SetSkin(std::string_view name) {
    // An unknown name leaves the present skin as it is. A known one also drops any runtime skin,
    // which would otherwise take precedence in Skin().
    if (!data_->HasSkin(name)) {
        Log::Warning("Skeleton '{0}' has no skin '{1}'.", data_->name, name);
        return false;
    }
    skin_ = std::string(name);
    runtimeSkin_.reset();
    return true;
}

// A runtime skin need not be among the data's skins, so its name is not checked. Passing null goes
// back to the default skin.
void Skeleton::SetSkin(std::shared_ptr<SkeletonSkin> skin) {
    skin_ = skin ? skin->Name() : std::string("default");
    runtimeSkin_ = std::move(skin);
}

const SkeletonSkin* Skeleton::Skin() const { return runtimeSkin_ ? runtimeSkin_.get() : data_->FindSkin(skin_); }

// Tries the active skin first and then the default one, so a skin only has to hold the attachments
// it changes. Null means that neither has it.
std::shared_ptr<const SkeletonAttachment> Skeleton::GetAttachment(int slotIndex, std::string_view name) const {
    if (const SkeletonSkin* s = Skin())
        if (auto a = s->GetAttachment(slotIndex, name)) return a;
    const SkeletonSkin* d = data_->FindSkin("default");
    return d ? d->GetAttachment(slotIndex, name) : nullptr;
}

// The copy shares the data but gets its own skeleton and state, so it starts with empty tracks and
// the default setup.
SkeletonRenderer::SkeletonRenderer(const SkeletonRenderer& other) : Behaviour(other) {
    if (other.data_) Initialize(other.data_);
}

// Starts over even when given the same data: tracks, skin choice and completion callback are lost.
// Null data leaves the renderer without skeleton or state.
void SkeletonRenderer::Initialize(std::shared_ptr<const SkeletonData> data) {
    data_ = std::move(data);
    if (!data_) {
        skeleton_.reset();
        state_.reset();
        return;
    }
    // Existing objects are reset in place and not rebuilt, so the state keeps its spare entries
    // and pointers to either object stay valid.
    if (skeleton_) {
        *skeleton_ = Skeleton(data_);
    } else {
        skeleton_.emplace(data_);
    }
    if (state_) {
        state_->Reset(data_);
    } else {
        state_.emplace(data_);
    }
}

// For callers that set the step themselves; these updates are counted in poseUpdates_, while the
// per-frame Update is not.
void SkeletonRenderer::UpdateBy(float deltaTime) {
    if (!state_) return;
    ++poseUpdates_;
    state_->Update(deltaTime);
}

void SkeletonRenderer::Update() {
    if (state_) state_->Update(Time::DeltaTime());
}

}  // namespace Engine
