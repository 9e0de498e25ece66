// Camera projections: screen, viewport and world points, rays, frustum planes
// and the box test, for perspective and orthographic cameras.
#include "platform/engine/camera.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/engine/screen.h"

namespace {

using Engine::Vector3;

// Compares each component on its own with an absolute tolerance. EXPECT rather than ASSERT keeps
// going after a mismatch, so one run reports every component that is off.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraTest : public EngineTest::WorldTest {
protected:
    // The screen size is static and not part of the world, so a size set here would carry over
    // into later tests. Resetting in the destructor also covers a test that leaves early on a
    // failed ASSERT.
    ~CameraTest() override { Engine::Screen::Reset(); }
    // Angles are in degrees. The world owns the camera, so the returned reference is good only
    // while the object lives. The camera is not marked as main.
    Engine::Camera& MakeCamera(Vector3 position, Vector3 euler) {
        Engine::SceneObject& o = world.CreateObject("Camera");
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetRotation(Engine::Euler(euler));
        return o.AddComponent<Engine::Camera>();
    }
};

TEST_F(CameraTest, PerspectiveMapsPointsBothWays) {
    Engine::Screen::SetSize(100, 100);
    Engine::Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    camera.SetFieldOfView(90.0f);  // tan(45) = 1: at depth 2 the view spans x in [-2, 2]
    EXPECT_FLOAT_EQ(camera.Aspect(), 1.0f);

    // At depth 2 the half width is 2, so x = 1 is halfway to the right edge: 0.5 + 0.5 * 1/2 =
    // 0.75. The third component is the distance along the view direction in world units, which is
    // what lets ScreenToWorldPoint invert the mapping.
    ExpectNear(camera.WorldToViewportPoint({1, 0, 2}), {0.75f, 0.5f, 2.0f});
    ExpectNear(camera.WorldToScreenPoint({1, 0, 2}), {75.0f, 50.0f, 2.0f});
    ExpectNear(camera.ScreenToWorldPoint({75, 50, 2}), {1, 0, 2});
    ExpectNear(camera.WorldToViewportPoint({0, 0, -3}), {0.5f, 0.5f, -3.0f});  // behind: negative depth

    // Pixel (100, 100) is the top-right corner of the view. Both half angles are 45 degrees, so
    // the ray leans equally along x, y and z and meets the default near plane, z = 0.3, at x = y =
    // 0.3.
    Engine::Ray corner = camera.ScreenPointToRay({100, 100, 0});
    ExpectNear(corner.direction, glm::normalize(Vector3(1, 1, 1)));
    ExpectNear(corner.origin, Vector3(0.3f, 0.3f, 0.3f));  // on the near plane

    camera.SetAspect(2.0f);  // set aspect wins over the screen's
    // With aspect 2 the half width at depth 2 becomes 4, which puts x = 4 on the right edge. The
    // square screen's own aspect of 1 would give 1.5.
    ExpectNear(camera.WorldToViewportPoint({4, 0, 2}), {1.0f, 0.5f, 2.0f});
}

TEST_F(CameraTest, OrthographicLookingDown) {
    Engine::Screen::SetSize(200, 100);
    Engine::Camera& camera = MakeCamera({1, 10, 0}, {90, 0, 0});  // forward -y, screen up +z
    camera.SetOrthographic(true);
    // The size is half the view's height: 2 * 5 = 10 units tall, and 10 * 200/100 = 20 wide.
    camera.SetOrthographicSize(5.0f);  // view 20 x 10 world units

    // The top-right pixel is 10 units right of and 5 units up from the centre: x = 1 + 10, z = 0 +
    // 5. Depth 10 goes down from y = 10 to 0.
    ExpectNear(camera.ScreenToWorldPoint({200, 100, 10}), {11, 0, 5});
    ExpectNear(camera.WorldToScreenPoint({1, 0, 0}), {100, 50, 10});
    Engine::Ray ray = camera.ScreenPointToRay({0, 0, 0});
    ExpectNear(ray.direction, {0, -1, 0});
    // Orthographic rays share one direction and differ in origin. The bottom-left pixel gives x =
    // 1 - 10 and z = -5, and y is the near distance below the camera, 10 - 0.3.
    ExpectNear(ray.origin, {-9, 9.7f, -5});
    float enter = 0.0f;
    Engine::Plane floor({0, 1, 0}, Vector3(0, 0, 0));
    ASSERT_TRUE(floor.Raycast(ray, enter));
    ExpectNear(ray.GetPoint(enter), {-9, 0, -5});
}

TEST_F(CameraTest, PlaneRaycastMissesParallelAndBehind) {
    // The normal is scaled to length 1 first. The distance is then minus the dot product of normal
    // and point, -(1 * 1) = -1, so points on the plane satisfy normal.p + distance = 0.
    Engine::Plane floor({0, 2, 0}, Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(floor.normal.y, 1.0f);
    EXPECT_FLOAT_EQ(floor.distance, -1.0f);
    float enter = 5.0f;
    EXPECT_FALSE(floor.Raycast(Engine::Ray({0, 3, 0}, {1, 0, 0}), enter));
    // A parallel ray overwrites the old 5 with 0.
    EXPECT_FLOAT_EQ(enter, 0.0f);
    EXPECT_FALSE(floor.Raycast(Engine::Ray({0, 3, 0}, {0, 1, 0}), enter));
    // A plane behind the origin still yields its signed distance: from y = 3 going up, y = 1 lies
    // at -2. A caller has to look at the result before using the value.
    EXPECT_FLOAT_EQ(enter, -2.0f);
    EXPECT_TRUE(floor.Raycast(Engine::Ray({0, 3, 0}, {0, -1, 0}), enter));
    EXPECT_FLOAT_EQ(enter, 2.0f);
}

TEST_F(CameraTest, FrustumPlanesAndBoxTest) {
    Engine::Screen::SetSize(100, 100);
    Engine::Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    camera.SetFieldOfView(90.0f);
    camera.SetClipPlanes(0.3f, 100.0f);
    auto planes = camera.FrustumPlanes();
    ExpectNear(planes[4].normal, {0, 0, 1});  // near, pointing inwards
    // A point is inside when normal.p + distance >= 0: z - 0.3 for the near plane, 100 - z for the
    // far one.
    EXPECT_NEAR(planes[4].distance, -0.3f, 1e-4f);
    ExpectNear(planes[5].normal, {0, 0, -1});  // far
    EXPECT_NEAR(planes[5].distance, 100.0f, 0.01f);  // float precision of the matrix rows
    ExpectNear(planes[0].normal, glm::normalize(Vector3(1, 0, 1)));  // left

    // A box is rejected once it lies wholly outside one plane. The box at x = 10.4 has its centre
    // outside the right plane, x = z, but its corner at x = 9.9, z = 10.5 is inside, so it counts
    // as visible.
    struct Case {
        Vector3 center;
        float size;
        bool visible;
    } cases[] = {
        {{0, 0, 10}, 1, true},       // straight ahead
        {{0, 0, -10}, 1, false},     // behind
        {{20, 0, 10}, 1, false},     // right of the view (x/z = 2)
        {{10.4f, 0, 10}, 1, true},   // crossing the right plane
        {{0, 0, 101}, 1, false},     // beyond the far plane
        {{0, 0, 0}, 2, true},        // around the camera, crossing the near plane
    };
    for (const Case& c : cases)
        EXPECT_EQ(Engine::Camera::TestPlanesAABB(planes, Engine::Bounds(c.center, Vector3(c.size))), c.visible)
            << c.center.x << "," << c.center.z;
}

TEST_F(CameraTest, MainIsTheFirstEnabledMarkedCamera) {
    EXPECT_EQ(Engine::Camera::Main(), nullptr);
    // Created first but left unmarked, so creation order alone does not make it the main camera.
    Engine::Camera& plain = MakeCamera({0, 0, 0}, {0, 0, 0});
    Engine::Camera& main = MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Engine::Camera::Main(), nullptr);
    main.SetMain(true);
    EXPECT_EQ(Engine::Camera::Main(), &main);
    main.SetEnabled(false);
    EXPECT_EQ(Engine::Camera::Main(), nullptr);
    plain.SetMain(true);
    EXPECT_EQ(Engine::Camera::Main(), &plain);
}

TEST_F(CameraTest, WorldInputSnapshotStartsEachFrame) {
    world.GetInput().TouchDown(1, {5, 6});
    EXPECT_EQ(world.GetInput().TouchCount(), 0);
    // Starts at -1 so that a step that never ran can be told from one that saw no touches.
    int seen = -1;
    world.AddFrameStartStep([&] { seen = world.GetInput().TouchCount(); });
    world.RunFrame();
    EXPECT_EQ(seen, 1);  // the snapshot is ready before the frame-start steps
}

}  // namespace
