// The map camera: screen adaptation, clamping, drag and glide, pinch with UI
// blocking, follow, scripted moves with their waits, framings and the
// visibility test. The camera looks along +z at the x-y map from z = -10.
// On the reference screen (1080 x 1920) with size 10 the view is 11.25 x 20.
#include "kit/bi_camera.h"

#include <cmath>

#include <gtest/gtest.h>

#include "pointer_fixture.h"
#include "platform/engine/camera.h"

namespace {

using Engine::Vector3;
using OrvelKit::BICamera;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class MapCameraTest : public KitTest::PointerTest {
protected:
    BICamera& Make(int width = 1080, int height = 1920) {
        Engine::Screen::SetSize(width, height);
        object = &world.CreateObject("MapCamera");
        object->GetTransform().SetPosition({0, 0, -10});
        camera = &object->AddComponent<Engine::Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(10.0f);
        camera->SetMain(true);
        return object->AddComponent<BICamera>();
    }
    Vector3 Pos() const { return object->GetTransform().Position(); }

    Engine::SceneObject* object = nullptr;
    Engine::Camera* camera = nullptr;
};

TEST_F(MapCameraTest, NarrowScreensKeepTheReferenceWidthAndTheBottomEdge) {
    struct Case {
        int width, height;
        float size, y;
    } cases[] = {
        {1080, 1920, 10.0f, 0.0f},       // the reference: unchanged
        {1200, 1920, 10.0f, 0.0f},       // wider: unchanged
        {900, 1950, 12.1875f, 2.1875f},  // 9:19.5: (1080/1920)/(9/19.5) = 1.21875
    };
    for (const Case& c : cases) {
        BICamera& map = Make(c.width, c.height);
        EXPECT_NEAR(camera->OrthographicSize(), c.size, 1e-4f) << c.width;
        EXPECT_NEAR(Pos().y, c.y, 1e-4f);
        EXPECT_NEAR(Pos().y - camera->OrthographicSize(), -10.0f, 1e-4f);  // the bottom edge stays
        EXPECT_NEAR(map.OrthographicSize().x, c.size, 1e-4f);
        EXPECT_NEAR(map.OrthographicSize().y, 1.3f * c.size, 1e-4f);
        object->Destroy();
        world.RunFrame();
    }
}

TEST_F(MapCameraTest, CreationAndClamp) {
    BICamera& map = Make();
    EXPECT_NEAR(map.CameraSize().x, 11.25f, 1e-4f);
    EXPECT_NEAR(map.CameraSize().y, 20.0f, 1e-4f);
    ExpectNear(map.Boundary().Size(), {11.25f, 20.0f, 0.0f});

    map.SetBoundary(Engine::Bounds(Vector3(0.0f), Vector3(40, 60, 0)));
    struct Case {
        Vector3 asked, placed;
    } cases[] = {
        {{3, 4, -10}, {3, 4, -10}},
        {{100, 0, -10}, {14.375f, 0, -10}},  // right edge: 20 - 5.625
        {{-100, -100, -7}, {-14.375f, -20, -7}},
        {{0, 30, -10}, {0, 20, -10}},
    };
    for (const Case& c : cases) {
        map.SetPosition(c.asked);
        ExpectNear(Pos(), c.placed);
    }
    // A view wider than the boundary is put at its left edge, not centred.
    map.SetBoundary(Engine::Bounds(Vector3(0.0f), Vector3(8, 60, 0)));
    map.SetPosition({0, 0, -10});
    EXPECT_NEAR(Pos().x, -4 + 5.625f, 1e-4f);
}

TEST_F(MapCameraTest, DragMovesTheMapWithTheFingerThenGlides) {
    BICamera& map = Make();
    map.SetBoundary(Engine::Bounds(Vector3(0.0f), Vector3(400, 400, 0)));
    input().TouchDown(0, {540, 960});
    world.RunFrame();
    input().TouchMove(0, {594, 960});  // 54 px = 0.5625 units
    world.RunFrame();
    EXPECT_NEAR(Pos().x, -0.5625f, 1e-4f);
    // Velocity: a 0.625 blend (10 x 1/16 s) toward 0.5625 / (1/16) = 9 units/s.
    EXPECT_NEAR(map.Velocity().x, 5.625f, 1e-4f);

    input().TouchUp(0, {594, 960});
    // Each frame keeps 0.0001^(1/16) = 0.562341 of the speed and moves by it.
    const float kept = std::pow(0.0001f, 0.0625f);
    float x = -0.5625f, v = 5.625f;
    for (int frame = 0; frame < 3; ++frame) {
        world.RunFrame();
        v *= kept;
        x -= v * 0.0625f;
        EXPECT_NEAR(Pos().x, x, 1e-4f) << frame;
    }
    EXPECT_NEAR(v, 1.0003f, 1e-3f);
    world.RunFrame();  // below 1 unit/s: stops without a last step
    EXPECT_NEAR(Pos().x, x, 1e-4f);
    EXPECT_EQ(map.Velocity(), Vector3(0.0f));
}

TEST_F(MapCameraTest, TouchesOverTheUI) {
    BICamera& map = Make();
    map.SetBoundary(Engine::Bounds(Vector3(0.0f), Vector3(400, 400, 0)));
    AddUI({0, 0}, {100, 1920});                                       // overlay strip on the left
    AddUI({980, 0}, {1080, 1920}, Engine::RenderMode::WorldSpace);  // world-space strip on the right

    input().TouchDown(0, {50, 960});  // a touch that begins over the overlay never pans
    world.RunFrame();
    input().TouchMove(0, {300, 960});
    world.RunFrame();
    input().TouchUp(0, {300, 960});
    world.RunFrame();
    EXPECT_NEAR(Pos().x, 0.0f, 1e-5f);

    input().TouchDown(1, {1000, 960});  // a world-space canvas does not block
    world.RunFrame();
    input().TouchMove(1, {946, 960});
    world.RunFrame();
    EXPECT_NEAR(Pos().x, 0.5625f, 1e-4f);
    input().TouchUp(1, {946, 960});
    world.RunFrames(10);

    // Crossing the overlay more than 10 px from the start pauses the drag;
    // the first move off it covers the whole way from the last applied one.
    float x0 = Pos().x;
    input().TouchDown(2, {200, 960});
    world.RunFrame();
    input().TouchMove(2, {80, 960});
    world.RunFrame();
    EXPECT_NEAR(Pos().x, x0, 1e-5f);
    input().TouchMove(2, {146, 960});
    world.RunFrame();
    // The earlier touch-up left the glide on, so the new drag's velocity
    // (0.625 x -9 units/s) also glides in the same frame.
    EXPECT_NEAR(Pos().x, x0 + 0.5625f + 5.625f * std::pow(0.0001f, 0.0625f) * 0.0625f, 1e-4f);
}

TEST_F(MapCameraTest, PinchZoomsWithinTheLimitsAndEndsTheDrag) {
    BICamera& map = Make();
    map.SetBoundary(Engine::Bounds(Vector3(0.0f), Vector3(400, 400, 0)));
    input().TouchDown(0, {400, 960});
    world.RunFrame();
    input().TouchDown(1, {700, 960});
    world.RunFrame();
    input().TouchMove(0, {450, 960});
    input().TouchMove(1, {650, 960});  // 300 px apart, now 200: +2
    world.RunFrame();
    EXPECT_NEAR(camera->OrthographicSize(), 12.0f, 1e-4f);
    EXPECT_NEAR(map.CameraSize().y, 24.0f, 1e-4f);
    input().TouchMove(0, {540, 960});
    input().TouchMove(1, {560, 960});  // 200 -> 20: +3.6, held at 13
    world.RunFrame();
    EXPECT_NEAR(camera->OrthographicSize(), 13.0f, 1e-4f);
    input().TouchMove(0, {40, 960});
    input().TouchMove(1, {1060, 960});  // 20 -> 1020: -20, held at 10
    world.RunFrame();
    EXPECT_NEAR(camera->OrthographicSize(), 10.0f, 1e-4f);

    // Lifting one finger does not resume panning with the other.
    input().TouchUp(1, {1060, 960});
    world.RunFrame();
    float x0 = Pos().x;
    input().TouchMove(0, {300, 960});
    world.RunFrame();
    EXPECT_NEAR(Pos().x, x0, 1e-5f);
}

TEST_F(MapCameraTest, PinchOverTheUIIsIgnored) {
    Make();
    AddUI({0, 0}, {100, 1920});
    input().TouchDown(0, {50, 960});
    input().TouchDown(1, {700, 960});
    world.RunFrame();
    input().TouchMove(1, {600, 960});
    world.RunFrame();
    EXPECT_NEAR(camera->OrthographicSize(), 10.0f, 1e-5f);
}

TEST_F(MapCameraTest, FollowBlendsTowardTheTargetAndStopsAMove) {
    BICamera& map = Make();
    map.SetBoundary(Engine::Bounds(Vector3(0.0f), Vector3(400, 400, 0)));
    Engine::SceneObject& target = world.CreateObject("Target");
    target.GetTransform().SetPosition({10, 20, 5});
    const Vector3 targets[] = {{50, 0, -10}};
    map.MoveTo(1.0f, targets);
    EXPECT_TRUE(map.ManualMoving());
    map.FollowTarget(&target.GetTransform());
    EXPECT_FALSE(map.ManualMoving());
    world.RunFrame();
    ExpectNear(Pos(), {1, 2, -10});  // a tenth of the way; z is the camera's own
    world.RunFrame();
    ExpectNear(Pos(), {1.9f, 3.8f, -10});
    map.FollowTarget(nullptr);
    world.RunFrame();
    ExpectNear(Pos(), {1.9f, 3.8f, -10});
}

Engine::Routine WaitFor(BICamera& map, bool& done) {
    co_await map.WaitForManualMoveCompleted();
    done = true;
}

TEST_F(MapCameraTest, ScriptedMovesReachClampedTargetsAndEndTheirWaits) {
    BICamera& map = Make();
    map.SetBoundary(Engine::Bounds(Vector3(0.0f), Vector3(40, 60, 0)));
    world.RunFrame();  // frames of 1/16 s: at 10 units/s a step is 0.625
    bool done = false;
    world.StartSharedRoutine(WaitFor(map, done));
    const Vector3 targets[] = {{1.25f, 0, -10}, {100, 0, -10}};
    map.MoveTo(10.0f, targets);
    EXPECT_NEAR(Pos().x, 0.625f, 1e-5f);  // the first step at once
    world.RunFrame();
    EXPECT_NEAR(Pos().x, 1.25f, 1e-5f);
    EXPECT_TRUE(map.ManualMoving());
    world.RunFrames(30);
    EXPECT_NEAR(Pos().x, 14.375f, 1e-4f);  // the second target, clamped
    EXPECT_FALSE(map.ManualMoving());
    EXPECT_TRUE(done);

    // A second move replaces the first without clearing the flag in between.
    map.MoveTo(1.0f, targets);
    EXPECT_TRUE(map.ManualMoving());
    const Vector3 back[] = {{14.0f, 0, -10}};
    map.MoveTo(10.0f, back);
    EXPECT_TRUE(map.ManualMoving());
    world.RunFrames(3);
    EXPECT_NEAR(Pos().x, 14.0f, 1e-4f);
    EXPECT_FALSE(map.ManualMoving());

    map.MoveTo(10.0f, {});
    EXPECT_FALSE(map.ManualMoving());  // nothing to do
}

TEST_F(MapCameraTest, DisablingDuringAMoveEndsItsWaiters) {
    BICamera& map = Make();
    map.SetBoundary(Engine::Bounds(Vector3(0.0f), Vector3(400, 400, 0)));
    world.RunFrame();
    bool done = false;
    world.StartSharedRoutine(WaitFor(map, done));
    const Vector3 targets[] = {{100, 0, -10}};
    map.MoveTo(1.0f, targets);
    world.RunFrame();
    map.SetEnabled(false);
    EXPECT_FALSE(map.ManualMoving());
    world.RunFrame();
    EXPECT_TRUE(done);
}

TEST_F(MapCameraTest, FramingsAndResets) {
    BICamera& map = Make();
    map.DefaultOrthographicSize(Engine::Bounds(Vector3(0.0f), Vector3(40, 60, 0)));
    EXPECT_NEAR(camera->OrthographicSize(), 11.5f, 1e-4f);
    EXPECT_NEAR(map.OrthographicSize().y, 15.0f, 1e-4f);
    const float w = 2 * 11.5f * 0.5625f, h = 23.0f;
    EXPECT_NEAR(map.CameraSize().x, w, 1e-4f);
    ExpectNear(Pos(), {0, 0, -10});  // not moved

    map.MoveToLeftBottom();
    ExpectNear(Pos(), {-20 + w / 2, -30 + h / 2, -10});
    ExpectNear(map.GetLeftBottomPosition(), Pos());
    ExpectNear(map.GetMidBottomPosition(), {-w / 2, -30 + h / 2, -10});
    map.MoveToMidTop();
    ExpectNear(Pos(), {0, 30 - h / 2, -10});
    map.MoveToBottom();
    ExpectNear(Pos(), {0, -30 + h / 2, -10});
    map.MoveToMidRight();
    ExpectNear(Pos(), {20 - w / 2, 0, -10});

    map.ChangeOrthographicSize(12.0f);
    EXPECT_NEAR(map.CameraSize().x, w, 1e-4f);  // kept until the next zoom or reset
    map.ResetCamera();
    ExpectNear(Pos(), {0, 0, -10});
    EXPECT_NEAR(camera->OrthographicSize(), 10.0f, 1e-4f);
    ExpectNear(map.Boundary().Size(), {11.25f, 20.0f, 0.0f});
}

TEST_F(MapCameraTest, InCameraView) {
    BICamera& map = Make();
    Engine::SceneObject& t = world.CreateObject("Figure");
    struct Case {
        Vector3 at;
        bool visible;
    } cases[] = {
        {{0, 0, 0}, true},
        {{5.625f, 10, 0}, true},    // the view's corner: inclusive
        {{5.7f, 0, 0}, false},      // right of the view
        {{0, -10.5f, 0}, false},    // below
        {{0, 0, -20}, false},       // behind the camera
    };
    for (const Case& c : cases) {
        t.GetTransform().SetPosition(c.at);
        EXPECT_EQ(map.InCameraView(&t.GetTransform()), c.visible) << c.at.x << "," << c.at.y << "," << c.at.z;
    }
    EXPECT_FALSE(map.InCameraView(nullptr));
    camera->SetMain(false);
    t.GetTransform().SetPosition({0, 0, 0});
    EXPECT_FALSE(map.InCameraView(&t.GetTransform()));  // no main camera to project through
}

TEST_F(MapCameraTest, DisabledGestureIgnoresTouches) {
    BICamera& map = Make();
    map.SetBoundary(Engine::Bounds(Vector3(0.0f), Vector3(400, 400, 0)));
    map.SetDisableGesture(true);
    input().TouchDown(0, {540, 960});
    world.RunFrame();
    input().TouchMove(0, {640, 960});
    world.RunFrame();
    EXPECT_NEAR(Pos().x, 0.0f, 1e-6f);
}

}  // namespace
