// Math types for game code: glm vectors and quaternions under readable names,
// colours, and the scalar helpers (Lerp, Clamp01, SmoothDamp).
// Axes: +x right, +y up, +z forward; rotations are unit quaternions, angles in degrees.
#pragma once
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

namespace Vectors {
inline constexpr Vector3 Zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 One{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Forward{0.0f, 0.0f, 1.0f};
}  // namespace Vectors

inline constexpr Quaternion IdentityRotation{1.0f, 0.0f, 0.0f, 0.0f};  // w, x, y, z

// Colour with float channels in [0, 1].
struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
};

// Colour with byte channels in [0, 255].
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Color32&, const Color32&) = default;
};

Color ToColor(Color32 c);
Color32 ToColor32(Color c);  // channels clamped to [0, 1] and rounded

float Clamp01(float value);
float Clamp(float value, float min, float max);
float Lerp(float from, float to, float t);  // t clamped to [0, 1]
float LerpUnclamped(float from, float to, float t);
float InverseLerp(float from, float to, float value);  // clamped to [0, 1]; 0 when from == to
Vector2 Lerp(Vector2 from, Vector2 to, float t);
Vector3 Lerp(Vector3 from, Vector3 to, float t);
Color Lerp(Color from, Color to, float t);
bool Approximately(float a, float b);
// Truncated toward zero and held within int's range; NaN gives 0. For amounts
// computed from tables or the server, where a plain cast would be undefined.
int SaturatingInt(double value);

// Critically damped approach of current to target. velocity is the caller's
// state (units per second), smoothTime the approximate time to reach the target
// (seconds), maxSpeed caps the speed (units per second), deltaTime is the step
// (seconds). Never overshoots the target. A non-positive deltaTime changes nothing.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float maxSpeed,
                   float deltaTime);

// Rotation from Euler angles in degrees, applied z, then x, then y.
Quaternion Euler(Vector3 degrees);
Vector3 EulerAngles(Quaternion rotation);  // degrees in [0, 360)
Quaternion AngleAxis(float degrees, Vector3 axis);
// Rotation whose forward (+z) points along direction and whose up is as close to up as possible.
Quaternion LookRotation(Vector3 direction, Vector3 up = Vectors::Up);

}  // namespace Engine
