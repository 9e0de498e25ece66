/*
 * Builds normalised rays and planes, intersects them, and tests points against boxes.
 */
#include "platform/engine/geometry.h"

#include <cmath>

namespace Engine {

Ray::Ray(Vector3 o, Vector3 d) : origin(o) {
    float length = glm::length(d);
    // A length that overflows or is NaN falls back to +z too.
    direction = length > 0.0f && std::isfinite(length) ? d / length : Vectors::Forward;
}

Plane::Plane(Vector3 n, Vector3 point) : normal(glm::normalize(n)), distance(-glm::dot(normal, point)) {}

Plane::Plane(Vector3 n, float d) {
    float length = glm::length(n);
    normal = n / length;
    distance = d / length;
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    float along = glm::dot(ray.direction, normal);
    // Putting the ray into the plane equation gives enter = toPlane / along: from y = 5 straight
    // down to the plane y = 0 that is -5 / -1 = 5.
    float toPlane = -glm::dot(ray.origin, normal) - distance;
    if (std::fabs(along) < 1e-7f) {
        enter = 0.0f;
        return false;
    }
    enter = toPlane / along;
    return enter > 0.0f;
}

bool Bounds::Contains(Vector3 p) const {
    Vector3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

}  // namespace Engine
