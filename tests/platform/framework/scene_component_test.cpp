/*
 * Loads, unloads and fails scenes through the scene component, and checks both what direct queries
 * report and what subscribed handlers hear. The fixture turns an event into a text line stamped
 * with the frame in which the handler ran, so one vector comparison covers order, timing and
 * content. Registered builders run one step per frame, and the event for a step arrives a frame
 * later. A test therefore runs one frame more than the load itself needs before it compares the
 * lines.
 */
#include "platform/framework/scene_component.h"

#include <gtest/gtest.h>

#include "platform/framework/event_component.h"
#include "tests/platform/framework/framework_fixture.h"

namespace {

using Framework::LoadSceneFailureEventArgs;
using Framework::LoadSceneSuccessEventArgs;
using Framework::LoadSceneUpdateEventArgs;
using Framework::SceneBuildContext;
using Framework::SceneBuildStep;

constexpr const char* kMain = "Assets/GameMain/Scenes/Main.scene";

class SceneComponentTest : public FrameworkTest::FrameworkTest {
protected:
    SceneComponentTest() {
        const auto handler = [this](const char* kind) {
            // One generic lambda serves the three event types: kind gives the label, and the casts
            // below pick the detail that belongs to the event's actual type.
            return Framework::EventHandler::WithToken(this, [this, kind](const auto&, const auto& e) {
                std::string line = std::string(kind) + " frame " + std::to_string(Engine::Time::FrameCount());
                if (const auto* u = dynamic_cast<const LoadSceneUpdateEventArgs*>(&e)) {
                    // The cast cuts off the fraction, so 2/3 is logged as 66, not 67.
                    line += " " + std::to_string(static_cast<int>(u->Progress * 100));
                } else if (const auto* f = dynamic_cast<const LoadSceneFailureEventArgs*>(&e)) {
                    line += " " + f->ErrorMessage;
                } else if (const auto* s = dynamic_cast<const LoadSceneSuccessEventArgs*>(&e)) {
                    // Tells whether the user data given to LoadScene came back: "mine" if it was
                    // this fixture, "other" for a load that passed none.
                    line += s->UserData.Is(this) ? " mine" : " other";
                }
                heard.push_back(line);
            });
        };
        subscriptions.Add<LoadSceneUpdateEventArgs>(events, handler("update"));
        subscriptions.Add<LoadSceneSuccessEventArgs>(events, handler("success"));
        subscriptions.Add<LoadSceneFailureEventArgs>(events, handler("failure"));
        // Builds the venue over three steps, one root per step.
        scenes.RegisterSceneBuilder(kMain, [](SceneBuildContext& c) {
            c.CreateRoot("Part" + std::to_string(c.Step()));
            // Steps 0, 1 and 2 report 1/3, 2/3 and 1. The last one returns Done, so listeners hear
            // two updates and then a success, with no update for 100.
            c.progress = (c.Step() + 1) / 3.0f;
            return c.Step() == 2 ? SceneBuildStep::Done : SceneBuildStep::Continue;
        });
    }

    // These initialisers run before the constructor body, which needs both components to subscribe
    // and to register the builder.
    Framework::EventComponent& events = shell.AddComponent<Framework::EventComponent>();
    Framework::SceneComponent& scenes = shell.AddComponent<Framework::SceneComponent>();
    Framework::EventSubscriptions subscriptions;
    std::vector<std::string> heard;
};

TEST_F(SceneComponentTest, LoadsOverSeveralFramesWithItsEvents) {
    scenes.LoadScene(kMain, 0, this);
    // The loading state is visible at once, before a frame has run the first step.
    EXPECT_TRUE(scenes.SceneIsLoading(kMain));
    EXPECT_EQ(scenes.GetLoadingSceneAssetNames(), std::vector<std::string>{kMain});
    world.RunFrames(3);
    EXPECT_TRUE(scenes.SceneIsLoaded(kMain));
    EXPECT_FALSE(scenes.SceneIsLoading(kMain));
    // The scene already counts as loaded here, while its success line is still missing from heard
    // until this frame has run.
    world.RunFrame();
    // Steps run in frames 1 to 3; each event reaches its handlers one frame later.
    EXPECT_EQ(heard, (std::vector<std::string>{"update frame 2 33", "update frame 3 66", "success frame 4 mine"}));
    EXPECT_EQ(scenes.GetLoadedSceneAssetNames(), std::vector<std::string>{kMain});

    Engine::Scene* scene = scenes.GetScene(kMain);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->Roots().size(), 3u);
    EXPECT_EQ(&world.ActiveScene(), scene) << "the loaded scene is the active one";
    EXPECT_NE(world.Find("Part2"), nullptr);
    // The shell stays in the start-up scene: loading adds a scene beside it and changes only which
    // one is active.
    EXPECT_EQ(&shell.GetScene(), world.FindScene("Startup"));
}

TEST_F(SceneComponentTest, UnloadsInTheNextUpdateAndNeverTheStartUpScene) {
    scenes.LoadScene(kMain);
    world.RunFrames(3);
    EXPECT_FALSE(scenes.UnloadScene("Startup"));
    EXPECT_FALSE(scenes.UnloadScene("Assets/GameMain/Scenes/Other.scene"));
    ASSERT_TRUE(scenes.UnloadScene(kMain));
    EXPECT_TRUE(scenes.SceneIsUnloading(kMain));
    EXPECT_FALSE(scenes.UnloadScene(kMain)) << "already unloading";
    // LoadScene reports a refusal only through a failure event. This one is raised between frames
    // 3 and 4 and heard in frame 4, behind the success event of the first load, which makes it the
    // last line.
    scenes.LoadScene(kMain);  // refused while unloading
    world.RunFrame();
    EXPECT_FALSE(scenes.SceneIsUnloading(kMain));
    EXPECT_TRUE(scenes.GetLoadedSceneAssetNames().empty());
    EXPECT_EQ(world.Find("Part0"), nullptr);
    EXPECT_NE(world.Find("Shell"), nullptr) << "the start-up scene stays";
    EXPECT_EQ(&world.ActiveScene(), world.FindScene("Startup"));
    world.RunFrame();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), "failure frame 4 Scene asset 'Assets/GameMain/Scenes/Main.scene' is being unloaded.");

    // Once gone, it loads again.
    scenes.LoadScene(kMain);
    // The fixture's builder registration outlives the unload, so the same three steps run again.
    world.RunFrames(3);
    EXPECT_TRUE(scenes.SceneIsLoaded(kMain));
}

TEST_F(SceneComponentTest, RefusalsAndFailingBuilders) {
    // Makes a root before it fails in step 1, so there is something to clean up. Step 0 leaves
    // progress untouched, which is why its update is logged as 0.
    scenes.RegisterSceneBuilder("Assets/GameMain/Scenes/Broken.scene", [](SceneBuildContext& c) {
        c.CreateRoot("Half");
        if (c.Step() == 0) return SceneBuildStep::Continue;
        c.error = "the venue map is missing";
        return SceneBuildStep::Failed;
    });
    // The return type must be written out: a body that only throws would be deduced as void. The
    // exception does not leave RunFrames, and its text ends up in the failure message.
    scenes.RegisterSceneBuilder("Assets/GameMain/Scenes/Throws.scene", [](SceneBuildContext&) -> SceneBuildStep {
        throw std::runtime_error("boom");
    });
    // All five requests are made before frame 1. The two refusals are heard in that frame already;
    // the three accepted scenes take their first step in it, in request order, and are heard in
    // frame 2.
    scenes.LoadScene("Assets/GameMain/Scenes/None.scene");
    scenes.LoadScene("Assets/GameMain/Scenes/Broken.scene");
    scenes.LoadScene("Assets/GameMain/Scenes/Throws.scene");
    scenes.LoadScene(kMain);
    scenes.LoadScene(kMain);  // a second load while loading
    world.RunFrames(4);
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "failure frame 1 Scene asset 'Assets/GameMain/Scenes/None.scene' has no builder.",
                         "failure frame 1 Scene asset 'Assets/GameMain/Scenes/Main.scene' is being loaded.",
                         "update frame 2 0",
                         "failure frame 2 Scene asset 'Assets/GameMain/Scenes/Throws.scene' builder failed: boom",
                         "update frame 2 33",
                         "failure frame 3 the venue map is missing",
                         "update frame 3 66",
                         "success frame 4 other",
                     }));
    EXPECT_EQ(scenes.GetLoadedSceneAssetNames(), std::vector<std::string>{kMain});
    EXPECT_EQ(world.Find("Half"), nullptr) << "a failed scene leaves nothing behind";
}

}  // namespace
