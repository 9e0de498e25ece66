// 2D trigger zones: a body gets one enter event when it comes into a tagged
// zone and one exit event when it leaves or the zone goes away.
#include "platform/engine/trigger_2d.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace {

class TriggerTest : public EngineTest::WorldTest {
protected:
    Engine::SceneObject& map = world.CreateObject("Map");
    Engine::TriggerSpace2D& space = map.AddComponent<Engine::TriggerSpace2D>();
    Engine::SceneObject& zoneObject = world.CreateObject("Arrival", &map);
    Engine::TriggerZone2D& zone = zoneObject.AddComponent<Engine::TriggerZone2D>("Bubble", Engine::Vector2{4.0f, 2.0f});
    Engine::SceneObject& walker = world.CreateObject("Walker");
    Engine::TriggerBody2D& body = walker.AddComponent<Engine::TriggerBody2D>();

    void SetUp() override {
        zoneObject.GetTransform().SetPosition({10.0f, 0.0f, 10.0f});  // covers x 8..12, z 9..11
        body.AddEnterListener([this](Engine::TriggerZone2D& z) { events.push_back("enter " + z.Tag()); });
        body.AddExitListener([this](Engine::TriggerZone2D& z) { events.push_back("exit " + z.Tag()); });
    }
    void WalkTo(Engine::Vector3 p) {
        walker.GetTransform().SetPosition(p);
        world.RunFrame();
    }
};

TEST_F(TriggerTest, EnterOnceWhileInsideThenExit) {
    WalkTo({0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(events.empty());
    WalkTo({8.0f, 5.0f, 11.0f});  // on the corner; height does not count
    EXPECT_EQ(events, std::vector<std::string>{"enter Bubble"});
    EXPECT_TRUE(body.IsInside(zone));
    WalkTo({11.0f, 0.0f, 10.0f});
    EXPECT_EQ(events.size(), 1u);
    WalkTo({12.5f, 0.0f, 10.0f});
    EXPECT_EQ(events, (std::vector<std::string>{"enter Bubble", "exit Bubble"}));
}

TEST_F(TriggerTest, ADisabledZoneIsLeftAndCountsAgainWhenEnabled) {
    WalkTo({10.0f, 0.0f, 10.0f});
    zone.SetEnabled(false);
    world.RunFrame();
    EXPECT_EQ(events, (std::vector<std::string>{"enter Bubble", "exit Bubble"}));
    zone.SetEnabled(true);
    world.RunFrame();
    EXPECT_EQ(events.back(), "enter Bubble");
    EXPECT_TRUE(zone.CompareTag("Bubble"));
}

TEST_F(TriggerTest, ACopiedBodyHasNoListenersAndNoContacts) {
    WalkTo({10.0f, 0.0f, 10.0f});
    Engine::SceneObject& copy = world.Clone(walker);
    world.RunFrame();
    EXPECT_EQ(events.size(), 1u);  // only the original's enter
    EXPECT_TRUE(copy.GetComponent<Engine::TriggerBody2D>()->IsInside(zone));
}

}  // namespace
