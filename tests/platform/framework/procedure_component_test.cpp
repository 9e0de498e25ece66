/*
 * Checks the order in which procedures and state machines are initialised, entered, updated, left
 * and destroyed. Recorded procedures append their steps to one shared list, and tests hang small
 * callbacks on them to request changes from inside a step. Running the world frame by frame then
 * lets the exact list be compared. The list sits in a base class ahead of the world's fixture
 * because procedures still write to it while the world is torn down. The Door tests do the same
 * with a plain state machine that has an owner of its own.
 */
#include "platform/framework/procedure_component.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework_fixture.h"
#include "platform/framework/fsm_component.h"

namespace {

using Framework::ProcedureOwner;

using Steps = std::vector<std::string>;

// Records its steps as "<name>.<step>"; what it does on enter and update is set per test.
class Recorded : public Framework::ProcedureBase {
public:
    // Not owned, and Note uses it unchecked, so it must be set before the first frame initialises
    // the procedure. The fixture's Add does this.
    Steps* steps = nullptr;
    // Left empty, a callback is skipped and the procedure only records its steps.
    std::function<void(Recorded&, ProcedureOwner&)> onEnter, onUpdate;
    float lastElapse = 0.0f, lastReal = 0.0f;  // seconds, scaled / unscaled
    // Gives the callbacks, which are not members, a way to request a change. P has to be a
    // procedure that was added, otherwise ChangeState throws.
    template <typename P>
    void Go(ProcedureOwner& owner) {
        ChangeState<P>(owner);
    }

protected:
    virtual const char* Name() const = 0;
    void OnInit(ProcedureOwner&) override { Note("init"); }
    // Notes the step before running the callback, so a change made inside it shows up after this
    // procedure's own "enter".
    void OnEnter(ProcedureOwner& owner) override {
        Note("enter");
        if (onEnter) onEnter(*this, owner);
    }
    // Times are stored before the callback, which may already leave this procedure.
    void OnUpdate(ProcedureOwner& owner, float elapse, float real) override {
        Note("update");
        lastElapse = elapse;
        lastReal = real;
        if (onUpdate) onUpdate(*this, owner);
    }
    // The two spellings let a test tell an ordinary change from the machine being shut down.
    void OnLeave(ProcedureOwner&, bool isShutdown) override { Note(isShutdown ? "leave(shutdown)" : "leave"); }
    void OnDestroy(ProcedureOwner&) override { Note("destroy"); }
    void Note(const char* step) { steps->push_back(std::string(Name()) + "." + step); }
};
// The recorded procedures differ only in type and name; the type is what SetEntranceProcedure,
// IsCurrent and Go select by.
class Launch final : public Recorded {
    const char* Name() const override { return "Launch"; }
};
class Splash final : public Recorded {
    const char* Name() const override { return "Splash"; }
};
class Preload final : public Recorded {
    const char* Name() const override { return "Preload"; }
};

// Reads the current procedure in its start step, as the shell gathers its services.
class Shell final : public Engine::Behaviour {
public:
    explicit Shell(bool& sawProcedure) : sawProcedure_(sawProcedure) {}

protected:
    // Dereferences the registry's answer at once, so the procedure component has to exist before
    // this object starts.
    void Start() override {
        sawProcedure_ = Framework::ComponentRegistry::Get<Framework::ProcedureComponent>()->CurrentProcedure() != nullptr;
    }

private:
    bool& sawProcedure_;
};

// Outlives the world, whose teardown still records.
struct StepLog {
    Steps steps;
};

// Bases are built left to right and destroyed in reverse, so with StepLog first the list is there
// until the world has gone.
class ProcedureComponentTest : public StepLog, public FrameworkTest::FrameworkTest {
protected:
    // Begins as true so that the later check for false also proves that Start ran.
    bool shellSawProcedure = true;
    // Declared before the three procedures because Add calls into it; members are initialised in
    // this order, which is also the order of the init and destroy steps.
    Framework::ProcedureComponent& procedures = shell.AddComponent<Framework::ProcedureComponent>();
    Launch& launch = Add<Launch>();
    Splash& splash = Add<Splash>();
    Preload& preload = Add<Preload>();

    ProcedureComponentTest() {
        shell.AddComponent<Shell>(shellSawProcedure);
        // Only names the entrance. Nothing is entered until a frame has run.
        procedures.SetEntranceProcedure<Launch>();
    }
    // Adds the procedure and points it at the shared list in one go, so none can be initialised
    // without a place to record.
    template <typename P>
    P& Add() {
        P& p = procedures.AddProcedure<P>();
        p.steps = &steps;
        return p;
    }
};

TEST_F(ProcedureComponentTest, EntranceIsEnteredAtTheEndOfTheFirstFrame) {
    EXPECT_EQ(procedures.CurrentProcedure(), nullptr);
    world.RunFrame();
    EXPECT_FALSE(shellSawProcedure);
    // All are initialised first, then the entrance alone is entered. It gets no update in this
    // frame.
    EXPECT_EQ(steps, (Steps{"Launch.init", "Splash.init", "Preload.init", "Launch.enter"}));
    EXPECT_TRUE(procedures.IsCurrent<Launch>());
    EXPECT_EQ(procedures.CurrentProcedure(), &launch);

    steps.clear();
    // With frames of 0.25 s, half speed gives 0.125 s scaled and 0.25 s unscaled.
    Engine::Time::SetTimeScale(0.5f);
    world.RunFrame();
    EXPECT_EQ(steps, (Steps{"Launch.update"}));
    EXPECT_FLOAT_EQ(launch.lastElapse, 0.125f);
    EXPECT_FLOAT_EQ(launch.lastReal, 0.25f);
    // Procedure time adds up scaled seconds, and only this second frame counts because the first
    // one merely entered.
    EXPECT_FLOAT_EQ(procedures.CurrentProcedureTime(), 0.125f);
}

TEST_F(ProcedureComponentTest, ChangesInsideEnterAndUpdateLeaveAndEnterInOrder) {
    // Two chained changes: Launch moves on in its update, and Splash moves on while it is still
    // being entered.
    launch.onUpdate = [](Recorded& self, ProcedureOwner& owner) { self.Go<Splash>(owner); };
    splash.onEnter = [](Recorded& self, ProcedureOwner& owner) { self.Go<Preload>(owner); };
    world.RunFrame();
    steps.clear();
    world.RunFrame();
    // Both changes finish within one frame. Splash is left without an update, and Preload must
    // wait for the next frame for its first.
    EXPECT_EQ(steps, (Steps{"Launch.update", "Launch.leave", "Splash.enter", "Splash.leave", "Preload.enter"}));
    EXPECT_TRUE(procedures.IsCurrent<Preload>());

    // Re-entered, not re-created: no second init.
    preload.onUpdate = [](Recorded& self, ProcedureOwner& owner) { self.Go<Launch>(owner); };
    // Without this, Launch would move on to Splash again in the frame after the shutdown request
    // and spoil the last list.
    launch.onUpdate = nullptr;
    steps.clear();
    world.RunFrame();
    EXPECT_EQ(steps, (Steps{"Preload.update", "Preload.leave", "Launch.enter"}));
    EXPECT_EQ(procedures.GetProcedure<Launch>(), &launch);
    // The time starts again from zero on each entry, even for a procedure that was current before.
    EXPECT_FLOAT_EQ(procedures.CurrentProcedureTime(), 0.0f);

    steps.clear();
    // Takes effect at the end of the coming frame, so Launch still has one update. Only the
    // current procedure is left; the destroy steps then follow in the order of adding.
    procedures.Destroy();
    world.RunFrame();
    EXPECT_EQ(steps, (Steps{"Launch.update", "Launch.leave(shutdown)", "Launch.destroy", "Splash.destroy",
                            "Preload.destroy"}));
}

TEST_F(ProcedureComponentTest, NamedDataIsTyped) {
    // The entrance is running after this frame, so the owner can be dereferenced below.
    world.RunFrame();
    ProcedureOwner& owner = *procedures.Owner();
    owner.SetData<Framework::VarInt32>("CurrentSceneId", 3);
    // Five thousand million is beyond the 32-bit limit of 2,147,483,647, so a value narrowed on
    // the way would show.
    owner.SetData<Framework::VarInt64>("UpdateResourceTotalCompressedLength", 5'000'000'000);
    EXPECT_TRUE(owner.HasData("CurrentSceneId"));
    ASSERT_NE(owner.GetData<Framework::VarInt32>("CurrentSceneId"), nullptr);
    EXPECT_EQ(owner.GetData<Framework::VarInt32>("CurrentSceneId")->Value(), 3);
    EXPECT_EQ(owner.GetData<Framework::VarInt64>("CurrentSceneId"), nullptr);  // another type
    EXPECT_EQ(owner.GetData<Framework::VarInt64>("UpdateResourceTotalCompressedLength")->Value(), 5'000'000'000);

    // Held across the next SetData on purpose: a replaced object would leave this reference
    // behind, while an updated one shows 4.
    auto& held = *owner.GetData<Framework::VarInt32>("CurrentSceneId");
    owner.SetData<Framework::VarInt32>("CurrentSceneId", 4);  // in place
    EXPECT_EQ(held.Value(), 4);

    EXPECT_TRUE(owner.RemoveData("CurrentSceneId"));
    EXPECT_FALSE(owner.HasData("CurrentSceneId"));
    // Removing a name that is no longer there is reported with false and is not an error.
    EXPECT_FALSE(owner.RemoveData("CurrentSceneId"));
    EXPECT_EQ(owner.GetData<Framework::VarInt32>("Missing"), nullptr);
}

TEST_F(ProcedureComponentTest, AChangeToAProcedureThatIsNotListedThrows) {
    // Never passed to Add, so its step list stays null. That does no harm because the refused
    // change never enters it.
    class Unlisted final : public Recorded {
        const char* Name() const override { return "Unlisted"; }
    };
    bool threw = false;
    // The exception is caught right at the call, inside the enter step, which shows that the
    // change is refused there and not later in the frame.
    launch.onEnter = [&](Recorded& self, ProcedureOwner& owner) {
        try {
            self.Go<Unlisted>(owner);
        } catch (const Framework::FrameworkException&) {
            threw = true;
        }
    };
    world.RunFrame();
    EXPECT_TRUE(threw);
    // A refused change leaves the current procedure in place.
    EXPECT_TRUE(procedures.IsCurrent<Launch>());
}

// Does without the fixture, whose constructor would set an entrance.
TEST(ProcedureEntranceTest, AMissingEntranceIsLogged) {
    // Declared before the world so that it is still there when the world is torn down.
    Steps steps;
    Engine::ScopedLogCapture log;
    Engine::World world;
    world.UseManualClock(0.25);
    auto& procedures = world.CreateObject("Shell").AddComponent<Framework::ProcedureComponent>();
    procedures.AddProcedure<Splash>().steps = &steps;
    world.RunFrames(2);
    EXPECT_EQ(procedures.CurrentProcedure(), nullptr);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Entrance procedure is invalid."));
}

// Plain owner of a state machine; the states reach its list through Owner().
struct Door {
    Steps steps;
};
class Closed final : public Framework::FsmState<Door> {
    void OnEnter(Framework::Fsm<Door>& fsm) override { fsm.Owner().steps.push_back("closed"); }
};
class Open final : public Framework::FsmState<Door> {
    void OnEnter(Framework::Fsm<Door>& fsm) override { fsm.Owner().steps.push_back("open"); }
    void OnUpdate(Framework::Fsm<Door>& fsm, float, float) override {
        // Leaves once half a second has been spent in this state, which is the second frame at
        // 0.25 s each.
        if (fsm.CurrentStateTime() >= 0.5f) ChangeState<Closed>(fsm);
    }
    void OnLeave(Framework::Fsm<Door>& fsm, bool isShutdown) override {
        fsm.Owner().steps.push_back(isShutdown ? "open.shutdown" : "open.leave");
    }
};

class FsmComponentTest : public StepLog, public FrameworkTest::FrameworkTest {
protected:
    Door door;  // outlives the world
};

TEST_F(FsmComponentTest, RunsItsMachinesAndRefusesDuplicates) {
    auto& fsms = shell.AddComponent<Framework::FsmComponent>();
    auto& fsm = fsms.CreateFsm<Door, Open, Closed>("door", door);
    // The name is taken, so a different list of states does not help. The inner parentheses keep
    // the commas of the template arguments from splitting the macro's.
    EXPECT_THROW((fsms.CreateFsm<Door, Open>("door", door)), Framework::FrameworkException);
    EXPECT_EQ(fsms.GetFsm<Door>("door"), &fsm);
    EXPECT_EQ(fsms.GetFsm<Door>("other"), nullptr);
    fsm.Start<Open>();
    world.RunFrames(2);  // 0.25 s, then 0.5 s in Open
    EXPECT_EQ(door.steps, (Steps{"open", "open.leave", "closed"}));

    // Destroyed without a frame in between, yet its shutdown step is recorded, so Start must have
    // entered Open immediately.
    fsms.CreateFsm<Door, Open, Closed>("second", door).Start<Open>();
    EXPECT_TRUE(fsms.DestroyFsm<Door>("second"));
    EXPECT_EQ(door.steps.back(), "open.shutdown");
    EXPECT_FALSE(fsms.HasFsm<Door>("second"));
    // The first machine is still counted, although it rests in Closed.
    EXPECT_EQ(fsms.Count(), 1u);
}

}  // namespace
