/*
 * Polls the mouse and the touches on each Update and raises pointer events from them: press, hold,
 * drag, tap, release, wheel and pinch. Each mouse button and finger has a record that carries its
 * start, travel and drag or hold state from frame to frame. Button records are made once in
 * OnCreate and reused, while a touch record lasts from the first sight of a finger until it lifts.
 * Both kinds share UpdateHoldingFinger and Flick.
 */
#include "kit/input_controller.h"

#include <algorithm>
#include <limits>

#include "kit/utilities.h"
#include "platform/engine/input.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"

namespace OrvelKit {
namespace {
constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();  // the smallest positive float
}  // namespace

Engine::Input& InputController::RawInput() const { return Owner().GetWorld().GetInput(); }

void InputController::OnCreate() {
    SceneSingleton::OnCreate();
    // An instance that is not the singleton builds no records, and Update turns it away by the
    // same test.
    if (Instance() != this) return;
    m_Touches.clear();
    const Engine::Input& input = RawInput();
    // Without a mouse m_Cursor is not created here, and Update takes a null m_Cursor as the sign
    // to skip UpdateMouse.
    if (input.MousePresent()) {
        Engine::Vector2 mouse = input.MousePosition();
        m_Cursor = std::make_unique<MouseCursorInfo>();
        // Both positions start at the real cursor, so the first delta is not a jump from the
        // origin.
        m_Cursor->currentPosition = mouse;
        m_Cursor->previousPosition = mouse;
        for (int id = 0; id < trackMouseButtons; ++id) {
            auto button = std::make_unique<MouseButtonInfo>();
            button->mouseButtonId = id;
            button->currentPosition = mouse;
            button->previousPosition = mouse;
            m_MouseInfo.push_back(std::move(button));
        }
    }
    // The engine never turns touches into mouse events, so there is nothing to switch off.
    Utilities::CreateEventSystemIfNull();
}

void InputController::Update() {
    if (Instance() != this) return;
    if (m_Cursor) UpdateMouse();
    UpdateTouches();
}

void InputController::UpdateMouse() {
    const Engine::Input& input = RawInput();
    double now = Engine::Time::RealtimeSinceStartup();
    MouseCursorInfo& cursor = *m_Cursor;
    cursor.previousPosition = cursor.currentPosition;
    cursor.currentPosition = input.MousePosition();
    cursor.delta = cursor.currentPosition - cursor.previousPosition;
    m_MouseButtonPressedThisFrame = false;
    float moved = glm::dot(cursor.delta, cursor.delta);
    m_MouseMovedOnThisFrame = moved >= kEpsilon;
    if (moved > kEpsilon) mouseMoved.Raise(cursor);

    for (const auto& button : m_MouseInfo) {
        MouseButtonInfo& b = *button;
        b.delta = cursor.delta;
        b.previousPosition = cursor.previousPosition;
        b.currentPosition = cursor.currentPosition;
        bool held = input.GetMouseButton(b.mouseButtonId);
        // Held and isDown together pick the case: both mean a drag or hold goes on, held alone is
        // a new press, and isDown alone is a release.
        if (held && b.isDown) {
            float m = glm::length(b.delta);
            // This is the length of the path, not the distance from the start: 3 units right and 3
            // back count as 6. It only grows during a press, so a drag does not fall back to a
            // hold.
            b.totalMovement += m;
            if (b.totalMovement > dragThresholdMouse) {
                bool wasDrag = b.isDrag;
                b.isDrag = true;
                // A hold that turns into a drag gives up isHold, and wasHold keeps the fact for
                // listeners.
                if (b.isHold) {
                    b.isHold = false;
                    b.wasHold = true;
                }
                if (!wasDrag) startedDrag.Raise(b);
                dragged.Raise(b);
                Flick(b, m > flickThreshold);
            } else {
                UpdateHoldingFinger(b, now);
            }
        } else if (held) {
            m_MouseButtonPressedThisFrame = true;
            b.isDown = true;
            b.startPosition = input.MousePosition();
            b.startTime = now;
            b.startedOverUI = Utilities::UI::IsPositionOverUI(input.MousePosition());
            // The record still holds the last press, so travel, flags and flick are cleared before
            // pressed is raised.
            b.totalMovement = 0.0f;
            b.isDrag = b.isHold = b.wasHold = false;
            b.flickVelocity = Engine::Vector2(0.0f);
            pressed.Raise(b);
        } else if (b.isDown) {
            b.isDown = false;
            // A tap is raised before its release. The drag and hold flags stay set until the next
            // press, so a released listener can read how this one went.
            if (!b.isDrag && now - b.startTime < tapTime) tapped.Raise(b);
            released.Raise(b);
        }
    }

    float wheel = input.MouseScrollWheel();
    if (std::fabs(wheel) > kEpsilon) spunWheel.Raise(WheelInfo{wheel * mouseWheelSensitivity});
}

void InputController::UpdateTouches() {
    const Engine::Input& input = RawInput();
    double now = Engine::Time::RealtimeSinceStartup();
    m_TouchPressedThisFrame = false;
    for (const Engine::Touch& touch : input.Touches()) {
        auto it = std::find_if(m_Touches.begin(), m_Touches.end(),
                               [&](const auto& r) { return r->touchId == touch.fingerId; });
        // A finger without a record gets one whatever its phase, but only Began raises pressed.
        if (it == m_Touches.end()) {
            auto record = std::make_unique<TouchInfo>();
            record->touchId = touch.fingerId;
            record->startPosition = record->currentPosition = record->previousPosition = touch.position;
            record->startTime = now;
            record->startedOverUI = Utilities::UI::IsPositionOverUI(touch.position);
            m_Touches.push_back(std::move(record));
            it = std::prev(m_Touches.end());
        }
        // This refers to the record on the heap and not to the vector's element, so it still holds
        // if m_Touches grows and moves its storage.
        TouchInfo& r = **it;
        auto updateMovingFinger = [&] {
            r.previousPosition = r.currentPosition;
            r.currentPosition = touch.position;
            r.delta = touch.deltaPosition;
            r.totalMovement += glm::length(touch.deltaPosition);
        };
        switch (touch.phase) {
        case Engine::TouchPhase::Began:
            m_TouchPressedThisFrame = true;
            pressed.Raise(r);
            break;
        case Engine::TouchPhase::Moved: {
            bool wasDrag = r.isDrag;
            updateMovingFinger();
            // Reaching the threshold exactly is enough here, while a mouse button has to exceed
            // its own.
            r.isDrag = r.totalMovement >= dragThresholdTouch;
            if (r.isDrag) {
                if (r.isHold) {
                    r.isHold = false;
                    r.wasHold = true;
                }
                if (!wasDrag) startedDrag.Raise(r);
                dragged.Raise(r);
                // Comparing squares spares a square root; with a threshold of 3, a delta of (2, 2)
                // gives 8 against 9 and is not fast.
                Flick(r, glm::dot(r.delta, r.delta) > flickThreshold * flickThreshold);
            } else {
                UpdateHoldingFinger(r, now);
            }
            break;
        }
        case Engine::TouchPhase::Stationary:
            updateMovingFinger();
            UpdateHoldingFinger(r, now);
            // A finger that comes to rest loses its flick velocity, so lifting it afterwards does
            // not throw anything.
            r.flickVelocity = Engine::Vector2(0.0f);
            break;
        case Engine::TouchPhase::Ended:
        case Engine::TouchPhase::Canceled: {
            updateMovingFinger();
            if (!r.isDrag && now - r.startTime < tapTime) tapped.Raise(r);
            released.Raise(r);
            // A listener may have changed the list; find the record again.
            TouchInfo* gone = &r;
            // This frees the record, so r must not be used after it.
            std::erase_if(m_Touches, [&](const auto& p) { return p.get() == gone; });
            break;
        }
        }
    }
    // Only the two oldest records count, and one of them dragging is enough. The event comes on
    // each Update while that holds, even if both fingers rest. It follows the loop, so fingers
    // that ended this frame are already gone.
    if (m_Touches.size() > 1 && (m_Touches[0]->isDrag || m_Touches[1]->isDrag))
        pinched.Raise(PinchInfo{m_Touches[0].get(), m_Touches[1].get()});
}

void InputController::UpdateHoldingFinger(PointerActionInfo& record, double now) {
    // The isHold test keeps startedHold to one event per hold, and a drag cannot become a hold. A
    // press exactly holdTime long already counts.
    if (record.isHold || record.isDrag || now - record.startTime < holdTime) return;
    record.isHold = true;
    startedHold.Raise(record);
}

void InputController::Flick(PointerActionInfo& record, bool fast) {
    // Blends the newest delta into a running average. With a factor of 0.5, say, a steady delta of
    // 10 gives 5, 7.5, then 8.75. A single slow frame sets it back to zero, so only a movement
    // that is still fast at the end leaves a velocity.
    if (fast)
        record.flickVelocity = record.flickVelocity * (1.0f - k_FlickAccumulationFactor) +
                               record.delta * k_FlickAccumulationFactor;
    else
        record.flickVelocity = Engine::Vector2(0.0f);
}

}  // namespace OrvelKit
