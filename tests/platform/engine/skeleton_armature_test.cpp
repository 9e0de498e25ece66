// The armature runtime: data parsing, building into an object, play counts
// with start, loop, completion and frame events at their times, slots with
// sorting and child armatures, dispose and rebuild.
#include "platform/engine/skeleton_armature.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace {

// The lengths suit the fixture's 0.25 s frames: "walk" reaches "step" on its first frame and ends
// a loop on its second. "Hat" has no slots and serves as the child armature in the rebuild test.
constexpr const char* kVisitor = R"({"name": "Visitor", "armatures": [
  {"name": "Armature", "slots": ["body", "hand"],
   "animations": [{"name": "walk", "duration": 0.5, "events": [{"name": "step", "time": 0.25}]},
                  {"name": "idle", "duration": 1.0}]},
  {"name": "Hat", "animations": [{"name": "bob", "duration": 0.25}]}]})";

// Instance() hands out one factory for the whole process, so whatever a test loads would reach the
// next one. The fixture therefore clears the factory on both sides of each test and loads the same
// "Visitor" data afresh.
class ArmatureTest : public EngineTest::WorldTest {
protected:
    ArmatureTest() {
        factory.Clear();
        EXPECT_NE(factory.LoadData({"Visitor", kVisitor}), nullptr);
    }
    ~ArmatureTest() override { factory.Clear(); }

    // Each call makes its own scene object, so two builds of one armature do not share a
    // component. The name has to exist in kVisitor, because EXPECT_NE does not stop the function
    // and the pointer is dereferenced right after it.
    Engine::ArmatureComponent& Build(const char* armature = "Armature") {
        Engine::SceneObject& o = world.CreateObject(armature);
        Engine::ArmatureComponent* c = factory.BuildArmatureComponent(armature, "Visitor", "", "Visitor", false, o);
        EXPECT_NE(c, nullptr);
        return *c;
    }
    // Writes every event as "frame:type", with "/name" added when the event carries a name, so one
    // list comparison checks kind, order and frame together. A step on frame 1 becomes
    // "1:frameEvent/step".
    void Record(Engine::ArmatureComponent& c) {
        for (auto type : {Engine::ArmatureEventType::Start, Engine::ArmatureEventType::LoopComplete,
                          Engine::ArmatureEventType::Complete, Engine::ArmatureEventType::FrameEvent})
            c.AddEventListener(type, [this](const Engine::ArmatureEvent& e) {
                events.push_back(std::to_string(Engine::Time::FrameCount()) + ":" + e.type +
                                 (e.name.empty() ? "" : "/" + e.name));
            });
    }

    Engine::ArmatureFactory& factory = Engine::ArmatureFactory::Instance();
};

TEST(ArmatureData, BadFilesAreRefusedWithAReason) {
    // One fault per text: cut-off JSON, no set name, no duration, a negative duration, an event at
    // 2 s in a 1 s animation, and a slot that is a number.
    const char* bad[] = {
        "{",
        R"({"armatures": []})",
        R"({"name": "A", "armatures": [{"name": "B", "animations": [{"name": "x"}]}]})",
        R"({"name": "A", "armatures": [{"name": "B", "animations": [{"name": "x", "duration": -1}]}]})",
        R"({"name": "A", "armatures": [{"name": "B", "animations": [{"name": "x", "duration": 1, "events": [{"name": "e", "time": 2}]}]}]})",
        R"({"name": "A", "armatures": [{"name": "B", "slots": [3]}]})",
    };
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(Engine::ParseArmatureDataSet(text, error)) << text;
        EXPECT_FALSE(error.empty());
    }
    // The capture has to exist before the load, since the refusal is logged during the call and
    // the check looks for the file's name in that message.
    Engine::ScopedLogCapture log;
    EXPECT_EQ(Engine::ArmatureFactory::Instance().LoadData({"Broken", "{"}), nullptr);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Broken"));
}

TEST_F(ArmatureTest, PlayCountsFireEventsAtTheirTimes) {
    Engine::ArmatureComponent& c = Build();
    Record(c);
    ASSERT_EQ(c.GetArmature()->Data().slots.size(), 2u);
    ASSERT_TRUE(c.Animation()->Play("walk", 2));  // 0.5 s a play, frames of 0.25 s
    world.RunFrames(5);
    // Frame 1 is at 0.25 s and fires the step; frame 2 reaches 0.5 s and ends play one. The second
    // play ends on frame 4 with "complete" in place of a loop completion, and frame 5 adds
    // nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"1:start", "1:frameEvent/step", "2:loopComplete", "3:frameEvent/step",
                                                "4:complete"}));
    EXPECT_TRUE(c.Animation()->IsCompleted());
    // An unknown name is refused and leaves the last animation name as it was.
    EXPECT_FALSE(c.Animation()->Play("run"));
    EXPECT_EQ(c.Animation()->LastAnimationName(), "walk");
}

TEST_F(ArmatureTest, AutoPlaysItsAnimationNameOnlyWhenNothingWasPlayed) {
    Engine::ArmatureComponent& c = Build();
    // Setting the field plays nothing by itself; the component picks it up in the next frame.
    c.animationName = "idle";
    world.RunFrame();
    EXPECT_EQ(c.Animation()->LastAnimationName(), "idle");
    EXPECT_TRUE(c.Animation()->IsPlaying());

    Engine::ArmatureComponent& d = Build();
    d.animationName = "idle";
    // An explicit Play before the first frame takes precedence, so the automatic start must not
    // replace it with "idle".
    d.Animation()->Play("walk", 1);
    world.RunFrame();
    EXPECT_EQ(d.Animation()->LastAnimationName(), "walk");
}

TEST_F(ArmatureTest, ListenersMayRemoveThemselvesAndReplaceTheAnimation) {
    Engine::ArmatureComponent& c = Build();
    int calls = 0;
    // Declared ahead of the listener and captured by reference, because the id is known only once
    // AddEventListener has returned.
    int id = 0;
    id = c.AddEventListener(Engine::ArmatureEventType::LoopComplete, [&](const Engine::ArmatureEvent&) {
        ++calls;
        c.RemoveEventListener(Engine::ArmatureEventType::LoopComplete, id);
        c.Animation()->Play("idle", 1);
    });
    // With a play count of 0 the first loop ends in LoopComplete at frame 2, where a count of 1
    // would give Complete and never reach the listener. "idle" then takes over inside that
    // callback.
    c.Animation()->Play("walk", 0);
    world.RunFrames(8);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(c.Animation()->LastAnimationName(), "idle");
    EXPECT_FALSE(c.HasEventListener(Engine::ArmatureEventType::LoopComplete));
}

TEST_F(ArmatureTest, RebuildKeepsTheComponentAndResetsSlots) {
    Engine::ArmatureComponent& c = Build();
    c.SetSortingOrder(7);
    c.GetArmature()->SetFlipX(true);
    EXPECT_EQ(c.GetArmature()->GetSlot("body")->SortingOrder(), 7);

    Engine::ArmatureComponent& hat = Build("Hat");
    c.GetArmature()->GetSlot("hand")->SetChildArmature(hat.GetArmature());
    EXPECT_EQ(hat.GetArmature()->Parent(), c.GetArmature()->GetSlot("hand"));

    Engine::SceneObject& owner = c.Owner();
    // Disposing the armature leaves the component on its owner, which lets the later build find it
    // again. The hat's armature survives too and loses only its link to the slot.
    c.Dispose(false);
    EXPECT_EQ(c.GetArmature(), nullptr);
    EXPECT_EQ(hat.GetArmature()->Parent(), nullptr);  // the parent slot went with its armature
    // Building on an object that already has the component refills that one, so references held by
    // callers stay good. The true argument arrives as isUI.
    Engine::ArmatureComponent* again = factory.BuildArmatureComponent("Armature", "Visitor", "", "", true, owner);
    ASSERT_EQ(again, &c);
    EXPECT_TRUE(c.isUI);
    EXPECT_FALSE(c.GetArmature()->FlipX());
    EXPECT_EQ(c.SortingOrder(), 7);
    EXPECT_EQ(c.GetArmature()->GetSlot("body")->SortingOrder(), 0);  // until the sorting is set again
    world.RunFrame();
    EXPECT_EQ(owner.ChildCount(), 2u);  // the old slot objects are gone

    // An unknown armature and an unknown data name both give null, even though the owner already
    // has a component.
    EXPECT_EQ(factory.BuildArmatureComponent("Nope", "Visitor", "", "", false, owner), nullptr);
    EXPECT_EQ(factory.BuildArmatureComponent("Armature", "Nope", "", "", false, owner), nullptr);
}

}  // namespace
