// Clicking the venue: pointers over the scene reach the rooms, bubbles and the
// recruit place through the view's camera rig and the click areas the view's
// sprites carry; screen-space UI in front keeps them; a drag clicks nothing.
#include <gtest/gtest.h>

#include "kit/camera_controller.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/transform.h"
#include "platform/framework/ui_component.h"
#include "platform/framework/widget_event_system.h"
#include "platform/framework/widget_graphic.h"
#include "tests/venue/venue_harness.h"
#include "venue/exercise_room.h"
#include "venue/room_services.h"

namespace {

using Framework::PointerButton;

class VenuePicking : public ::testing::Test {
protected:
    VenuePicking() : harness(Picking()) {
        Engine::SceneObject& root = harness.world.CreateObject("MainRoot");
        if (harness.View()) rig = harness.View()->BuildCamera(root).GetComponent<OrvelKit::CameraController>();
        events = &harness.world.CreateObject("EventSystem").AddComponent<Framework::EventSystem>();
        harness.RunUntil([&] {  // the rooms come as entities, over a few frames
            for (OrvelGame::Building* b : harness.Rooms())
                if (auto* e = dynamic_cast<OrvelGame::ExerciseRoom*>(b); e && e->IsUnlocked()) room = e;
            return room != nullptr;
        }, 300);
    }

    static VenueHarness::Scenario Picking() {
        VenueHarness::Scenario s;
        s.name = "picking";
        s.buildings = {5};  // the first exercise room
        return s;
    }
    // Pans the rig over the object and answers its screen point.
    Engine::Vector2 Over(const Engine::SceneObject& object) {
        rig->SetPan(object.GetTransform().Position());
        const Engine::Vector3 s = Engine::Camera::Main()->WorldToScreenPoint(object.GetTransform().Position());
        return {s.x, s.y};
    }
    Engine::SceneObject* HandlerAt(Engine::Vector2 at) {
        return Framework::FindHandlerObject<Framework::PointerClickHandler>(Framework::EventSystem::Pick(harness.world, at));
    }
    // A press, a move half way and the release `move` pixels from the press.
    void Tap(Engine::Vector2 at, Engine::Vector2 move = {0.0f, 0.0f}) {
        events->PointerDown(1, PointerButton::Left, at);
        events->PointerMove(1, at + move * 0.5f);
        events->PointerUp(1, PointerButton::Left, at + move);
        harness.Run(3);
    }
    bool RoomFormOpen() const {
        auto* ui = harness.world.FindComponent<Framework::UIComponent>();
        return ui && OrvelKit::UIExtension::HasUIForm(*ui, OrvelKit::UIFormType::U_Room);
    }
    bool CollectionAsked() const { return OrvelGame::RoomServices::Controller()->LockSendMSG(); }

    VenueHarness::Harness harness;
    OrvelKit::CameraController* rig = nullptr;
    Framework::EventSystem* events = nullptr;
    OrvelGame::ExerciseRoom* room = nullptr;
};

TEST_F(VenuePicking, TheViewsSpritesLeadToTheirHandlers) {
    ASSERT_TRUE(rig);
    ASSERT_TRUE(room);
    const Engine::SceneObject& map = harness.Map()->Owner();
    struct Case {
        const char* what;
        const Engine::SceneObject* over;
        const Engine::SceneObject* handler;
    } cases[] = {
        {"exercise room floor", room->Owner().Find("Floor"), &room->Owner()},
        {"reception floor", map.Find("Counter/Floor"), map.Find("Counter")},
        {"recruit gate", map.Find("RecruitPlace/Gate"), &harness.Recruit()->Owner()},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.over && c.handler) << c.what;
        EXPECT_EQ(HandlerAt(Over(*c.over)), c.handler) << c.what;
    }
}

TEST_F(VenuePicking, ATapOnARoomOpensItsFormADragDoesNotAndTheBubbleCollects) {
    ASSERT_TRUE(rig);
    ASSERT_TRUE(room);
    const Engine::SceneObject* floor = room->Owner().Find("Floor");
    ASSERT_TRUE(floor);
    const Engine::Vector2 at = Over(*floor);

    Tap(at, {40.0f, 0.0f});  // the camera's pan, not a click
    EXPECT_FALSE(RoomFormOpen());
    Tap(at, {6.0f, 0.0f});  // a hand's wobble still clicks
    EXPECT_TRUE(RoomFormOpen());
    EXPECT_FALSE(CollectionAsked());

    // The shown bubble floats over the room and takes the pointer; its click collects.
    Engine::SceneObject* bubble = room->Owner().Find("Bubble");
    ASSERT_TRUE(bubble);
    bubble->SetActive(true);
    const Engine::Vector2 bubbleAt = Over(*bubble);
    EXPECT_EQ(Framework::EventSystem::Pick(harness.world, bubbleAt), bubble);
    Tap(bubbleAt);
    EXPECT_TRUE(CollectionAsked());
}

TEST_F(VenuePicking, AScreenSpaceFormInFrontTakesThePointerAndTheRoomNothing) {
    ASSERT_TRUE(rig);
    ASSERT_TRUE(room);
    const Engine::Vector2 at = Over(*room->Owner().Find("Floor"));
    Engine::SceneObject& screen = harness.world.CreateObject("Screen");
    screen.AddRectTransform().SetSizeDelta({0.0f, 0.0f});  // canvas units are pixels from the bottom-left
    screen.AddComponent<Engine::Canvas>();
    screen.AddComponent<Engine::HitTest>();
    Engine::SceneObject& form = Engine::SceneObject::Create("Form", &screen);
    Engine::RectTransform& rect = form.AddRectTransform();
    rect.SetAnchorMin({0.0f, 0.0f});
    rect.SetAnchorMax({0.0f, 0.0f});
    rect.SetSizeDelta({200.0f, 200.0f});
    rect.SetAnchoredPosition(at);
    form.AddComponent<Framework::Image>();

    EXPECT_EQ(Framework::EventSystem::Pick(harness.world, at), &form);
    Tap(at);
    EXPECT_FALSE(RoomFormOpen());
    EXPECT_TRUE(events->IsPointerOverUI(at));
}

}  // namespace
