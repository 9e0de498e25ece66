/*
 * Finds out which tagged rectangles a point stands in and tells listeners about the changes. Zones
 * mark their space dirty when enabled or disabled, and the space rebuilds its list at the next
 * request. Once per late update a body tests its position against that list and compares the
 * result with the zones it was in before. Only the sampled positions count, so a body that jumps
 * across a zone within one frame reports nothing.
 */
#include "platform/engine/trigger_2d.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace Engine {

const std::vector<TriggerZone2D*>& TriggerSpace2D::Zones() {
    if (dirty_) {
        zones_.clear();
        for (TriggerZone2D* z : Owner().GetComponentsInChildren<TriggerZone2D>())
            if (z->IsActiveAndEnabled()) zones_.push_back(z);
        dirty_ = false;
    }
    return zones_;
}

// The size's y is the depth along z; height and the object's rotation play no part. A zone of size
// (4, 2) at the origin contains (2, 9, -1).
bool TriggerZone2D::Contains(Vector3 p) const {
    const Vector3 c = GetTransform().Position();
    return std::abs(p.x - c.x) <= 0.5f * size_.x && std::abs(p.z - c.z) <= 0.5f * size_.y;
}

void TriggerZone2D::Notify() {
    if (auto* space = Owner().GetComponentInParent<TriggerSpace2D>(true)) space->MarkDirty();
}

bool TriggerBody2D::IsInside(const TriggerZone2D& zone) const {
    return std::any_of(inside_.begin(), inside_.end(), [&zone](const Ref<TriggerZone2D>& r) { return r.Get() == &zone; });
}

void TriggerBody2D::LateUpdate() {
    if (!space_) {
        // A search of every scene; without a space, at most once every 30 frames.
        const std::uint64_t frame = Time::FrameCount();
        // 0 means no search yet, as frames count from 1. After a failed search in frame 10, the
        // next one runs in frame 40.
        if (searchedFrame_ != 0 && frame < searchedFrame_ + 30) return;
        searchedFrame_ = frame;
        World* world = World::Current();
        space_ = world ? world->FindComponent<TriggerSpace2D>() : nullptr;
        if (!space_) return;
    }
    const Vector3 p = GetTransform().Position();
    scratch_.clear();
    for (TriggerZone2D* z : space_->Zones())
        if (z->Contains(p)) scratch_.push_back(z);
    // Exits first (zones gone or left), then entries; listeners may change the lists.
    std::vector<Ref<TriggerZone2D>>& left = left_;
    std::vector<Ref<TriggerZone2D>>& entered = entered_;
    left.clear();
    entered.clear();
    // A zone that no longer exists is dropped without an exit event, since there is nothing to
    // hand to the listener.
    std::erase_if(inside_, [&](const Ref<TriggerZone2D>& r) {
        TriggerZone2D* z = r.Get();
        const bool still = z && std::find(scratch_.begin(), scratch_.end(), z) != scratch_.end();
        if (!still && z) left.push_back(r);
        return !still;
    });
    for (TriggerZone2D* z : scratch_)
        if (!IsInside(*z)) {
            // Recorded before any listener runs, so IsInside already gives the new state during
            // both exit and enter events.
            inside_.emplace_back(z);
            entered.emplace_back(z);
        }
    if (left.empty() && entered.empty()) return;  // the common frame: no copy, no allocation
    // Copies into kept lists: a listener may add or clear listeners.
    std::vector<Listener>& exits = exitsNow_;
    std::vector<Listener>& enters = entersNow_;
    exits.assign(exit_.begin(), exit_.end());
    enters.assign(enter_.begin(), enter_.end());
    // The reference is resolved again for each call, because an earlier listener may have
    // destroyed the zone.
    for (const auto& r : left)
        for (const Listener& l : exits)
            if (TriggerZone2D* z = r.Get()) l(*z);
    for (const auto& r : entered)
        for (const Listener& l : enters)
            if (TriggerZone2D* z = r.Get()) l(*z);
    // Lets go of whatever the copied listeners captured, while the lists keep their capacity.
    exits.clear();
    enters.clear();
    left.clear();
    entered.clear();
}

}  // namespace Engine
