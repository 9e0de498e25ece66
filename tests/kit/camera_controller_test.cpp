// The camera rig: bounds clamp, damping, locks, scripted moves, follow, the UI
// switch while moving, and the touch and keyboard-mouse schemes that drive it.
//
// The scene: screen 1000 x 500, an orthographic camera at (0, 10, 0) looking
// straight down (screen up is +z), size 5, so the view is 20 x 10 world units
// and 50 pixels make one unit; zoom range [2, 8]; a bounds box of 40 x 20 on
// the floor y = 0. The look point must stay in x [-10, 10], z [-5, 5].
#include "kit/camera_controller.h"

#include <gtest/gtest.h>

#include "kit/camera_input.h"
#include "kit/input_controller.h"
#include "pointer_fixture.h"
#include "platform/engine/camera.h"
#include "platform/framework/widget_event_system.h"
#include "kit/utilities.h"

namespace {

using Engine::Vector3;
using OrvelKit::CameraController;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class RigTest : public KitTest::PointerTest {
protected:
    RigTest() {
        clock.SetStep(0.25);  // seconds per frame: smoothing numbers stay round
        Engine::Screen::SetSize(1000, 500);
        Engine::SceneObject& boundsObject = world.CreateObject("Bounds");
        box = &boundsObject.AddComponent<Engine::BoxCollider>(Vector3(0.0f), Vector3(40, 1, 20));
    }

    CameraController& MakeRig(bool withInput = false, bool mouse = false) {
        if (withInput) {
            input().SetMousePresent(mouse);
            Engine::SceneObject& inputObject = world.CreateObject("Input");
            inputObject.SetActive(false);
            controller = &inputObject.AddComponent<OrvelKit::InputController>();
            controller->trackMouseButtons = 3;  // read at creation
            inputObject.SetActive(true);
        }
        cameraObject = &world.CreateObject("Main Camera");
        cameraObject->SetActive(false);  // a scene template: settings first, then it wakes
        cameraObject->GetTransform().SetPosition({0, 10, 0});
        cameraObject->GetTransform().SetRotation(Engine::Euler({90, 0, 0}));
        camera = &cameraObject->AddComponent<Engine::Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(5.0f);
        CameraController::Settings s;
        s.boundsCollider = box;
        s.minZoom = 2.0f;
        s.maxZoom = 8.0f;
        CameraController& rig = cameraObject->AddComponent<CameraController>(s);
        if (withInput) {
            touch = &cameraObject->AddComponent<OrvelKit::CameraTouchInput>();
            keys = &cameraObject->AddComponent<OrvelKit::CameraKeyboardMouseInput>();
            cameraObject->AddComponent<OrvelKit::InputSchemeSwitcher>();
        }
        cameraObject->SetActive(true);
        world.RunFrame();  // start steps: the bounds
        return rig;
    }

    // Frames until the rig settles, at most limit.
    int Settle(CameraController& rig, int limit = 200) {
        int n = 0;
        while (rig.IsMoving() && n < limit) {
            world.RunFrame();
            ++n;
        }
        return n;
    }

    Engine::BoxCollider* box = nullptr;
    Engine::SceneObject* cameraObject = nullptr;
    Engine::Camera* camera = nullptr;
    OrvelKit::InputController* controller = nullptr;
    OrvelKit::CameraTouchInput* touch = nullptr;
    OrvelKit::CameraKeyboardMouseInput* keys = nullptr;
};

TEST_F(RigTest, CreationFindsTheLookPointZoomAndBounds) {
    CameraController& rig = MakeRig();
    ExpectNear(rig.CurrLootAt(), {0, 0, 0});
    EXPECT_FLOAT_EQ(rig.CurrZoom(), 5.0f);
    const auto& look = rig.LookPointBounds().posArr;
    ExpectNear(look[0], {-10, 0, 5});  // top-left: the view's top-left corner on the box's
    ExpectNear(look[1], {-10, 0, -5});
    ExpectNear(look[2], {10, 0, -5});
    ExpectNear(look[3], {10, 0, 5});
    ExpectNear(rig.LookPointBounds().centerPos, {0, 0, 0});
    ExpectNear(rig.ViewBounds().posArr[0], {-20, 0, 10});
    EXPECT_FALSE(rig.IsMoving());
}

TEST_F(RigTest, WithoutBoundsBoxItSaysSo) {
    Engine::SceneObject& o = world.CreateObject("Cam");
    o.AddComponent<Engine::Camera>();
    o.AddComponent<CameraController>();
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Camera Controller need bounds collider"));
}

TEST_F(RigTest, WantedLookPointOutsideEndsOnTheCrossedEdgeInside) {
    CameraController& rig = MakeRig();
    struct Case {
        Vector3 wanted, expected;
    } cases[] = {
        {{3, 0, 2}, {3, 0, 2}},                           // inside: unchanged
        {{30, 0, 0}, {9.99f, 0, 0}},                      // onto the right edge, 0.01 inside
        {{30, 0, 8}, {10 - 0.0089443f, 0, 5 - 0.0044721f}},  // past the edge's end: its corner
        {{0, 0, -40}, {0, 0, -4.99f}},
    };
    for (const Case& c : cases) {
        rig.PanTo(c.wanted);
        ExpectNear(rig.WantedLookAt(), c.expected);
    }
}

TEST_F(RigTest, PanAndZoomAreCriticallyDamped) {
    CameraController& rig = MakeRig();
    rig.PanTo({5, 0, 0});
    rig.ZoomTo(3.0f);
    world.RunFrame();
    // One frame of 0.25 s: pan smooth time 0.5 s covers 26.335 % of the way,
    // zoom smooth time 0.3 s covers 47.589 %.
    EXPECT_NEAR(rig.CurrLootAt().x, 1.31676f, 1e-4f);
    EXPECT_NEAR(rig.CurrZoom(), 4.04823f, 1e-4f);
    EXPECT_NEAR(camera->OrthographicSize(), 4.04823f, 1e-4f);
    ExpectNear(cameraObject->GetTransform().Position(), {1.31676f, 10, 0});
    ExpectNear(rig.CurrCameraPos(), {1.31676f, 10, 0});
    EXPECT_TRUE(rig.IsMoving());
    Settle(rig);
    ExpectNear(rig.CurrLootAt(), {5, 0, 0}, 0.011f);
    EXPECT_NEAR(rig.CurrZoom(), 3.0f, 0.0011f);
    // Zoomed in, the view is 4 units high: the look point may go further out.
    EXPECT_NEAR(rig.LookPointBounds().posArr[3].x, 20 - 2 * rig.CurrZoom(), 1e-4f);
    rig.ZoomTo(100.0f);
    EXPECT_FLOAT_EQ(rig.WantedZoom(), 8.0f);  // clamped to the range
}

TEST_F(RigTest, LocksRefusePlayerMovesButNotScriptedOnes) {
    CameraController& rig = MakeRig();
    rig.SetForceLock(true);
    EXPECT_TRUE(rig.IsLockControl());
    rig.PanTo({3, 0, 0});
    rig.PanWithDelta({1, 0, 0});
    rig.ZoomTo(3.0f);
    rig.ZoomWithDelta(1.0f);
    ExpectNear(rig.WantedLookAt(), {0, 0, 0});
    EXPECT_FLOAT_EQ(rig.WantedZoom(), 5.0f);
    rig.PanTo({2, 0, 0}, /*force=*/true);
    ExpectNear(rig.WantedLookAt(), {2, 0, 0});

    rig.AutoMoveTo({-4, 0, 1}, 0.5f, 0.5f);
    Settle(rig);
    ExpectNear(rig.CurrLootAt(), {-4, 0, 1}, 0.011f);
    EXPECT_NEAR(rig.CurrZoom(), 5.0f, 0.0011f);
    rig.SetForceLock(false);
    rig.SetLockControl(true);
    rig.PanTo({0, 0, 0});
    ExpectNear(rig.WantedLookAt(), {-4, 0, 1});
}

TEST_F(RigTest, AutoMoveToTimingZoomArgumentAndCallback) {
    CameraController& rig = MakeRig();
    int calls = 0;
    rig.AutoMoveTo({4, 0, 2}, 0.0f, -1.0f, [&] { ++calls; });
    EXPECT_FALSE(rig.AutoMoving());  // time 0: nothing

    rig.AutoMoveTo({4, 0, 2}, 1.0f, -1.0f, [&] { ++calls; });
    EXPECT_TRUE(rig.AutoMoving());
    EXPECT_TRUE(rig.LockControl());
    world.RunFrames(4);  // 1 s of 0.25 s frames: the time runs out in the fourth
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(rig.AutoMoving());
    world.RunFrame();  // the first frame that finds it at 0
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(rig.AutoMoving());
    EXPECT_FALSE(rig.LockControl());
    Settle(rig);
    ExpectNear(rig.CurrLootAt(), {4, 0, 2}, 0.011f);
    EXPECT_EQ(calls, 1);

    struct Case {
        float zoom, expected;
    } cases[] = {{0.5f, 5.0f}, {0.0f, 2.0f}, {1.0f, 8.0f}, {25.0f, 8.0f}, {1.5f, 2.0f}, {-1.0f, 2.0f}};
    for (const Case& c : cases) {
        rig.AutoMoveTo({0, 0, 0}, 0.5f, c.zoom);
        EXPECT_FLOAT_EQ(rig.WantedZoom(), c.expected) << c.zoom;
        Settle(rig);
    }
}

TEST_F(RigTest, AReplacedAutoMoveStillCallsItsCallback) {
    CameraController& rig = MakeRig();
    std::vector<int> calls;
    rig.AutoMoveTo({4, 0, 0}, 1.0f, -1.0f, [&] { calls.push_back(1); });
    world.RunFrame();
    rig.AutoMoveTo({-4, 0, 0}, 0.5f, -1.0f, [&] { calls.push_back(2); });
    EXPECT_EQ(calls, std::vector<int>{1});
    Settle(rig);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    ExpectNear(rig.CurrLootAt(), {-4, 0, 0}, 0.011f);
}

TEST_F(RigTest, FollowPansToTheTargetAndStopsWhenCleared) {
    CameraController& rig = MakeRig();
    Engine::SceneObject& walker = world.CreateObject("Walker");
    walker.GetTransform().SetPosition({2, 0, 1});
    rig.SetFollowTarget(&walker.GetTransform());
    EXPECT_TRUE(rig.LockControl());
    EXPECT_TRUE(rig.IsMoving());
    world.RunFrame();
    ExpectNear(rig.CurrLootAt(), {2, 0, 1});
    ExpectNear(cameraObject->GetTransform().Position(), {2, 10, 1});
    EXPECT_FALSE(rig.IsMoving1());  // it did not move since it was followed

    walker.GetTransform().SetPosition({50, 0, 1});  // out of bounds: the pan is bounded
    world.RunFrame();
    // On the right edge at z = 1, then 0.01 toward the centre (0, 0, 0).
    const Vector3 onEdge{10 - 0.0099504f, 0, 1 - 0.00099504f};
    ExpectNear(rig.CurrLootAt(), onEdge);
    rig.PanTo({0, 0, 0});  // the player is locked out meanwhile
    ExpectNear(rig.WantedLookAt(), onEdge);

    rig.SetFollowTarget(nullptr);
    EXPECT_FALSE(rig.LockControl());
    EXPECT_FALSE(rig.IsMoving());

    rig.SetFollowTarget(&walker.GetTransform(), /*directlyMoveto=*/true);
    walker.Destroy();
    world.RunFrames(2);
    EXPECT_FALSE(rig.LockControl());  // a destroyed target ends the follow
    EXPECT_FALSE(rig.IsMoving());
}

TEST_F(RigTest, TheUIIsOffWhileTheCameraMovesAndNeverForever) {
    CameraController& rig = MakeRig();
    world.RunFrame();
    EXPECT_TRUE(ui.enabled);
    rig.PanTo({5, 0, 0});
    world.RunFrame();
    EXPECT_FALSE(ui.enabled);
    Settle(rig);
    world.RunFrame();
    EXPECT_TRUE(ui.enabled);

    // Paused game time: the glide cannot settle, yet the UI comes back after
    // the settle time limit of unscaled time.
    Engine::Time::SetTimeScale(0.0f);
    rig.PanTo({-5, 0, 0});
    world.RunFrame();
    EXPECT_FALSE(ui.enabled);
    world.RunFrames(7);  // 2 s in all
    EXPECT_FALSE(ui.enabled);
    world.RunFrame();
    EXPECT_TRUE(ui.enabled);
    EXPECT_TRUE(rig.IsMoving());
    Engine::Time::SetTimeScale(1.0f);
}

TEST_F(RigTest, ZoomRatioOfAnEmptyRangeIsZero) {
    CameraController& rig = MakeRig();
    EXPECT_FLOAT_EQ(rig.CurrentZoomRatio(), 0.5f);
    rig.SetMaxZoom(2.0f);
    rig.SetZoom(2.0f);
    EXPECT_FLOAT_EQ(rig.CurrentZoomRatio(), 0.0f);
    rig.AutoMoveTo({0, 0, 0}, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(rig.WantedZoom(), 2.0f);
}

TEST_F(RigTest, InitialStateSetsRotationZoomAndLookPoint) {
    Engine::SceneObject& o = world.CreateObject("Cam");
    o.SetActive(false);
    o.GetTransform().SetPosition({0, 10, 0});
    o.GetTransform().SetRotation(Engine::Euler({90, 0, 0}));
    auto& cam = o.AddComponent<Engine::Camera>();
    cam.SetOrthographic(true);
    CameraController::Settings s;
    s.boundsCollider = box;
    s.minZoom = 2.0f;
    s.maxZoom = 8.0f;
    auto& rig = o.AddComponent<CameraController>(s);
    OrvelKit::CameraInitialState::Settings init;
    init.zoomMode = OrvelKit::EStartZoomMode::NearestZoom;
    init.lookAtPos = {3, 0, 1};
    init.signRotation = {90, 0, 0};
    o.AddComponent<OrvelKit::CameraInitialState>(init);
    o.SetActive(true);
    world.RunFrame();
    EXPECT_FLOAT_EQ(rig.CurrZoom(), 2.0f);
    EXPECT_FLOAT_EQ(cam.OrthographicSize(), 2.0f);
    ExpectNear(rig.CurrLootAt(), {3, 0, 1});
    ExpectNear(o.GetTransform().Position(), {3, 10, 1});

    // NoChange: only the rotation.
    Engine::SceneObject& other = world.CreateObject("Cam2");
    other.AddComponent<OrvelKit::CameraInitialState>(
        OrvelKit::CameraInitialState::Settings{OrvelKit::EStartZoomMode::NoChange, 7.0f, {}, {5, 0, 5}, {30, 45, 0}});
    world.RunFrame();
    ExpectNear(other.GetTransform().EulerAnglesWorld(), {30, 45, 0}, 1e-3f);
    ExpectNear(other.GetTransform().Position(), {0, 0, 0});
}

// ---- input schemes

TEST_F(RigTest, TouchDragPansByTheAverageOfTheFingers) {
    CameraController& rig = MakeRig(/*withInput=*/true);
    input().TouchDown(0, {500, 250});
    world.RunFrame();
    input().TouchMove(0, {550, 250});  // 50 px right: one unit; the map follows the finger
    world.RunFrame();
    ExpectNear(rig.WantedLookAt(), {-1, 0, 0});

    input().TouchDown(1, {600, 250});
    world.RunFrame();
    input().TouchMove(0, {550, 300});
    input().TouchMove(1, {600, 300});  // both up 50 px: one unit, not two
    world.RunFrame();
    ExpectNear(rig.WantedLookAt(), {-1, 0, -1});
}

TEST_F(RigTest, PinchZoomsAndReleaseFlicksAGlideThatDecays) {
    CameraController& rig = MakeRig(/*withInput=*/true);
    input().TouchDown(0, {400, 250});
    input().TouchDown(1, {500, 250});
    world.RunFrame();
    input().TouchMove(0, {380, 250});
    input().TouchMove(1, {520, 250});  // 100 px apart, now 140: spreading lowers the zoom
    world.RunFrame();
    EXPECT_NEAR(rig.WantedZoom(), 5.0f - 40.0f * 0.05f, 1e-4f);
    input().TouchUp(0, {380, 250});
    input().TouchUp(1, {520, 250});
    world.RunFrame();
    Settle(rig);

    Vector3 before = rig.WantedLookAt();
    input().TouchDown(2, {500, 250});
    world.RunFrame();
    input().TouchMove(2, {510, 250});  // 10 px per frame: flick 8 px per frame
    world.RunFrame();
    input().TouchUp(2, {510, 250});
    world.RunFrame();
    // The drag moved 10 px; the release turns 8 px per frame into a glide.
    float unitsPerPixel = 2.0f * rig.CurrZoom() * 2.0f / 1000.0f;
    // The glide's first step ran in the release frame and took 80 % off.
    EXPECT_NEAR(touch->FlickDirection().x, -8 * unitsPerPixel / 0.25f * 0.2f, 1e-5f);
    float expected = before.x - 10 * unitsPerPixel - 8 * unitsPerPixel / 0.25f * 0.25f;
    EXPECT_NEAR(rig.WantedLookAt().x, expected, 1e-3f);
    world.RunFrame();
    // 80 % is lost per frame: the next step is a fifth of the first.
    EXPECT_NEAR(rig.WantedLookAt().x, expected - 8 * unitsPerPixel * 0.2f, 1e-3f);
}

TEST_F(RigTest, LockedOrOverTheUITouchesMoveNothing) {
    CameraController& rig = MakeRig(/*withInput=*/true);
    AddUI({0, 0}, {200, 500});
    input().TouchDown(0, {100, 250});  // starts over the overlay UI
    world.RunFrame();
    input().TouchMove(0, {300, 250});
    world.RunFrame();
    ExpectNear(rig.WantedLookAt(), {0, 0, 0});
    input().TouchUp(0, {300, 250});
    world.RunFrame();

    rig.SetForceLock(true);
    input().TouchDown(1, {500, 250});
    input().TouchDown(2, {600, 250});
    world.RunFrame();
    input().TouchMove(1, {450, 250});
    input().TouchMove(2, {650, 250});
    world.RunFrame();
    ExpectNear(rig.WantedLookAt(), {0, 0, 0});
    EXPECT_FLOAT_EQ(rig.WantedZoom(), 5.0f);
}

TEST_F(RigTest, KeysWheelAndMouseDriveTheKeyboardScheme) {
    CameraController& rig = MakeRig(/*withInput=*/true, /*mouse=*/true);
    EXPECT_TRUE(touch->Enabled());
    input().MoveMouse({500, 250});
    world.RunFrame();  // the mouse moved: the keyboard and mouse scheme takes over
    EXPECT_TRUE(keys->Enabled());
    EXPECT_FALSE(touch->Enabled());

    input().PressKey(Engine::KeyCode::D);
    input().PressKey(Engine::KeyCode::RightArrow);  // one group, counted once
    world.RunFrame();
    // 0.25 s x 5 units/s x pan speed 0.6 (zoom ratio 0.5 between 0.2 and 1).
    ExpectNear(rig.WantedLookAt(), {0.75f, 0, 0});
    input().ReleaseKey(Engine::KeyCode::D);
    input().ReleaseKey(Engine::KeyCode::RightArrow);

    input().ScrollMouseWheel(0.5f);
    world.RunFrame();
    EXPECT_FLOAT_EQ(rig.WantedZoom(), 2.5f);  // 5 - 0.5 x 5
    Settle(rig);  // the view is now 10 x 5 units: 100 pixels a unit

    Vector3 wanted = rig.WantedLookAt();
    input().PressMouseButton(0);
    world.RunFrame();
    input().MoveMouse({450, 250});  // left 50 px: the look point goes half a unit right
    world.RunFrame();
    EXPECT_NEAR(rig.WantedLookAt().x, wanted.x + 0.5f, 1e-4f);
    input().ReleaseMouseButton(0);
    world.RunFrame();
    Settle(rig);

    input().MoveMouse({750, 375});
    input().PressMouseButton(2);  // the middle button jumps to the point under the mouse
    Vector3 under = camera->ScreenToWorldPoint({750, 375, 10});
    world.RunFrame();
    ExpectNear(rig.WantedLookAt(), {under.x, 0, under.z}, 1e-3f);
}

TEST_F(RigTest, SchemesWithoutAControllerSayWhatIsMissing) {
    Engine::SceneObject& o = world.CreateObject("Cam");
    o.AddComponent<OrvelKit::CameraTouchInput>();
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "[UI] Keyboard and Mouse UI requires InputController"));
}

}  // namespace

namespace {

// With no seam installed the kit speaks to the framework's event system.
TEST(EventSystemSeam, ControllerCreatesItAndTheRigSwitchesIt) {
    Engine::ScopedLogCapture log;
    Engine::World world;
    world.UseManualClock(0.25);
    EXPECT_FALSE(OrvelKit::Utilities::UI::IsPositionOverUI({10, 10}));  // no event system yet
    world.CreateObject("Input").AddComponent<OrvelKit::InputController>();
    Engine::SceneObject* es = world.Find("EventSystem");
    ASSERT_NE(es, nullptr);
    ASSERT_NE(Framework::EventSystem::Current(), nullptr);
    OrvelKit::Utilities::CreateEventSystemIfNull();  // one is enough
    int systems = 0;
    for (Engine::Scene* scene : world.Scenes())
        for (const auto& root : scene->Roots()) systems += root->Name() == "EventSystem" ? 1 : 0;
    EXPECT_EQ(systems, 1);

    Engine::SceneObject& boundsObject = world.CreateObject("Bounds");
    auto& box = boundsObject.AddComponent<Engine::BoxCollider>(Vector3(0.0f), Vector3(40, 1, 20));
    Engine::SceneObject& cam = world.CreateObject("Cam");
    cam.SetActive(false);
    cam.GetTransform().SetPosition({0, 10, 0});
    cam.GetTransform().SetRotation(Engine::Euler({90, 0, 0}));
    cam.AddComponent<Engine::Camera>().SetOrthographic(true);
    CameraController::Settings s;
    s.boundsCollider = &box;
    s.minZoom = 2.0f;
    s.maxZoom = 8.0f;
    auto& rig = cam.AddComponent<CameraController>(s);
    cam.SetActive(true);
    world.RunFrame();
    rig.PanTo({3, 0, 0});
    world.RunFrame();
    EXPECT_FALSE(Framework::EventSystem::Current() && Framework::EventSystem::Current()->Enabled());
    while (rig.IsMoving()) world.RunFrame();
    world.RunFrame();
    ASSERT_NE(Framework::EventSystem::Current(), nullptr);
    EXPECT_TRUE(Framework::EventSystem::Current()->Enabled());
    Engine::Screen::Reset();
}

}  // namespace
