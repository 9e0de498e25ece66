// The camera's small geometry: segment crossings, convex polygons, rotations.
#include <algorithm>
#include <cmath>

#include "kit/utilities.h"

namespace OrvelKit {

namespace {

// The ends may come in either order, and ranges that only touch count as overlapping.
bool Overlap(float a0, float a1, float b0, float b1) {
    return std::max(a0, a1) >= std::min(b0, b1) && std::max(b0, b1) >= std::min(a0, a1);
}

// -1, 0 or 1.
int Sign(float v) { return (v > 0.0f) - (v < 0.0f); }

}  // namespace

bool Utilities::UMath::TryGetIntersectPoint(Engine::Vector3 aBegin, Engine::Vector3 aEnd, Engine::Vector3 bBegin,
                                            Engine::Vector3 bEnd, Engine::Vector3& point) {
    // Set before any test, so every false return leaves zero. The segment ends are copies, so
    // point may be a variable that was also passed as an end.
    point = Engine::Vector3{0.0f};
    Engine::Vector3 da = aEnd - aBegin;
    Engine::Vector3 db = bEnd - bBegin;
    Engine::Vector3 ab = aBegin - bBegin;

    Engine::Vector3 n = glm::cross(ab, db);
    // The triple product is the volume spanned by both directions and the gap between the
    // segments; it is zero when they share a plane.
    if (std::fabs(glm::dot(n, da)) > G_Epsilon5) return false;  // not in one plane
    Engine::Vector3 daXdb = glm::cross(da, db);
    // The squared length of this cross product equals the divisor dot(o, o) below, so passing the
    // test also keeps that division away from zero.
    if (glm::dot(daXdb, daXdb) <= G_Epsilon3) return false;  // parallel
    for (int axis = 0; axis < 3; ++axis)
        if (!Overlap(aBegin[axis], aEnd[axis], bBegin[axis], bEnd[axis])) return false;

    // Each segment's ends lie on opposite sides of the other's line.
    Engine::Vector3 e = bEnd - aBegin;
    Engine::Vector3 h = aEnd - bBegin;
    // When the two ends of b lie on opposite sides of a, both cross products point the same way
    // and their dot product is positive. An end on the line gives 0, and the negated test refuses
    // that as well as NaN.
    if (!(glm::dot(glm::cross(-ab, da), glm::cross(da, e)) > 0.0f)) return false;
    if (!(glm::dot(glm::cross(ab, db), glm::cross(db, h)) > 0.0f)) return false;

    Engine::Vector3 o = glm::cross(db, da);
    // For a from (0,0,0) to (4,0,0) and b from (1,-1,0) to (1,1,0), n.z is -2 and o.z is -8, so
    // the factor is 16 / 64 = 0.25 and the point is (1,0,0).
    point = aBegin + da * (glm::dot(n, o) / glm::dot(o, o));
    return true;
}

bool Utilities::UMath::TryGetIntersectPoint(Engine::Vector2 aBegin, Engine::Vector2 aEnd, Engine::Vector2 bBegin,
                                            Engine::Vector2 bEnd, Engine::Vector2& point) {
    point = Engine::Vector2{0.0f};
    Engine::Vector2 da = aEnd - aBegin;
    Engine::Vector2 db = bEnd - bBegin;
    // The product is -1 only when the ends of b lie on opposite sides of a. Multiplying signs
    // rather than the raw cross products keeps tiny values from underflowing to 0.
    if (Sign(Cross(da, bBegin - aBegin)) * Sign(Cross(da, bEnd - aBegin)) >= 0) return false;
    if (Sign(Cross(db, aBegin - bBegin)) * Sign(Cross(db, aEnd - bBegin)) >= 0) return false;
    // Solves for the fraction along a: for a from (0,0) to (4,0) and b from (1,-1) to (1,1) it is
    // -2 / -8 = 0.25.
    float t = Cross(aBegin - bBegin, db) / Cross(db, da);
    point = aBegin + da * t;
    return true;
}

float Utilities::UMath::Cross(Engine::Vector2 a, Engine::Vector2 b) { return a.x * b.y - a.y * b.x; }

bool Utilities::UMath::PointInPolygon(Engine::Vector3 point, std::span<const Engine::Vector3> polygon) {
    if (polygon.size() < 3) return false;
    // The polygon's normal (Newell): it fixes which side of each edge is inside,
    // whatever the plane and the winding.
    Engine::Vector3 normal{0.0f};
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Engine::Vector3& p = polygon[i];
        const Engine::Vector3& q = polygon[(i + 1) % polygon.size()];
        // The last point pairs with the first to close the outline. A counterclockwise unit square
        // in the xy plane sums to (0, 0, 2), twice its area along its normal.
        normal += Engine::Vector3{(p.y - q.y) * (p.z + q.z), (p.z - q.z) * (p.x + q.x), (p.x - q.x) * (p.y + q.y)};
    }
    // Points that all coincide sum to exactly zero, and such a normal would make every side test
    // below 0 and let any point pass.
    if (glm::dot(normal, normal) == 0.0f) return false;

    // Inside a convex polygon the point is on the same side of every edge;
    // on an edge the side is 0 and does not count.
    int side = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Engine::Vector3& p = polygon[i];
        const Engine::Vector3& next = polygon[(i + 1) % polygon.size()];
        // The dot product with the normal cancels whatever part of point lies off the plane. For
        // the unit square, (2, 0.5, 0) is on the positive side of the bottom edge but the negative
        // side of the right one, so it is outside.
        int s = Sign(glm::dot(glm::cross(next - p, point - p), normal));
        if (s == 0) continue;
        if (side != 0 && s != side) return false;
        side = s;
    }
    return true;
}

// Tests the bit because value % 2 is -1 for -3, which a comparison with 1 would miss.
bool Utilities::UMath::IsOdd(int value) { return (value & 1) != 0; }

Engine::Vector3 Utilities::UMath::ApplyRotationToVector(Engine::Vector3 v, float degrees) {
    return Engine::AngleAxis(degrees, Engine::Vector3{0.0f, 0.0f, 1.0f}) * v;
}

Engine::Vector3 Utilities::UMath::ApplyRotationToVectorXZ(Engine::Vector3 v, float degrees) {
    return Engine::AngleAxis(degrees, Engine::Vector3{0.0f, 1.0f, 0.0f}) * v;
}

bool Utilities::UMath::IsForward(Engine::Vector3 forward, Engine::Vector3 direction) {
    // Only the sign matters, so neither vector needs unit length; a direction at a right angle is
    // not forward.
    return glm::dot(forward, direction) > 0.0f;
}

bool Utilities::UMath::IsRight(Engine::Vector3 forward, Engine::Vector3 direction) {
    // With forward (0,0,1), direction (-1,0,0) gives y = -1 and counts as right, while (1,0,0)
    // gives 1 and does not.
    return glm::cross(forward, direction).y < 0.0f;
}

}  // namespace OrvelKit
