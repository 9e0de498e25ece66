// 2D trigger zones on the ground plane (x, z): tagged rectangles around
// their object's world position. A TriggerBody2D (a point at its object's
// world position) reports the zones it enters and leaves, checked once per
// frame in its late update, after the frame's walking. Zones count for the
// TriggerSpace2D above them in the tree; a body uses the first space of the
// loaded scenes (looked for again every 30 frames while there is none).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace Engine {

class TriggerZone2D;

class TriggerSpace2D final : public Behaviour {
public:
    TriggerSpace2D() = default;
    TriggerSpace2D(const TriggerSpace2D& other) : Behaviour(other) {}

    // The enabled zones below this object, in tree order.
    const std::vector<TriggerZone2D*>& Zones();

private:
    friend class TriggerZone2D;
    void MarkDirty() { dirty_ = true; }

    std::vector<TriggerZone2D*> zones_;
    bool dirty_ = true;
};

class TriggerZone2D final : public Behaviour {
public:
    TriggerZone2D() = default;
    TriggerZone2D(std::string tag, Vector2 size) : tag_(std::move(tag)), size_(size) {}
    TriggerZone2D(const TriggerZone2D& other) : Behaviour(other), tag_(other.tag_), size_(other.size_) {}

    const std::string& Tag() const { return tag_; }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    Vector2 Size() const { return size_; }  // full width along x and depth along z, units
    // Whether the world point lies inside (edges included).
    bool Contains(Vector3 worldPoint) const;

protected:
    void OnEnable() override { Notify(); }
    void OnDisable() override { Notify(); }

private:
    void Notify();

    std::string tag_;
    Vector2 size_{1.0f, 1.0f};
};

class TriggerBody2D final : public Behaviour {
public:
    using Listener = std::function<void(TriggerZone2D&)>;

    TriggerBody2D() = default;
    // A copy has no listeners and is inside no zone.
    TriggerBody2D(const TriggerBody2D& other) : Behaviour(other) {}

    void AddEnterListener(Listener l) { enter_.push_back(std::move(l)); }
    void AddExitListener(Listener l) { exit_.push_back(std::move(l)); }
    void ClearListeners() { enter_.clear(); exit_.clear(); }
    bool IsInside(const TriggerZone2D& zone) const;
    // Forgets every zone it is in, without exit events; the next check enters them anew.
    void ResetContacts() { inside_.clear(); }

protected:
    void LateUpdate() override;
    void OnDisable() override { inside_.clear(); }

private:
    std::vector<Listener> enter_;
    std::vector<Listener> exit_;
    std::vector<Ref<TriggerZone2D>> inside_;
    Ref<TriggerSpace2D> space_;
    std::uint64_t searchedFrame_ = 0;  // of the last search for a space
    std::vector<TriggerZone2D*> scratch_;
    // LateUpdate's lists, kept so a crossing allocates nothing.
    std::vector<Ref<TriggerZone2D>> left_, entered_;
    std::vector<Listener> exitsNow_, entersNow_;
};

}  // namespace Engine
