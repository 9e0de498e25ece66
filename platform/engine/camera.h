// Cameras: the projection of a scene object's view onto the screen. A camera
// looks along its object's forward (+z), with +x to the right of the screen and
// +y up; it spans the whole screen (Screen::Width x Height pixels, origin at
// the bottom-left). Screen points are pixels, viewport points fractions of the
// screen (0 to 1); for both, z is the distance in world units in front of the
// camera along its forward direction. The object's scale is ignored.
#pragma once
#include <array>

#include "platform/engine/behaviour.h"
#include "platform/engine/geometry.h"
#include "platform/engine/math.h"

namespace Engine {

class Camera final : public Behaviour {
public:
    Camera() = default;
    Camera(const Camera&) = default;

    // The scene's main camera: the first enabled camera marked main, on an
    // active object of the current world; nullptr when there is none.
    static Camera* Main();
    bool IsMain() const { return main_; }
    void SetMain(bool main) { main_ = main; }

    bool Orthographic() const { return orthographic_; }
    void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
    float FieldOfView() const { return fieldOfView_; }  // degrees, vertical
    void SetFieldOfView(float degrees);                 // clamped to [0.00001, 179]
    float OrthographicSize() const { return orthographicSize_; }  // world units, half the view height
    void SetOrthographicSize(float size) { orthographicSize_ = size; }
    float NearClipPlane() const { return near_; }  // world units
    float FarClipPlane() const { return far_; }
    void SetClipPlanes(float nearPlane, float farPlane);

    // Width over height: the screen's unless set.
    float Aspect() const;
    void SetAspect(float aspect) { aspect_ = aspect; }
    void ResetAspect() { aspect_ = 0.0f; }
    int PixelWidth() const;
    int PixelHeight() const;

    Matrix4x4 WorldToCameraMatrix() const;  // left-handed view space: +z forward
    Matrix4x4 ProjectionMatrix() const;     // view space to clip space (z in [-1, 1])

    // The ray from the near plane through a screen point (z ignored).
    Ray ScreenPointToRay(Vector3 screenPoint) const;
    Ray ViewportPointToRay(Vector3 viewportPoint) const;
    Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
    Vector3 ViewportToWorldPoint(Vector3 viewportPoint) const;
    Vector3 WorldToViewportPoint(Vector3 worldPoint) const;
    Vector3 WorldToScreenPoint(Vector3 worldPoint) const;
    Vector3 ScreenToViewportPoint(Vector3 screenPoint) const;
    Vector3 ViewportToScreenPoint(Vector3 viewportPoint) const;

    // The six planes of the view volume, normals pointing inwards, in the
    // order left, right, bottom, top, near, far.
    std::array<Plane, 6> FrustumPlanes() const;
    // The box is inside the planes or crosses them (conservative: a box near
    // a corner of the volume may pass without being seen).
    static bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds);

private:
    Vector3 ViewportToCamera(Vector3 viewportPoint) const;  // camera space

    bool main_ = false;
    bool orthographic_ = false;
    float fieldOfView_ = 60.0f;     // degrees
    float orthographicSize_ = 5.0f;  // world units
    float near_ = 0.3f, far_ = 1000.0f;
    float aspect_ = 0.0f;  // 0: the screen's
};

}  // namespace Engine
