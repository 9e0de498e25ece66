// Pointer gestures from synthetic touch and mouse frames, and scheme switching.
#include "kit/input_controller.h"

#include <gtest/gtest.h>

#include "kit/input_scheme.h"
#include "pointer_fixture.h"

namespace {

using OrvelKit::InputController;
using OrvelKit::PointerActionInfo;

// Feeds synthetic touches and mouse input to an InputController and checks which gesture events
// come out and in what order. A test creates the controller through MakeController, which also
// subscribes the recorders, then sets input, runs world frames and compares the event names
// returned by Take(). Since Take() empties the log, a check sees just the events since the
// previous one. Data carried by the events lands in the last, lastOverUI, wheel and pinch fields.
// The final two tests leave the controller out and drive an InputSchemeSwitcher with stub schemes
// whose wishes are flags in the test.
class InputControllerTest : public KitTest::PointerTest {
protected:
    // Mouse presence is set before the component is added, because the tests look at
    // basicMouseInfo() straight after creation, with no frame in between. Recording starts after
    // AddComponent, so anything raised while the component is being added is not logged.
    InputController& MakeController(bool mouse = false) {
        input().SetMousePresent(mouse);
        Engine::SceneObject& o = world.CreateObject("Input");
        InputController& c = o.AddComponent<InputController>();
        Record(c);
        return c;
    }
    void Record(InputController& c) {
        // Builds one handler per event name. The name is captured as a bare pointer, which is
        // sound because the callers pass string literals.
        auto note = [this](const char* name) {
            return [this, name](PointerActionInfo& p) {
                events.push_back(name);
                last = &p;  // a touch record dies with its release: read it before
                // Copied by value, so a test can still check it after the release has ended the
                // touch record that last points to.
                lastOverUI = p.startedOverUI;
            };
        };
        subs.push_back(c.pressed.Subscribe(note("pressed")));
        subs.push_back(c.released.Subscribe(note("released")));
        subs.push_back(c.tapped.Subscribe(note("tapped")));
        subs.push_back(c.startedDrag.Subscribe(note("startedDrag")));
        subs.push_back(c.dragged.Subscribe(note("dragged")));
        subs.push_back(c.startedHold.Subscribe(note("startedHold")));
        subs.push_back(c.spunWheel.Subscribe([this](const OrvelKit::WheelInfo& w) {
            events.push_back("wheel");
            wheel = w.zoomAmount;
        }));
        subs.push_back(c.pinched.Subscribe([this](const OrvelKit::PinchInfo& p) {
            events.push_back("pinched");
            // The copy still refers to the two touches through pointers, so read them while both
            // fingers are down.
            pinch = p;
        }));
        // This event carries a PointerInfo rather than a PointerActionInfo, so it leaves last
        // unchanged.
        subs.push_back(c.mouseMoved.Subscribe([this](OrvelKit::PointerInfo&) { events.push_back("mouseMoved"); }));
    }
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    std::vector<OrvelKit::Subscription> subs;
    std::vector<std::string> events;
    PointerActionInfo* last = nullptr;
    bool lastOverUI = false;
    float wheel = 0.0f;
    OrvelKit::PinchInfo pinch;
};

using Events = std::vector<std::string>;

// The release is processed framesHeld frames after the press, so 3 frames make 3/16 = 0.1875 s.
// That value is exact in binary, which makes the third case a reliable check that the tap limit is
// strict: 0.1875 < 0.1875 fails. For touch the drag threshold is inclusive: 4 px still taps, 5 px
// drags.
TEST_F(InputControllerTest, TapNeedsAShortPressWithoutDrag) {
    struct Case {
        int framesHeld;  // frames of 1/16 s between press and release
        float tapTime;
        float moved;  // pixels before the release
        Events expected;
    } cases[] = {
        {3, 0.2f, 0.0f, {"pressed", "tapped", "released"}},  // 0.1875 s
        {4, 0.2f, 0.0f, {"pressed", "released"}},            // 0.25 s
        {3, 0.1875f, 0.0f, {"pressed", "released"}},         // exactly the tap time is no tap
        {3, 0.2f, 4.0f, {"pressed", "tapped", "released"}},  // under the drag threshold
        {3, 0.2f, 5.0f, {"pressed", "startedDrag", "dragged", "released"}},
    };
    InputController& c = MakeController();
    int finger = 0;
    for (const Case& k : cases) {
        c.tapTime = k.tapTime;
        input().TouchDown(finger, {100, 100});
        world.RunFrame();
        for (int f = 1; f < k.framesHeld; ++f) {
            // The finger moves once, on the first frame after the press, and then rests. The last
            // case therefore expects a single "dragged" although the finger stays down for another
            // frame.
            if (f == 1 && k.moved > 0) input().TouchMove(finger, {100 + k.moved, 100});
            world.RunFrame();
        }
        // Lifts at the position already reached, so the release adds no movement of its own.
        input().TouchUp(finger, {100 + k.moved, 100});
        world.RunFrame();
        EXPECT_EQ(Take(), k.expected) << k.framesHeld << " frames, moved " << k.moved;
        EXPECT_EQ(c.activeTouchCount(), 0);
        ++finger;
    }
}

// The touch lasts one frame, 1/16 s, so the cancel has to produce the tap as well as the release,
// and the record must be dropped.
TEST_F(InputControllerTest, CancelledTouchEndsLikeALift) {
    InputController& c = MakeController();
    input().TouchDown(4, {10, 10});
    world.RunFrame();
    input().TouchCancel(4);
    world.RunFrame();
    EXPECT_EQ(Take(), (Events{"pressed", "tapped", "released"}));
    EXPECT_EQ(c.activeTouchCount(), 0);
}

TEST_F(InputControllerTest, HoldOnceThenDragTurnsItIntoWasHold) {
    MakeController();
    input().TouchDown(0, {50, 50});
    world.RunFrame();  // pressed
    // Time is counted from the press frame: 11 frames give 0.6875 s, 12 give 0.75 s and 13 give
    // 0.8125 s, the first value past the 0.8 s hold time.
    world.RunFrames(11);  // 0.6875 s still
    EXPECT_EQ(Take(), (Events{"pressed"}));
    world.RunFrame();  // 0.75 s
    EXPECT_EQ(Take(), Events{});
    world.RunFrame();  // 0.8125 s >= 0.8
    EXPECT_EQ(Take(), (Events{"startedHold"}));
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->isHold);
    world.RunFrames(3);
    EXPECT_EQ(Take(), Events{});  // once per press

    input().TouchMove(0, {53, 50});
    world.RunFrame();
    EXPECT_EQ(Take(), Events{});  // 3 px: still a hold
    // This step is just 2 px long. The drag starts because the threshold is compared with the
    // movement since the press, 3 + 2 = 5 px, and the hold flag then passes from isHold to
    // wasHold.
    input().TouchMove(0, {55, 50});
    world.RunFrame();  // 5 px in total: a drag
    EXPECT_EQ(Take(), (Events{"startedDrag", "dragged"}));
    EXPECT_FALSE(last->isHold);
    EXPECT_TRUE(last->wasHold);
    EXPECT_TRUE(last->isDrag);
    EXPECT_FLOAT_EQ(last->totalMovement, 5.0f);
}

TEST_F(InputControllerTest, FlickVelocityBlendsFastMovesAndResetsOnSlowOnes) {
    MakeController();
    input().TouchDown(0, {0, 0});
    world.RunFrame();
    struct Step {
        float dx;
        // The figures follow 0.2 of the old velocity plus 0.8 of the new move: 0.8 * 10 = 8, then
        // 0.2 * 8 + 8 = 9.6. The 2 px step counts as slow and resets to zero, where blending would
        // give 3.52. The 3 px step yields 0.8 * 3 = 2.4, which shows that nothing of the 9.6
        // survived.
        float flick;  // pixels per frame after the step
    } steps[] = {{10, 8.0f}, {10, 9.6f}, {2, 0.0f}, {3, 2.4f}};
    float x = 0;
    for (const Step& s : steps) {
        // TouchMove takes absolute positions, so the steps are summed: 10, 20, 22, 25.
        x += s.dx;
        input().TouchMove(0, {x, 0});
        world.RunFrame();
        ASSERT_NE(last, nullptr);
        EXPECT_NEAR(last->flickVelocity.x, s.flick, 1e-5f) << "after " << x;
    }
    world.RunFrame();  // stationary
    EXPECT_EQ(last->flickVelocity, Engine::Vector2(0.0f));
}

TEST_F(InputControllerTest, PinchNeedsADragAmongTheFirstTwoFingers) {
    MakeController();
    input().TouchDown(7, {100, 100});
    input().TouchDown(8, {200, 100});
    input().TouchDown(9, {300, 100});
    world.RunFrame();
    input().TouchMove(7, {102, 100});
    input().TouchMove(8, {198, 100});
    world.RunFrame();
    Events e = Take();
    // Counts one name instead of comparing the whole list, because the log also holds the press
    // and drag events of the single fingers.
    EXPECT_EQ(std::count(e.begin(), e.end(), "pinched"), 0);  // neither past 5 px

    input().TouchMove(9, {350, 100});  // the third finger drags: not part of a pinch
    world.RunFrame();
    e = Take();
    EXPECT_EQ(std::count(e.begin(), e.end(), "pinched"), 0);

    // Finger 8 has now moved 2 + 8 = 10 px while finger 7 rests at 2 px, so one dragging finger of
    // the pair is enough to pinch.
    input().TouchMove(8, {190, 100});
    world.RunFrame();
    e = Take();
    EXPECT_EQ(std::count(e.begin(), e.end(), "pinched"), 1);
    ASSERT_NE(pinch.touch1, nullptr);
    EXPECT_EQ(pinch.touch1->touchId, 7);
    EXPECT_EQ(pinch.touch2->touchId, 8);
}

TEST_F(InputControllerTest, TouchOverTheUIIsTrackedAndMarked) {
    AddUI({0, 0}, {100, 100});
    AddUI({200, 0}, {300, 100}, Engine::RenderMode::WorldSpace);
    AddUI({400, 0}, {500, 100}, Engine::RenderMode::WorldSpace, /*button=*/true);
    MakeController();
    struct Case {
        Engine::Vector2 at;
        // The world-space element without a button at x = 250 does not count as UI, while the one
        // with a button at x = 450 does. The point at x = 650 touches no element.
        bool overUI;
    } cases[] = {{{50, 50}, true}, {{250, 50}, false}, {{450, 50}, true}, {{650, 50}, false}};
    int finger = 0;
    for (const Case& k : cases) {
        input().TouchDown(finger, k.at);
        world.RunFrame();
        input().TouchUp(finger, k.at);
        world.RunFrame();
        // The event sequence is the same over the UI and beside it. The controller just marks the
        // touch, and subscribers decide what to do with startedOverUI.
        EXPECT_EQ(Take(), (Events{"pressed", "tapped", "released"}));
        EXPECT_EQ(lastOverUI, k.overUI) << k.at.x;
        ++finger;
    }
}

TEST_F(InputControllerTest, MouseButtonsWheelAndCursor) {
    InputController& c = MakeController(/*mouse=*/true);
    c.dragThresholdMouse = 5.0f;
    ASSERT_NE(c.basicMouseInfo(), nullptr);
    EXPECT_EQ(ui.eventSystemRequests, 1);

    input().MoveMouse({10, 10});
    world.RunFrame();
    EXPECT_EQ(Take(), (Events{"mouseMoved"}));
    EXPECT_TRUE(c.mouseMovedOnThisFrame());

    input().PressMouseButton(0);
    world.RunFrame();
    EXPECT_EQ(Take(), (Events{"pressed"}));
    EXPECT_TRUE(c.mouseButtonPressedThisFrame());
    EXPECT_FALSE(c.mouseMovedOnThisFrame());
    // last has the base type, so the cast also proves that a mouse press is reported with a
    // MouseButtonInfo record.
    auto* button = dynamic_cast<OrvelKit::MouseButtonInfo*>(last);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->mouseButtonId, 0);

    // Unlike touch, the mouse has to go beyond its threshold: 15 - 10 = 5 px is no drag, 16 - 10 =
    // 6 px is.
    input().MoveMouse({15, 10});  // exactly the threshold: no drag yet
    world.RunFrame();
    EXPECT_EQ(Take(), (Events{"mouseMoved"}));
    input().MoveMouse({16, 10});
    world.RunFrame();
    EXPECT_EQ(Take(), (Events{"mouseMoved", "startedDrag", "dragged"}));
    EXPECT_FALSE(c.mouseButtonPressedThisFrame());
    input().ReleaseMouseButton(0);
    world.RunFrame();
    EXPECT_EQ(Take(), (Events{"released"}));  // a drag is no tap

    input().PressMouseButton(1);
    world.RunFrame();
    input().ReleaseMouseButton(1);
    world.RunFrame();
    EXPECT_EQ(Take(), (Events{"pressed", "tapped", "released"}));

    c.mouseWheelSensitivity = 2.0f;
    input().ScrollMouseWheel(1.5f);
    world.RunFrame();
    EXPECT_EQ(Take(), (Events{"wheel"}));
    // The scroll step is multiplied by the sensitivity: 1.5 * 2 = 3.
    EXPECT_FLOAT_EQ(wheel, 3.0f);

    input().PressMouseButton(2);  // only two buttons are tracked
    world.RunFrame();
    EXPECT_EQ(Take(), Events{});
}

TEST_F(InputControllerTest, WithoutAMouseTheMouseStepNeverRuns) {
    InputController& c = MakeController(/*mouse=*/false);
    EXPECT_EQ(c.basicMouseInfo(), nullptr);
    input().MoveMouse({30, 30});
    input().ScrollMouseWheel(2.0f);
    input().PressMouseButton(0);
    world.RunFrame();
    EXPECT_EQ(Take(), Events{});
}

TEST_F(InputControllerTest, ASecondControllerDestroysItsObject) {
    InputController& first = MakeController();
    Engine::SceneObject& other = world.CreateObject("Input2");
    other.AddComponent<InputController>();
    // The whole object is marked for destruction, not just the component. No frame has run since,
    // so the reference can still be queried.
    EXPECT_TRUE(other.IsDestroyPending());
    EXPECT_EQ(InputController::Instance(), &first);
}

// ---- scheme switching

class Scheme final : public OrvelKit::InputScheme {
public:
    // Keeps a pointer to the flag, so a test can change a scheme's wish between frames. The flag
    // must outlive the frames that are run.
    Scheme(bool isDefault, bool* wants) : default_(isDefault), wants_(wants) {}
    bool shouldActivate() const override { return *wants_; }
    bool isDefault() const override { return default_; }

private:
    bool default_;
    bool* wants_;
};

TEST_F(InputControllerTest, SwitcherEnablesOneSchemeAtATime) {
    bool wantsA = false, wantsB = false, wantsC = false;
    Engine::SceneObject& o = world.CreateObject("Camera");
    Scheme& a = o.AddComponent<Scheme>(true, &wantsA);
    Scheme& b = o.AddComponent<Scheme>(false, &wantsB);
    Scheme& c = o.AddComponent<Scheme>(true, &wantsC);
    // Added after the schemes, because the choice of the default is checked at once, without
    // running a frame.
    auto& switcher = o.AddComponent<OrvelKit::InputSchemeSwitcher>();
    EXPECT_EQ(switcher.CurrentScheme(), &c);  // the later default wins
    EXPECT_FALSE(a.Enabled());
    EXPECT_FALSE(b.Enabled());
    EXPECT_TRUE(c.Enabled());

    wantsA = wantsB = true;
    world.RunFrame();  // one switch per frame, the first in order
    EXPECT_EQ(switcher.CurrentScheme(), &a);
    EXPECT_TRUE(a.Enabled());
    EXPECT_FALSE(c.Enabled());
    // Scheme a still wants to be active but is already current, so it is passed over and b gets
    // its turn.
    world.RunFrame();
    EXPECT_EQ(switcher.CurrentScheme(), &b);
    EXPECT_FALSE(a.Enabled());
}

TEST_F(InputControllerTest, SwitcherWithoutDefaultLogsAndEnablesNothing) {
    bool wants = false;
    Engine::SceneObject& o = world.CreateObject("Camera");
    Scheme& a = o.AddComponent<Scheme>(false, &wants);
    auto& switcher = o.AddComponent<OrvelKit::InputSchemeSwitcher>();
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "[InputSchemeSwitcher] Default scheme not set."));
    EXPECT_EQ(switcher.CurrentScheme(), nullptr);
    // Scheme a ends up disabled even though no other scheme took its place.
    EXPECT_FALSE(a.Enabled());
}

}  // namespace
