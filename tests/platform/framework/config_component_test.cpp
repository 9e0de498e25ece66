/*
 * Loads small config files through a ConfigComponent and checks its getters and its failure
 * reports. A file is split into lines and TAB cells, with the name in the second cell and the
 * value in the fourth. ReadData only queues a request; after two frames the recorder has heard the
 * outcome, and the values can be read from the component.
 */
#include "platform/framework/config_component.h"

#include <gtest/gtest.h>

#include "tests/platform/framework/asset_folder.h"
#include "tests/platform/framework/framework_fixture.h"
#include "tests/platform/framework/load_recorder.h"

namespace {

class ConfigComponentTest : public FrameworkTest::FrameworkTest {
protected:
    ConfigComponentTest() {
        assets.Write("Configs/DefaultConfig.txt",
                     "#\tName\t\tValue\n\tGame.Id\t\tOrvel\n\tVolume\t\t0.5\n\tCount\t\t-12\n\tDebug\t\t\"TRUE\"\n");
        // The second line splits into "", "Broken" and "Value", three cells, so there is no fourth
        // to hold a value. The first line is good, to show that it is not kept either.
        assets.Write("Configs/Short.txt", "\tGame.Id\t\tOrvel\n\tBroken\tValue\n");
        assets.Write("Configs/Twice.txt", "\tA\t\t1\n\tA\t\t2\n");
        config.SetAssetStore(std::make_shared<Framework::AssetStore>(std::vector{assets.Path()}));
    }

    ::FrameworkTest::AssetFolder assets;
    // Declared before recorder, which is built from it; members are initialised in order of
    // declaration.
    Framework::EventComponent& events = shell.AddComponent<Framework::EventComponent>();
    Framework::ConfigComponent& config = shell.AddComponent<Framework::ConfigComponent>();
    ::FrameworkTest::LoadRecorder<Framework::LoadKind::Config> recorder{events};
};

TEST_F(ConfigComponentTest, ReadsTheDefaultConfigWithTypedGetters) {
    config.ReadData("Assets/GameMain/Configs/DefaultConfig.txt", 0, this);
    world.RunFrames(2);
    ASSERT_EQ(recorder.heard.size(), 1u);
    EXPECT_TRUE(recorder.heard[0].success) << recorder.heard[0].errorMessage;
    EXPECT_EQ(recorder.heard[0].userData, this);
    EXPECT_EQ(config.Count(), 4u);
    EXPECT_EQ(config.GetString("Game.Id"), "Orvel");
    EXPECT_FLOAT_EQ(config.GetFloat("Volume"), 0.5f);
    EXPECT_EQ(config.GetInt("Count"), -12);
    EXPECT_TRUE(config.GetBool("Debug"));
    // Absent or unreadable as the kind asked for: the default.
    EXPECT_EQ(config.GetInt("Game.Id", 7), 7);
    // The text "0.5" is not cut down to 0: what is not a whole number gives the default.
    EXPECT_EQ(config.GetInt("Volume", 7), 7);
    EXPECT_FALSE(config.GetBool("Count", false));
    EXPECT_EQ(config.GetString("Missing", "d"), "d");
    EXPECT_FALSE(config.AddConfig("Game.Id", "Other"));
    EXPECT_TRUE(config.RemoveConfig("Game.Id"));
    EXPECT_FALSE(config.HasConfig("Game.Id"));
}

TEST_F(ConfigComponentTest, BadOrMissingAssetsFailAndAddNothing) {
    config.ReadData("Assets/GameMain/Configs/Short.txt");
    config.ReadData("Assets/GameMain/Configs/Twice.txt");
    config.ReadData("Assets/GameMain/Configs/Missing.txt");
    world.RunFrames(2);
    ASSERT_EQ(recorder.heard.size(), 3u);
    // The requests share one priority and are answered in the order they were made, so the index
    // picks the file.
    EXPECT_EQ(recorder.heard[0].errorMessage, "Config line 2: 3 cells, the name and the value need 4.");
    EXPECT_EQ(recorder.heard[1].errorMessage, "Config line 2: can not add config 'A' which may be invalid or duplicate.");
    EXPECT_EQ(recorder.heard[2].errorMessage, "Asset 'Assets/GameMain/Configs/Missing.txt' does not exist.");
    for (const auto& h : recorder.heard) EXPECT_FALSE(h.success);
    EXPECT_EQ(config.Count(), 0u);
}

}  // namespace
