// Click areas: the world side of the event system. A ClickArea is a rectangle
// in its object's local x-y plane, centred on the object (as a sprite lies),
// that the event system hits with the ray from the main camera through a
// screen point when no screen-space UI is under it. Among the areas a ray
// crosses, the highest sorting order wins (as it draws on top), then the
// nearest along the ray; the event goes to the handler found from the area's
// object upwards, as for UI hits.
#pragma once
#include "platform/engine/behaviour.h"
#include "platform/engine/camera.h"
#include "platform/engine/math.h"
#include "platform/engine/world.h"

namespace Framework {

class ClickArea final : public Engine::Behaviour {
public:
    ClickArea() = default;
    ClickArea(const ClickArea&) = default;

    // World units before the object's scale; negative sides become 0.
    Engine::Vector2 Size() const { return size_; }
    void SetSize(Engine::Vector2 size);
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // The distance (world units) along the ray to the point where it crosses
    // the area (edges included), or a negative number when it misses.
    float Intersect(const Engine::Ray& ray) const;

private:
    Engine::Vector2 size_{1.0f, 1.0f};
    int sortingOrder_ = 0;
};

struct WorldHit {
    ClickArea* area = nullptr;
    float distance = 0.0f;  // world units along the ray
};

// The area a screen point (pixels) hits through the camera, or an empty hit.
WorldHit RaycastWorld(const Engine::World& world, const Engine::Camera& camera, Engine::Vector2 screenPoint);

}  // namespace Framework
