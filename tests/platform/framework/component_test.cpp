/*
 * Drives framework components frame by frame and checks how they register, update and reset.
 * Components are added to objects of a world, and ComponentRegistry finds them by type for the
 * world that is current. Destroy() takes effect once a frame has run, so the tests run one before
 * looking again. The timing checks rest on the fixture's frame of 0.25 unscaled seconds, which the
 * time scale multiplies.
 */
#include "platform/framework/framework.h"

#include <gtest/gtest.h>

#include "framework_fixture.h"
#include "platform/framework/base_component.h"
#include "platform/framework/debugger_component.h"
#include "platform/framework/download_component.h"
#include "platform/framework/event_component.h"
#include "platform/framework/file_system_component.h"
#include "platform/framework/load_events.h"
#include "platform/framework/network_events.h"

namespace {

using Framework::ComponentRegistry;

class ComponentTest : public FrameworkTest::FrameworkTest {};

TEST_F(ComponentTest, ComponentsAreFoundByTypeAndAMissingOneYieldsNothing) {
    auto& base = shell.AddComponent<Framework::BaseComponent>();
    auto& events = shell.AddComponent<Framework::EventComponent>();
    EXPECT_EQ(ComponentRegistry::Get<Framework::BaseComponent>(), &base);
    EXPECT_EQ(ComponentRegistry::Get<Framework::EventComponent>(), &events);
    // Both components derive from FrameworkComponent, so both match and the order of adding
    // decides.
    EXPECT_EQ(ComponentRegistry::Get<Framework::FrameworkComponent>(), &base);  // first registered
    struct Absent final : Framework::FrameworkComponent {};
    EXPECT_EQ(ComponentRegistry::Get<Absent>(), nullptr);

    base.Destroy();
    world.RunFrame();
    EXPECT_EQ(ComponentRegistry::Get<Framework::BaseComponent>(), nullptr);
}

TEST_F(ComponentTest, ASecondComponentOfOneTypeIsRefused) {
    auto& first = shell.AddComponent<Framework::BaseComponent>();
    auto& other = world.CreateObject("Other");
    other.AddComponent<Framework::BaseComponent>();
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "already registered"));
    EXPECT_EQ(ComponentRegistry::Get<Framework::BaseComponent>(), &first);
    // Removing the refused component must not take the entry of the first one with it, though both
    // share a type.
    other.Destroy();
    world.RunFrame();
    EXPECT_EQ(ComponentRegistry::Get<Framework::BaseComponent>(), &first);
}

TEST_F(ComponentTest, EachWorldHasItsOwnRegistry) {
    auto& outer = shell.AddComponent<Framework::BaseComponent>();
    {
        // While inner exists, look-ups go to its registry, so the outer component is out of sight
        // and the same type can be added again without an error. Leaving the scope brings the
        // outer registry back.
        Engine::World inner;
        EXPECT_TRUE(ComponentRegistry::All().empty());
        EXPECT_EQ(ComponentRegistry::Get<Framework::BaseComponent>(), nullptr);
        auto& own = inner.CreateObject("Shell").AddComponent<Framework::BaseComponent>();
        EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Error, "already registered"));
        EXPECT_EQ(ComponentRegistry::Get<Framework::BaseComponent>(), &own);
    }
    EXPECT_EQ(ComponentRegistry::Get<Framework::BaseComponent>(), &outer);
    EXPECT_EQ(ComponentRegistry::All().size(), 1u);
}

// Records the order in which modules update.
class Probe : public Framework::FrameworkComponent {
public:
    // order is kept by reference and shared by the probes of a test, so it must live as long as
    // frames are run. The priority goes to the base class for sorting and is kept here as the mark
    // to record.
    Probe(std::vector<int>& order, int priority) : FrameworkComponent(priority), order_(order), priority_(priority) {}

protected:
    void ModuleUpdate(float elapse, float realElapse) override {
        order_.push_back(priority_);
        lastElapse = elapse;
        lastReal = realElapse;
    }

public:
    // -1 is a value no frame passes in, so it marks a probe that has not updated yet.
    float lastElapse = -1.0f;  // seconds, scaled
    float lastReal = -1.0f;    // seconds, unscaled

private:
    std::vector<int>& order_;
    int priority_;
};
// Each N makes a separate type, since the registry refuses a second component of the same one.
template <int N>
class ProbeOf final : public Probe {
public:
    using Probe::Probe;
};

TEST_F(ComponentTest, ModulesUpdateInPriorityOrderWithScaledAndUnscaledTime) {
    namespace P = Framework::ModulePriority;
    EXPECT_LT(P::Event, P::Procedure);
    EXPECT_LT(P::Procedure, P::Network);
    for (int p : {P::Base, P::Config, P::DataNode, P::DataTable, P::Debugger, P::Download, P::Entity, P::FileSystem,
                  P::Fsm, P::Localization, P::ObjectPool, P::Resource, P::Scene, P::Setting, P::Sound, P::UI,
                  P::WebRequest}) {
        EXPECT_GT(p, P::Event);
        EXPECT_LT(p, P::Network);
    }

    std::vector<int> order;
    // Added in an order that differs from the expected one, so the order of adding alone could not
    // pass the check.
    shell.AddComponent<ProbeOf<1>>(order, P::Network);
    auto& procedure = shell.AddComponent<ProbeOf<2>>(order, P::Procedure);
    shell.AddComponent<ProbeOf<3>>(order, P::Event);
    // A frame of 0.25 s at scale 2 gives the modules 0.25 * 2 = 0.5 s of scaled time.
    Engine::Time::SetTimeScale(2.0f);
    world.RunFrame();
    EXPECT_EQ(order, (std::vector<int>{P::Event, P::Procedure, P::Network}));
    EXPECT_FLOAT_EQ(procedure.lastElapse, 0.5f);
    EXPECT_FLOAT_EQ(procedure.lastReal, 0.25f);

    procedure.Destroy();
    world.RunFrame();  // destroyed at the end of this frame, after its update
    order.clear();
    world.RunFrame();
    EXPECT_EQ(order, (std::vector<int>{P::Event, P::Network}));
}

TEST_F(ComponentTest, BaseComponentSpeedPauseAndShutdown) {
    auto& base = shell.AddComponent<Framework::BaseComponent>();
    EXPECT_EQ(base.FrameRate(), 30);
    base.SetFrameRate(60);
    EXPECT_EQ(Engine::Time::TargetFrameRate(), 60);

    base.SetGameSpeed(1.5f);
    EXPECT_FALSE(base.IsNormalGameSpeed());
    base.PauseGame();
    // A second pause must not store the current speed 0 over the remembered 1.5, or ResumeGame
    // would bring back 0.
    base.PauseGame();
    EXPECT_TRUE(base.IsGamePaused());
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    const double before = Engine::Time::Now();
    world.RunFrame();
    EXPECT_EQ(Engine::Time::Now(), before);  // scaled clock frozen
    base.ResumeGame();
    EXPECT_EQ(base.GameSpeed(), 1.5f);
    base.ResetNormalGameSpeed();
    EXPECT_TRUE(base.IsNormalGameSpeed());
    // Negative speeds are raised to 0.
    base.SetGameSpeed(-3.0f);
    EXPECT_EQ(base.GameSpeed(), 0.0f);

    EXPECT_FALSE(world.StopRequested());
    // Shutdown leaves a stop request with the world, which still exists afterwards, while the
    // component remembers which kind was asked for.
    base.Shutdown(Framework::ShutdownType::Restart);
    EXPECT_TRUE(world.StopRequested());
    EXPECT_EQ(base.RequestedShutdown(), Framework::ShutdownType::Restart);
}

TEST_F(ComponentTest, DownloadReportsItsSpeedOverTheLastSecond) {
    shell.AddComponent<Framework::FileSystemComponent>();
    shell.AddComponent<Framework::DebuggerComponent>();
    auto& download = shell.AddComponent<Framework::DownloadComponent>();
    EXPECT_NE(ComponentRegistry::Get<Framework::FileSystemComponent>(), nullptr);
    EXPECT_NE(ComponentRegistry::Get<Framework::DebuggerComponent>(), nullptr);
    Engine::Time::SetTimeScale(0.0f);  // speed is measured on unscaled time
    for (int i = 0; i < 4; ++i) {
        // Four frames of 0.25 s with 1000 bytes each make 4000 bytes in one second. The four empty
        // frames that follow push all of them out of the window.
        download.ReportDownloadedBytes(1000);
        world.RunFrame();
    }
    EXPECT_FLOAT_EQ(download.CurrentSpeed(), 4000.0f);
    world.RunFrames(4);  // a second with nothing received
    EXPECT_FLOAT_EQ(download.CurrentSpeed(), 0.0f);
}

TEST_F(ComponentTest, FrameworkEventTypesHaveTheirOwnIdsAndClearToFresh) {
    EXPECT_NE(Framework::LoadConfigSuccessEventArgs::EventId(), Framework::LoadDataTableSuccessEventArgs::EventId());
    EXPECT_NE(Framework::LoadSceneSuccessEventArgs::EventId(), Framework::LoadSceneFailureEventArgs::EventId());
    auto* e = Framework::NetworkErrorEventArgs::Acquire();
    // Only the address is used, to give UserData something other than null to clear.
    int owner = 0;
    e->ChannelName = "GameServer";
    e->ErrorCode = Framework::NetworkErrorCode::ConnectError;
    e->UserData = &owner;
    e->Clear();
    EXPECT_TRUE(e->ChannelName.empty());
    EXPECT_EQ(e->ErrorCode, Framework::NetworkErrorCode::Unknown);
    EXPECT_FALSE(e->UserData);
    Engine::ReferencePool::Release(e);  // still accepted: clearing kept it pooled
    EXPECT_EQ(Engine::ReferencePool::Info<Framework::NetworkErrorEventArgs>().inUse, 0u);
}

}  // namespace
