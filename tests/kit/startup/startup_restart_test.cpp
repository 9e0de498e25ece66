// A restart tears the start-up world down in the middle of preload's loads
// and builds it again: nothing the old world left waiting is called, and the
// new world starts as a fresh one does.
#include "kit/startup_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/data_rows.h"
#include "kit/entity_base.h"
#include "kit/entity_extension.h"
#include "kit/game_entity_extension.h"
#include "kit/resource_extension.h"
#include "kit/utilities.h"
#include "platform/engine/random.h"
#include "platform/framework/base_component.h"
#include "platform/framework/component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/entity_component.h"
#include "platform/framework/procedure_component.h"
#include "platform/framework/resource_component.h"
#include "startup_rig.h"

namespace {

using OrvelKit::GameInstance;
using OrvelKit::ResourceExtension;

const std::string kBuildInfo = "Assets/GameMain/Configs/BuildInfo.json";
const std::string kVisitor = "Assets/GameMain/Entities/Visitor.prefab";

class Visitor final : public OrvelKit::EntityBase {};

void Build(Engine::World& world) {
    world.UseManualClock(1.0 / 30.0);
    OrvelKit::BuildStartupScene(world, StartupTest::WithTestProcedures({}));
}

// The shell gathers its services in the first frame.
bool Handed() { return GameInstance::Procedure() && GameInstance::Procedure()->IsCurrent<StartupTest::TestLogin>(); }

// Preload is current and at least one of its loads has not ended.
bool LoadsUnderWay() {
    const Framework::ProcedureComponent* procedures = GameInstance::Procedure();
    if (!procedures || !procedures->IsCurrent<OrvelKit::ProcedurePreload>()) return false;
    for (const auto& [path, loaded] : procedures->GetProcedure<OrvelKit::ProcedurePreload>()->LoadedFlags())
        if (!loaded) return true;
    return false;
}

void RunUntil(OrvelKit::StartupRunner& runner, bool (*holds)(), int maxFrames = 300) {
    for (int i = 0; i < maxFrames && !holds(); ++i) runner.World().RunFrame();
}

std::size_t LinesAfter(std::size_t from, std::string_view text) {
    std::size_t n = 0;
    const auto& lines = Engine::Log::Memory();
    for (std::size_t i = from; i < lines.size(); ++i) n += lines[i].text.find(text) != std::string::npos;
    return n;
}

TEST(StartupRestart, ARestartMidLoadDropsWhatTheOldWorldLeftWaitingAndStartsAfresh) {
    Engine::ScopedLogCapture log;
    const auto recordsInUse = Engine::ReferencePool::Info<OrvelKit::LoadAssetCallbackInfo>().inUse;
    const auto dataInUse = Engine::ReferencePool::Info<OrvelKit::EntityData>().inUse;
    OrvelKit::StartupRunner runner(&Build);
    const std::vector<float> freshDraws = {Engine::Random::Value(), Engine::Random::Value(), Engine::Random::Value()};

    // The old world, caught in preload while its table loads are under way.
    RunUntil(runner, &LoadsUnderWay);
    ASSERT_TRUE(LoadsUnderWay());
    const std::size_t components = Framework::ComponentRegistry::All().size();
    std::vector<std::string> calls;
    ResourceExtension::LoadObject<Framework::TextAsset>(
        *GameInstance::Resource(), kBuildInfo,
        [&calls](const std::string&, std::shared_ptr<const Framework::TextAsset>, const std::string&) { calls.push_back("old load"); });
    ASSERT_TRUE(GameInstance::Entity()->HasEntityGroup("Default"));  // from the scene's data
    GameInstance::Resource()->RegisterTemplate(kVisitor, [](Engine::SceneObject&) {});
    auto* data = Engine::ReferencePool::Acquire<OrvelKit::EntityData>();
    data->AssetName = "Visitor";
    data->EntityId = OrvelKit::EntityExtension::GenerateSerialId();
    const int oldWorldSerial = data->EntityId;
    ASSERT_EQ(OrvelKit::GameEntityExtension::ShowDefaultEntity<Visitor>(*GameInstance::Entity(), data,
                                                                        [&calls](OrvelKit::EntityBase&) { calls.push_back("old show"); }),
              oldWorldSerial);
    OrvelKit::Utilities::SetBuildingConstructing(true);

    GameInstance::Base()->Shutdown(Framework::ShutdownType::Restart);
    ASSERT_TRUE(runner.World().StopRequested());
    const std::size_t logAtTeardown = Engine::Log::Memory().size();
    ASSERT_TRUE(runner.RestartIfRequested());
    EXPECT_EQ(runner.Restarts(), 1);

    // Torn down: no load ended, nothing was called, the waiting records and
    // the unshown entity's data went back to their pools.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(LinesAfter(logAtTeardown, "' OK."), 0u);
    EXPECT_EQ(Engine::ReferencePool::Info<OrvelKit::LoadAssetCallbackInfo>().inUse, recordsInUse);
    EXPECT_EQ(Engine::ReferencePool::Info<OrvelKit::EntityData>().inUse, dataInUse);

    // The new world, before its first frame, holds nothing of the old one.
    EXPECT_FALSE(runner.World().StopRequested());
    EXPECT_EQ(runner.RequestedShutdown(), Framework::ShutdownType::None);
    // Until the new shell gathers, the properties read the new world's registry.
    EXPECT_EQ(GameInstance::Base(), Framework::ComponentRegistry::Get<Framework::BaseComponent>());
    EXPECT_EQ(GameInstance::Procedure(), Framework::ComponentRegistry::Get<Framework::ProcedureComponent>());
    EXPECT_EQ(std::vector<float>({Engine::Random::Value(), Engine::Random::Value(), Engine::Random::Value()}), freshDraws);
    EXPECT_FALSE(OrvelKit::Utilities::BuildingConstructing());
    EXPECT_FALSE(ResourceExtension::IsLoading(kBuildInfo));
    EXPECT_TRUE(OrvelKit::GameEntityExtension::GetAllCallbacks().empty());
    // The serial count runs for the whole run: the new world never reuses an old id.
    EXPECT_EQ(OrvelKit::EntityExtension::GenerateSerialId(), oldWorldSerial - 1);

    // It runs the whole chain as the first world would have.
    const std::size_t logAtRestart = Engine::Log::Memory().size();
    RunUntil(runner, &Handed);
    ASSERT_TRUE(Handed());
    EXPECT_EQ(OrvelKit::ProcedureBase::EnteredProcedures(*GameInstance::Procedure()->Owner()),
              (std::vector<std::string>{"ProcedureLaunch", "ProcedureSplash", "ProcedureInitResources", "ProcedurePreload",
                                        "TestLogin"}));
    EXPECT_EQ(Framework::ComponentRegistry::All().size(), components);
    EXPECT_EQ(LinesAfter(logAtRestart, "already registered"), 0u);
    const auto* directory = GameInstance::DataTable()->GetDataTable<OrvelKit::DRDirectory>();
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(GameInstance::DataTable()->Count(), directory->Count() + 1);

    // A load of the same path in the new world calls back its own requester only.
    ResourceExtension::LoadObject<Framework::TextAsset>(
        *GameInstance::Resource(), kBuildInfo,
        [&calls](const std::string&, std::shared_ptr<const Framework::TextAsset> asset, const std::string&) {
            calls.push_back(asset ? "new load" : "new load failed");
        });
    runner.World().RunFrame();
    EXPECT_EQ(calls, std::vector<std::string>{"new load"});
}

TEST(StartupRestart, OnlyARestartRequestRestarts) {
    Engine::ScopedLogCapture log;
    OrvelKit::StartupRunner runner(&Build);
    runner.World().RunFrame();
    EXPECT_FALSE(runner.RestartIfRequested());
    GameInstance::Base()->Shutdown(Framework::ShutdownType::Quit);
    EXPECT_TRUE(runner.World().StopRequested());
    EXPECT_FALSE(runner.RestartIfRequested());
    EXPECT_EQ(runner.Restarts(), 0);
}

}  // namespace
