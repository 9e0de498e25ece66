// Loads shared per path, their failure fan-out, re-entrant requests, and the
// sprite setters on images and renderers that may be gone by the time the
// sprite arrives.
#include "kit/resource_extension.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/asset_utility.h"
#include "kit_fixture.h"

namespace {

using OrvelKit::ResourceExtension;
using Framework::Sprite;

// Exercises sprite and asset loading in which requests for one path share a single load. The
// waiters are kept per path in state that outlives any one resource component, and results arrive
// when the tests run a frame. Recorder turns each callback into a line of text in calls, so order
// and outcome are compared together. The fixture writes a collection of two sprites; the tests
// then add failures, delays, repeated requests, and targets or loaders that are destroyed midway.
// Waiter records come from a reference pool, and several tests check that none stays in use.
constexpr const char* kCollection = "UI/UICommon";
// Sprites are requested by the short collection name, but loads are tracked, delayed and made to
// fail under this full path, so the two constants must name the same asset.
const std::string kCollectionPath = "Assets/GameMain/SpriteAtlas/UI/UICommon.asset";

// A stand-in renderer: anything with SetSprite that the engine can destroy.
class TestSpriteRenderer final : public Engine::Behaviour {
public:
    // Empty until a sprite arrives, so a test can tell never set from set.
    std::optional<Framework::SpriteRef> sprite;
    void SetSprite(Framework::SpriteRef s) { sprite = std::move(s); }
};

class ResourceExtensionTest : public KitTest::KitFixture {
protected:
    std::vector<std::string> calls;

    void SetUp() override {
        // This is kCollectionPath without its Assets/GameMain/ prefix. The sprites differ in
        // width, 64 and 32, so a recorded line shows which one was delivered.
        assets.Write("SpriteAtlas/UI/UICommon.asset",
                     R"({"sprites": [{"name": "icon_coin", "width": 64, "height": 48},
                                     {"name": "icon_jade", "width": 32, "height": 32}]})");
    }
    // Records "<caller> <sprite> <size or none> <error>".
    ResourceExtension::LoadSpriteCallback Recorder(std::string caller) {
        // The caller's name is copied into the callback, which runs long after this function has
        // returned.
        return [this, caller](const std::string& name, const Sprite* sprite, const std::string& error) {
            // Gives lines such as "a icon_coin 64" for a sprite and "a icon_ore none error" for a
            // failure; only the width is written.
            calls.push_back(caller + " " + name + " " + (sprite ? std::to_string(int(sprite->Size.x)) : "none") +
                            (error.empty() ? "" : " error"));
        };
    }
    Framework::Image& MakeImage(const char* name) {
        Engine::SceneObject& object = world.CreateObject(name);
        // The image needs a rect for the native size to be applied to.
        object.AddRectTransform();
        return object.AddComponent<Framework::Image>();
    }
};

TEST_F(ResourceExtensionTest, ThreeRequestsShareOneLoadAndAreCalledBackInOrder) {
    ResourceExtension::LoadSprite(resource, kCollection, "icon_coin", Recorder("a"));
    ResourceExtension::LoadSprite(resource, kCollection, "icon_jade", Recorder("b"));
    ResourceExtension::LoadSprite(resource, kCollection, "icon_coin", Recorder("c"));
    // Three requests for two different sprites still make one load, because both sprites live in
    // the same collection.
    EXPECT_EQ(resource.LoadingAssetCount(), 1u);
    EXPECT_TRUE(ResourceExtension::IsLoading(kCollectionPath));
    EXPECT_TRUE(calls.empty());

    world.RunFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a icon_coin 64", "b icon_jade 32", "c icon_coin 64"}));
    EXPECT_FALSE(ResourceExtension::IsLoading(kCollectionPath));
    // Every waiter's record has gone back to the pool once the callbacks are done.
    EXPECT_EQ(Engine::ReferencePool::Info<OrvelKit::LoadAssetCallbackInfo>().inUse, 0u);

    // After the load has ended a request starts a new one.
    ResourceExtension::LoadSprite(resource, kCollection, "icon_jade", Recorder("d"));
    EXPECT_EQ(resource.LoadingAssetCount(), 1u);
    world.RunFrame();
    EXPECT_EQ(calls.back(), "d icon_jade 32");
}

TEST_F(ResourceExtensionTest, FailureReachesEveryWaiterWithTheErrorText) {
    // The failure is tied to the collection's path, so it hits the shared load and with it both
    // sprites.
    resource.InjectFailure(kCollectionPath, Framework::LoadResourceStatus::AssetError, "broken catalogue");
    std::vector<std::string> errors;
    for (const char* name : {"icon_coin", "icon_jade"})
        ResourceExtension::LoadSprite(resource, kCollection, name,
                                      [&](const std::string&, const Sprite* sprite, const std::string& error) {
                                          EXPECT_EQ(sprite, nullptr);
                                          errors.push_back(error);
                                      });
    world.RunFrame();
    EXPECT_EQ(errors, (std::vector<std::string>{"broken catalogue", "broken catalogue"}));
    // The path appears twice in this message, as the asset name and again as the user data.
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "AssetName:" + kCollectionPath +
                                                                  " status:AssetError error:broken catalogue userdata:" +
                                                                  kCollectionPath));
    // Besides the message for the load itself, the log names the sprite that was wanted.
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Load Sprite icon_jade from " + kCollectionPath + " failed"));
    EXPECT_FALSE(ResourceExtension::IsLoading(kCollectionPath));
    EXPECT_EQ(Engine::ReferencePool::Info<OrvelKit::LoadAssetCallbackInfo>().inUse, 0u);
}

// Here the load succeeds and only the name is unknown. The caller still sees the same as for a
// failed load: no sprite and an error text.
TEST_F(ResourceExtensionTest, MissingSpriteOfALoadedCollectionIsAnError) {
    ResourceExtension::LoadSprite(resource, kCollection, "icon_ore", Recorder("a"));
    world.RunFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a icon_ore none error"}));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Load Sprite icon_ore from"));
}

TEST_F(ResourceExtensionTest, SamePathAskedAgainDuringDispatchGetsItsOwnLoad) {
    ResourceExtension::LoadSprite(resource, kCollection, "icon_coin", [&](const std::string&, const Sprite*, const std::string&) {
        calls.push_back("first");
        // Asked for while the waiters of the finished load are still being called. It must not
        // join that round, or it would be answered within the same frame.
        ResourceExtension::LoadSprite(resource, kCollection, "icon_jade", Recorder("again"));
    });
    ResourceExtension::LoadSprite(resource, kCollection, "icon_coin", Recorder("second"));
    world.RunFrame();
    // The waiter behind the first one is still served, and "again" is absent because its own load
    // needs another frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second icon_coin 64"}));
    EXPECT_TRUE(ResourceExtension::IsLoading(kCollectionPath));
    EXPECT_EQ(resource.LoadingAssetCount(), 1u);

    world.RunFrame();
    EXPECT_EQ(calls.back(), "again icon_jade 32");
    EXPECT_FALSE(ResourceExtension::IsLoading(kCollectionPath));
}

TEST_F(ResourceExtensionTest, TypedLoadOfAnotherKindGetsNoAsset) {
    assets.Write("Configs/DefaultConfig.txt", "Game.Speed 1");
    const std::string path = OrvelKit::AssetUtility::GetConfigAsset("DefaultConfig", false);
    std::vector<std::string> got;
    ResourceExtension::LoadObject<Framework::TextAsset>(
        resource, path, [&](const std::string&, std::shared_ptr<const Framework::TextAsset> text, const std::string& error) {
            got.push_back(text ? std::string(text->Text()) : "none " + error);
        });
    // Asks for a different type while the text load for this path is still running. It shares that
    // load, is warned about before any frame runs, and gets null in its turn after the first
    // caller.
    ResourceExtension::LoadObject<Framework::SpriteCollection>(
        resource, path, [&](const std::string&, std::shared_ptr<const Framework::SpriteCollection> c, const std::string&) {
            got.push_back(c ? "collection" : "none");
        });
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "gets no asset"));
    world.RunFrame();
    EXPECT_EQ(got, (std::vector<std::string>{"Game.Speed 1", "none"}));
}

TEST_F(ResourceExtensionTest, ImageGetsSpriteColourAndNativeSize) {
    Framework::Image& image = MakeImage("Icon");
    // The colour at the time of the request is the one that comes back: alpha is 0.5 now, 0 while
    // loading and 0.5 again once the sprite is set.
    image.SetColor({1.0f, 1.0f, 1.0f, 0.5f});
    ResourceExtension::LoadAndSetSprite(resource, kCollection, "icon_coin", image, true);
    image.SetColor({1.0f, 1.0f, 1.0f, 0.0f});  // hidden while it loads
    world.RunFrame();
    ASSERT_TRUE(image.Sprite());
    // The reference carries the short collection name, not the full asset path.
    EXPECT_EQ(*image.Sprite(), (Framework::SpriteRef{kCollection, "icon_coin", {64.0f, 48.0f}}));
    EXPECT_EQ(image.GetColor().a, 0.5f);
    EXPECT_EQ(image.Rect().Size(), Engine::Vector2(64.0f, 48.0f));

    // Without the native size the rect stays; a failed load leaves the image as it was.
    ResourceExtension::LoadAndSetSprite(resource, kCollection, "icon_jade", image);
    world.RunFrame();
    EXPECT_EQ(image.Sprite()->name, "icon_jade");
    // The new sprite is 32 by 32, but the rect keeps the 64 by 48 of the one before.
    EXPECT_EQ(image.Rect().Size(), Engine::Vector2(64.0f, 48.0f));
    // The collection has no such sprite, so icon_jade must stay on the image.
    ResourceExtension::LoadAndSetSprite(resource, kCollection, "icon_ore", image);
    world.RunFrame();
    EXPECT_EQ(image.Sprite()->name, "icon_jade");
}

TEST_F(ResourceExtensionTest, TargetsDestroyedBeforeTheSpriteArrivesAreLeftAlone) {
    Framework::Image& kept = MakeImage("Kept");
    Framework::Image& gone = MakeImage("Gone");
    Engine::SceneObject& rendererObject = world.CreateObject("Renderer");
    auto& renderer = rendererObject.AddComponent<TestSpriteRenderer>();
    Engine::SceneObject& goneRendererObject = world.CreateObject("GoneRenderer");
    auto& goneRenderer = goneRendererObject.AddComponent<TestSpriteRenderer>();
    // The delay keeps the load running while two of its targets are destroyed.
    resource.SetLoadLatency(kCollectionPath, 0.5f);  // seconds, unscaled

    // The two doomed targets are queued ahead of the two that stay, so a waiter whose target is
    // gone must not keep later ones from their sprites.
    ResourceExtension::LoadAndSetSprite(resource, kCollection, "icon_coin", gone, true);
    ResourceExtension::LoadAndSetSprite(resource, kCollection, "icon_coin", goneRenderer);
    ResourceExtension::LoadAndSetSprite(resource, kCollection, "icon_coin", kept);
    ResourceExtension::LoadAndSetSprite(resource, kCollection, "icon_jade", renderer);
    gone.Owner().Destroy();
    goneRendererObject.Destroy();
    world.RunFrames(4);

    ASSERT_TRUE(kept.Sprite());
    EXPECT_EQ(kept.Sprite()->name, "icon_coin");
    ASSERT_TRUE(renderer.sprite);
    EXPECT_EQ(renderer.sprite->name, "icon_jade");
    // The template accepts any type with SetSprite and hands it the same kind of reference as an
    // image gets.
    EXPECT_EQ(renderer.sprite->collection, kCollection);
}

TEST_F(ResourceExtensionTest, WaitersOfADestroyedResourceComponentDoNotBlockTheNextOne) {
    resource.SetLoadLatency(kCollectionPath, 5.0f);  // seconds, unscaled: still loading when it goes
    ResourceExtension::LoadSprite(resource, kCollection, "icon_coin", Recorder("old"));
    // The load can no longer finish, but the entry for its path is still there with a waiter in
    // it.
    resource.Destroy();
    world.RunFrame();
    Framework::ResourceComponent& fresh =
        world.CreateObject("Shell2").AddComponent<Framework::ResourceComponent>(std::vector<std::filesystem::path>{assets.Path()});
    // The same path on another component: instead of joining a load that will never end, the
    // request drops the old waiters and starts afresh. No latency was set on this component, so
    // one frame is enough.
    ResourceExtension::LoadSprite(fresh, kCollection, "icon_coin", Recorder("new"));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "were dropped"));
    world.RunFrame();
    // The old caller is never called, not even with an error.
    EXPECT_EQ(calls, (std::vector<std::string>{"new icon_coin 64"}));
    // The dropped waiter's record must go back to the pool as well.
    EXPECT_EQ(Engine::ReferencePool::Info<OrvelKit::LoadAssetCallbackInfo>().inUse, 0u);
}

}  // namespace
