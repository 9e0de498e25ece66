/*
 * Steers a camera that looks at a point on a horizontal floor plane. Callers set a wanted look
 * point and zoom, and Update eases the current values towards them, moving the camera along; the
 * Set methods apply theirs at once. The look point is held inside a four-cornered area derived
 * from a box collider, which can be narrowed by how much floor the screen shows and must then be
 * recomputed after a zoom. Automatic moves and following lock out ordinary pan and zoom requests.
 * A second behaviour applies a start rotation, zoom and look point through the same rig.
 */
#include "kit/camera_controller.h"

#include <cmath>
#include <limits>

#include "kit/ui_input_seam.h"
#include "kit/utilities.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace OrvelKit {
namespace {
constexpr float kInfinity = std::numeric_limits<float>::infinity();
float SquaredLength(Engine::Vector3 v) { return glm::dot(v, v); }
}  // namespace

void OBBBounds::UpdateCenter() {
    Engine::Vector3 sum{0.0f};
    for (const Engine::Vector3& p : posArr) sum += p;
    centerPos = sum / static_cast<float>(posArr.size());
}

void CameraController::OnCreate() {
    Engine::BoxCollider* box = m_Settings.boundsCollider.Get();
    if (!box) Engine::Log::Error("Camera Controller need bounds collider");
    m_CachedCamera = GetComponent<Engine::Camera>();
    m_CachedTransform = &GetTransform();
    Engine::Camera* camera = m_CachedCamera.Get();
    if (!camera) Engine::Log::Error("Camera Controller on '{0}' has no camera", Owner().Path());
    // The floor lies at the height of the collider's transform, not at the centre of its box;
    // without a collider it lies at 0.
    m_FloorY = box ? box->GetTransform().Position().y : 0.0f;
    m_FloorPlane = Engine::Plane(Engine::Vectors::Up, Engine::Vector3(0.0f, m_FloorY, 0.0f));

    Engine::Transform& t = GetTransform();
    float enter = 0.0f;
    // The look point is where the camera's forward ray meets the floor. A camera that does not
    // face the floor leaves both look points as they were.
    if (m_FloorPlane.Raycast(Engine::Ray(t.Position(), t.Forward()), enter))
        m_WantedLookPos = m_CurrLookPos = t.Position() + glm::normalize(t.Forward()) * enter;

    // Zoom has two meanings: the lens value (orthographic size or field of view), or the distance
    // from camera to look point. The limits from MinZoom and MaxZoom are in the same unit.
    if (m_Settings.zoomByField) {
        float zoom = 0.0f;
        if (camera) zoom = camera->Orthographic() ? camera->OrthographicSize() : camera->FieldOfView();
        m_WantedZoom = m_CurrZoom = Engine::Clamp(zoom, MinZoom(), MaxZoom());
    } else {
        float d = glm::length(m_CurrLookPos - t.Position());
        float c = Engine::Clamp(d, MinZoom(), MaxZoom());
        m_WantedZoom = m_CurrZoom = c;
        // Brings the camera back into range along its own viewing line: at distance 50 with limits
        // 10 and 40 it moves to 40 from the look point, which stays put.
        if (c != d) t.SetPosition(m_CurrLookPos - t.Forward() * c);
    }
    m_CurrCameraPos = t.Position();
}

void CameraController::Start() {
    // Must precede the look bounds, which are derived from the corners stored here.
    CalculateViewBounds();
    RecalculateLookBounds();
}

void CameraController::CalculateViewBounds() {
    Engine::BoxCollider* box = m_Settings.boundsCollider.Get();
    if (!box || !m_CachedCamera) return;
    Engine::Vector3 c = box->Center(), h = box->Size() * 0.5f;
    // The order is left-far, left-near, right-near, right-far in the box's own axes.
    // RecalculateLookBounds pairs these by index with the screen corners, so both lists must keep
    // the same order.
    const Engine::Vector3 local[4] = {
        c + Engine::Vector3(-h.x, 0.0f, h.z), c + Engine::Vector3(-h.x, 0.0f, -h.z),
        c + Engine::Vector3(h.x, 0.0f, -h.z), c + Engine::Vector3(h.x, 0.0f, h.z)};
    // When the bounds apply to the look point itself, the box corners are its limits directly and
    // RecalculateLookBounds has nothing to do.
    OBBBounds& target = m_Settings.boundsForView ? m_ViewBoundsOBB : m_LookPointBoundsOBB;
    for (int i = 0; i < 4; ++i) target.posArr[i] = box->GetTransform().TransformPoint(local[i]);
    target.UpdateCenter();
}

// Casts a screen pixel onto the floor. A ray level with the floor or pointing above the horizon
// misses it; hit is then false and the zero vector is no real point.
Engine::Vector3 CameraController::FloorPointOfScreen(Engine::Vector2 screen, bool& hit) const {
    hit = false;
    Engine::Camera* camera = m_CachedCamera.Get();
    if (!camera) return Engine::Vector3(0.0f);
    Engine::Ray ray = camera->ScreenPointToRay(Engine::Vector3(screen, 0.0f));
    float enter = 0.0f;
    if (!m_FloorPlane.Raycast(ray, enter)) return Engine::Vector3(0.0f);
    hit = true;
    return ray.GetPoint(enter);
}

void CameraController::RecalculateLookBounds() {
    if (!m_Settings.boundsForView || !m_CachedCamera) return;
    float w = static_cast<float>(Engine::Screen::Width()), hgt = static_cast<float>(Engine::Screen::Height());
    bool hit = false;
    bottomLeftWorld = FloorPointOfScreen({0.0f, 0.0f}, hit);
    topLeftWorld = FloorPointOfScreen({0.0f, hgt}, hit);
    centerWorld = FloorPointOfScreen({w * 0.5f, hgt * 0.5f}, hit);
    bottomRightWorld = FloorPointOfScreen({w, 0.0f}, hit);
    topRightWorld = FloorPointOfScreen({w, hgt}, hit);

    const std::array<Engine::Vector3, 4>& v = m_ViewBoundsOBB.posArr;
    const Engine::Vector3 screenCorner[4] = {topLeftWorld, bottomLeftWorld, bottomRightWorld, topRightWorld};
    for (int i = 0; i < 4; ++i) {
        // Moves each corner inwards by the distance from the screen's centre to its matching
        // corner on the floor. If the view reaches 12 units left of its centre and the box ends at
        // x = -50, the look point may go to -38, where the view just touches the edge.
        Engine::Vector3 p = v[i] + (centerWorld - screenCorner[i]);
        // On the floor, so that the clamp's crossing tests share one plane with the look point.
        p.y = m_FloorY;
        m_LookPointBoundsOBB.posArr[i] = p;
    }

    if (!m_Settings.relativeRotation) {
        auto o = [&](Engine::Vector3 p) { return centerWorld - p; };
        float minX = std::min(v[0].x, v[1].x), maxX = std::max(v[2].x, v[3].x);
        float minZ = std::min(v[1].z, v[2].z), maxZ = std::max(v[0].z, v[3].z);
        // A tilted camera sees more floor at the top of the screen than at the bottom, so each
        // side takes the stricter of its two corners. Reaches of 15 and 8 to the left of centre
        // with an edge at -50 give max(-35, -42) = -35.
        float left = std::max(minX + o(topLeftWorld).x, minX + o(bottomLeftWorld).x);
        float right = std::min(maxX + o(topRightWorld).x, maxX + o(bottomRightWorld).x);
        float bottom = std::max(minZ + o(bottomLeftWorld).z, minZ + o(bottomRightWorld).z);
        float top = std::min(maxZ + o(topLeftWorld).z, maxZ + o(topRightWorld).z);
        for (Engine::Vector3& p : m_LookPointBoundsOBB.posArr) {
            // A view wider than the box leaves left above right: the edge on the low side wins.
            p.x = std::max(std::min(p.x, right), left);
            p.z = std::max(std::min(p.z, top), bottom);
        }
    }
    m_LookPointBoundsOBB.UpdateCenter();
}

// Pulls the wanted look point back into the allowed area. A point outside is projected onto the
// edge that was crossed, so a drag against a border slides along it instead of stopping dead.
void CameraController::AdjustWantedLookPos() {
    m_WantedLookPos.y = m_FloorY;
    const auto& poly = m_LookPointBoundsOBB.posArr;
    if (Utilities::UMath::PointInPolygon(m_WantedLookPos, poly)) return;
    const Engine::Vector3 centre = m_LookPointBoundsOBB.centerPos;

    // Edge i runs from corner i to the next, the last one wrapping round to corner 0; the first
    // edge hit wins.
    auto findCrossing = [&](Engine::Vector3 from, Engine::Vector3 to, int& edge, Engine::Vector3& x) {
        for (int i = 0; i < 4; ++i) {
            if (Utilities::UMath::TryGetIntersectPoint(from, to, poly[i], poly[(i + 1) % 4], x)) {
                edge = i;
                return true;
            }
        }
        return false;
    };
    int edge = -1;
    Engine::Vector3 x{0.0f};
    // The line from the current point to the centre crosses an edge when the current point is
    // itself outside, as after a zoom that shrank the area. Otherwise the path to the wanted point
    // names the edge.
    if (!findCrossing(m_CurrLookPos, centre, edge, x) && !findCrossing(m_CurrLookPos, m_WantedLookPos, edge, x))
        return;

    Engine::Vector3 pi = poly[edge], pj = poly[(edge + 1) % 4];
    Engine::Vector3 u = glm::normalize(pi - pj);
    // u points from pj to pi, so a positive t slides towards pi and a negative one towards pj. If
    // pi is 4 units from the crossing, t = 3 stays on the edge, while t = 6 stops at pi.
    float t = glm::dot(u, m_WantedLookPos - x);
    Engine::Vector3 candidate = x + u * t;
    if (t > 0.0f && t >= glm::length(pi - x)) candidate = pi;
    if (t < 0.0f && glm::length(pj - x) <= -t) candidate = pj;
    Engine::Vector3 inward = centre - candidate;
    float length = glm::length(inward);
    // Ends 0.01 inside the edge, so that rounding does not leave the point on or beyond the border
    // for the next inside test. A candidate equal to the centre has no direction to normalise.
    m_WantedLookPos = length > 0.0f ? candidate + inward / length * 0.01f : candidate;
}

// Compares squares, so the threshold is 0.01 units. Smoothing only approaches its goal, and these
// two limits decide when it counts as arrived.
bool CameraController::NeedMove() const { return SquaredLength(m_WantedLookPos - m_CurrLookPos) > 0.0001f; }
bool CameraController::NeedZoom() const { return std::fabs(m_WantedZoom - m_CurrZoom) > 0.001f; }

void CameraController::ApplyZoom() {
    Engine::Camera* camera = m_CachedCamera.Get();
    if (m_Settings.zoomByField) {
        if (!camera) return;
        if (camera->Orthographic())
            camera->SetOrthographicSize(m_CurrZoom);
        else
            camera->SetFieldOfView(m_CurrZoom);
    } else {
        // Zoom by distance keeps the rotation and slides the camera along its forward axis,
        // measured from the current look point.
        Engine::Transform& t = GetTransform();
        t.SetPosition(m_CurrLookPos - t.Forward() * m_CurrZoom);
        m_CurrCameraPos = t.Position();
    }
}

void CameraController::LookAtCurrent() {
    Engine::Transform& t = GetTransform();
    Engine::Vector3 direction = m_CurrLookPos - t.Position();
    float length = glm::length(direction);
    if (length <= 0.0f) return;
    // Looking straight down, world up gives no right axis: keep the camera's own.
    bool vertical = std::fabs(direction.y / length) > 0.999f;
    t.LookAt(m_CurrLookPos, vertical ? t.Up() : Engine::Vectors::Up);
}

// Callers update m_CurrLookPos first, since the camera is aimed at it after the shift.
void CameraController::MoveCameraBy(Engine::Vector3 delta) {
    Engine::Transform& t = GetTransform();
    t.Translate(delta);
    m_CurrCameraPos = t.Position();
    LookAtCurrent();
}

void CameraController::PanTo(Engine::Vector3 position, bool force) {
    if (IsLockControl() && !force) return;
    m_WantedLookPos = position;
    AdjustWantedLookPos();
}

// Adds to the wanted point, so several deltas within one frame accumulate.
void CameraController::PanWithDelta(Engine::Vector3 delta) { PanTo(m_WantedLookPos + delta, false); }

void CameraController::ZoomTo(float zoom, bool force) {
    if (IsLockControl() && !force) return;
    m_WantedZoom = Engine::Clamp(zoom, MinZoom(), MaxZoom());
}

// Adds to the current zoom, not the wanted one, so a second call before the next Update replaces
// the first instead of adding to it.
void CameraController::ZoomWithDelta(float delta) { ZoomTo(m_CurrZoom + delta, false); }

// Jumps without easing and ignores the control lock, which lets following use it while the lock is
// held.
void CameraController::SetPan(Engine::Vector3 position) {
    m_WantedLookPos = position;
    AdjustWantedLookPos();
    Engine::Vector3 delta = m_WantedLookPos - m_CurrLookPos;
    m_CurrLookPos = m_WantedLookPos;
    MoveCameraBy(delta);
}

void CameraController::SetZoom(float zoom) {
    m_WantedZoom = m_CurrZoom = Engine::Clamp(zoom, MinZoom(), MaxZoom());
    ApplyZoom();
    // The visible floor has just changed, so the area is recomputed before the wanted point is
    // tested against it.
    RecalculateLookBounds();
    AdjustWantedLookPos();
}

void CameraController::AutoMoveTo(Engine::Vector3 target, float time, float zoom, std::function<void()> callback) {
    // A time of zero, below zero or NaN starts nothing, and the callback is not called.
    if (!(time > 0.0f)) return;
    std::function<void()> replaced = std::move(m_AutoMoveCallBack);
    m_AutoMoveCallBack = {};
    bool wasRunning = m_AutoControl;
    m_AutoMoveTime = time;
    m_AutoMoveTarget = target;
    m_AutoControl = true;
    float z = zoom;
    // A negative zoom keeps the current one, 0 to 1 is a share of the range, and a larger value is
    // taken as an absolute zoom. With limits 10 and 40, 0.25 means 17.5. ZoomTo clamps the result,
    // forced because an earlier move or a followed target may hold the lock.
    if (zoom < 0.0f)
        z = m_CurrZoom;
    else if (zoom <= 1.0f)
        z = Engine::LerpUnclamped(MinZoom(), MaxZoom(), zoom);
    ZoomTo(z, true);
    m_WantedLookPos = target;
    AdjustWantedLookPos();
    m_LockControl = true;
    m_AutoMoveCallBack = std::move(callback);
    // The replaced move ends here: its caller still hears of it.
    if (wasRunning && replaced) replaced();
}

// Holds the control lock for as long as a target is followed; null releases it and brings the
// wanted point back into bounds.
void CameraController::SetFollowTarget(Engine::Transform* target, bool directlyMoveto) {
    if (!target) {
        m_FollowTarget.Reset();
        m_Following = false;
        m_LockControl = false;
        AdjustWantedLookPos();
        return;
    }
    m_LockControl = true;
    m_FollowTarget = target;
    m_Following = true;
    if (directlyMoveto) SetPan(target->Position());
}

bool CameraController::IsMoving() const {
    return m_AutoControl || m_FollowTarget || NeedMove() || NeedZoom();
}

// Unlike IsMoving, a followed target counts only when its position differs from the one last
// handled, so a resting target does not count as movement.
bool CameraController::IsMoving1() const {
    Engine::Transform* follow = m_FollowTarget.Get();
    bool followMoved = follow && follow->Position() != m_SignFollowPos;
    return m_AutoControl || followMoved || NeedMove() || NeedZoom();
}

float CameraController::CurrentZoomRatio() const {
    float range = MaxZoom() - MinZoom();
    // Equal limits would divide by zero. With limits 10 and 40, a zoom of 25 gives 0.5.
    if (!(range != 0.0f)) return 0.0f;
    return Engine::Clamp01((m_CurrZoom - MinZoom()) / range);
}

void CameraController::EnableTouch(bool flag) {
    if (UIInputSeam* seam = UIInputSeam::Current()) seam->SetInputEnabled(flag);
}

void CameraController::Update() {
    float dt = Engine::Time::DeltaTime();
    if (NeedZoom()) {
        // In an automatic move the smoothing time is what remains of the countdown, so the easing
        // tightens towards the end. Half of it is used for zoom, which therefore settles ahead of
        // the pan.
        float smooth = m_AutoControl ? m_AutoMoveTime * 0.5f : m_Settings.zoomDamper;
        m_CurrZoom = Engine::SmoothDamp(m_CurrZoom, m_WantedZoom, m_ZoomVelocity, smooth, kInfinity, dt);
        ApplyZoom();
        RecalculateLookBounds();
        // An automatic target may have been clamped under the old view and become reachable as the
        // zoom changes, so the original target is offered again before the clamp.
        if (m_AutoControl && SquaredLength(m_AutoMoveTarget - m_CurrLookPos) > 0.001f) m_WantedLookPos = m_AutoMoveTarget;
        AdjustWantedLookPos();
    }
    if (NeedMove()) {
        float smooth = m_AutoControl ? m_AutoMoveTime : m_Settings.movementDamper;
        Engine::Vector3 old = m_CurrLookPos;
        m_CurrLookPos = Engine::SmoothDamp(m_CurrLookPos, m_WantedLookPos, m_MovementVelocity, smooth, kInfinity, dt);
        MoveCameraBy(m_CurrLookPos - old);
    }
    if (m_AutoControl) {
        // The max makes the countdown land on exactly 0, and the move finishes in the Update after
        // that. A time of 0.03 at dt = 0.02 goes to 0.01, then 0, and the third Update ends it.
        if (m_AutoMoveTime != 0.0f) {
            m_AutoMoveTime = std::max(0.0f, m_AutoMoveTime - dt);
        } else {
            m_AutoControl = false;
            m_LockControl = false;
            // The callback is taken out and the state cleared before the call, so that it can
            // start another automatic move without having it wiped afterwards.
            std::function<void()> callback = std::move(m_AutoMoveCallBack);
            m_AutoMoveCallBack = {};
            if (callback) callback();
        }
    }
    Engine::Transform* follow = m_FollowTarget.Get();
    if (m_Following && !follow) {
        // The followed object is gone: stop following as if told to.
        SetFollowTarget(nullptr);
    }
    // The target's own motion is passed on without smoothing, and only when it has moved since the
    // last frame handled.
    if (follow && follow->Position() != m_SignFollowPos) {
        SetPan(follow->Position());
        m_SignFollowPos = follow->Position();
        moveing = true;
    } else {
        moveing = false;
    }

    // Touch input is off while the rig eases on its own. The timer uses unscaled time, so it
    // advances even when the game is paused, and gives touch back after kSettleTimeLimit.
    // Automatic moves and following do not advance it, so an automatic move is not cut short by
    // that limit.
    bool settling = IsMoving1() && !moveing;
    if (settling && !m_AutoControl && !m_FollowTarget)
        m_SettleTime += Engine::Time::UnscaledDeltaTime();
    else if (!settling)
        m_SettleTime = 0.0f;
    EnableTouch(!settling || m_SettleTime > kSettleTimeLimit);
}

void CameraInitialState::Start() {
    GetTransform().SetRotation(Engine::Euler(m_Settings.signRotation));
    // NoChange leaves both the zoom and the look point alone; the rotation above is applied
    // regardless.
    if (m_Settings.zoomMode == EStartZoomMode::NoChange) return;
    CameraController* rig = GetComponent<CameraController>();
    if (!rig) return;
    switch (m_Settings.zoomMode) {
    case EStartZoomMode::FurthestZoom: rig->SetZoom(rig->MaxZoom()); break;
    case EStartZoomMode::NearestZoom: rig->SetZoom(rig->MinZoom()); break;
    case EStartZoomMode::CustomZoom: rig->SetZoom(m_Settings.initialZoom); break;
    case EStartZoomMode::NoChange: break;
    }
    // Follows the zoom because SetZoom recomputes the area that SetPan clamps to. A set transform
    // takes precedence over the fixed position.
    Engine::Transform* lookAt = m_Settings.lookAtTrans.Get();
    rig->SetPan(lookAt ? lookAt->Position() : m_Settings.lookAtPos);
}

}  // namespace OrvelKit
