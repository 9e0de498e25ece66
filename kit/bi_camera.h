// The kit's 2D map camera: an orthographic camera over a flat map in the x-y
// plane. One finger drags the map with a glide after release, two fingers
// pinch to zoom between two limits, the view never leaves a boundary box, and
// code can run scripted moves, follow a target and place a few fixed framings.
// It goes on a camera object (after the Camera); CameraBase adapts the camera
// to screens narrower than the portrait reference resolution.
// Times are seconds of scaled game time.
#pragma once
#include <memory>
#include <span>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/geometry.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace Engine {
class Camera;
class Transform;
}  // namespace Engine

namespace OrvelKit {

class CameraBase : public Engine::Behaviour {
public:
    float standard_width = 1080.0f;   // reference screen, pixels
    float standard_height = 1920.0f;
    float device_width = 0.0f;   // the screen, pixels, read at creation
    float device_height = 0.0f;

    Engine::Camera* CurrentCamera() const { return m_CurrentCamera.Get(); }
    void SetCurrentCamera(Engine::Camera* camera);
    Engine::Transform* CachedTransform() const { return m_CachedTransform.Get(); }

protected:
    CameraBase() = default;
    CameraBase(const CameraBase& other)
        : Engine::Behaviour(other), standard_width(other.standard_width), standard_height(other.standard_height) {}
    // A screen narrower than the reference keeps the reference width in view
    // and its bottom edge in place: the size grows and the camera moves up.
    void OnCreate() override;

    Engine::Ref<Engine::Camera> m_CurrentCamera;
    Engine::Ref<Engine::Transform> m_CachedTransform;
};

class BICamera final : public CameraBase {
public:
    float m_ZoomSpeed = 0.02f;          // world units of half-height per pixel of change of the fingers' distance
    float m_DecelerationRate = 0.0001f;  // fraction of the glide velocity left after one second

    BICamera() = default;
    BICamera(const BICamera& other)
        : CameraBase(other), m_ZoomSpeed(other.m_ZoomSpeed), m_DecelerationRate(other.m_DecelerationRate) {}

    // The world area the view stays inside; only x and y count.
    const Engine::Bounds& Boundary() const { return m_Boundary; }
    void SetBoundary(const Engine::Bounds& b) { m_Boundary = b; }
    // x: the zoom-in limit (smallest orthographic half-height), y: the zoom-out limit.
    Engine::Vector2 OrthographicSize() const { return m_OrthographicSize; }
    // The view's world width and height.
    Engine::Vector2 CameraSize() const { return m_CameraSize; }
    bool DisableGesture() const { return m_DisableGesture; }
    void SetDisableGesture(bool v) { m_DisableGesture = v; }
    bool ManualMoving() const { return m_ManualMoving; }
    Engine::Vector3 Velocity() const { return m_Velocity; }  // glide, world units per second

    // Stops a scripted move and follows target; null stops following.
    void FollowTarget(Engine::Transform* target);
    // Places the camera at the position, clamped into the boundary.
    void SetPosition(Engine::Vector3 position);
    // Boundary = bounds, size = 1.15 x the zoom-in limit, zoom-out limit = 1.5 x
    // the zoom-in limit; the camera is not moved.
    void DefaultOrthographicSize(const Engine::Bounds& bounds);
    void MoveToLeftBottom();
    Engine::Vector3 GetLeftBottomPosition() const;
    // x is minus half the view width.
    Engine::Vector3 GetMidBottomPosition() const;
    void MoveToMidTop();
    void MoveToBottom();
    void MoveToMidRight();
    // Through the targets in order at speed world units per second; a new
    // move replaces a running one.
    void MoveTo(float speed, std::span<const Engine::Vector3> targets);
    // A routine wait that ends once no scripted move runs (or the camera is gone).
    std::unique_ptr<Engine::CustomWait> WaitForManualMoveCompleted();
    // The target lies in front of the camera and inside the main camera's viewport.
    bool InCameraView(const Engine::Transform* target) const;
    // The camera's size only; CameraSize keeps its value until the next zoom or reset.
    void ChangeOrthographicSize(float size);
    // To (0, 0), the zoom-in limit, and a boundary exactly the view's size.
    void ResetCamera();

protected:
    void OnCreate() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    void TouchDown(Engine::Vector3 p);
    void Move(Engine::Vector3 p);
    void TouchUp(Engine::Vector3 p);
    bool IsOverUI(Engine::Vector3 p) const;
    void Zoom(float change);
    Engine::Vector3 GetAvailablePosition(Engine::Vector3 position) const;
    Engine::Routine MoveToCor(float speed, std::vector<Engine::Vector3> targets);
    void RecomputeCameraSize();
    Engine::Vector3 Position() const;
    float Size() const;

    Engine::Vector3 m_StartTouchPosition{0.0f};  // screen pixels
    Engine::Vector3 m_PreTouchPosition{0.0f};    // screen pixels
    Engine::Bounds m_Boundary;
    Engine::Vector2 m_OrthographicSize{0.0f};
    Engine::Vector2 m_CameraSize{0.0f};
    bool m_CanMove = false;
    bool m_DisableGesture = false;
    Engine::Ref<Engine::Transform> m_FollowTarget;
    Engine::RoutineHandle m_MoveToCor;
    bool m_ManualMoving = false;
    bool m_Inertia = false;
    Engine::Vector3 m_Velocity{0.0f};
};

}  // namespace OrvelKit
