// The input snapshot: touches, mouse and keys as they stand in the current frame.
// A window (later) or a test feeds raw events between frames; BeginFrame, the
// first step of every frame, turns them into the snapshot that the frame reads.
#pragma once
#include <array>
#include <glm/vec2.hpp>
#include <span>
#include <vector>

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f};       // screen pixels
    glm::vec2 deltaPosition{0.0f};  // screen pixels moved since the last frame
};

// Escape is also the Android back key.
enum class KeyCode { UpArrow, DownArrow, LeftArrow, RightArrow, W, A, S, D, B, C, V, Keypad0, Keypad1, Keypad2, Keypad3, Escape };

class Input {
public:
    static constexpr int kMouseButtons = 3;  // 0 left, 1 right, 2 middle
    static constexpr int kKeyCount = static_cast<int>(KeyCode::Escape) + 1;

    // ---- Reading: the current frame's snapshot.
    int TouchCount() const { return static_cast<int>(m_Touches.size()); }
    // An index out of range logs an error and answers a neutral touch.
    Touch GetTouch(int index) const;
    std::span<const Touch> Touches() const { return m_Touches; }

    bool MousePresent() const { return m_MousePresent; }
    glm::vec2 MousePosition() const { return m_MousePosition; }  // screen pixels
    bool GetMouseButton(int button) const;      // held this frame
    bool GetMouseButtonDown(int button) const;  // pressed this frame
    bool GetMouseButtonUp(int button) const;    // released this frame
    float MouseScrollWheel() const { return m_Scroll; }  // wheel steps this frame, positive away from the user

    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;

    // ---- Feeding: raw events between frames, in the order they happened.
    // A press and release within one frame is never lost: the press shows this
    // frame and the release the next (likewise a touch that begins and ends).
    void TouchDown(int fingerId, glm::vec2 position);
    void TouchMove(int fingerId, glm::vec2 position);
    void TouchUp(int fingerId, glm::vec2 position);
    void TouchCancel(int fingerId);

    void SetMousePresent(bool present);
    void MoveMouse(glm::vec2 position);
    void PressMouseButton(int button);
    void ReleaseMouseButton(int button);
    void ScrollMouseWheel(float steps);

    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);

    // Builds the snapshot of a new frame from the events fed since the last one.
    void BeginFrame();

private:
    // A button or key: the reported state and the flips fed but not yet reported.
    struct Switch {
        bool held = false, down = false, up = false;
        int pendingFlips = 0;
        void Feed(bool pressed);
        void Step();
    };
    struct Finger {
        int id;
        glm::vec2 position;  // latest fed
        glm::vec2 reported;  // position in the last snapshot
        bool reportedOnce = false;
        bool ended = false;
        bool canceled = false;
        bool done = false;  // its end has been reported
    };

    Finger* FindLive(int fingerId);

    std::vector<Finger> m_Fingers;  // in the order they first touched
    std::vector<Touch> m_Touches;
    bool m_MousePresent = false;
    glm::vec2 m_MousePosition{0.0f};
    float m_Scroll = 0.0f, m_PendingScroll = 0.0f;
    std::array<Switch, kMouseButtons> m_Buttons{};
    std::array<Switch, kKeyCount> m_Keys{};
};

}  // namespace Engine
