/*
 * Turns touch, mouse and keyboard input into pans and zooms of the camera rig. On enable a scheme
 * subscribes its handlers to the InputController; they filter the pointer events by kind, project
 * screen positions onto the floor where world distances are needed, and call the rig without
 * force, so a locked rig refuses the move. Update covers motion that has no event of its own: the
 * glide after a flick, and held keys. Without a rig the handlers do nothing.
 */
#include "kit/camera_input.h"

#include <limits>

#include "kit/camera_controller.h"
#include "kit/input_controller.h"
#include "kit/utilities.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace OrvelKit {
namespace {
// The smallest positive float, so the glide ends only once its squared length has practically
// underflowed to zero.
constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
constexpr const char* kNoController = "[UI] Keyboard and Mouse UI requires InputController";
}  // namespace

void CameraInputBase::OnCreate() { m_CameraController = GetComponent<CameraController>(); }

// Repeats the lookup of OnCreate, so a rig added to the object between the two steps is still
// found.
void CameraInputBase::Start() { m_CameraController = GetComponent<CameraController>(); }

float CameraInputBase::GetPanSpeedForZoomLevel() const {
    CameraController* rig = Rig();
    if (!rig) return 1.0f;
    // With the default modifier 0.2, a zoom ratio of 0 gives 0.2, 0.5 gives 0.6 and 1 gives 1. An
    // empty zoom range reports ratio 0 and so pans at the slow end.
    return Engine::Lerp(nearZoomPanSpeedModifier, 1.0f, rig->CurrentZoomRatio());
}

// Intersects the screen ray with the rig's floor plane, so the difference of two results is a
// world distance along the floor at the current camera pose.
Engine::Vector3 CameraInputBase::FloorPoint(Engine::Vector2 screenPosition) const {
    CameraController* rig = Rig();
    Engine::Camera* camera = rig ? rig->CachedCamera() : nullptr;
    if (!camera) return Engine::Vector3(0.0f);
    Engine::Ray ray = camera->ScreenPointToRay(Engine::Vector3(screenPosition, 0.0f));
    float enter = 0.0f;
    if (!rig->FloorPlane().Raycast(ray, enter)) return Engine::Vector3(0.0f);
    return ray.GetPoint(enter);
}

// ---- touch

bool CameraTouchInput::shouldActivate() const { return Owner().GetWorld().GetInput().TouchCount() > 0; }

void CameraTouchInput::OnEnable() {
    InputController* input = InputController::Instance();
    if (!input) {
        Engine::Log::Error("{0}", kNoController);
        return;
    }
    // The lambdas capture this; OnDisable must reset the subscriptions so that a disabled scheme
    // gets no more events.
    m_Pressed = input->pressed.Subscribe([this](PointerActionInfo& p) { OnPress(p); });
    m_Released = input->released.Subscribe([this](PointerActionInfo& p) { OnRelease(p); });
    m_Dragged = input->dragged.Subscribe([this](PointerActionInfo& p) { OnDrag(p); });
    m_Pinched = input->pinched.Subscribe([this](const PinchInfo& p) { OnPinch(p); });
}

void CameraTouchInput::OnDisable() {
    m_Pressed.Reset();
    m_Released.Reset();
    m_Dragged.Reset();
    m_Pinched.Reset();
}

// A new finger on the venue stops the glide left by the previous flick.
void CameraTouchInput::OnPress(PointerActionInfo& pointer) {
    if (!Rig() || !dynamic_cast<TouchInfo*>(&pointer) || pointer.startedOverUI) return;
    m_FlickDirection = Engine::Vector3(0.0f);
}

void CameraTouchInput::OnDrag(PointerActionInfo& pointer) {
    CameraController* rig = Rig();
    if (!rig || !dynamic_cast<TouchInfo*>(&pointer) || pointer.startedOverUI) return;
    // Each drag event counts for its share of the touches: with two fingers down it pans by half
    // its floor distance, so two equal drags add up to one. The lower limit of 1 prevents a
    // division by zero when no touch is counted.
    int touches = std::max(1, Owner().GetWorld().GetInput().TouchCount());
    Engine::Vector3 delta = (FloorPoint(pointer.previousPosition) - FloorPoint(pointer.currentPosition)) /
                            static_cast<float>(touches);
    rig->PanWithDelta(delta);
}

void CameraTouchInput::OnRelease(PointerActionInfo& pointer) {
    if (!Rig() || !dynamic_cast<TouchInfo*>(&pointer) || pointer.startedOverUI) return;
    float dt = Engine::Time::DeltaTime();
    if (pointer.flickVelocity == Engine::Vector2(0.0f) || !(dt > 0.0f)) return;
    // flickVelocity is used as a screen offset for one frame, and dividing by the frame time makes
    // it a speed: 0.5 world units at 0.02 s gives 25 units per second. The check above keeps a
    // zero frame time, as in paused game time, out of the division.
    m_FlickDirection =
        (FloorPoint(pointer.currentPosition - pointer.flickVelocity) - FloorPoint(pointer.currentPosition)) / dt;
}

void CameraTouchInput::Update() {
    CameraController* rig = Rig();
    if (!rig) return;
    if (glm::dot(m_FlickDirection, m_FlickDirection) > kEpsilon) {
        rig->PanWithDelta(m_FlickDirection * Engine::Time::DeltaTime());
        // The decay is applied per frame, not per second: with 0.2 a speed of 25 goes on as 5,
        // then 1. At a steady frame time the whole glide covers 1.25 times its first step. The
        // factor must stay below 1 for the glide to end.
        m_FlickDirection *= flickDecayFactor;
    }
}

void CameraTouchInput::OnPinch(const PinchInfo& pinch) {
    CameraController* rig = Rig();
    if (!rig || pinch.touch1->startedOverUI || pinch.touch2->startedOverUI) return;
    float previous = glm::distance(pinch.touch1->previousPosition, pinch.touch2->previousPosition);
    float current = glm::distance(pinch.touch1->currentPosition, pinch.touch2->currentPosition);
    // Spreading the fingers lowers the zoom value, which brings the view closer: from 200 to 240
    // pixels at speed 0.05 takes a zoom of 50 to 48.
    rig->ZoomTo(rig->CurrZoom() - (current - previous) * m_ZoomSpeed, false);
}

// ---- keyboard and mouse

bool CameraKeyboardMouseInput::shouldActivate() const {
    const Engine::Input& raw = Owner().GetWorld().GetInput();
    if (raw.TouchCount() > 0) return false;
    if (InputController* input = InputController::Instance())
        if (input->mouseButtonPressedThisFrame() || input->mouseMovedOnThisFrame()) return true;
    // Any held key counts, including keys this scheme has no use for; the scan is reached only
    // when the mouse was idle this frame.
    for (int key = 0; key < Engine::Input::kKeyCount; ++key)
        if (raw.GetKey(static_cast<Engine::KeyCode>(key))) return true;
    return false;
}

void CameraKeyboardMouseInput::OnEnable() {
    InputController* input = InputController::Instance();
    if (!input) {
        Engine::Log::Error("{0}", kNoController);
        return;
    }
    m_Wheel = input->spunWheel.Subscribe([this](const WheelInfo& w) { OnWheel(w); });
    m_Dragged = input->dragged.Subscribe([this](PointerActionInfo& p) { OnDrag(p); });
    m_Pressed = input->pressed.Subscribe([this](PointerActionInfo& p) { OnPress(p); });
}

void CameraKeyboardMouseInput::OnDisable() {
    m_Wheel.Reset();
    m_Dragged.Reset();
    m_Pressed.Reset();
}

void CameraKeyboardMouseInput::Update() {
    CameraController* rig = Rig();
    if (!rig) return;
    const Engine::Input& raw = Owner().GetWorld().GetInput();
    float s = GetPanSpeedForZoomLevel();
    // Only the yaw is used. With the camera's pitch included, the up key would push the look point
    // into the floor instead of along it.
    float yaw = GetTransform().EulerAnglesWorld().y;
    Engine::Quaternion turn = Engine::AngleAxis(yaw, Engine::Vectors::Up);
    float step = Engine::Time::DeltaTime() * m_KeyboardPanSpeed * s;
    using Engine::KeyCode;
    struct Group {
        KeyCode a, b;
        Engine::Vector3 direction;
    };
    // Directions are relative to the camera's yaw. The two keys of a row are alternatives, so
    // holding both pans no faster than holding one.
    static constexpr Group kGroups[] = {
        {KeyCode::LeftArrow, KeyCode::A, {-1.0f, 0.0f, 0.0f}},
        {KeyCode::RightArrow, KeyCode::D, {1.0f, 0.0f, 0.0f}},
        {KeyCode::DownArrow, KeyCode::S, {0.0f, 0.0f, -1.0f}},
        {KeyCode::UpArrow, KeyCode::W, {0.0f, 0.0f, 1.0f}},
    };
    for (const Group& g : kGroups)
        if (raw.GetKey(g.a) || raw.GetKey(g.b)) rig->PanWithDelta(turn * g.direction * step);
}

void CameraKeyboardMouseInput::OnDrag(PointerActionInfo& pointer) {
    CameraController* rig = Rig();
    auto* button = dynamic_cast<MouseButtonInfo*>(&pointer);
    if (!rig || !button || button->mouseButtonId != 0 || button->startedOverUI) return;
    Engine::Vector3 delta = FloorPoint(pointer.previousPosition) - FloorPoint(pointer.currentPosition);
    // The limit is on the squared length, so drags shorter than about 0.003 world units are
    // ignored.
    if (glm::dot(delta, delta) > 0.00001f) rig->PanWithDelta(delta);
}

void CameraKeyboardMouseInput::OnWheel(const WheelInfo& wheel) {
    CameraController* rig = Rig();
    if (!rig) return;
    // The wheel over a form or a list is theirs, not the venue's.
    if (const InputController* input = InputController::Instance())
        if (const PointerInfo* cursor = input->basicMouseInfo(); cursor && Utilities::UI::IsPositionOverUI(cursor->currentPosition))
            return;
    // Counts from the current zoom, not the wanted one, so a wheel event during smoothing starts
    // from what is on screen: one wheel unit at speed 5 asks for 45 when the zoom is at 50.
    rig->ZoomTo(rig->CurrZoom() - wheel.zoomAmount * m_ZoomSpeed, false);
}

void CameraKeyboardMouseInput::OnPress(PointerActionInfo& pointer) {
    CameraController* rig = Rig();
    auto* button = dynamic_cast<MouseButtonInfo*>(&pointer);
    if (!rig || !button || button->mouseButtonId != 2) return;
    rig->PanTo(FloorPoint(pointer.currentPosition), false);
}

}  // namespace OrvelKit
