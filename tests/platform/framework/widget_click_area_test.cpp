// Pointer events on scene objects: the main camera's ray through a screen
// point against click areas, behind the screen-space UI.
//
// The camera: orthographic, half height 10 units, at (0, 0, -10) looking
// along +z, over the 1080 x 1920 screen: 96 pixels per unit, the screen's
// centre (540, 960) on the world's x = y = 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framework/widget_click_area.h"
#include "tests/platform/framework/widget_fixture.h"

namespace WidgetTest {
namespace {

using namespace Framework;

// Writes down each pointer event it receives together with its owner's name, so a test can check
// which object was reached and in what order.
struct Recorder final : Engine::Behaviour, PointerDownHandler, PointerUpHandler, PointerClickHandler {
    std::vector<std::string>* log;
    explicit Recorder(std::vector<std::string>& l) : log(&l) {}
    std::string Name() const { return Owner().Name(); }
    void OnPointerDown(const PointerEventData&) override { log->push_back("down " + Name()); }
    void OnPointerUp(const PointerEventData&) override { log->push_back("up " + Name()); }
    void OnPointerClick(const PointerEventData& e) override {
        // The cast drops the fraction and keeps to_string from printing "40.000000". Only x is
        // compared, so a purely vertical drag reads as moved 0.
        log->push_back("click " + Name() + " moved " + std::to_string(static_cast<int>(e.position.x - e.pressPosition.x)));
    }
};

class ClickAreaTest : public WidgetWorld {
protected:
    ClickAreaTest() {
        Engine::SceneObject& o = world.CreateObject("Main Camera");
        o.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
        auto& camera = o.AddComponent<Engine::Camera>();
        camera.SetMain(true);
        // With parallel rays a screen point maps to the same x and y at any depth, so areas at
        // different z can be aimed at with the same pixel sums.
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(10.0f);
    }

    // A 2 x 2 area on a child "Area" of a new object carrying a recorder.
    Engine::SceneObject& Target(std::string name, Engine::Vector3 at, int order = 0) {
        Engine::SceneObject& o = world.CreateObject(std::move(name));
        o.GetTransform().SetPosition(at);
        // Each recorder keeps the address of the one shared log, so events on different targets
        // land in a single sequence.
        o.AddComponent<Recorder>(seen);
        // The area sits on the child while the recorder sits on the parent, so a logged event also
        // shows that the hit was passed up to a handler above the area.
        auto& area = Engine::SceneObject::Create("Area", &o).AddComponent<ClickArea>();
        area.SetSize({2.0f, 2.0f});
        area.SetSortingOrder(order);
        return o;
    }
    void Tap(Engine::Vector2 at, float moveX = 0.0f) {
        // Press and release carry the same pointer id, 1, which ties them together as one tap.
        events.PointerDown(1, PointerButton::Left, at);
        events.PointerUp(1, PointerButton::Left, at + Engine::Vector2(moveX, 0.0f));
    }

    std::vector<std::string> seen;
};

// The area reaches 1 unit, or 96 pixels, from its centre. An offset of 95 pixels is 0.99 units and
// hits, while 110 pixels is 1.15 units and misses.
TEST_F(ClickAreaTest, TheRayHitsInsideTheAreaAndTheHandlerAboveIt) {
    Target("Room", {0.0f, 0.0f, 0.0f});
    struct Case {
        Engine::Vector2 at;
        bool hit;
    } cases[] = {
        {{540.0f, 960.0f}, true},
        {{540.0f + 95.0f, 960.0f - 95.0f}, true},   // by the corner (1, -1)
        {{540.0f + 100.0f, 960.0f}, false},         // x = 1.04
        {{540.0f, 960.0f + 110.0f}, false},
    };
    for (const Case& c : cases) {
        seen.clear();
        Tap(c.at);
        const std::vector<std::string> clicked = {"down Room", "up Room", "click Room moved 0"};
        EXPECT_EQ(seen, c.hit ? clicked : std::vector<std::string>()) << c.at.x << ", " << c.at.y;
    }
    // The release's position comes with the click, so a handler can tell a drag.
    seen.clear();
    // The press lands at x = -40 / 96 = -0.42 and the release at x = 0, both inside the area, so
    // the click still arrives.
    Tap({500.0f, 960.0f}, 40.0f);
    EXPECT_EQ(seen, (std::vector<std::string>{"down Room", "up Room", "click Room moved 40"}));
}

TEST_F(ClickAreaTest, TheHigherOrderWinsThenTheNearerAndHiddenAreasTakeNothing) {
    Engine::SceneObject& front = Target("Front", {0.0f, 0.0f, 0.0f});
    // Spans x from -0.5 to 1.5, so the centre ray crosses both areas: Front 10 units from the
    // camera, Back 15.
    Engine::SceneObject& back = Target("Back", {0.5f, 0.0f, 5.0f});
    Tap({540.0f, 960.0f});
    // The log isn't cleared between these taps. The click is the last entry of each one, so back()
    // names the latest winner.
    EXPECT_EQ(seen.back(), "click Front moved 0");
    back.Find("Area")->GetComponent<ClickArea>()->SetSortingOrder(1);  // drawn on top
    Tap({540.0f, 960.0f});
    EXPECT_EQ(seen.back(), "click Back moved 0");
    back.SetActive(false);
    Tap({540.0f, 960.0f});
    EXPECT_EQ(seen.back(), "click Front moved 0");
    // Only the child is hidden here. The recorder on Front stays active but hears nothing without
    // its area.
    front.Find("Area")->SetActive(false);
    seen.clear();
    Tap({540.0f, 960.0f});
    EXPECT_TRUE(seen.empty());
}

TEST_F(ClickAreaTest, ScreenSpaceUIInFrontTakesThePointerAWorldSpaceCanvasDoesNot) {
    Target("Room", {0.0f, 0.0f, 0.0f});
    Engine::SceneObject& form = Panel("Form", 10);
    // The backdrop has no recorder, so a pointer it takes leaves the log empty.
    Child(form, "Backdrop", {540.0f, 960.0f}, {400.0f, 400.0f}).AddComponent<Image>();
    Tap({540.0f, 960.0f});
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(EventSystem::Pick(world, {540.0f, 960.0f}), form.Find("Backdrop"));

    form.GetComponent<Engine::Canvas>()->SetRenderMode(Engine::RenderMode::WorldSpace);
    Tap({540.0f, 960.0f});
    EXPECT_EQ(seen, (std::vector<std::string>{"down Room", "up Room", "click Room moved 0"}));
}

TEST_F(ClickAreaTest, WithoutAMainCameraOnlyTheUIIsHit) {
    Target("Room", {0.0f, 0.0f, 0.0f});
    // The camera object stays in the world and only loses its main flag, which is enough to stop
    // hits on areas.
    world.Find("Main Camera")->GetComponent<Engine::Camera>()->SetMain(false);
    Tap({540.0f, 960.0f});
    EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace WidgetTest
