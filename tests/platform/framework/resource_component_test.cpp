/*
 * Exercises asset loading end to end: files are written to a temporary asset folder or templates
 * registered, loads are requested, and frames are run until the callbacks arrive. A request never
 * answers inside the call, so each test must run the world before it looks at the results. Record
 * supplies callbacks that append every outcome to one list, whose order is the order of delivery.
 * Beyond plain success and failure the tests cover path checks, priority and latency, what is kept
 * between loads, and how variants and update folders change the file that is read.
 */
#include "platform/framework/resource_component.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "component_fixture.h"
#include "platform/framework/framework_exception.h"

namespace {

using Framework::AssetPtr;
using Framework::AssetType;
using Framework::LoadAssetCallbacks;
using Framework::LoadResourceStatus;

// One delivered callback. An empty status means success; a failure has a null asset and a message
// instead.
struct Result {
    std::string path;
    AssetPtr asset;
    std::optional<LoadResourceStatus> status;  // set on failure
    std::string message;
    // Frame of delivery, which lets a test tell an answer in the same frame from one in the next.
    std::uint64_t frame = 0;
};

class ResourceComponentTest : public FrameworkTest::ComponentFixture {
protected:
    std::vector<Result> results;

    // Returns callbacks that write to this fixture's list. The Dependency callback is left unset,
    // so requests made with these also show that it is optional.
    LoadAssetCallbacks Record() {
        LoadAssetCallbacks c;
        c.Success = [this](const std::string& path, const AssetPtr& asset, float, const Framework::AnyRef&) {
            results.push_back({path, asset, std::nullopt, {}, Engine::Time::FrameCount()});
        };
        c.Failure = [this](const std::string& path, LoadResourceStatus status, const std::string& message, const Framework::AnyRef&) {
            results.push_back({path, nullptr, status, message, Engine::Time::FrameCount()});
        };
        return c;
    }
};

TEST_F(ResourceComponentTest, TextLoadsInALaterUpdateNeverInsideTheCall) {
    assets.Write("Configs/DefaultConfig.txt", "Game.Id\t1\n");
    resource.LoadAsset("Assets/GameMain/Configs/DefaultConfig.txt", AssetType::Text, Record());
    EXPECT_TRUE(results.empty());
    // Counts as loading from the request until its callback has been delivered.
    EXPECT_EQ(resource.LoadingAssetCount(), 1u);

    world.RunFrame();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].status);
    const auto* text = Framework::AssetAs<Framework::TextAsset>(results[0].asset);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), "Game.Id\t1\n");
    // The asset is named after its file, without folder or extension.
    EXPECT_EQ(text->Name(), "DefaultConfig");
    EXPECT_EQ(resource.LoadingAssetCount(), 0u);
}

TEST_F(ResourceComponentTest, FailuresCarryStatusAndMessage) {
    // The sprite has a width but no name, which the loader must refuse with a message saying so.
    assets.Write("SpriteAtlas/Broken.asset", "{\"sprites\": [{\"width\": 3}]}");
    resource.RegisterTemplate("Assets/GameMain/UI/UIForms/RoomForm.prefab", [](Engine::SceneObject&) {});
    // An injected failure wins over the file itself: the next line makes the file present, and the
    // load still fails.
    resource.InjectFailure("Assets/GameMain/Configs/Flaky.txt", LoadResourceStatus::AssetError, "disk on fire");
    assets.Write("Configs/Flaky.txt", "present");

    resource.LoadAsset("Assets/GameMain/Configs/Missing.txt", AssetType::Text, Record());
    resource.LoadAsset("Assets/GameMain/SpriteAtlas/Broken.asset", AssetType::SpriteCollection, Record());
    // The path is registered as a template but requested as text, so it exists and only the type
    // is wrong.
    resource.LoadAsset("Assets/GameMain/UI/UIForms/RoomForm.prefab", AssetType::Text, Record());
    resource.LoadAsset("Assets/GameMain/Configs/Flaky.txt", AssetType::Text, Record());
    // Never registered, so a template request finds nothing, just as with a missing file.
    resource.LoadAsset("Assets/GameMain/UI/UIForms/Nowhere.prefab", AssetType::Template, Record());
    world.RunFrame();

    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(results[0].status, LoadResourceStatus::NotExist);
    EXPECT_NE(results[0].message.find("Missing.txt"), std::string::npos);
    EXPECT_EQ(results[1].status, LoadResourceStatus::AssetError);
    EXPECT_NE(results[1].message.find("without a name"), std::string::npos);
    EXPECT_EQ(results[2].status, LoadResourceStatus::TypeError);
    EXPECT_EQ(results[3].status, LoadResourceStatus::AssetError);
    EXPECT_EQ(results[3].message, "disk on fire");
    EXPECT_EQ(results[4].status, LoadResourceStatus::NotExist);
    for (const Result& r : results) EXPECT_EQ(r.asset, nullptr);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "disk on fire"));

    // The file was there all along; with the injection gone the same request succeeds.
    resource.ClearInjections();
    resource.LoadAsset("Assets/GameMain/Configs/Flaky.txt", AssetType::Text, Record());
    world.RunFrame();
    EXPECT_FALSE(results.back().status);
}

TEST_F(ResourceComponentTest, PathsAreConfinedToTheAssetRoot) {
    assets.Write("Configs/A.txt", "a");
    const std::string outside = (assets.Path().parent_path() / "secret.txt").string();
    // Parent steps, absolute paths, another root, a backslash, an embedded zero byte and the bare
    // root folder. The length 31 counts the 29 characters of the path, the zero byte and the "x";
    // without it the string would end early and name the valid file A.txt.
    const std::vector<std::string> refused = {"Assets/GameMain/../secret.txt", "Assets/GameMain/Configs/../../secret.txt",
                                              outside, "/etc/passwd", "Other/Configs/A.txt", "Assets/GameMain/Configs\\A.txt",
                                              std::string("Assets/GameMain/Configs/A.txt\0x", 31), "Assets/GameMain/"};
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(resource.HasAsset(path));
        // Registering is a programming step and throws, whereas the load below reports the same
        // bad path through its failure callback.
        EXPECT_THROW(resource.RegisterTemplate(path, [](Engine::SceneObject&) {}), Framework::FrameworkException);
        results.clear();
        resource.LoadAsset(path, AssetType::Text, Record());
        world.RunFrame();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].status, LoadResourceStatus::NotExist);
    }
    // The ordinary spelling of the file is accepted, so the refusals above come from how the paths
    // are written.
    EXPECT_TRUE(resource.HasAsset("Assets/GameMain/Configs/A.txt"));
}

TEST_F(ResourceComponentTest, ACallbackAskingForTheSamePathIsServedInALaterUpdate) {
    assets.Write("Configs/A.txt", "a");
    int served = 0;
    // Captured by reference in the callback below, so it has to live until the last frame of the
    // test. It is a plain recorder, which ends the chain after one repeat.
    LoadAssetCallbacks again = Record();
    LoadAssetCallbacks first = Record();
    first.Success = [&](const std::string& path, const AssetPtr& asset, float, const Framework::AnyRef&) {
        results.push_back({path, asset, std::nullopt, {}, Engine::Time::FrameCount()});
        resource.LoadAsset(path, AssetType::Text, again);  // during the dispatch of the same path
        ++served;
    };
    resource.LoadAsset("Assets/GameMain/Configs/A.txt", AssetType::Text, first);
    // Waits in the same batch as the first request, and must still be served even though the first
    // callback adds to the queue.
    resource.LoadAsset("Assets/GameMain/Configs/A.txt", AssetType::Text, Record());
    world.RunFrame();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(served, 1);
    // The request made during the dispatch is waiting. The first frame gave two results, and the
    // third arrives exactly one frame later.
    EXPECT_EQ(resource.LoadingAssetCount(), 1u);
    world.RunFrame();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_FALSE(results[2].status);
    EXPECT_EQ(results[2].frame, results[0].frame + 1);
}

TEST_F(ResourceComponentTest, LatencyDelaysAndPriorityOrdersRequestsDueTogether) {
    assets.Write("Configs/Slow.txt", "s");
    assets.Write("Configs/Low.txt", "l");
    assets.Write("Configs/High.txt", "h");
    resource.SetLoadLatency("Assets/GameMain/Configs/Slow.txt", 1.0f);  // four frames of 0.25 s
    resource.LoadAsset("Assets/GameMain/Configs/Slow.txt", AssetType::Text, 0, Record());
    resource.LoadAsset("Assets/GameMain/Configs/Low.txt", AssetType::Text, 1, Record());
    // Requested last but delivered first, because among requests due in the same frame the higher
    // priority goes ahead.
    resource.LoadAsset("Assets/GameMain/Configs/High.txt", AssetType::Text, 100, Record());
    world.RunFrame();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].path, "Assets/GameMain/Configs/High.txt");
    EXPECT_EQ(results[1].path, "Assets/GameMain/Configs/Low.txt");
    // Three frames make 0.75 s, still short of the one second of latency; the fourth reaches it.
    world.RunFrames(2);
    EXPECT_EQ(results.size(), 2u);
    world.RunFrame();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[2].path, "Assets/GameMain/Configs/Slow.txt");
}

TEST_F(ResourceComponentTest, RequestsOfOnePriorityRunInRequestOrder) {
    // Priority 5 gives B and D, 0 gives A, C and E, and -1 gives F last. Within a priority the
    // order of the requests has to hold.
    const std::vector<std::pair<std::string, int>> requests = {{"A", 0}, {"B", 5}, {"C", 0}, {"D", 5}, {"E", 0}, {"F", -1}};
    for (const auto& [name, priority] : requests) {
        assets.Write("Configs/" + name + ".txt", name);
        resource.LoadAsset("Assets/GameMain/Configs/" + name + ".txt", AssetType::Text, priority, Record());
    }
    world.RunFrame();
    std::string order;
    // Picks the letter after the last slash: a path ending in "/B.txt" adds "B".
    for (const Result& r : results) order += r.path.substr(r.path.rfind('/') + 1, 1);
    EXPECT_EQ(order, "BDACEF");
}

TEST_F(ResourceComponentTest, AFoundFileIsKeptUntilTheFilesChangeAndAMissingOneIsAskedAgain) {
    constexpr const char* kTemplate = "Assets/GameMain/Entities/A.prefab";
    constexpr const char* kText = "Assets/GameMain/Configs/Note.txt";
    // The dependency does not exist yet; registering does not check it, the load does.
    resource.RegisterTemplate(kTemplate, [](Engine::SceneObject&) {}, {"Assets/GameMain/SpriteAtlas/Dep.asset"});
    // Performs one load in one frame and returns its status, where an empty value means success.
    const auto load = [&](const char* path, AssetType type) {
        results.clear();
        resource.LoadAsset(path, type, Record());
        world.RunFrame();
        EXPECT_EQ(results.size(), 1u);
        // EXPECT_EQ does not stop the helper, so an empty list is turned into an error status here
        // before results[0] is touched.
        return results.empty() ? std::optional<LoadResourceStatus>(LoadResourceStatus::AssetError) : results[0].status;
    };
    EXPECT_EQ(load(kTemplate, AssetType::Template), LoadResourceStatus::DependencyError);
    assets.Write("SpriteAtlas/Dep.asset", "{\"sprites\": []}");
    EXPECT_EQ(load(kTemplate, AssetType::Template), std::nullopt);  // a missing answer is not kept

    std::filesystem::remove(assets.Path() / "SpriteAtlas/Dep.asset");
    // The dependency is gone from disk, but it was found before and that answer is reused.
    EXPECT_EQ(load(kTemplate, AssetType::Template), std::nullopt);  // taken as unchanged until told
    // Drops the remembered answers, so the next load looks at the disk and notices the removal.
    resource.ForgetLoadedFiles();                                    // as an update writing files does
    EXPECT_EQ(load(kTemplate, AssetType::Template), LoadResourceStatus::DependencyError);

    // A file read each time that goes behind the component's back is missing again, not broken.
    assets.Write("Configs/Note.txt", "n");
    EXPECT_EQ(load(kText, AssetType::Text), std::nullopt);
    std::filesystem::remove(assets.Path() / "Configs/Note.txt");
    // Unlike the template's dependency, the text needs no ForgetLoadedFiles here for its removal
    // to be noticed.
    EXPECT_EQ(load(kText, AssetType::Text), LoadResourceStatus::NotExist);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].message, "Asset 'Assets/GameMain/Configs/Note.txt' does not exist.");
}

TEST_F(ResourceComponentTest, TemplateIsBuiltOnceWithDependenciesReportedBeforeSuccess) {
    assets.Write("SpriteAtlas/UI/UICommon.asset", "{\"sprites\": []}");
    int builds = 0;
    // Building is left to the registered function, and the counter shows how often it really runs.
    resource.RegisterTemplate(
        "Assets/GameMain/UI/UIForms/RoomForm.prefab",
        [&](Engine::SceneObject& root) {
            ++builds;
            Engine::SceneObject::Create("m_BtnClose", &root);
        },
        {"Assets/GameMain/SpriteAtlas/UI/UICommon.asset"});
    // A path can be registered once; a second builder is refused and does not replace the first.
    EXPECT_THROW(resource.RegisterTemplate("Assets/GameMain/UI/UIForms/RoomForm.prefab", [](Engine::SceneObject&) {}),
                 Framework::FrameworkException);

    std::vector<std::string> order;
    LoadAssetCallbacks c = Record();
    c.Dependency = [&](const std::string&, const std::string& dependency, int loaded, int total, const Framework::AnyRef&) {
        // Gives entries such as "<path> 1/1": loaded so far, then the total.
        order.push_back(dependency + " " + std::to_string(loaded) + "/" + std::to_string(total));
    };
    // Copied out before c.Success is replaced, so the wrapper calls the original recorder and not
    // itself.
    const auto success = c.Success;
    c.Success = [&, success](const std::string& p, const AssetPtr& a, float d, const Framework::AnyRef& u) {
        order.push_back("success");
        success(p, a, d, u);
    };
    resource.LoadAsset("Assets/GameMain/UI/UIForms/RoomForm.prefab", AssetType::Template, c);
    resource.LoadAsset("Assets/GameMain/UI/UIForms/RoomForm.prefab", AssetType::Template, Record());
    world.RunFrame();

    // The one dependency is reported before the success. Only the first request writes here, since
    // the second uses the plain recorder.
    EXPECT_EQ(order, (std::vector<std::string>{"Assets/GameMain/SpriteAtlas/UI/UICommon.asset 1/1", "success"}));
    ASSERT_EQ(results.size(), 2u);
    // Two requests for one template share a single build and receive the same asset.
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(results[0].asset, results[1].asset);
    const auto* tmpl = Framework::AssetAs<Framework::TemplateAsset>(results[0].asset);
    ASSERT_NE(tmpl, nullptr);
    ASSERT_NE(tmpl->Root(), nullptr);
    EXPECT_EQ(tmpl->Root()->Name(), "RoomForm");
    // The template's own tree stays inactive, so it takes no part in the scene it is copied into.
    EXPECT_FALSE(tmpl->Root()->ActiveInHierarchy());

    Engine::SceneObject& parent = world.CreateObject("Parent");
    Engine::SceneObject* copy = tmpl->Instantiate(&parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), &parent);
    // A copy arrives switched off, and its user must activate it after setting it up.
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_NE(copy->Find("m_BtnClose"), nullptr);
}

TEST_F(ResourceComponentTest, TemplateWithAMissingDependencyOrAFailingBuilderFails) {
    resource.RegisterTemplate("Assets/GameMain/Entities/A.prefab", [](Engine::SceneObject&) {},
                              {"Assets/GameMain/SpriteAtlas/Gone.asset"});
    // An exception from the builder must not escape through the frame; it becomes a failure that
    // carries the exception's text.
    resource.RegisterTemplate("Assets/GameMain/Entities/B.prefab",
                              [](Engine::SceneObject&) { throw std::runtime_error("no such part"); });
    resource.LoadAsset("Assets/GameMain/Entities/A.prefab", AssetType::Template, Record());
    resource.LoadAsset("Assets/GameMain/Entities/B.prefab", AssetType::Template, Record());
    world.RunFrame();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].status, LoadResourceStatus::DependencyError);
    EXPECT_EQ(results[1].status, LoadResourceStatus::AssetError);
    EXPECT_NE(results[1].message.find("no such part"), std::string::npos);
}

TEST_F(ResourceComponentTest, SpritesAudioAndSkeletalDataAreRead) {
    // Image paths are given relative to the asset root and come back with the "Assets/GameMain/"
    // prefix. The second sprite has only a name, which is enough.
    assets.Write("SpriteAtlas/UI/UICommon.asset",
                 R"({"sprites": [{"name": "icon_coin", "width": 64, "height": 32, "image": "Textures/UI/icon_coin.png"},
                                 {"name": "bar"}]})");
    // The image path climbs out of the asset root, so the whole collection has to fail.
    assets.Write("SpriteAtlas/UI/Escape.asset", R"({"sprites": [{"name": "x", "image": "../../etc/passwd"}]})");
    // a PNG header of 7 x 9 pixels
    assets.Write("Textures/UI/icon.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x07\0\0\0\x09", 24));
    // a WAV of 8000 bytes per second with 4000 bytes of samples: half a second
    std::string wav = "RIFF";
    // Appends a number lowest byte first, as WAV stores it: 4036 is 0x0FC4 and becomes C4 0F 00
    // 00.
    const auto le32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    // Size of everything after this field: 4 bytes for "WAVE", 24 for the format chunk with its
    // header, 8 for the data header, then 4000 of samples.
    le32(36 + 4000);
    wav += "WAVEfmt ";
    le32(16);
    // The explicit length keeps the zero bytes, which would otherwise end the string after the
    // first byte.
    wav += std::string("\x01\0\x01\0", 4);  // PCM, mono
    le32(8000);                              // sample rate
    le32(8000);                              // byte rate
    // One byte per block and 8 bits per sample, so 8000 samples a second are 8000 bytes a second,
    // and 4000 bytes last 0.5 s.
    wav += std::string("\x01\0\x08\0", 4);   // block align, bits
    wav += "data";
    le32(4000);
    wav += std::string(4000, '\0');
    assets.Write("Sounds/click.wav", wav);
    // Not a playable file. It must still load as a clip, with a length of zero because the length
    // is not worked out.
    assets.Write("Music/main.mp3", "ID3 not decoded here");
    assets.Write("Skeletons/hero.json", R"({"skins": ["default", "gold"], "animations": {"idle": 1.5, "walk": 0.8}})");

    resource.LoadAsset("Assets/GameMain/SpriteAtlas/UI/UICommon.asset", AssetType::SpriteCollection, Record());
    resource.LoadAsset("Assets/GameMain/SpriteAtlas/UI/Escape.asset", AssetType::SpriteCollection, Record());
    resource.LoadAsset("Assets/GameMain/Textures/UI/icon.png", AssetType::Sprite, Record());
    resource.LoadAsset("Assets/GameMain/Sounds/click.wav", AssetType::AudioClip, Record());
    resource.LoadAsset("Assets/GameMain/Music/main.mp3", AssetType::AudioClip, Record());
    resource.LoadAsset("Assets/GameMain/Skeletons/hero.json", AssetType::SkeletalData, Record());
    world.RunFrame();
    // All six have one priority, so the indexes below follow the order of the requests.
    ASSERT_EQ(results.size(), 6u);

    const auto* atlas = Framework::AssetAs<Framework::SpriteCollection>(results[0].asset);
    ASSERT_NE(atlas, nullptr);
    const Framework::Sprite* coin = atlas->GetSprite("icon_coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->Size, Engine::Vector2(64.0f, 32.0f));
    EXPECT_EQ(coin->ImagePath, "Assets/GameMain/Textures/UI/icon_coin.png");
    ASSERT_NE(atlas->GetSprite("bar"), nullptr);
    EXPECT_TRUE(atlas->GetSprite("bar")->ImagePath.empty());
    EXPECT_EQ(atlas->GetSprite("missing"), nullptr);

    EXPECT_EQ(results[1].status, LoadResourceStatus::AssetError);

    const auto* icon = Framework::AssetAs<Framework::SpriteAsset>(results[2].asset);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Get().Name, "icon");
    // Read from the header's width and height alone; the file written above ends after those 24
    // bytes.
    EXPECT_EQ(icon->Get().Size, Engine::Vector2(7.0f, 9.0f));

    const auto* click = Framework::AssetAs<Framework::AudioClip>(results[3].asset);
    ASSERT_NE(click, nullptr);
    EXPECT_FLOAT_EQ(click->LengthSeconds(), 0.5f);
    const auto* music = Framework::AssetAs<Framework::AudioClip>(results[4].asset);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->LengthSeconds(), 0.0f);

    const auto* hero = Framework::AssetAs<Framework::SkeletalData>(results[5].asset);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->Skins(), (std::vector<std::string>{"default", "gold"}));
    ASSERT_NE(hero->FindAnimation("idle"), nullptr);
    EXPECT_FLOAT_EQ(hero->FindAnimation("idle")->Duration, 1.5f);
}

TEST_F(ResourceComponentTest, ReadFilesAreKeptButMissingOnesFailAndLogEveryTime) {
    constexpr const char* kAtlas = "Assets/GameMain/SpriteAtlas/UI/UICommon.asset";
    constexpr const char* kMissing = "Assets/GameMain/SpriteAtlas/UI/Missing.asset";
    assets.Write("SpriteAtlas/UI/UICommon.asset", R"({"sprites": [{"name": "icon_coin"}]})");
    // LoadedAsset only looks up what has been kept and starts no load, so it is null before the
    // first request.
    EXPECT_EQ(resource.LoadedAsset(kAtlas, AssetType::SpriteCollection), nullptr);
    // Each round adds the atlas and then the missing file, so results 0 and 2 are the atlas and 1
    // and 3 the failures.
    for (int round = 0; round < 2; ++round) {
        resource.LoadAsset(kAtlas, AssetType::SpriteCollection, Record());
        resource.LoadAsset(kMissing, AssetType::SpriteCollection, Record());
        world.RunFrame();
    }
    ASSERT_EQ(results.size(), 4u);
    ASSERT_NE(results[0].asset, nullptr);
    EXPECT_EQ(results[2].asset, results[0].asset);  // the same asset, not read again
    EXPECT_EQ(resource.LoadedAsset(kAtlas, AssetType::SpriteCollection), results[0].asset);
    EXPECT_EQ(resource.LoadedAsset(kAtlas, AssetType::Text), nullptr);  // kept by the type it was read as
    EXPECT_EQ(results[1].status, LoadResourceStatus::NotExist);
    EXPECT_EQ(results[3].status, LoadResourceStatus::NotExist);
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Warning), 2u);  // one line per failed load
    EXPECT_EQ(resource.LoadedAsset(kMissing, AssetType::SpriteCollection), nullptr);

    // A variant with its own copy is read afresh.
    assets.Write("SpriteAtlas/UI/UICommon.gold.asset", R"({"sprites": [{"name": "icon_gold"}]})");
    // The variant's name goes before the extension, so the same request now reads
    // UICommon.gold.asset. The caller's path does not change.
    resource.SetCurrentVariant("gold");
    // The atlas kept for the base file must not answer for the variant.
    EXPECT_EQ(resource.LoadedAsset(kAtlas, AssetType::SpriteCollection), nullptr);
    resource.LoadAsset(kAtlas, AssetType::SpriteCollection, Record());
    world.RunFrame();
    ASSERT_EQ(results.size(), 5u);
    const auto* gold = Framework::AssetAs<Framework::SpriteCollection>(results[4].asset);
    ASSERT_NE(gold, nullptr);
    EXPECT_NE(gold->GetSprite("icon_gold"), nullptr);
}

TEST_F(ResourceComponentTest, VariantUpdatableModeAndInitialisation) {
    assets.Write("Localization/Title.txt", "base");
    assets.Write("Localization/Title.zh-tw.txt", "variant");
    ::FrameworkTest::AssetFolder updates;
    // The same path exists in both folders with different text, so the text tells which folder
    // served it.
    updates.Write("Configs/A.txt", "updated");
    assets.Write("Configs/A.txt", "shipped");

    bool initialised = false;
    // The callback waits for a frame, like those of the loads.
    resource.InitResources([&] { initialised = true; });
    EXPECT_FALSE(initialised);
    resource.SetCurrentVariant("zh-tw");
    // The update folder is searched first, but it holds only A.txt, so the title still comes from
    // the shipped files.
    resource.UseUpdatableMode(updates.Path());
    resource.LoadAsset("Assets/GameMain/Localization/Title.txt", AssetType::Text, Record());
    resource.LoadAsset("Assets/GameMain/Configs/A.txt", AssetType::Text, Record());
    world.RunFrame();
    EXPECT_TRUE(initialised);
    EXPECT_TRUE(resource.ResourcesInitialised());
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(Framework::AssetAs<Framework::TextAsset>(results[0].asset)->Text(), "variant");
    EXPECT_EQ(Framework::AssetAs<Framework::TextAsset>(results[1].asset)->Text(), "updated");

    resource.SetCurrentVariant("en-us");  // no copy for this one: the base file serves
    // The update folder no longer counts, so A.txt reads "shipped" again although its updated copy
    // is still there.
    resource.UsePackageMode();
    resource.LoadAsset("Assets/GameMain/Localization/Title.txt", AssetType::Text, Record());
    resource.LoadAsset("Assets/GameMain/Configs/A.txt", AssetType::Text, Record());
    world.RunFrame();
    EXPECT_EQ(Framework::AssetAs<Framework::TextAsset>(results[2].asset)->Text(), "base");
    EXPECT_EQ(Framework::AssetAs<Framework::TextAsset>(results[3].asset)->Text(), "shipped");
}

}  // namespace
