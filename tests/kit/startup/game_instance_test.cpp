// The shell: its 29 services gathered in order, the frame rate, the map camera
// and a missing component reported by name.
#include "kit/game_instance.h"

#include <gtest/gtest.h>

#include "kit/bi_camera.h"
#include "platform/engine/camera.h"
#include "platform/framework/base_component.h"
#include "platform/framework/event_component.h"
#include "startup_rig.h"

namespace {

using OrvelKit::GameInstance;

// Follows the order of PropertyNames, with MoveCamera at index 22 and ChannelSDK at 28. The types
// differ, so the pointers are reduced to const void*, which is enough to test for null.
std::vector<const void*> Properties() {
    return {GameInstance::Base(),       GameInstance::Config(),     GameInstance::DataNode(),
            GameInstance::DataTable(),  GameInstance::Debugger(),   GameInstance::Download(),
            GameInstance::Entity(),     GameInstance::Event(),      GameInstance::FileSystem(),
            GameInstance::Fsm(),        GameInstance::Localization(), GameInstance::Network(),
            GameInstance::ObjectPool(), GameInstance::Procedure(),  GameInstance::Resource(),
            GameInstance::Scene(),      GameInstance::Setting(),    GameInstance::Sound(),
            GameInstance::UI(),         GameInstance::WebRequest(), GameInstance::BuiltinData(),
            GameInstance::ModelShow(),  GameInstance::MoveCamera(), GameInstance::Task(),
            GameInstance::Tip(),        GameInstance::MobileSDK(),  GameInstance::Cloud(),
            GameInstance::TimerMgr(),   GameInstance::ChannelSDK()};
}

// Reads the properties afresh on each call, so it can be used before and after a world ends. Each
// comparison adds 0 or 1.
int SetCount() {
    int n = 0;
    for (const void* p : Properties()) n += p != nullptr;
    return n;
}

TEST(GameInstance, GathersAllTwentyNineServicesAndSetsThirtyFramesPerSecond) {
    StartupTest::Rig rig;
    Engine::SceneObject& cameraObject = rig.world.CreateObject("MapCamera");
    cameraObject.AddComponent<Engine::Camera>();
    auto& camera = cameraObject.AddComponent<OrvelKit::BICamera>();
    // Starts from a different rate, so that the 30 checked below must have been set during the
    // frame.
    Engine::Time::SetTargetFrameRate(60);
    rig.world.RunFrame();

    EXPECT_EQ(SetCount(), 29);
    EXPECT_EQ(GameInstance::MoveCamera(), &camera);
    EXPECT_EQ(GameInstance::Base()->FrameRate(), 30);
    EXPECT_EQ(Engine::Time::TargetFrameRate(), 30);
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 0u);
    // Must hold before indexes 22 and 28 are read.
    ASSERT_EQ(GameInstance::PropertyNames().size(), 29u);
    EXPECT_EQ(GameInstance::PropertyNames()[22], "MoveCamera");
    EXPECT_EQ(GameInstance::PropertyNames()[28], "ChannelSDK");
}

TEST(GameInstance, WithoutAMapCameraLeavesOnlyMoveCameraEmpty) {
    StartupTest::Rig rig;
    rig.world.RunFrame();
    // That is 29 less the camera, whose absence is not logged as an error.
    EXPECT_EQ(SetCount(), 28);
    EXPECT_EQ(GameInstance::MoveCamera(), nullptr);
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Error), 0u);
}

TEST(GameInstance, ReportsEveryMissingComponentByNameInGatheringOrder) {
    Engine::ScopedLogCapture log;
    Engine::World world;
    world.UseManualClock(1.0 / 30.0);
    Engine::SceneObject& shell = world.CreateObject("Shell");
    shell.AddComponent<Framework::BaseComponent>();
    shell.AddComponent<GameInstance>();
    world.RunFrame();

    // Base is the one component besides the shell itself, and the frame rate is still set although
    // the others are missing.
    EXPECT_EQ(SetCount(), 1);
    EXPECT_EQ(GameInstance::Base()->FrameRate(), 30);
    std::vector<std::string> reported;
    for (const Engine::LogLine& line : Engine::Log::Lines()) {
        if (line.level != Engine::LogLevel::Error) continue;
        const auto open = line.text.find('\'');
        // Cuts out the text between the first two quotes: in "x 'Config' y" they stand at 2 and 9,
        // so 9 - 2 - 1 = 6 characters are taken from 3. Without a quote, open + 1 wraps to 0 and
        // the whole line is taken, which fails the comparison visibly.
        reported.push_back(line.text.substr(open + 1, line.text.find('\'', open + 1) - open - 1));
    }
    std::vector<std::string> expected;
    // Leaves 27 of the 29 names: Base is present, and a missing MoveCamera goes unreported.
    // Keeping the order of PropertyNames makes the comparison check the reporting order too.
    for (std::string_view name : GameInstance::PropertyNames())
        if (name != "Base" && name != "MoveCamera") expected.emplace_back(name);
    EXPECT_EQ(reported, expected);
}

TEST(GameInstance, PropertiesReadEmptyOnceTheirWorldIsGone) {
    {
        StartupTest::Rig rig;
        rig.world.RunFrame();
        // Shows that the property was filled while the world lived, so the zero below means it was
        // emptied.
        ASSERT_NE(GameInstance::Event(), nullptr);
    }
    EXPECT_EQ(SetCount(), 0);
}

TEST(GameInstance, WithoutAStartedShellPropertiesReadTheRegisteredComponents) {
    {
        Engine::ScopedLogCapture log;
        Engine::World world;
        Engine::SceneObject& shell = world.CreateObject("Shell");  // no GameInstance on it
        auto& events = shell.AddComponent<Framework::EventComponent>();
        Engine::SceneObject& cameraObject = world.CreateObject("MapCamera");
        cameraObject.AddComponent<Engine::Camera>();
        cameraObject.AddComponent<OrvelKit::BICamera>();
        // No frame has run and no shell exists, so the property has to find the registered
        // component by itself.
        EXPECT_EQ(GameInstance::Event(), &events);
        EXPECT_EQ(GameInstance::Base(), nullptr);
        EXPECT_EQ(GameInstance::MoveCamera(), nullptr);  // found only by the shell
    }
    EXPECT_EQ(GameInstance::Event(), nullptr);
}

}  // namespace
