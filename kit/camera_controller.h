// The venue's camera rig: a camera looking down at a horizontal floor pans its
// look point and zooms with critically damped smoothing, keeps what it shows
// inside a rectangular bounds box, runs scripted moves with a callback, follows
// an object, and can be locked against the player's input. It sits on the
// scene's main camera object, after the Camera; CameraInitialState and the
// camera input schemes (kit/camera_input.h) go on the same object after it.
//
// Zoom is the orthographic size or the vertical field of view (degrees) when
// zooming by field, else the distance from the camera to the look point.
// Times are seconds of scaled game time unless a comment says otherwise.
#pragma once
#include <array>
#include <functional>

#include "platform/engine/behaviour.h"
#include "platform/engine/geometry.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace Engine {
class Camera;
class Transform;
}  // namespace Engine

namespace OrvelKit {

// A four-cornered polygon on the floor. Corner order as seen from above with
// +z up: 0 top-left (-x, +z), 1 bottom-left, 2 bottom-right, 3 top-right.
struct OBBBounds {
    int pointCount = 4;
    std::array<Engine::Vector3, 4> posArr{};
    Engine::Vector3 centerPos{0.0f};  // mean of the corners
    void UpdateCenter();
};

class CameraController final : public Engine::Behaviour {
public:
    // Scene values; the rig reads them when it is created.
    struct Settings {
        Engine::Ref<Engine::BoxCollider> boundsCollider;  // x-z rectangle of the bounds; its world y is the floor
        float minZoom = 40.0f;
        float maxZoom = 60.0f;
        float movementDamper = 0.5f;  // seconds: smooth time of the look point
        float zoomDamper = 0.3f;      // seconds: smooth time of the zoom
        bool zoomByField = true;      // false: zoom is the distance to the look point
        bool boundsForView = true;    // false: the box bounds the look point itself
        bool relativeRotation = false;  // false: the look bounds are also held to an axis-aligned rectangle
    };

    // Touch may be off the UI for this long while the camera settles (seconds,
    // unscaled); after it the UI takes pointer input again, settled or not.
    static constexpr float kSettleTimeLimit = 2.0f;

    CameraController() = default;
    explicit CameraController(Settings settings) : m_Settings(std::move(settings)) {}
    CameraController(const CameraController&) = default;

    // Player moves: refused while locked, unless forced.
    void PanTo(Engine::Vector3 position, bool force = false);
    void PanWithDelta(Engine::Vector3 delta);
    void ZoomTo(float zoom, bool force = false);
    void ZoomWithDelta(float delta);
    // Immediate, bypassing the locks.
    void SetPan(Engine::Vector3 position);
    void SetZoom(float zoom);
    // A scripted move of the look point to target over time seconds, zooming to
    // zoom: above 1 an absolute zoom, below 0 the current one, 0 to 1 a ratio
    // of the zoom range. The callback runs in the first frame after the time
    // is up, and also when a later AutoMoveTo replaces this one. Nothing
    // happens when time is 0 or less.
    void AutoMoveTo(Engine::Vector3 target, float time, float zoom, std::function<void()> callback = {});
    // Follows target (null: stops following); directlyMoveto pans there at once.
    void SetFollowTarget(Engine::Transform* target, bool directlyMoveto = false);

    // A scripted move runs, a follow target is set, or the look point or zoom still moves.
    bool IsMoving() const;
    // As IsMoving, but a follow target counts only when it moved since last followed.
    bool IsMoving1() const;
    bool IsLockControl() const { return m_ForceLock || m_LockControl; }
    // Where CurrZoom lies in [MinZoom, MaxZoom], 0 to 1; 0 when the range is empty.
    float CurrentZoomRatio() const;
    void SetZoomDamper(float seconds) { m_Settings.zoomDamper = seconds; }
    void SetMaxZoom(float zoom) { m_Settings.maxZoom = zoom; }
    // Switches the UI's pointer input on or off; nothing without an event system.
    void EnableTouch(bool flag);

    float MinZoom() const { return m_Settings.minZoom; }
    float MaxZoom() const { return m_Settings.maxZoom; }
    float CurrZoom() const { return m_CurrZoom; }
    float WantedZoom() const { return m_WantedZoom; }
    Engine::Vector3 CurrLootAt() const { return m_CurrLookPos; }
    Engine::Vector3 WantedLookAt() const { return m_WantedLookPos; }
    Engine::Vector3 CurrCameraPos() const { return m_CurrCameraPos; }
    float FloorY() const { return m_FloorY; }
    const Engine::Plane& FloorPlane() const { return m_FloorPlane; }
    Engine::Camera* CachedCamera() const { return m_CachedCamera.Get(); }
    Engine::Transform* CachedTransform() const { return m_CachedTransform.Get(); }
    const OBBBounds& ViewBounds() const { return m_ViewBoundsOBB; }
    const OBBBounds& LookPointBounds() const { return m_LookPointBoundsOBB; }

    bool LockControl() const { return m_LockControl; }
    void SetLockControl(bool v) { m_LockControl = v; }
    bool ForceLock() const { return m_ForceLock; }
    void SetForceLock(bool v) { m_ForceLock = v; }
    bool AutoMoving() const { return m_AutoControl; }
    Engine::Transform* FollowTarget() const { return m_FollowTarget.Get(); }

protected:
    void OnCreate() override;
    void Start() override;
    void Update() override;

private:
    void CalculateViewBounds();
    void RecalculateLookBounds();
    void AdjustWantedLookPos();
    bool NeedMove() const;
    bool NeedZoom() const;
    void ApplyZoom();
    void MoveCameraBy(Engine::Vector3 delta);
    void LookAtCurrent();
    Engine::Vector3 FloorPointOfScreen(Engine::Vector2 screen, bool& hit) const;

    Settings m_Settings;
    float m_FloorY = 0.0f;
    Engine::Plane m_FloorPlane;
    Engine::Vector3 m_WantedLookPos{0.0f}, m_CurrLookPos{0.0f};
    float m_WantedZoom = 0.0f, m_CurrZoom = 0.0f;
    Engine::Vector3 m_MovementVelocity{0.0f};  // world units per second
    float m_ZoomVelocity = 0.0f;               // zoom units per second
    Engine::Vector3 m_CurrCameraPos{0.0f};
    Engine::Ref<Engine::Camera> m_CachedCamera;
    Engine::Ref<Engine::Transform> m_CachedTransform;
    OBBBounds m_ViewBoundsOBB, m_LookPointBoundsOBB;
    Engine::Vector3 bottomLeftWorld{0.0f}, topLeftWorld{0.0f}, centerWorld{0.0f}, bottomRightWorld{0.0f},
        topRightWorld{0.0f};
    bool m_LockControl = false;
    bool m_ForceLock = false;
    bool m_AutoControl = false;
    float m_AutoMoveTime = 0.0f;  // seconds left
    Engine::Vector3 m_AutoMoveTarget{0.0f};
    std::function<void()> m_AutoMoveCallBack;
    Engine::Ref<Engine::Transform> m_FollowTarget;
    bool m_Following = false;  // a follow target was set (it may have died since)
    Engine::Vector3 m_SignFollowPos{0.0f};
    bool moveing = false;
    float m_SettleTime = 0.0f;  // seconds, unscaled, the camera has been settling with touch off
};

enum class EStartZoomMode { NoChange = 0, FurthestZoom = 1, NearestZoom = 2, CustomZoom = 3 };

// The rig's starting rotation, zoom and look point, applied at the start step.
class CameraInitialState final : public Engine::Behaviour {
public:
    struct Settings {
        EStartZoomMode zoomMode = EStartZoomMode::NoChange;
        float initialZoom = 0.0f;
        Engine::Ref<Engine::Transform> lookAtTrans;  // optional; wins over lookAtPos
        Engine::Vector3 lookAtPos{0.0f};
        Engine::Vector3 signRotation{0.0f};  // Euler angles, degrees
    };
    CameraInitialState() = default;
    explicit CameraInitialState(Settings settings) : m_Settings(std::move(settings)) {}
    CameraInitialState(const CameraInitialState&) = default;

protected:
    void Start() override;

private:
    Settings m_Settings;
};

}  // namespace OrvelKit
