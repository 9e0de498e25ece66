// Subscriptions owned by their subscriber: a procedure's end when it leaves,
// a behaviour's when it is destroyed; the kit's list reaches the event
// component through GameInstance, also in a world whose shell has not started.
#include "kit/subscriptions.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/game_instance.h"
#include "kit/procedure_base.h"
#include "platform/engine/engine.h"
#include "platform/framework/event_component.h"
#include "platform/framework/procedure_component.h"

namespace {

using Framework::AnyRef;
using OrvelKit::ProcedureOwner;

// Carries no user data, so it is heard through Subscribe and cannot be used with SubscribeFor.
class PingArgs final : public Framework::GameEvent<PingArgs> {
public:
    int Value = 0;
};

// UserData names whose load this is. SubscribeFor passes the event on only when it refers to the
// subscriber.
class LoadArgs final : public Framework::GameEvent<LoadArgs> {
public:
    int Value = 0;
    AnyRef UserData;
};

// Global, so it outlives each test; the fixture's constructor clears it.
std::vector<std::string> g_heard;  // what the subscribers below heard, in order

class Listening final : public OrvelKit::ProcedureBase {
public:
    std::string_view Name() const override { return "Listening"; }
    bool UseNativeDialog() const override { return false; }
    // Set by a test; OnUpdate reads it, so the change of state happens in a later frame, not at
    // the assignment.
    bool leave = false;

protected:
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;

private:
    void OnPing(const AnyRef&, const PingArgs& e) { g_heard.push_back("procedure:" + std::to_string(e.Value)); }
    void OnLoad(const AnyRef&, const LoadArgs& e) { g_heard.push_back("procedure:load" + std::to_string(e.Value)); }
};

class Idle final : public OrvelKit::ProcedureBase {
public:
    std::string_view Name() const override { return "Idle"; }
    bool UseNativeDialog() const override { return false; }
};

// Tries three subscriptions and keeps two. The repeated OnPing returns false and adds nothing,
// which is why the first test counts 2.
void Listening::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    EXPECT_TRUE(Subscribe<&Listening::OnPing>(this));
    EXPECT_TRUE(SubscribeFor<&Listening::OnLoad>(this));
    EXPECT_FALSE(Subscribe<&Listening::OnPing>(this));  // refused, not kept twice
}

void Listening::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
    if (leave) ChangeState<Idle>(owner);
}

// Subscribes in Start, so a frame must run before its count can be 1. The result of Subscribe is
// dropped: without an event component Start still returns normally.
class Watcher final : public OrvelKit::SubscriberBehaviour {
protected:
    void Start() override { Subscribe<&Watcher::OnPing>(this); }

private:
    void OnPing(const AnyRef&, const PingArgs& e) { g_heard.push_back("watcher:" + std::to_string(e.Value)); }
};

class SubscriptionsTest : public ::testing::Test {
protected:
    // The members below are initialised before this body runs, so Listening is already added when
    // it becomes the entrance procedure.
    SubscriptionsTest() {
        g_heard.clear();
        procedures.AddProcedure<Idle>();
        procedures.SetEntranceProcedure<Listening>();
    }
    // Sends a pooled event with no sender. The tests run a frame after firing before they read
    // g_heard.
    void Ping(int value) {
        auto* e = PingArgs::Acquire();
        e->Value = value;
        events.Fire(nullptr, e);
    }
    void Load(int value, AnyRef userData) {
        auto* e = LoadArgs::Acquire();
        e->Value = value;
        e->UserData = std::move(userData);
        events.Fire(nullptr, e);
    }

    // Declaration order matters: log comes before world and so outlives it, and the references
    // below need the world and the shell to exist.
    Engine::ScopedLogCapture log;
    Engine::World world;
    Engine::ManualClock& clock = world.UseManualClock(0.25);  // seconds per frame
    Engine::SceneObject& shell = world.CreateObject("Shell");
    Framework::EventComponent& events = shell.AddComponent<Framework::EventComponent>();
    Framework::ProcedureComponent& procedures = shell.AddComponent<Framework::ProcedureComponent>();
    Listening& listening = procedures.AddProcedure<Listening>();
};

TEST_F(SubscriptionsTest, AProcedureHearsItsOwnLoadsUntilItLeaves) {
    world.RunFrame();  // no shell here: the kit finds the registered event component
    ASSERT_TRUE(procedures.IsCurrent<Listening>());
    EXPECT_EQ(listening.SubscriptionCount(), 2u);

    Ping(1);
    Load(2, &listening);
    Load(3, &shell);  // someone else's load
    world.RunFrame();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"procedure:1", "procedure:load2"}));

    // One frame is enough: OnUpdate sees the flag and changes to Idle, and leaving drops both
    // subscriptions.
    listening.leave = true;
    world.RunFrame();
    ASSERT_TRUE(procedures.IsCurrent<Idle>());
    EXPECT_EQ(listening.SubscriptionCount(), 0u);
    EXPECT_EQ(events.Count(PingArgs::EventId()), 0u);
    EXPECT_EQ(events.Count(LoadArgs::EventId()), 0u);
    // Fired with no handler left; the size stays at the two entries heard before leaving.
    Ping(4);
    Load(5, &listening);
    world.RunFrame();
    EXPECT_EQ(g_heard.size(), 2u);
}

TEST_F(SubscriptionsTest, ABehavioursSubscriptionsEndWhenItIsDestroyed) {
    Engine::SceneObject& object = world.CreateObject("Watcher");
    Watcher& watcher = object.AddComponent<Watcher>();
    // Set before the first frame: Listening still enters and subscribes, but has left by the end
    // of the second frame, so Ping(1) reaches only the watcher.
    listening.leave = true;
    world.RunFrame();
    world.RunFrame();  // the procedure has left: only the watcher listens
    EXPECT_EQ(watcher.SubscriptionCount(), 1u);
    Ping(1);
    world.RunFrame();
    object.Destroy();
    world.RunFrame();  // gone at the end of this frame
    EXPECT_EQ(events.Count(PingArgs::EventId()), 0u);
    Ping(2);
    world.RunFrame();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"watcher:1"}));
}

// Needs a world without the fixture's shell. Watcher's Start runs in the frame, finds no event
// component, logs an error and leaves the count at 0.
TEST(Subscriptions, WithoutAnEventComponentNothingIsKeptAndTheMissIsLogged) {
    Engine::ScopedLogCapture log;
    Engine::World world;
    Watcher& watcher = world.CreateObject("Watcher").AddComponent<Watcher>();
    world.RunFrame();
    EXPECT_EQ(watcher.SubscriptionCount(), 0u);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "there is no event component"));
    EXPECT_EQ(OrvelKit::GameInstance::Event(), nullptr);
}

}  // namespace
