/*
 * Finds the main camera and converts points between world, viewport and screen space. Viewport
 * coordinates run from 0 to 1 across the picture, screen coordinates are in pixels, and z stays
 * the distance along the camera's forward axis in both. Screen conversions go through the viewport
 * ones, which rest on ViewportToCamera in one direction and on the view and projection matrices in
 * the other. The frustum planes come from the same matrices, so culling follows the same
 * projection.
 */
#include "platform/engine/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace Engine {
namespace {

// Searches depth first, an object's own cameras before its children's. An inactive object ends the
// search of its whole branch.
Camera* FindMain(const SceneObject& o) {
    if (o.IsDestroyPending() || !o.ActiveInHierarchy()) return nullptr;
    std::vector<Camera*> cameras;
    o.GetComponents(cameras);
    for (Camera* c : cameras)
        if (c->IsMain() && c->IsActiveAndEnabled()) return c;
    for (const auto& child : o.Children())
        if (Camera* c = FindMain(*child)) return c;
    return nullptr;
}

}  // namespace

Camera* Camera::Main() {
    World* world = World::Current();
    if (!world) return nullptr;
    for (Scene* scene : world->Scenes())
        for (const auto& root : scene->Roots())
            if (Camera* c = FindMain(*root)) return c;
    return nullptr;
}

void Camera::SetFieldOfView(float degrees) { fieldOfView_ = std::clamp(degrees, 0.00001f, 179.0f); }

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    // Near is settled first because far's lower bound depends on it: (5, 2) gives 5 and about
    // 5.00001, so the projection never divides by a zero depth range there.
    near_ = std::max(nearPlane, 0.00001f);
    far_ = std::max(farPlane, near_ + 0.00001f);
}

float Camera::Aspect() const {
    // A positive aspect_ overrides the screen's ratio; otherwise 1920 by 1080 gives about 1.78.
    if (aspect_ > 0.0f) return aspect_;
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

int Camera::PixelWidth() const { return Screen::Width(); }
int Camera::PixelHeight() const { return Screen::Height(); }

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    // Only position and rotation are used, so scale on the object does not distort the view.
    Matrix4x4 cameraToWorld = glm::translate(Matrix4x4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(cameraToWorld);
}

Matrix4x4 Camera::ProjectionMatrix() const {
    if (orthographic_) {
        // The orthographic size is half the visible height: size 5 shows 10 units from bottom to
        // top.
        float h = orthographicSize_, w = orthographicSize_ * Aspect();
        return glm::orthoLH_NO(-w, w, -h, h, near_, far_);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView_), Aspect(), near_, far_);
}

// Undoes the projection for a point at distance v.z. With a 90 degree field of view and aspect 1,
// (1, 0.5, 10) gives nx 1, ny 0 and tanHalf 1, hence (10, 0, 10).
Vector3 Camera::ViewportToCamera(Vector3 v) const {
    float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
    if (orthographic_) return {nx * orthographicSize_ * Aspect(), ny * orthographicSize_, v.z};
    float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
    return {nx * tanHalf * Aspect() * v.z, ny * tanHalf * v.z, v.z};
}

Ray Camera::ViewportPointToRay(Vector3 v) const {
    const Transform& t = GetTransform();
    Vector3 onNear = ViewportToCamera({v.x, v.y, near_});
    // In perspective the eye is the camera's origin, so the near-plane point is also the
    // direction; orthographic rays all run parallel to forward. The z passed in is not used.
    Vector3 direction = orthographic_ ? Vectors::Forward : onNear;
    return Ray(t.Position() + t.Rotation() * onNear, t.Rotation() * direction);
}

Ray Camera::ScreenPointToRay(Vector3 s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * ViewportToCamera(v);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Vector3 Camera::WorldToViewportPoint(Vector3 p) const {
    Vector4 view = WorldToCameraMatrix() * Vector4(p, 1.0f);
    Vector4 clip = ProjectionMatrix() * view;
    // A point on the camera's own plane has no perspective image: it lies at infinity.
    float w = std::fabs(clip.w) > 1e-12f ? clip.w : (clip.w < 0.0f ? -1e-12f : 1e-12f);
    // z is the view distance rather than clip depth, so ViewportToWorldPoint can take the result
    // back.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 p) const { return ViewportToScreenPoint(WorldToViewportPoint(p)); }

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    return {s.x / static_cast<float>(PixelWidth()), s.y / static_cast<float>(PixelHeight()), s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    return {v.x * static_cast<float>(PixelWidth()), v.y * static_cast<float>(PixelHeight()), v.z};
}

std::array<Plane, 6> Camera::FrustumPlanes() const {
    Matrix4x4 m = ProjectionMatrix() * WorldToCameraMatrix();
    // glm matrices are indexed by column first, so a row is gathered across the four columns.
    auto row = [&](int r) { return Vector4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // A point is inside when -w <= x, y, z <= w in clip space; each bound gives one plane facing
    // inward, in the order left, right, bottom, top, near, far.
    std::array<Vector4, 6> raw{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    std::array<Plane, 6> planes;
    for (std::size_t i = 0; i < raw.size(); ++i) planes[i] = Plane(Vector3(raw[i]), raw[i].w);
    return planes;
}

bool Camera::TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds) {
    for (const Plane& plane : planes) {
        // The corner furthest along the normal: if even it is outside, all are.
        Vector3 reach = bounds.extents * glm::abs(plane.normal);
        // For normal (1, 0, 0) and extents (1, 2, 3) the radius is 1: a centre at distance -0.5 is
        // kept, one at -1.5 is rejected.
        float radius = reach.x + reach.y + reach.z;
        if (plane.GetDistanceToPoint(bounds.center) + radius < 0.0f) return false;
    }
    // True means that no single plane excludes the box; one just outside a frustum corner can
    // still pass.
    return true;
}

}  // namespace Engine
