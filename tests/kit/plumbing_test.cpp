// The plain and scene singletons, the shared routine host, layers and enums.
#include <cstdint>
#include <set>

#include <gtest/gtest.h>

#include "kit/constant.h"
#include "kit/coroutiner.h"
#include "kit/enum_extension.h"
#include "kit/layer_type.h"
#include "kit/scene_singleton.h"
#include "kit/singleton.h"
#include "platform/engine/engine.h"

namespace {

// Checks small shared services: a singleton for the process, one bound to a scene object, a common
// host for routines, and the numbers behind layers and enums. WorldTest gives each scene test a
// fresh world, a way to count root objects by name and a way to swap scenes. Count is an endless
// routine that adds one per resume, so its counter shows both how often a routine ran and whether
// it has stopped.
int constructions = 0;

class Registry : public OrvelGame::Singleton<Registry> {
    // The constructor is private, so the base template can create the instance only as a friend.
    friend class OrvelGame::Singleton<Registry>;
    Registry() { ++constructions; }

public:
    int value = 0;
};

class TestInstance : public OrvelKit::SceneSingleton<TestInstance> {};

struct WorldTest : ::testing::Test {
    Engine::ScopedLogCapture log;
    Engine::World world;
    Engine::ManualClock& clock = world.UseManualClock(0.25);  // seconds per frame

    // Root objects of that name in every loaded scene, the persistent one included.
    int CountRoots(std::string_view name) const {
        // A set, so the persistent scene is searched once even if the world lists it among its
        // scenes.
        std::set<Engine::Scene*> scenes;
        for (Engine::Scene* s : world.Scenes()) scenes.insert(s);
        scenes.insert(&world.PersistentScene());
        int n = 0;
        for (Engine::Scene* s : scenes)
            for (const auto& root : s->Roots())
                if (root->Name() == name && !root->IsDestroyPending()) ++n;
        // Objects already marked for destruction are left out, even before the frame that removes
        // them.
        return n;
    }

    void ChangeScene() {
        // Taken before the switch, since ActiveScene names the new scene afterwards.
        Engine::Scene& old = world.ActiveScene();
        world.SetActiveScene(world.CreateScene("Main"));
        world.UnloadScene(old);
        // This frame also resumes running routines, so a counter goes up by one across a scene
        // change.
        world.RunFrame();
    }
};

// Counts before it waits, so a routine reads 1 on starting and n + 1 after n frames. The counter
// is held by reference and must live as long as the routine can be resumed.
Engine::Routine Count(int& count) {
    for (;;) {
        ++count;
        co_await Engine::NextFrame{};
    }
}

class Host : public Engine::Behaviour {};

TEST(Singleton, OneInstanceForTheProcess) {
    Registry& first = Registry::Instance();
    first.value = 42;
    EXPECT_EQ(&Registry::Instance(), &first);
    EXPECT_EQ(Registry::Instance().value, 42);
    // Instance was called three times, yet the constructor ran once.
    EXPECT_EQ(constructions, 1);
}

TEST_F(WorldTest, SceneSingletonKeepsTheFirst) {
    EXPECT_FALSE(TestInstance::InstanceExists());
    Engine::SceneObject& firstObject = world.CreateObject("First");
    TestInstance& first = firstObject.AddComponent<TestInstance>();
    EXPECT_EQ(TestInstance::Instance(), &first);

    Engine::SceneObject& secondObject = world.CreateObject("Second");
    secondObject.AddComponent<TestInstance>();
    EXPECT_TRUE(secondObject.IsDestroyPending());  // the whole object, not only the behaviour
    world.RunFrame();
    EXPECT_EQ(CountRoots("Second"), 0);
    EXPECT_EQ(world.Find("Second"), nullptr);
    // The second one's destruction left the first registered.
    EXPECT_EQ(TestInstance::Instance(), &first);
    EXPECT_TRUE(TestInstance::InstanceExists());

    firstObject.Destroy();
    // The registration is checked after a frame has run, once the destruction has taken effect.
    world.RunFrame();
    EXPECT_FALSE(TestInstance::InstanceExists());
    // With no holder the result is null; asking does not create an instance.
    EXPECT_EQ(TestInstance::Instance(), nullptr);

    // With the first gone a new one registers.
    TestInstance& third = world.CreateObject("Third").AddComponent<TestInstance>();
    EXPECT_EQ(TestInstance::Instance(), &third);
}

TEST_F(WorldTest, CoroutinerIsOneHiddenHostThatOutlivesSceneChanges) {
    int a = 0, b = 0;
    Engine::RoutineHandle ha = OrvelKit::Coroutiner::Start(Count(a));
    EXPECT_TRUE(ha.IsRunning());
    EXPECT_EQ(a, 1);  // ran to its first wait at once
    ASSERT_EQ(CountRoots(OrvelKit::Coroutiner::ObjectName), 1);
    Engine::SceneObject* host = world.Find(OrvelKit::Coroutiner::ObjectName);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetHideFlags(), Engine::HideFlags::HideAndDontSave);
    EXPECT_TRUE(host->SurvivesSceneChange());

    OrvelKit::Coroutiner::Start(Count(b));
    EXPECT_EQ(CountRoots(OrvelKit::Coroutiner::ObjectName), 1);

    ChangeScene();
    EXPECT_TRUE(ha.IsRunning());
    // One from the start and one from the frame inside ChangeScene: the routine went on without a
    // gap.
    EXPECT_EQ(a, 2);
    int c = 0;
    OrvelKit::Coroutiner::Start(Count(c));
    EXPECT_EQ(CountRoots(OrvelKit::Coroutiner::ObjectName), 1);
    // The same address shows that the host itself survived, not that a new one was made under the
    // same name.
    EXPECT_EQ(world.Find(OrvelKit::Coroutiner::ObjectName), host);
}

TEST_F(WorldTest, CoroutinerStopAllStopsEveryCallersRoutines) {
    int a = 0, b = 0, own = 0;
    Engine::RoutineHandle ha = OrvelKit::Coroutiner::Start(Count(a));
    Engine::RoutineHandle hb = OrvelKit::Coroutiner::Start(Count(b));
    Host& other = world.CreateObject("Other").AddComponent<Host>();
    Engine::RoutineHandle hown = other.StartRoutine(Count(own));
    // All three counters stand at 1 after starting and at 2 after this frame. The two frames after
    // StopAll leave a and b at 2 and take own to 4.
    world.RunFrame();

    OrvelKit::Coroutiner::StopAll();
    EXPECT_FALSE(ha.IsRunning());
    EXPECT_FALSE(hb.IsRunning());
    world.RunFrames(2);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    // A routine on a behaviour of its own is not the shared host's.
    EXPECT_TRUE(hown.IsRunning());
    EXPECT_EQ(own, 4);

    // The host stays usable.
    OrvelKit::Coroutiner::Start(Count(a));
    // The new routine runs to its first wait at once, taking a from 2 to 3 without a frame.
    EXPECT_EQ(a, 3);
}

TEST(Coroutiner, WithoutAWorldDropsTheRoutine) {
    Engine::ScopedLogCapture log;
    int a = 0;
    // Count(a) only creates the routine. The counter staying at 0 shows that its body never ran.
    Engine::RoutineHandle h = OrvelKit::Coroutiner::Start(Count(a));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(a, 0);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Coroutiner"));
    OrvelKit::Coroutiner::StopAll();  // nothing to stop, nothing made
}

TEST(EnumExtension, ToIntGivesTheUnderlyingNumber) {
    // One scoped enum on an unsigned byte and one plain enum with a negative value, so both the
    // width and the sign must come through.
    enum class Small : std::uint8_t { Seven = 7 };
    enum Signed : int { Minus = -3 };
    static_assert(OrvelKit::EnumExtension::ToInt(Small::Seven) == 7);
    EXPECT_EQ(OrvelKit::EnumExtension::ToInt(Small::Seven), 7);
    EXPECT_EQ(OrvelKit::EnumExtension::ToInt(Minus), -3);
}

TEST(Layers, EveryNamedLayerHasItsOwnId) {
    using OrvelKit::Constant;
    using OrvelKit::LayerType;
    // A set drops duplicates, so seven entries remain only if no two layers share an id.
    std::set<int> ids{LayerType::DefaultLayerId(), LayerType::GroundLayerId(), LayerType::BlendLayerId(),
                      LayerType::UiLayerId(), LayerType::UnLightLayerId(), Constant::ShowModelLayerId(),
                      Constant::ObstacleLayerId()};
    EXPECT_EQ(ids.size(), 7u);
    EXPECT_FALSE(ids.contains(-1));
    EXPECT_EQ(LayerType::DefaultLayerId(), Engine::Layer::Default);
    // Constant offers some layers under names of its own, and these must stay equal to the ids in
    // LayerType.
    EXPECT_EQ(Constant::DefaultLayerId(), LayerType::DefaultLayerId());
    EXPECT_EQ(Constant::UILayerId(), LayerType::UiLayerId());
    EXPECT_EQ(Constant::bstacleLayerId(), Constant::ObstacleLayerId());
}

}  // namespace
