/*
 * Feeds touch, mouse and key events to an Input and checks what it reports once BeginFrame has
 * run. Events arrive between frames, and BeginFrame turns what has gathered into the state of one
 * frame, so an event has to come before the BeginFrame whose results are checked. When a press and
 * its release fall into the same frame, the release is held back to the next one, so code that
 * polls once per frame sees both.
 */
#include "platform/engine/input.h"

#include <gtest/gtest.h>

using Engine::Input;
using Engine::KeyCode;
using Engine::TouchPhase;

namespace {

TEST(Input, TouchGoesThroughItsPhasesOneFrameEach) {
    Input input;
    input.TouchDown(3, {10, 20});
    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 3);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(10, 20));

    input.TouchMove(3, {12, 21});
    input.TouchMove(3, {15, 24});
    input.BeginFrame();
    // The two moves show as a single change: from (10, 20) through (12, 21) to (15, 24) is (2, 1)
    // + (3, 3) = (5, 4).
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(5, 4));  // summed over the frame

    // No event came in, yet the finger is still down: the touch stays listed with its delta back
    // at zero.
    input.BeginFrame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(0, 0));

    input.TouchUp(3, {16, 24});
    input.BeginFrame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    // The lift brings a position of its own, so an ended touch can still move: (16, 24) - (15, 24)
    // = (1, 0).
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(1, 0));

    // An ended touch is listed for one frame, then dropped.
    input.BeginFrame();
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);  // out of range: a neutral touch
}

TEST(Input, ShortTouchesAndReusedFingerIdsAreNotLost) {
    Input input;
    input.TouchDown(0, {1, 1});
    input.TouchDown(1, {50, 50});
    input.TouchUp(0, {1, 1});  // a tap inside one frame
    input.TouchCancel(1);
    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);

    input.TouchDown(0, {7, 7});  // the same finger id again before its end was seen
    input.BeginFrame();
    // Still two touches: the new one for finger 0 waits until the end of the old one has been
    // shown, otherwise one id would stand for two touches in the same frame.
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Canceled);

    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(7, 7));
}

TEST(Input, MouseButtonsWheelAndPosition) {
    Input input;
    EXPECT_FALSE(input.MousePresent());
    input.SetMousePresent(true);
    input.MoveMouse({100, 200});
    input.PressMouseButton(0);
    input.ScrollMouseWheel(1.0f);
    input.ScrollMouseWheel(0.5f);
    input.BeginFrame();
    EXPECT_TRUE(input.MousePresent());
    EXPECT_EQ(input.MousePosition(), glm::vec2(100, 200));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetMouseButton(1));
    // Wheel steps add up within a frame, 1.0 + 0.5 = 1.5, and the sum starts again from zero at
    // the next BeginFrame.
    EXPECT_FLOAT_EQ(input.MouseScrollWheel(), 1.5f);

    input.BeginFrame();
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_EQ(input.MouseScrollWheel(), 0.0f);

    input.ReleaseMouseButton(0);
    input.BeginFrame();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));

    // A click inside one frame: down this frame, up the next.
    input.PressMouseButton(1);
    input.ReleaseMouseButton(1);
    input.BeginFrame();
    EXPECT_TRUE(input.GetMouseButtonDown(1));
    EXPECT_FALSE(input.GetMouseButtonUp(1));
    // Nothing new was sent; the release held back from the last frame takes effect here.
    input.BeginFrame();
    EXPECT_TRUE(input.GetMouseButtonUp(1));
    EXPECT_FALSE(input.GetMouseButton(1));

    input.PressMouseButton(7);  // untracked: ignored
    EXPECT_FALSE(input.GetMouseButton(7));
    EXPECT_FALSE(input.GetMouseButton(-1));
}

TEST(Input, KeysAreHeldPressedAndReleased) {
    Input input;
    input.PressKey(KeyCode::Escape);
    input.PressKey(KeyCode::Escape);  // key repeat
    input.PressKey(KeyCode::W);
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(input.GetKey(KeyCode::W));
    EXPECT_FALSE(input.GetKey(KeyCode::UpArrow));

    for (int frame = 0; frame < 3; ++frame) {
        input.BeginFrame();
        EXPECT_TRUE(input.GetKey(KeyCode::Escape));  // held every frame: the back key
        // The down edge belongs to the first frame alone, while GetKey stays true until the
        // release.
        EXPECT_FALSE(input.GetKeyDown(KeyCode::Escape));
    }
    input.ReleaseKey(KeyCode::Escape);
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(input.GetKey(KeyCode::Escape));
    // Releasing one key leaves the others held.
    EXPECT_TRUE(input.GetKey(KeyCode::W));
    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyUp(KeyCode::Escape));
}

}  // namespace
