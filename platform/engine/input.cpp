/*
 * Turns raw touch, mouse and key events into one stable snapshot per frame. The feeding methods
 * only record: fingers in m_Fingers, button and key changes as pending flips, wheel steps as a
 * sum. BeginFrame then rebuilds m_Touches from the fingers, moves the scroll sum over and steps
 * each switch, so the touch, button, key and scroll getters change only there. Mouse position and
 * presence are the exception: they are stored directly and show at once.
 */
#include "platform/engine/input.h"

#include <algorithm>

#include "platform/engine/log.h"

namespace Engine {

// An odd number of pending flips means the last fed state is the opposite of held. With held
// false, a press queues one flip; a release before the next Step then sees latest as true and
// queues a second.
void Input::Switch::Feed(bool pressed) {
    const bool latest = held != (pendingFlips % 2 == 1);
    if (latest != pressed) ++pendingFlips;  // a repeated press or release changes nothing
}

// Takes one flip a frame, so a queued press and release show as down in one frame and up in the
// next. The edge flags are cleared first, which limits each to a single frame.
void Input::Switch::Step() {
    down = up = false;
    if (pendingFlips == 0) return;
    held = !held;
    down = held;
    up = !held;
    --pendingFlips;
}

Touch Input::GetTouch(int index) const {
    if (index < 0 || index >= TouchCount()) {
        Log::Error("Input: touch index {0} is out of range ({1} touches).", index, TouchCount());
        return {};
    }
    return m_Touches[static_cast<size_t>(index)];
}

bool Input::GetMouseButton(int button) const {
    // The range test must come first: it short-circuits the index, and an untracked button reads
    // as not held.
    return button >= 0 && button < kMouseButtons && m_Buttons[static_cast<size_t>(button)].held;
}
bool Input::GetMouseButtonDown(int button) const {
    return button >= 0 && button < kMouseButtons && m_Buttons[static_cast<size_t>(button)].down;
}
bool Input::GetMouseButtonUp(int button) const {
    return button >= 0 && button < kMouseButtons && m_Buttons[static_cast<size_t>(button)].up;
}

// Keys are indexed without a range check. The array's size comes from Escape, so Escape has to
// stay the last KeyCode.
bool Input::GetKey(KeyCode key) const { return m_Keys[static_cast<size_t>(key)].held; }
bool Input::GetKeyDown(KeyCode key) const { return m_Keys[static_cast<size_t>(key)].down; }
bool Input::GetKeyUp(KeyCode key) const { return m_Keys[static_cast<size_t>(key)].up; }

Input::Finger* Input::FindLive(int fingerId) {
    for (Finger& f : m_Fingers) {
        // An ended finger may still wait for its report; skipping it lets the same id touch down
        // again as a new entry.
        if (f.id == fingerId && !f.ended && !f.canceled) return &f;
    }
    return nullptr;
}

void Input::TouchDown(int fingerId, glm::vec2 position) {
    if (Finger* f = FindLive(fingerId)) {
        Log::Warning("Input: finger {0} touched down while already down; taken as a move.", fingerId);
        f->position = position;
        return;
    }
    m_Fingers.push_back({fingerId, position, position});
}

void Input::TouchMove(int fingerId, glm::vec2 position) {
    if (Finger* f = FindLive(fingerId)) {
        f->position = position;
    } else {
        Log::Warning("Input: finger {0} moved while not down; ignored.", fingerId);
    }
}

void Input::TouchUp(int fingerId, glm::vec2 position) {
    if (Finger* f = FindLive(fingerId)) {
        f->position = position;
        f->ended = true;
    } else {
        Log::Warning("Input: finger {0} lifted while not down; ignored.", fingerId);
    }
}

void Input::TouchCancel(int fingerId) {
    if (Finger* f = FindLive(fingerId)) {
        f->canceled = true;
    } else {
        Log::Warning("Input: finger {0} cancelled while not down; ignored.", fingerId);
    }
}

void Input::SetMousePresent(bool present) { m_MousePresent = present; }
void Input::MoveMouse(glm::vec2 position) { m_MousePosition = position; }

void Input::PressMouseButton(int button) {
    if (button < 0 || button >= kMouseButtons) {
        Log::Warning("Input: mouse button {0} is not tracked.", button);
        return;
    }
    m_Buttons[static_cast<size_t>(button)].Feed(true);
}

void Input::ReleaseMouseButton(int button) {
    if (button < 0 || button >= kMouseButtons) {
        Log::Warning("Input: mouse button {0} is not tracked.", button);
        return;
    }
    m_Buttons[static_cast<size_t>(button)].Feed(false);
}

void Input::ScrollMouseWheel(float steps) { m_PendingScroll += steps; }

void Input::PressKey(KeyCode key) { m_Keys[static_cast<size_t>(key)].Feed(true); }
void Input::ReleaseKey(KeyCode key) { m_Keys[static_cast<size_t>(key)].Feed(false); }

void Input::BeginFrame() {
    m_Touches.clear();
    bool anyDone = false;
    for (Finger& f : m_Fingers) {
        // The first report is Began even if the finger has already lifted; ended stays set and is
        // reported in the next frame.
        if (!f.reportedOnce) {
            // A finger id lifted in this frame is reused only from the next one.
            bool idEnding = std::any_of(m_Touches.begin(), m_Touches.end(), [&](const Touch& t) {
                return t.fingerId == f.id && (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled);
            });
            // The new entry keeps reportedOnce false and so begins a frame later. The older entry
            // stands earlier in m_Fingers, so its end is already in m_Touches here.
            if (idEnding) continue;
            f.reportedOnce = true;
            f.reported = f.position;
            m_Touches.push_back({f.id, TouchPhase::Began, f.position, glm::vec2(0.0f)});
            continue;
        }
        // An end outranks movement, but the delta pushed below still carries the last motion.
        TouchPhase phase = f.ended      ? TouchPhase::Ended
                           : f.canceled ? TouchPhase::Canceled
                           : f.position != f.reported ? TouchPhase::Moved
                                                      : TouchPhase::Stationary;
        m_Touches.push_back({f.id, phase, f.position, f.position - f.reported});
        f.reported = f.position;
        f.done = f.ended || f.canceled;
        anyDone = anyDone || f.done;
    }
    if (anyDone) {
        // Fingers whose end was just reported are gone from the next frame on.
        std::erase_if(m_Fingers, [](const Finger& f) { return f.done; });
    }

    m_Scroll = m_PendingScroll;
    m_PendingScroll = 0.0f;
    for (Switch& s : m_Buttons) s.Step();
    for (Switch& s : m_Keys) s.Step();
}

}  // namespace Engine
