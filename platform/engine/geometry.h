// Rays, planes and axis-aligned boxes for cameras, picking and bounds, and the
// box volume component that marks an area in a scene.
#pragma once
#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"

namespace Engine {

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};  // unit length

    Ray() = default;
    Ray(Vector3 origin, Vector3 direction);  // direction is normalised (a zero one becomes +z)
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The points p with dot(normal, p) + distance = 0; normal has unit length.
struct Plane {
    Vector3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;

    Plane() = default;
    Plane(Vector3 normal, Vector3 point);    // through point
    Plane(Vector3 normal, float distance);   // normal is normalised, distance scaled with it

    float GetDistanceToPoint(Vector3 point) const { return glm::dot(normal, point) + distance; }
    bool GetSide(Vector3 point) const { return GetDistanceToPoint(point) > 0.0f; }  // on the normal's side
    // Where the ray meets the plane: true with enter = the distance along the
    // ray when it meets it ahead of its origin; false when it runs parallel
    // (enter = 0) or meets it behind (enter < 0).
    bool Raycast(const Ray& ray, float& enter) const;
};

// An axis-aligned box by centre and half size.
struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};  // half the size, never negative

    Bounds() = default;
    Bounds(Vector3 center, Vector3 size) : center(center), extents(glm::abs(size) * 0.5f) {}
    static Bounds FromMinMax(Vector3 min, Vector3 max) { return Bounds((min + max) * 0.5f, max - min); }

    Vector3 Size() const { return extents * 2.0f; }
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    bool Contains(Vector3 point) const;  // edges included
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

// A box in its object's local space (centre and size): the area a scene marks
// out, such as a camera's bounds. Nothing collides with it.
class BoxCollider final : public Component {
public:
    BoxCollider() = default;
    BoxCollider(Vector3 center, Vector3 size) : center_(center), size_(size) {}
    BoxCollider(const BoxCollider&) = default;

    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 c) { center_ = c; }
    Vector3 Size() const { return size_; }
    void SetSize(Vector3 s) { size_ = s; }

private:
    Vector3 center_{0.0f};
    Vector3 size_{1.0f};
};

}  // namespace Engine
