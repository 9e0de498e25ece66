/*
 * Drives an orthographic camera over a flat map from touches, a followed target or a scripted
 * move. In Update a followed target takes the frame before gestures are looked at; LateUpdate then
 * carries on the glide a released drag left behind, while a scripted move runs beside them as a
 * routine. These sources meet in SetPosition, which clamps the view into the boundary with the
 * cached view size. That cache is shared state: after the orthographic size changes it must be
 * recomputed before the next clamp, or the clamp works with the old view.
 */
#include "kit/bi_camera.h"

#include <cmath>

#include "kit/ui_input_seam.h"
#include "kit/utilities.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace OrvelKit {

void CameraBase::SetCurrentCamera(Engine::Camera* camera) { m_CurrentCamera = camera; }

void CameraBase::OnCreate() {
    m_CachedTransform = &GetTransform();
    m_CurrentCamera = GetComponent<Engine::Camera>();
    device_width = static_cast<float>(Engine::Screen::Width());
    device_height = static_cast<float>(Engine::Screen::Height());
    Engine::Camera* camera = m_CurrentCamera.Get();
    if (!camera) {
        Engine::Log::Error("Camera base on '{0}' has no camera", Owner().Path());
        return;
    }
    // The negated comparisons also turn away NaN, and a zero height here would make the ratios
    // below divide by zero.
    if (!(device_height > 0.0f) || !(standard_height > 0.0f)) return;
    float a = device_width / device_height;
    float b = standard_width / standard_height;
    // Screens at least as wide in proportion as the reference keep the camera's own size; the test
    // for a > 0 protects the division by a below.
    if (!(a > 0.0f) || !(a < b)) return;
    float size = camera->OrthographicSize();
    // Half of the view grows by size * (b / a - 1), so moving up by that amount holds the bottom
    // edge. A 1080 x 2400 screen gives a = 0.45, b = 0.5625 and b / a = 1.25: size 10 becomes 12.5
    // and the camera rises by 2.5.
    GetTransform().Translate(Engine::Vector3(0.0f, (b / a - 1.0f) * size, 0.0f));
    camera->SetOrthographicSize(size * b / a);
}

// ---- BICamera

Engine::Vector3 BICamera::Position() const { return GetTransform().Position(); }

float BICamera::Size() const {
    Engine::Camera* camera = CurrentCamera();
    return camera ? camera->OrthographicSize() : 0.0f;
}

// The orthographic size is half the view height, hence the factor 2. Without a camera Size() is 0,
// so both extents become 0 whatever the aspect.
void BICamera::RecomputeCameraSize() {
    Engine::Camera* camera = CurrentCamera();
    float size = Size();
    m_CameraSize = {2.0f * size * (camera ? camera->Aspect() : 1.0f), 2.0f * size};
}

void BICamera::OnCreate() {
    // Must come first: it may enlarge the orthographic size, from which the view size, the
    // boundary and the zoom limits below are taken. An adapted size of 10 gives limits of 10 and
    // 13.
    CameraBase::OnCreate();
    RecomputeCameraSize();
    m_Boundary = Engine::Bounds(Engine::Vector3(0.0f), Engine::Vector3(m_CameraSize.x, m_CameraSize.y, 0.0f));
    m_OrthographicSize = {Size(), 1.3f * Size()};
}

void BICamera::OnDisable() {
    // The engine stops the routine; waiters on the move must end too.
    m_ManualMoving = false;
    m_MoveToCor = {};
}

void BICamera::Update() {
    if (Engine::Transform* follow = m_FollowTarget.Get()) {
        Engine::Vector3 p = Position();
        // Covers a tenth of the remaining gap per call, so a gap of 10 shrinks to 9, then 8.1. The
        // camera keeps its own z, and the return below leaves gestures unread while a target is
        // set.
        Engine::Vector3 blended = Engine::Lerp(p, follow->Position(), 0.1f);
        SetPosition({blended.x, blended.y, p.z});
        return;
    }
    if (m_DisableGesture) return;
    const Engine::Input& input = Owner().GetWorld().GetInput();
    if (input.TouchCount() == 1) {
        const Engine::Touch& t = input.Touches()[0];
        Engine::Vector3 p(t.position, 0.0f);
        switch (t.phase) {
        case Engine::TouchPhase::Began: TouchDown(p); break;
        case Engine::TouchPhase::Moved: Move(p); break;
        case Engine::TouchPhase::Ended: TouchUp(p); break;
        case Engine::TouchPhase::Stationary:
        case Engine::TouchPhase::Canceled: break;
        }
    } else if (input.TouchCount() == 2) {
        // Ends the drag when a second finger lands. The finger that stays down after a pinch then
        // cannot pan until a new touch begins, which keeps the map from jumping.
        m_CanMove = false;
        m_Inertia = false;
        const Engine::Touch& t0 = input.Touches()[0];
        const Engine::Touch& t1 = input.Touches()[1];
        if (IsOverUI(Engine::Vector3(t0.position, 0.0f)) || IsOverUI(Engine::Vector3(t1.position, 0.0f))) return;
        if (t0.phase != Engine::TouchPhase::Moved && t1.phase != Engine::TouchPhase::Moved) return;
        // Rebuilds last frame's finger distance from the deltas. Fingers spreading from 200 to 250
        // pixels at speed 0.02 give a change of -1, so the half-height shrinks and the map looks
        // larger.
        float previous = glm::distance(t0.position - t0.deltaPosition, t1.position - t1.deltaPosition);
        float current = glm::distance(t0.position, t1.position);
        Zoom((previous - current) * m_ZoomSpeed);
    }
}

void BICamera::LateUpdate() {
    if (!m_Inertia || m_Velocity == Engine::Vector3(0.0f)) return;
    float dt = Engine::Time::DeltaTime();
    // Raising the rate to the power dt makes the decay independent of the frame rate: with 0.0001,
    // a hundredth of the velocity is left after half a second, in however many frames.
    m_Velocity *= std::pow(m_DecelerationRate, dt);
    // Exponential decay alone would creep on for a long time; below 1 unit per second the glide is
    // cut to zero, and the test at the top then skips the work.
    if (glm::length(m_Velocity) < 1.0f) m_Velocity = Engine::Vector3(0.0f);
    SetPosition(Position() - m_Velocity * dt);
}

void BICamera::TouchDown(Engine::Vector3 p) {
    if (IsOverUI(p)) return;
    m_StartTouchPosition = m_PreTouchPosition = p;
    m_CanMove = true;
}

void BICamera::Move(Engine::Vector3 p) {
    if (!m_CanMove) return;
    // Within 10 pixels of where the touch began, the drag goes on without asking the UI; beyond
    // that, a finger over UI pauses it.
    if (glm::distance(p, m_StartTouchPosition) > 10.0f && IsOverUI(p)) return;
    Engine::Camera* camera = CurrentCamera();
    if (!camera) return;
    // Both screen points are converted before the camera moves, so the difference is the finger's
    // travel alone. Subtracting it keeps the same map point under the finger, unless the boundary
    // clamp intervenes.
    Engine::Vector3 worldDelta = camera->ScreenToWorldPoint(p) - camera->ScreenToWorldPoint(m_PreTouchPosition);
    SetPosition(Position() - worldDelta);
    m_PreTouchPosition = p;
    float dt = Engine::Time::DeltaTime();
    // Smooths the drag speed that becomes the glide: at dt = 0.02 the new sample weighs 0.2, from
    // dt = 0.1 on it replaces the old value. A dt of zero is skipped to avoid dividing by it.
    if (dt > 0.0f) m_Velocity = Engine::Lerp(m_Velocity, worldDelta / dt, Engine::Clamp01(10.0f * dt));
}

void BICamera::TouchUp(Engine::Vector3) {
    m_CanMove = false;
    m_Inertia = m_Velocity != Engine::Vector3(0.0f);
}

// Only hits on an overlay canvas count as UI, so other objects under the finger do not block the
// map. Without a current seam nothing blocks it.
bool BICamera::IsOverUI(Engine::Vector3 p) const {
    UIInputSeam* seam = UIInputSeam::Current();
    if (!seam) return false;
    for (Engine::SceneObject* hit : seam->RaycastAll({p.x, p.y}))
        if (hit && Utilities::UI::IsOnOverlayCanvas(*hit)) return true;
    return false;
}

void BICamera::Zoom(float change) {
    Engine::Camera* camera = CurrentCamera();
    if (!camera) return;
    float size = std::min(std::max(Size() + change, m_OrthographicSize.x), m_OrthographicSize.y);
    camera->SetOrthographicSize(size);
    RecomputeCameraSize();
    // Placing the camera where it already is runs the clamp again with the new view size;
    // otherwise zooming out near an edge would show the area beyond the boundary.
    SetPosition(Position());
}

// Keeps the view's edges, not just its centre, inside the boundary. With x from -20 to 20 and a
// view 10 wide, a wanted x of 18 becomes 15. z passes through unchanged.
Engine::Vector3 BICamera::GetAvailablePosition(Engine::Vector3 p) const {
    Engine::Vector3 lo = m_Boundary.Min(), hi = m_Boundary.Max();
    float hw = m_CameraSize.x * 0.5f, hh = m_CameraSize.y * 0.5f;
    if (lo.x >= p.x - hw)
        p.x = lo.x + hw;
    else if (hi.x <= p.x + hw)
        p.x = hi.x - hw;
    if (lo.y >= p.y - hh)
        p.y = lo.y + hh;
    else if (hi.y <= p.y + hh)
        p.y = hi.y - hh;
    return p;
}

void BICamera::SetPosition(Engine::Vector3 position) { GetTransform().SetPosition(GetAvailablePosition(position)); }

void BICamera::FollowTarget(Engine::Transform* target) {
    m_MoveToCor.Stop();
    m_MoveToCor = {};
    // A stopped routine does not reach the line that clears this flag, so it is cleared here to
    // release those waiting for the move.
    m_ManualMoving = false;
    m_FollowTarget = target;
}

// Takes the zoom-in limit as its base: with a limit of 10 the view is set to 11.5 and the zoom-out
// limit to 15.
void BICamera::DefaultOrthographicSize(const Engine::Bounds& bounds) {
    m_Boundary = bounds;
    if (Engine::Camera* camera = CurrentCamera()) camera->SetOrthographicSize(1.15f * m_OrthographicSize.x);
    RecomputeCameraSize();
    m_OrthographicSize.y = 1.5f * m_OrthographicSize.x;
}

Engine::Vector3 BICamera::GetLeftBottomPosition() const {
    Engine::Vector3 lo = m_Boundary.Min();
    return {lo.x + m_CameraSize.x * 0.5f, lo.y + m_CameraSize.y * 0.5f, Position().z};
}

void BICamera::MoveToLeftBottom() { SetPosition(GetLeftBottomPosition()); }

Engine::Vector3 BICamera::GetMidBottomPosition() const {
    return {-m_CameraSize.x * 0.5f, m_Boundary.Min().y + m_CameraSize.y * 0.5f, Position().z};
}

void BICamera::MoveToMidTop() { SetPosition({0.0f, m_Boundary.Max().y - m_CameraSize.y * 0.5f, Position().z}); }
void BICamera::MoveToBottom() { SetPosition({0.0f, m_Boundary.Min().y + m_CameraSize.y * 0.5f, Position().z}); }
void BICamera::MoveToMidRight() { SetPosition({m_Boundary.Max().x - m_CameraSize.x * 0.5f, 0.0f, Position().z}); }

void BICamera::MoveTo(float speed, std::span<const Engine::Vector3> targets) {
    // Runs before the checks, so a call that is then rejected still ends the move in progress.
    m_MoveToCor.Stop();
    m_MoveToCor = {};
    // A speed of zero or NaN would never bring the camera to a target, and anything waiting for
    // the move would hang.
    if (!(speed > 0.0f) || !std::isfinite(speed)) {
        Engine::Log::Error("BICamera.MoveTo: speed {0} is not a positive number; no move", speed);
        m_ManualMoving = false;
        return;
    }
    m_ManualMoving = true;
    if (targets.empty()) {
        m_ManualMoving = false;
        return;
    }
    if (!IsActiveAndEnabled()) {
        Engine::Log::Warning("BICamera.MoveTo on '{0}' while disabled; no move", Owner().Path());
        m_ManualMoving = false;
        return;
    }
    // The targets are copied because the routine outlives this call, while the span only borrows
    // the caller's storage.
    m_MoveToCor = StartRoutine(MoveToCor(speed, std::vector<Engine::Vector3>(targets.begin(), targets.end())));
}

Engine::Routine BICamera::MoveToCor(float speed, std::vector<Engine::Vector3> targets) {
    for (Engine::Vector3 target : targets) {
        for (;;) {
            // Clamped again each step: a zoom meanwhile changes what the view can reach.
            Engine::Vector3 goal = GetAvailablePosition(target);
            Engine::Vector3 p = Position();
            Engine::Vector3 toGoal = goal - p;
            float distance = glm::length(toGoal);
            // Measured against the clamped goal, so a target outside the boundary counts as
            // reached at the nearest allowed point. The next target then starts in the same frame.
            if (distance < 0.01f) break;
            float step = speed * Engine::Time::DeltaTime();
            // Landing on the goal when the step is long enough prevents overshoot. At speed 5 and
            // dt = 0.02 a step is 0.1 units; z is part of the distance, so a target with another z
            // also moves the camera in depth.
            SetPosition(step >= distance ? goal : p + toGoal / distance * step);
            co_await Engine::NextFrame{};
        }
    }
    m_ManualMoving = false;
}

namespace {
// Watches the flag rather than one routine handle: disabling the camera or following a target ends
// the wait, while a move that replaces the running one prolongs it.
class ManualMoveWait final : public Engine::CustomWait {
public:
    explicit ManualMoveWait(BICamera* camera) : camera_(camera) {}
    bool KeepWaiting() override {
        BICamera* c = camera_.Get();
        return c && c->ManualMoving();
    }

private:
    Engine::Ref<BICamera> camera_;
};
}  // namespace

std::unique_ptr<Engine::CustomWait> BICamera::WaitForManualMoveCompleted() {
    return std::make_unique<ManualMoveWait>(this);
}

bool BICamera::InCameraView(const Engine::Transform* target) const {
    Engine::Camera* camera = CurrentCamera();
    Engine::Camera* main = Engine::Camera::Main();
    if (!camera || !target || !main) return false;
    Engine::Vector3 viewport = main->WorldToViewportPoint(target->Position());
    Engine::Vector3 toTarget = target->Position() - camera->GetTransform().Position();
    float length = glm::length(toTarget);
    if (!(length > 0.0f)) return false;
    // A point behind a camera can still project into the 0 to 1 viewport range, so the direction
    // is tested separately, against this camera's own forward axis.
    bool inFront = glm::dot(camera->GetTransform().Forward(), toTarget / length) > 0.0f;
    return inFront && viewport.x >= 0.0f && viewport.x <= 1.0f && viewport.y >= 0.0f && viewport.y <= 1.0f;
}

void BICamera::ChangeOrthographicSize(float size) {
    if (Engine::Camera* camera = CurrentCamera()) camera->SetOrthographicSize(size);
}

void BICamera::ResetCamera() {
    SetPosition({0.0f, 0.0f, Position().z});
    if (Engine::Camera* camera = CurrentCamera()) camera->SetOrthographicSize(m_OrthographicSize.x);
    RecomputeCameraSize();
    // Comes last because it is built from the view size just recomputed for the zoom-in limit.
    m_Boundary = Engine::Bounds(Engine::Vector3(0.0f), Engine::Vector3(m_CameraSize.x, m_CameraSize.y, 0.0f));
}

}  // namespace OrvelKit
