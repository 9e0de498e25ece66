/*
 * Answers questions about positions and angles of scene transforms, and searches or prunes the
 * object trees they belong to. Nothing is kept between calls. Both sector tests compare the
 * caller's distance and an angle measured here, and the tree methods work through the transform's
 * owner object, which holds the parent and child links.
 */
#include "kit/transform_extension.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/random.h"

namespace OrvelKit {

namespace {

constexpr float kRadToDeg = 57.29578f;

float AngleBetween(Engine::Vector3 a, Engine::Vector3 b) {
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives NaN;
    // the clamp keeps parallel vectors at 0 degrees.
    const float dot = glm::dot(glm::normalize(a), glm::normalize(b));
    return std::acos(std::clamp(dot, -1.0f, 1.0f)) * kRadToDeg;  // NaN for a zero vector: never inside
}

}  // namespace

Engine::Vector3 TransformExtension::RandomAroundPosition(const Engine::Transform& t, float rangeX, float rangeY, float rangeZ) {
    return RandomAroundPosition(t, rangeX, rangeY, rangeZ, Engine::Random::Generator());
}

Engine::Vector3 TransformExtension::RandomAroundPosition(const Engine::Transform& t, float rangeX, float rangeY, float rangeZ,
                                                         std::mt19937& random) {
    Engine::Vector3 p = t.Position();
    // The distribution needs its lower bound not above the upper one, hence the tests for a
    // positive range below. A skipped axis draws no number, so the ranges also decide how far the
    // generator advances.
    const auto offset = [&random](float range) { return std::uniform_real_distribution<float>(-range, range)(random); };
    if (rangeX > 0.0f) p.x += offset(rangeX);
    if (rangeY > 0.0f) p.y += offset(rangeY);
    if (rangeZ > 0.0f) p.z += offset(rangeZ);
    return p;
}

bool TransformExtension::TargetInSectorRange(const Engine::Transform& t, const Engine::Transform& target, float distance,
                                             float sectorAngle, float sectorRange, bool invert) {
    const Engine::Vector3 facing = t.Rotation() * (invert ? -Engine::Vectors::Forward : Engine::Vectors::Forward);
    const float angle = AngleBetween(facing, target.Position() - t.Position());
    // The angle is open to either side of the facing: a sectorAngle of 90 accepts up to 45 degrees
    // each way. Height counts too, so the shape is a cone.
    return distance <= sectorRange && angle <= sectorAngle / 2.0f;
}

bool TransformExtension::TargetInSectorRange2D(const Engine::Transform& t, const Engine::Transform& target, float distance,
                                               float sectorRange, float sectorAngle, bool invert) {
    Engine::Vector3 facing = t.Rotation() * (invert ? -Engine::Vectors::Right : Engine::Vectors::Right);
    Engine::Vector3 offset = target.Position() - t.Position();
    // Depth is dropped before measuring. Facing right, an offset of (1, 0, 5) would be about 79
    // degrees off with z, and is 0 without it.
    facing.z = 0.0f;
    offset.z = 0.0f;
    const float angle = AngleBetween(facing, offset);
    return distance <= sectorRange && angle <= sectorAngle / 2.0f;
}

void TransformExtension::DestroyChildren(Engine::Transform& t, std::span<const std::string_view> namesToKeep) {
    Engine::SceneObject& owner = t.Owner();
    for (std::size_t i = 0; i < owner.ChildCount(); ++i) {
        Engine::SceneObject& child = owner.Child(i);
        if (std::find(namesToKeep.begin(), namesToKeep.end(), child.Name()) == namesToKeep.end()) child.Destroy();
    }
}

bool TransformExtension::TryGetNextSibling(Engine::Transform*& t) {
    // A null t takes the same error path as a transform without a parent.
    Engine::SceneObject* parent = t ? t->Owner().Parent() : nullptr;
    if (!parent) {
        Engine::Log::Error("TryGetNextSibling needs a transform with a parent.");
        return false;
    }
    const std::size_t next = t->Owner().SiblingIndex() + 1;
    // With three children, the one at index 2 gives next = 3 and ends the walk, leaving t
    // unchanged.
    if (next >= parent->ChildCount()) return false;
    t = &parent->Child(next).GetTransform();
    return true;
}

Engine::Transform* TransformExtension::FindChildRecursively(const Engine::Transform& t, std::string_view name) {
    if (name.empty()) return nullptr;
    // This level is tried before any descent, so a direct child wins over a match deeper down.
    // Below that, a match anywhere under the first child wins over one under the second, even if
    // it lies deeper.
    if (Engine::SceneObject* found = t.Owner().Find(name)) return &found->GetTransform();
    for (const auto& child : t.Owner().Children())
        if (Engine::Transform* found = FindChildRecursively(child->GetTransform(), name)) return found;
    return nullptr;
}

}  // namespace OrvelKit
