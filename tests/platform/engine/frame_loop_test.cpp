/*
 * Pins down the order in which a world runs a frame: frame-start steps, modules by rising
 * priority, starts and updates, routines, late updates and end-of-frame routines, with destruction
 * put off to the frame's end. Recorders, modules, hooks and routines append to the fixture's one
 * event list, and comparing that list whole makes a missing, extra or misplaced step fail. Tests
 * often clear it after their setup to keep only the frame in question. Others change the world
 * from inside a pass, throw from a step, or check state that belongs to one world.
 */
#include <functional>

#include "tests/platform/engine/engine_fixture.h"

using namespace Engine;
using EngineTest::Recorder;
using EngineTest::WorldTest;
using Events = std::vector<std::string>;

namespace {

class Module : public FrameModule {
public:
    // In the initialiser the inner name is the parameter, which hides the member. The event list
    // is borrowed and has to outlive the module.
    Module(Events& e, std::string name) : events(&e), name(std::move(name)) {}
    void Update(float, float) override { events->push_back(name + ".module"); }
    Events* events;
    std::string name;
};

// Runs a callback from its Update (once unless repeat).
class Hook : public Behaviour {
public:
    explicit Hook(std::function<void()> f) : fn(std::move(f)) {}
    std::function<void()> fn;

protected:
    void Update() override {
        // The exchange empties fn before the call, so the callback runs once even if it throws.
        // The callable lives in a temporary until the call returns, so its captures stay valid
        // throughout.
        if (fn) std::exchange(fn, nullptr)();
    }
};

// The name is taken by value because a coroutine keeps its parameters across waits, and a
// reference to a temporary string would dangle. The list is a reference and must outlive the
// routine. The entry comes before the wait, so starting the routine already records once.
Routine Mark(Events& events, std::string name) {
    for (;;) {
        events.push_back(name + ".routine");
        co_await NextFrame{};
    }
}

// Waits before it records, so starting it adds nothing and the entry marks the end-of-frame point
// itself.
Routine MarkEnd(Events& events) {
    for (;;) {
        co_await EndOfFrame{};
        events.push_back("endOfFrame");
    }
}

}  // namespace

TEST_F(WorldTest, OneFrameRunsTheStepsInTheFixedOrder) {
    Module net(events, "network"), dispatch(events, "event");
    // Added in the opposite order to the expected one, so the result shows that the lower priority
    // runs first rather than the earlier added.
    world.AddModule(net, 100);
    world.AddModule(dispatch, 0);
    world.AddFrameStartStep([&] { events.push_back("input"); });
    SceneObject& o = world.CreateObject("Shell");
    auto& r = o.AddComponent<Recorder>(events, "a");
    EXPECT_EQ(events, (Events{"a.create", "a.enable"}));  // at once, before any frame
    events.clear();

    // This frame uses up the recorder's one-time start, which would otherwise appear in the list
    // checked below.
    world.RunFrame();
    r.StartRoutine(Mark(events, "a"));  // runs to its first wait at once
    r.StartRoutine(MarkEnd(events));
    // Drops the first frame's steps and the entry that Mark made on being started.
    events.clear();
    world.RunFrame();
    EXPECT_EQ(events, (Events{"input", "event.module", "network.module", "a.update", "a.routine", "a.late", "endOfFrame"}));
}

TEST_F(WorldTest, FirstFrameStartsBeforeUpdate) {
    world.CreateObject("A").AddComponent<Recorder>(events, "a");
    events.clear();
    world.RunFrame();
    EXPECT_EQ(events, (Events{"a.start", "a.update", "a.late"}));
}

TEST_F(WorldTest, ABehaviourCreatedDuringUpdateStartsNextFrame) {
    SceneObject& spawner = world.CreateObject("Spawner");
    world.RunFrame();
    spawner.AddComponent<Hook>([&] {
        events.push_back("spawn");
        world.CreateObject("Child", &spawner).AddComponent<Recorder>(events, "b");
    });
    world.RunFrame();  // the hook starts and spawns
    // Create and enable run inside AddComponent, in the middle of the update pass. Start has to
    // wait, because the child joined while the frame was already under way.
    EXPECT_EQ(events, (Events{"spawn", "b.create", "b.enable"}));
    events.clear();
    world.RunFrame();
    EXPECT_EQ(events, (Events{"b.start", "b.update", "b.late"}));
}

TEST_F(WorldTest, DestroyIsDeferredToTheEndOfTheFrame) {
    SceneObject& victim = world.CreateObject("Victim");
    victim.AddComponent<Recorder>(events, "v");
    world.CreateObject("Child", &victim).AddComponent<Recorder>(events, "c");
    // A handle that does not keep the object alive: it stays set while destruction is pending and
    // reads as null once the object is gone.
    Ref<SceneObject> ref(victim);
    world.RunFrame();
    events.clear();
    bool stillThereDuringUpdate = false;
    world.CreateObject("Killer").AddComponent<Hook>([&] {
        victim.Destroy();
        // The object is still there to be asked, but lookups by name already pass over it.
        stillThereDuringUpdate = ref && victim.IsDestroyPending() && world.Find("Victim") == nullptr;
    });
    world.RunFrame();  // the killer starts and destroys
    EXPECT_TRUE(stillThereDuringUpdate);
    EXPECT_TRUE(ref.IsDestroyed());
    EXPECT_EQ(ref.Get(), nullptr);
    // v updated before the killer ran; neither gets a late update; then the steps of destruction.
    EXPECT_EQ(events, (Events{"v.update", "c.update", "v.disable", "v.destroy", "c.disable", "c.destroy"}));
}

TEST_F(WorldTest, RemovingAndAddingDuringAPassKeepsTheOthersRunning) {
    std::vector<Recorder*> recorders;
    for (int i = 0; i < 4; ++i)
        recorders.push_back(&world.CreateObject("R" + std::to_string(i)).AddComponent<Recorder>(events, std::to_string(i)));
    world.RunFrame();
    // Created last, so the hook edits the list after the four recorders have updated in that
    // frame.
    world.CreateObject("Editor").AddComponent<Hook>([&] {
        recorders[1]->Owner().Destroy();
        recorders[3]->SetEnabled(false);
        // Growing the list may move its storage while the pass is walking it. The recorder
        // pointers must stay valid all the same, as the components themselves do not move.
        for (int i = 0; i < 50; ++i) world.CreateObject("New").AddComponent<EngineTest::Host>();  // grows the list
    });
    world.RunFrame();
    // The editing frame's own steps are dropped. What counts is that the next frame calls 0 and 2
    // once per pass, in their old order.
    events.clear();
    world.RunFrame();
    EXPECT_EQ(events, (Events{"0.update", "2.update", "0.late", "2.late"}));
}

TEST_F(WorldTest, EachPassKeepsCallingWhatOverridesItThroughDisablingAndCompaction) {
    // Overrides a single pass, as does its counterpart below, so an entry can only come from the
    // pass that is meant to call it.
    struct LateOnly : Behaviour {
        explicit LateOnly(Events& e) : events(&e) {}
        Events* events;
        void LateUpdate() override { events->push_back("late-only"); }
    };
    struct UpdateOnly : Behaviour {
        explicit UpdateOnly(Events& e) : events(&e) {}
        Events* events;
        void Update() override { events->push_back("update-only"); }
    };
    SceneObject& first = world.CreateObject("First");
    // Sits ahead of the two others, so that removing it later shifts their places in the list.
    first.AddComponent<EngineTest::Host>();
    auto& late = world.CreateObject("Late").AddComponent<LateOnly>(events);
    auto& update = world.CreateObject("Update").AddComponent<UpdateOnly>(events);
    world.RunFrames(2);
    EXPECT_EQ(events, (Events{"update-only", "late-only", "update-only", "late-only"}));
    // One is switched off through the component and the other through its object, so both ways are
    // covered while the list closes up.
    late.SetEnabled(false);
    update.Owner().SetActive(false);
    first.Destroy();  // the list closes up at the frame's end
    world.RunFrame();
    late.SetEnabled(true);
    update.Owner().SetActive(true);
    events.clear();
    // Two frames, to show that each is called exactly once per frame again, neither lost nor
    // listed twice.
    world.RunFrames(2);
    EXPECT_EQ(events, (Events{"update-only", "late-only", "update-only", "late-only"}));
}

TEST_F(WorldTest, EnableDisableAndActivationRunTheirSteps) {
    SceneObject& parent = world.CreateObject("Parent");
    SceneObject& child = world.CreateObject("Child", &parent);
    auto& r = child.AddComponent<Recorder>(events, "r");
    r.SetEnabled(false);
    parent.SetActive(false);
    // The parent's state shows only in the hierarchy flag; the child's own flag is untouched, so
    // it comes back when the parent does.
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    r.SetEnabled(true);  // inactive: nothing yet
    parent.SetActive(true);
    world.RunFrame();
    // Disables at once. The frame after it adds no entries.
    child.SetActive(false);
    world.RunFrame();
    EXPECT_EQ(events, (Events{"r.create", "r.enable", "r.disable", "r.enable", "r.start", "r.update", "r.late", "r.disable"}));
}

TEST_F(WorldTest, CreationWaitsForTheFirstActivation) {
    SceneObject& o = world.CreateObject("Dormant");
    // Must come before AddComponent, which would otherwise create and enable the recorder
    // immediately.
    o.SetActive(false);
    o.AddComponent<Recorder>(events, "d");
    world.RunFrame();
    EXPECT_TRUE(events.empty());
    o.SetActive(true);
    // Activation itself runs both steps, without waiting for a frame.
    EXPECT_EQ(events, (Events{"d.create", "d.enable"}));
}

TEST_F(WorldTest, ABehaviourDisabledBeforeStartStartsWhenEnabled) {
    auto& r = world.CreateObject("Late").AddComponent<Recorder>(events, "l");
    r.SetEnabled(false);
    // Start is held back here rather than lost: it runs in the next frame, just before the first
    // update.
    world.RunFrame();
    r.SetEnabled(true);
    world.RunFrame();
    EXPECT_EQ(events, (Events{"l.create", "l.enable", "l.disable", "l.enable", "l.start", "l.update", "l.late"}));
}

TEST_F(WorldTest, AThrowingStepIsLoggedAndTheFrameGoesOn) {
    // Created before the recorder, so the throw comes earlier in the same update pass and g.update
    // proves that the pass continued.
    world.CreateObject("Bad").AddComponent<Hook>([] { throw std::runtime_error("boom"); });
    world.CreateObject("Good").AddComponent<Recorder>(events, "g");
    world.RunFrame();
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "boom"));
    EXPECT_EQ(events, (Events{"g.create", "g.enable", "g.start", "g.update", "g.late"}));
}

TEST_F(WorldTest, RemovingAComponentRunsItsStepsAndKeepsTheObject) {
    SceneObject& o = world.CreateObject("O");
    auto& r = o.AddComponent<Recorder>(events, "r");
    world.RunFrame();
    events.clear();
    r.Destroy();
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);  // gone for lookups at once
    world.RunFrame();
    EXPECT_EQ(events, (Events{"r.disable", "r.destroy"}));
    // Only the transform is left. An object cannot lose that one, and the attempt below is logged
    // and not thrown.
    EXPECT_EQ(o.Components().size(), 1u);
    o.GetTransform().Destroy();
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "can not be removed"));
}

TEST_F(WorldTest, TearingDownTheWorldRunsTheDisableAndDestroySteps) {
    {
        // A new world becomes the current one, and its end hands that role back to the outer
        // world.
        World inner;
        EXPECT_EQ(World::Current(), &inner);
        inner.CreateObject("X").AddComponent<Recorder>(events, "x");
        inner.RunFrame();
    }
    EXPECT_EQ(World::Current(), &world);
    // The event list belongs to the fixture, so it can still be read after the inner world has
    // gone.
    EXPECT_EQ(events.back(), "x.destroy");
    EXPECT_EQ(events[events.size() - 2], "x.disable");
}

// State kept per world: one per world, alive through the behaviours' destroy
// steps, gone with the world, and fresh in the next one.
struct Tally {
    int count = 0;
    // Null keeps the destructor silent. Only the inner world's tally is given the list, so the
    // other worlds add no entry.
    Events* events = nullptr;
    ~Tally() {
        if (events) events->push_back("tally.gone at " + std::to_string(count));
    }
};

class CountsOnDestroy : public Behaviour {
protected:
    // Relies on the world being torn down still being the current one, with its local state
    // intact, while destroy steps run.
    void OnDestroy() override { ++World::CurrentLocal<Tally>().count; }
};

TEST_F(WorldTest, LocalStateBelongsToItsWorldAndOutlivesItsBehaviours) {
    // Makes the outer count 1, so that a tally shared between worlds would show up as a wrong
    // count in the inner one.
    ++World::CurrentLocal<Tally>().count;
    {
        World inner;
        Tally& tally = inner.Local<Tally>();
        EXPECT_EQ(&World::CurrentLocal<Tally>(), &tally);
        EXPECT_EQ(tally.count, 0);
        tally.events = &events;
        inner.CreateObject("A").AddComponent<CountsOnDestroy>();
        inner.CreateObject("B").AddComponent<CountsOnDestroy>();
        inner.RunFrame();
    }
    // Two behaviours each added one before the tally went. A tally destroyed earlier would have
    // reported a lower count.
    EXPECT_EQ(events, (Events{"tally.gone at 2"}));
    EXPECT_EQ(world.Local<Tally>().count, 1);
    {
        World again;
        EXPECT_EQ(again.Local<Tally>().count, 0);
    }
}

TEST_F(WorldTest, RequestStopEndsRunWhile) {
    int frames = 0;
    world.AddFrameStartStep([&] {
        // The condition given to RunWhile stays true, so this request is the only thing that ends
        // the loop. No sixth frame starts after it.
        if (++frames == 5) world.RequestStop();
    });
    world.RunWhile([] { return true; });
    EXPECT_EQ(frames, 5);
}

TEST_F(WorldTest, ModulesUpdateByPriorityAndMayChangeDuringThePass) {
    struct Adder : FrameModule {
        World* w;
        FrameModule* extra;
        FrameModule* victim;
        Events* events;
        void Update(float, float) override {
            events->push_back("adder.module");
            // The exchange makes this happen once. Priority -1 sorts ahead of the adder, a place
            // the running pass has already gone by, so the new module first runs in the next
            // frame.
            if (extra) w->AddModule(*std::exchange(extra, nullptr), -1);
            // The victim has priority 20 and its turn is still to come, so it must not run even in
            // this frame.
            if (victim) w->RemoveModule(*std::exchange(victim, nullptr));
        }
    };
    Module procedure(events, "procedure"), late(events, "late"), early(events, "early");
    Adder adder;
    adder.w = &world;
    adder.extra = &early;
    adder.victim = &late;
    adder.events = &events;
    world.AddModule(procedure, 10);
    world.AddModule(adder, 5);
    world.AddModule(late, 20);
    world.AddModule(procedure, 99);  // already there: ignored
    world.RunFrame();
    // The insertion and the removal shift the list under the running pass, yet procedure is
    // neither skipped nor called twice.
    EXPECT_EQ(events, (Events{"adder.module", "procedure.module"}));
    events.clear();
    world.RunFrame();
    EXPECT_EQ(events, (Events{"early.module", "adder.module", "procedure.module"}));
}
