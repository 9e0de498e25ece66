/*
 * Converts colours, interpolates and clamps scalars and vectors, smooths values towards a target,
 * and builds or takes apart rotations. The functions keep no state of their own; SmoothDamp
 * carries its motion between calls in the caller's velocity, which must be passed back unchanged.
 * The clamped interpolations all rest on Clamp01, so a NaN factor gives the start value. Angles
 * are degrees outside and radians only inside.
 */
#include "platform/engine/math.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtx/quaternion.hpp>

namespace Engine {

Color ToColor(Color32 c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

Color32 ToColor32(Color c) {
    // Clamping first keeps the result within a byte; 0.5 gives 127.5, which rounds to 128.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

float Clamp01(float value) {
    if (!(value > 0.0f)) return 0.0f;  // NaN goes to 0 too
    return value < 1.0f ? value : 1.0f;
}

int SaturatingInt(double value) {
    // Only NaN differs from itself; it would fail both range checks below and reach the cast.
    if (value != value) return 0;
    if (value <= -2147483648.0) return std::numeric_limits<int>::min();
    if (value >= 2147483647.0) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

float Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
}

float Lerp(float from, float to, float t) {
    return from + (to - from) * Clamp01(t);
}

float LerpUnclamped(float from, float to, float t) {
    return from + (to - from) * t;
}

float InverseLerp(float from, float to, float value) {
    // Avoids dividing by zero. A falling range works too: from 10 to 0, the value 4 gives -6 / -10
    // = 0.6.
    if (from == to) return 0.0f;
    return Clamp01((value - from) / (to - from));
}

Vector2 Lerp(Vector2 from, Vector2 to, float t) {
    return from + (to - from) * Clamp01(t);
}

Vector3 Lerp(Vector3 from, Vector3 to, float t) {
    return from + (to - from) * Clamp01(t);
}

Color Lerp(Color from, Color to, float t) {
    return {Lerp(from.r, to.r, t), Lerp(from.g, to.g, t), Lerp(from.b, to.b, t), Lerp(from.a, to.a, t)};
}

bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude, about 0.001 at 1000, and has a floor near
    // 0.00000095 so that values around zero can still match.
    float scale = std::max({1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::epsilon() * 8});
    return std::fabs(a - b) < scale;
}

// The critically damped spring, with exp(-omega * dt) approximated by the
// usual rational polynomial: omega = 2 / smoothTime, x = omega * dt,
// e = 1 / (1 + x + 0.48 x^2 + 0.235 x^3).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    // Keeps omega finite, at most 20000, when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = std::max(0.0f, maxSpeed) * smoothTime;  // a negative speed limit means no movement
    // The speed limit works by pulling the target closer: with maxSpeed 10 and smoothTime 0.5, a
    // target 100 away is treated as 5 away for this step.
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    // From 0 to 10 at rest, with smoothTime 1 and deltaTime 0.5: omega is 2, x is 1, e about
    // 0.368, temp -10, so velocity becomes about 7.37 and output about 2.63.
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // Equal sides mean the step reached or passed the real target, from below or from above; it
    // then lands there and the speed is dropped, so the next step does not carry on past it.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float maxSpeed,
                   float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    Vector3 originalTarget = target;
    float maxChange = std::max(0.0f, maxSpeed) * smoothTime;
    float length = glm::length(change);
    // Scaling by length limits the speed along the path and keeps the direction, which a limit on
    // each axis would bend.
    if (length > maxChange && length > 0.0f) change *= maxChange / length;
    target = current - change;
    Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    Vector3 output = target + (change + temp) * e;
    // A positive dot product means output lies beyond the target as seen from current.
    if (glm::dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = Vectors::Zero;
    }
    return output;
}

Quaternion Euler(Vector3 degrees) {
    Vector3 r = glm::radians(degrees);
    Quaternion qx = glm::angleAxis(r.x, Vectors::Right);
    Quaternion qy = glm::angleAxis(r.y, Vectors::Up);
    Quaternion qz = glm::angleAxis(r.z, Vectors::Forward);
    // Quaternion products act from right to left, so this order must match the formulas in
    // EulerAngles.
    return qy * qx * qz;
}

Vector3 EulerAngles(Quaternion q) {
    // Inverse of Euler(): q = qy * qx * qz.
    q = glm::normalize(q);
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    // Rounding can push the value just past 1, where asin gives NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    // Beyond about 89.2 degrees of pitch, y and z turn about nearly the same axis and cannot be
    // told apart; the other branch sets z to 0 and gives y the whole turn.
    if (std::fabs(sinX) < 0.9999f) {
        y = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        z = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    } else {
        y = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        z = 0.0f;
    }
    auto wrap = [](float radians) {
        float d = glm::degrees(radians);
        d = std::fmod(d, 360.0f);
        if (d < 0.0f) d += 360.0f;
        // A tiny negative angle such as -0.000001 plus 360 rounds to exactly 360 in a float, which
        // must become 0.
        if (d >= 360.0f) d -= 360.0f;
        return d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

Quaternion AngleAxis(float degrees, Vector3 axis) {
    // A zero axis has no direction, and normalizing it would divide by zero.
    if (glm::length(axis) == 0.0f) return IdentityRotation;
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quaternion LookRotation(Vector3 direction, Vector3 up) {
    if (glm::length(direction) < 1e-6f) return IdentityRotation;
    Vector3 f = glm::normalize(direction);
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // up parallel to direction: pick any perpendicular right axis
        r = glm::cross(std::fabs(f.y) < 0.99f ? Vectors::Up : Vectors::Right, f);
    }
    r = glm::normalize(r);
    // Already of unit length, since f and r are unit vectors at right angles.
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace Engine
