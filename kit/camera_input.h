// The camera rig's input schemes (kit/input_scheme.h): touch (drag pan with a
// flick glide, pinch zoom) and keyboard and mouse (keys, left-button drag,
// wheel, middle-button jump). They go on the rig's object, before its
// InputSchemeSwitcher, and listen to the scene's InputController while enabled.
#pragma once
#include "kit/input_scheme.h"
#include "kit/pointer_event.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace OrvelKit {

class CameraController;
class PointerActionInfo;
struct PinchInfo;
struct WheelInfo;

class CameraInputBase : public InputScheme {
public:
    float nearZoomPanSpeedModifier = 0.2f;  // pan speed factor when fully zoomed in

    // 1 without a rig, else from nearZoomPanSpeedModifier (zoomed in) to 1 (zoomed out).
    float GetPanSpeedForZoomLevel() const;
    CameraController* Rig() const { return m_CameraController.Get(); }

protected:
    CameraInputBase() = default;
    CameraInputBase(const CameraInputBase& other) : InputScheme(other), nearZoomPanSpeedModifier(other.nearZoomPanSpeedModifier) {}
    void OnCreate() override;
    void Start() override;
    // Where the ray through a screen position meets the rig's floor; (0, 0, 0) on a miss.
    Engine::Vector3 FloorPoint(Engine::Vector2 screenPosition) const;

    Engine::Ref<CameraController> m_CameraController;
};

class CameraTouchInput final : public CameraInputBase {
public:
    float m_ZoomSpeed = 0.05f;         // zoom units per pixel of change of the fingers' distance
    float flickDecayFactor = 0.2f;     // per frame
    CameraTouchInput() = default;
    CameraTouchInput(const CameraTouchInput& other)
        : CameraInputBase(other), m_ZoomSpeed(other.m_ZoomSpeed), flickDecayFactor(other.flickDecayFactor) {}

    bool shouldActivate() const override;
    bool isDefault() const override { return true; }
    Engine::Vector3 FlickDirection() const { return m_FlickDirection; }  // world units per second

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnPress(PointerActionInfo& pointer);
    void OnRelease(PointerActionInfo& pointer);
    void OnDrag(PointerActionInfo& pointer);
    void OnPinch(const PinchInfo& pinch);

    Engine::Vector3 m_FlickDirection{0.0f};
    Subscription m_Pressed, m_Released, m_Dragged, m_Pinched;
};

class CameraKeyboardMouseInput final : public CameraInputBase {
public:
    float m_ZoomSpeed = 5.0f;         // zoom units per wheel unit
    float m_KeyboardPanSpeed = 5.0f;  // world units per second
    CameraKeyboardMouseInput() = default;
    CameraKeyboardMouseInput(const CameraKeyboardMouseInput& other)
        : CameraInputBase(other), m_ZoomSpeed(other.m_ZoomSpeed), m_KeyboardPanSpeed(other.m_KeyboardPanSpeed) {}

    bool shouldActivate() const override;
    bool isDefault() const override { return false; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnDrag(PointerActionInfo& pointer);
    void OnWheel(const WheelInfo& wheel);
    void OnPress(PointerActionInfo& pointer);

    Subscription m_Wheel, m_Dragged, m_Pressed;
};

}  // namespace OrvelKit
