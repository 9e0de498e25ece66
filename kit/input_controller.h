// Pointer gestures over the world's input snapshot: press, release, tap, drag,
// hold, wheel, pinch and cursor movement, raised as events with pointer
// records. One InputController sits in the scene (a scene singleton); the
// camera input schemes listen to it. Records live as long as their pointer is
// tracked, and listeners get the same record every frame.
#pragma once
#include <memory>
#include <vector>

#include "kit/pointer_event.h"
#include "kit/scene_singleton.h"
#include "platform/engine/math.h"

namespace Engine {
class Input;
}

namespace OrvelKit {

class PointerInfo {
public:
    virtual ~PointerInfo() = default;
    Engine::Vector2 currentPosition{0.0f};   // screen pixels
    Engine::Vector2 previousPosition{0.0f};  // one frame earlier
    Engine::Vector2 delta{0.0f};             // moved since the last frame
    bool startedOverUI = false;

protected:
    PointerInfo() = default;
};

class PointerActionInfo : public PointerInfo {
public:
    Engine::Vector2 startPosition{0.0f};
    Engine::Vector2 flickVelocity{0.0f};  // pixels per frame
    float totalMovement = 0.0f;           // pixels, summed per frame since the press
    double startTime = 0.0;               // seconds, unscaled, since start-up, at the press
    bool isDrag = false;
    bool isHold = false;
    bool wasHold = false;  // held before it became a drag

protected:
    PointerActionInfo() = default;
};

class TouchInfo final : public PointerActionInfo {
public:
    int touchId = 0;  // the engine's finger id
};

class MouseButtonInfo final : public PointerActionInfo {
public:
    bool isDown = false;
    int mouseButtonId = 0;  // 0 left, 1 right, 2 middle
};

class MouseCursorInfo final : public PointerInfo {};

struct WheelInfo {
    float zoomAmount = 0.0f;  // wheel steps times the sensitivity
};

struct PinchInfo {
    TouchInfo* touch1 = nullptr;  // never null when raised
    TouchInfo* touch2 = nullptr;
};

class InputController final : public SceneSingleton<InputController> {
public:
    static constexpr float k_FlickAccumulationFactor = 0.8f;  // weight of the newest movement

    // Scene settings, read every frame.
    float dragThresholdTouch = 5.0f;  // pixels of total movement from which a touch is a drag
    float dragThresholdMouse = 0.0f;  // pixels of total movement beyond which a button is a drag
    float tapTime = 0.2f;             // seconds, unscaled: a shorter press without a drag is a tap
    float holdTime = 0.8f;            // seconds, unscaled: a longer press without a drag is a hold
    float mouseWheelSensitivity = 1.0f;
    int trackMouseButtons = 2;    // buttons 0 to n-1; read once, at creation
    float flickThreshold = 2.0f;  // pixels per frame above which a movement feeds the flick

    PointerEvent<PointerActionInfo&> pressed;
    PointerEvent<PointerActionInfo&> released;
    PointerEvent<PointerActionInfo&> tapped;
    PointerEvent<PointerActionInfo&> startedDrag;
    PointerEvent<PointerActionInfo&> dragged;
    PointerEvent<PointerActionInfo&> startedHold;
    PointerEvent<const WheelInfo&> spunWheel;
    PointerEvent<const PinchInfo&> pinched;
    PointerEvent<PointerInfo&> mouseMoved;

    InputController() = default;
    InputController(const InputController&) = delete;

    int activeTouchCount() const { return static_cast<int>(m_Touches.size()); }
    // The cursor's record; nullptr when no mouse was present at creation.
    PointerInfo* basicMouseInfo() const { return m_Cursor.get(); }
    bool mouseButtonPressedThisFrame() const { return m_MouseButtonPressedThisFrame; }
    bool mouseMovedOnThisFrame() const { return m_MouseMovedOnThisFrame; }
    bool touchPressedThisFrame() const { return m_TouchPressedThisFrame; }

protected:
    void OnCreate() override;
    void Update() override;

private:
    Engine::Input& RawInput() const;
    void UpdateMouse();
    void UpdateTouches();
    void UpdateHoldingFinger(PointerActionInfo& record, double now);
    void Flick(PointerActionInfo& record, bool fast);

    std::vector<std::unique_ptr<TouchInfo>> m_Touches;  // in the order first seen
    std::vector<std::unique_ptr<MouseButtonInfo>> m_MouseInfo;
    std::unique_ptr<MouseCursorInfo> m_Cursor;
    bool m_MouseButtonPressedThisFrame = false;
    bool m_MouseMovedOnThisFrame = false;
    bool m_TouchPressedThisFrame = false;
};

}  // namespace OrvelKit
