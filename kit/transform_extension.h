// TransformExtension: small queries and edits on scene transforms.
#pragma once
#include <random>
#include <span>
#include <string_view>

#include "platform/engine/math.h"
#include "platform/engine/transform.h"

namespace OrvelKit {

class TransformExtension {
public:
    // The world position plus a uniform offset in [-range, range] on each
    // axis whose range is above 0, drawn from the gameplay generator
    // (Engine::Random) unless one is given.
    static Engine::Vector3 RandomAroundPosition(const Engine::Transform& t, float rangeX, float rangeY, float rangeZ);
    static Engine::Vector3 RandomAroundPosition(const Engine::Transform& t, float rangeX, float rangeY, float rangeZ,
                                                std::mt19937& random);

    // Whether target lies in the sector ahead (forward; back when invert) of
    // t: distance (the caller's, not measured) at most sectorRange, angle at
    // most half sectorAngle (degrees).
    static bool TargetInSectorRange(const Engine::Transform& t, const Engine::Transform& target, float distance,
                                    float sectorAngle, float sectorRange, bool invert = false);
    // The same on x and y, facing right (left when invert). Note the order of
    // the last two numbers.
    static bool TargetInSectorRange2D(const Engine::Transform& t, const Engine::Transform& target, float distance,
                                      float sectorRange, float sectorAngle, bool invert = false);

    // Destroys every direct child whose name is not listed.
    static void DestroyChildren(Engine::Transform& t, std::span<const std::string_view> namesToKeep = {});
    // Replaces t by its next sibling and answers true; false (t kept) for the
    // last child, and, with a logged error, for a transform without a parent.
    static bool TryGetNextSibling(Engine::Transform*& t);
    // The child at that name or path, else the same search in each child in
    // order, depth first; nullptr when nothing matches.
    static Engine::Transform* FindChildRecursively(const Engine::Transform& t, std::string_view name);
};

}  // namespace OrvelKit
