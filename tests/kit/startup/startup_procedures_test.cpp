// The start-up chain in package mode over the sample data, preload's wait for
// every table, language and variant, the stored sound defaults, scene changes
// and the dialog helper.
#include "kit/startup_procedures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "config/data_rows.h"
#include "kit/builtin_data_component.h"
#include "kit/dialog.h"
#include "platform/framework/resource_component.h"
#include "kit/sound_extension.h"
#include "kit/startup_support.h"
#include "platform/framework/config_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/localization_component.h"
#include "platform/framework/scene_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/sound_component.h"
#include "startup_rig.h"

namespace {

using OrvelKit::GameInstance;
using StartupTest::Rig;
using StartupTest::TestLogin;
using StartupTest::TestMain;

TEST(StartupProcedures, PackageModeRunsLaunchToTheHandoverOnceEveryListedTableHasLoaded) {
    Rig rig;
    rig.world.RunFrame();  // the shell gathers; launch is entered at the end of the frame
    EXPECT_EQ(rig.Sequence(), std::vector<std::string>{"ProcedureLaunch"});

    bool wasWaiting = false;
    // The condition also serves as an observer: whenever it is evaluated during preload, it
    // inspects the load flags before it answers whether the login procedure has been reached.
    rig.RunUntil([&] {
        if (rig.Is<OrvelKit::ProcedurePreload>()) {
            const auto& flags = rig.Get<OrvelKit::ProcedurePreload>().LoadedFlags();
            // While preload is current something is still missing.
            bool all = !flags.empty();
            for (const auto& [path, loaded] : flags) all = all && loaded;
            // Remembers that at least one look found a load outstanding. Without it, the test
            // would also pass if preload had never been seen waiting.
            wasWaiting = wasWaiting || !all;
            // The config and the directory are the first two flags. If both were loaded and
            // nothing else had been asked for, preload would look finished too early, so a
            // complete set must hold more than two.
            EXPECT_TRUE(!all || flags.size() > 2) << "moved before the listed tables were asked for";
        }
        return rig.Is<TestLogin>();
    });
    // The message dereferences the failure only when there is one, because the streamed part is
    // evaluated only if the assertion fails.
    ASSERT_FALSE(rig.Failure()) << *rig.Failure();
    ASSERT_TRUE(rig.Is<TestLogin>());
    EXPECT_TRUE(wasWaiting);
    EXPECT_EQ(rig.Sequence(), (std::vector<std::string>{"ProcedureLaunch", "ProcedureSplash", "ProcedureInitResources",
                                                        "ProcedurePreload", "TestLogin"}));

    // The flags can still be read after preload has been left, which lets the final set be
    // compared with the directory.
    const auto& flags = rig.Get<OrvelKit::ProcedurePreload>().LoadedFlags();
    const auto* directory = GameInstance::DataTable()->GetDataTable<OrvelKit::DRDirectory>();
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(flags.size(), directory->Count() + 3);  // DefaultConfig, Directory, each listed table, the dictionary
    EXPECT_TRUE(flags.contains("Assets/GameMain/Configs/DefaultConfig.txt"));
    EXPECT_TRUE(flags.contains("Assets/GameMain/Localization/" + std::string(Framework::LanguageName(
                                   GameInstance::Localization()->GetLanguage())) + "/Dictionaries/Default.xml"));
    // Uses at, so a table that was never requested throws and fails the test instead of reading as
    // not loaded.
    for (const OrvelKit::DRDirectory* row : directory->GetAllDataRows())
        EXPECT_TRUE(flags.at(OrvelKit::StartupSupport::DataTableAsset(row->TableName(), true))) << row->TableName();
    // The directory is itself a table but does not count among its own rows, hence the extra one.
    EXPECT_EQ(GameInstance::DataTable()->Count(), directory->Count() + 1);
    EXPECT_EQ(rig.Get<TestLogin>().GetCurrentSceneId(), 3);
    EXPECT_EQ(rig.Get<TestLogin>().GetCurrentProcedureId(), 3);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Info, "Package resource mode detected."));
    ASSERT_NE(GameInstance::BuiltinData()->BuildInfo(), nullptr);
    EXPECT_EQ(GameInstance::BuiltinData()->BuildInfo()->GameVersion, "0.1.0");
    EXPECT_EQ(GameInstance::Localization()->GetString("Dialog.ConfirmButton"), "OK");
}

// A package folder of its own: the sample set with one file changed or removed.
struct CopiedData {
    // The process id keeps test processes that run side by side apart. Within one process the path
    // repeats, so whatever an earlier copy left behind is removed first.
    CopiedData() : root(std::filesystem::temp_directory_path() / ("orvel_startup_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        // Merges the sample folders into one. Where two hold the same file the later one wins;
        // without overwrite_existing the copy would report an error.
        for (const auto& folder : StartupTest::SampleFolders())
            std::filesystem::copy(folder, root, std::filesystem::copy_options::recursive |
                                                    std::filesystem::copy_options::overwrite_existing);
    }
    // Deletes the folder, so an instance has to be declared before the Rig that reads from it:
    // locals are destroyed in reverse order.
    ~CopiedData() { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

TEST(StartupProcedures, AFailedLoadStopsPreloadInAReportedFailure) {
    struct Case {
        const char* removed;
        const char* reported;
    };
    // Each case breaks a different step: the config, the directory that lists the tables, and a
    // table known only through that directory.
    for (const Case& c : {Case{"Configs/DefaultConfig.txt", "Can not load config 'Assets/GameMain/Configs/DefaultConfig.txt'"},
                          Case{"DataTables/Directory.bytes", "Can not load data table 'Assets/GameMain/DataTables/Directory.bytes'"},
                          Case{"DataTables/Music.bytes", "Can not load data table 'Assets/GameMain/DataTables/Music.bytes'"}}) {
        CopiedData data;
        std::filesystem::remove(data.root / c.removed);
        OrvelKit::StartupSceneOptions options;
        options.packageFolders = {data.root};
        Rig rig(std::move(options));
        // The login procedure should not be reached here, so the wait gets a limit of five
        // seconds.
        rig.RunUntil([&] { return rig.Is<TestLogin>(); }, std::chrono::seconds(5));
        ASSERT_TRUE(rig.Failure()) << c.removed;
        EXPECT_NE(rig.Failure()->find(c.reported), std::string::npos) << *rig.Failure();
        EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, c.reported));
        // Runs on after the failure to show that preload stays current and does not move ahead
        // later.
        rig.world.RunFrames(5);
        EXPECT_TRUE(rig.Is<OrvelKit::ProcedurePreload>()) << c.removed;
    }
}

// The real preload over the sample set: every listed table is in the component
// under its own name and answers the readers' lookups.
TEST(StartupProcedures, PreloadLeavesEveryListedTableReadable) {
    Rig rig;
    rig.RunUntil([&] { return rig.Is<TestLogin>(); });
    ASSERT_FALSE(rig.Failure()) << *rig.Failure();
    auto& tables = *GameInstance::DataTable();
    EXPECT_EQ(GameInstance::Config()->GetString("Game.Id"), "Orvel");
    const auto* directory = tables.GetDataTable<OrvelKit::DRDirectory>();
    ASSERT_NE(directory, nullptr);
    for (const OrvelKit::DRDirectory* row : directory->GetAllDataRows()) {
        bool found = false;
        // Needs both the matching name and at least one row, so a table that was created but never
        // filled does not count.
        for (const Framework::DataTableBase* table : tables.GetAllDataTables())
            found = found || (table->Name() == row->TableName() && table->Count() > 0);
        EXPECT_TRUE(found) << row->TableName();
    }
    const auto* scenes = tables.GetDataTable<OrvelKit::DRScene>();
    ASSERT_NE(scenes, nullptr);
    const OrvelKit::DRScene* first = scenes->GetAllDataRows().front();
    // Compares addresses: the lookup by id must return the very row held by the table, not an
    // equal copy.
    EXPECT_EQ(scenes->GetDataRow(first->Id()), first);
    EXPECT_GE(scenes->MaxIdDataRow()->Id(), first->Id());
    // The overload that takes a condition returns null when no row meets it, which also shows here
    // that every scene row has an asset name.
    EXPECT_EQ(scenes->GetDataRow([](const OrvelKit::DRScene& row) { return row.AssetName().empty(); }), nullptr);
}

// Appends a binary "Directory" row (Id, TableName) to a table file.
void AppendDirectoryRow(const std::filesystem::path& file, int id, const std::string& name) {
    // Each value is written as a single byte, so the id, the name length and the row length must
    // stay below 128. Id 127 with "Build_Test" gives 2 + 10 = 12 bytes.
    std::vector<char> row{static_cast<char>(id), static_cast<char>(name.size())};
    row.insert(row.end(), name.begin(), name.end());
    std::ofstream out(file, std::ios::app | std::ios::binary);
    // The length goes in front of the row and does not count itself: 12 for the example above,
    // with 13 bytes appended in all.
    out.put(static_cast<char>(row.size()));
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
}

TEST(StartupProcedures, AVariantIsASecondTableNamedByItsVariantAndReadFromItsOwnFile) {
    CopiedData data;
    const auto tablesDir = data.root / "DataTables";
    // The part before the underscore picks the row class and the part after it becomes the table's
    // name, so this row asks for a DRBuild table named "Test".
    AppendDirectoryRow(tablesDir / "Directory.bytes", 127, "Build_Test");
    {
        // Build_Test.bytes holds only the first row of Build.bytes (its length is one byte).
        std::ifstream in(tablesDir / "Build.bytes", std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty());
        // A plain char may be signed, so without the cast a byte of 0x80 or more could turn
        // negative and slip past the check below.
        const auto length = static_cast<unsigned char>(bytes[0]);
        ASSERT_LT(length, 0x80);
        std::ofstream out(tablesDir / "Build_Test.bytes", std::ios::binary);
        // Takes the length byte plus the row it announces. The stream closes at the end of this
        // block, so the file is complete before the rig reads it.
        out.write(bytes.data(), 1 + length);
    }
    OrvelKit::StartupSceneOptions options;
    options.packageFolders = {data.root};
    Rig rig(std::move(options));
    rig.RunUntil([&] { return rig.Is<TestLogin>(); });
    ASSERT_FALSE(rig.Failure()) << *rig.Failure();
    auto& tables = *GameInstance::DataTable();
    const auto* build = tables.GetDataTable<OrvelKit::DRBuild>();
    const auto* variant = tables.GetDataTable<OrvelKit::DRBuild>("Test");
    ASSERT_NE(build, nullptr);
    ASSERT_NE(variant, nullptr);
    // The full file name is not a key for the lookup; only the variant part is.
    EXPECT_EQ(tables.GetDataTable<OrvelKit::DRBuild>("Build_Test"), nullptr);
    // With more than one row in the main table, the single row of the variant proves that it was
    // read from its own file.
    EXPECT_GT(build->Count(), 1u);
    ASSERT_EQ(variant->Count(), 1u);
    EXPECT_EQ(variant->GetAllDataRows().front()->Id(), build->GetAllDataRows().front()->Id());
    // The exam-room table "Test" of its own row class is untouched.
    ASSERT_NE(tables.GetDataTable<OrvelKit::DRTest>(), nullptr);
    // The flag is kept under the path of the full name, unlike the table itself.
    EXPECT_EQ(rig.Get<OrvelKit::ProcedurePreload>().LoadedFlags().count(
                  OrvelKit::StartupSupport::DataTableAsset("Build_Test", true)),
              1u);
}

TEST(StartupProcedures, AnEmptyDirectoryStillEndsPreload) {
    CopiedData data;
    {
        // Opening with trunc is enough to leave a file of zero bytes, and leaving the block closes
        // it.
        std::ofstream out(data.root / "DataTables" / "Directory.bytes", std::ios::trunc | std::ios::binary);
    }
    OrvelKit::StartupSceneOptions options;
    options.packageFolders = {data.root};
    Rig rig(std::move(options));
    // The empty directory counts as loaded and adds no tables to wait for, so preload must still
    // finish within the limit.
    rig.RunUntil([&] { return rig.Is<TestLogin>(); }, std::chrono::seconds(5));
    ASSERT_FALSE(rig.Failure()) << *rig.Failure();
    EXPECT_TRUE(rig.Is<TestLogin>());
    EXPECT_EQ(GameInstance::DataTable()->Count(), 1u);
}

TEST(StartupProcedures, LanguageSettingAndResourceVariant) {
    using Framework::Language;
    // The first four languages have variants of their own; Japanese and German show the fallback
    // to zh-cn.
    for (auto [language, variant] : std::initializer_list<std::pair<Language, const char*>>{
             {Language::ChineseSimplified, "zh-cn"},
             {Language::ChineseTraditional, "zh-tw"},
             {Language::English, "en-us"},
             {Language::Korean, "ko-kr"},
             {Language::Japanese, "zh-cn"},
             {Language::German, "zh-cn"}})
        EXPECT_EQ(OrvelKit::ResourceVariantOf(language), variant);

    {  // a stored language wins and picks the variant
        Rig rig;
        // Both values are set before the first frame, because start-up reads them within the two
        // frames that follow. English is there to be overruled by the stored language.
        GameInstance::Setting()->SetString("Setting.Language", "ChineseTraditional");
        GameInstance::Localization()->SetLanguage(Language::English);
        rig.world.RunFrames(2);
        EXPECT_EQ(GameInstance::Localization()->GetLanguage(), Language::ChineseTraditional);
        EXPECT_EQ(GameInstance::Resource()->CurrentVariant(), "zh-tw");
    }
    {  // without the setting the localisation keeps its own language
        Rig rig;
        // Language and variant can differ: Japanese stays the language while the resources fall
        // back to zh-cn.
        GameInstance::Localization()->SetLanguage(Language::Japanese);
        rig.world.RunFrames(2);
        EXPECT_EQ(GameInstance::Localization()->GetLanguage(), Language::Japanese);
        EXPECT_EQ(GameInstance::Resource()->CurrentVariant(), "zh-cn");
        // Start-up must not store a language that was not chosen through the setting.
        EXPECT_FALSE(GameInstance::Setting()->HasSetting("Setting.Language"));
    }
}

TEST(StartupProcedures, LaunchStoresTheSoundDefaultsAndKeepsStoredValues) {
    {
        Rig rig;
        rig.world.RunFrames(2);
        Framework::SettingComponent& setting = *GameInstance::Setting();
        EXPECT_TRUE(setting.HasSetting("Setting.MusicMuted"));
        // The default passed in is the opposite of the expected value, so false must come from the
        // store.
        EXPECT_FALSE(setting.GetBool("Setting.MusicMuted", true));
        EXPECT_FLOAT_EQ(setting.GetFloat("Setting.MusicVolume"), 0.3f);
        EXPECT_FALSE(setting.GetBool("Setting.SoundMuted", true));
        EXPECT_FLOAT_EQ(setting.GetFloat("Setting.SoundVolume"), 1.0f);
        EXPECT_FALSE(setting.GetBool("Setting.UISoundMuted", true));
        EXPECT_FLOAT_EQ(setting.GetFloat("Setting.UISoundVolume"), 1.0f);
        // The default is also applied to the live sound group, not just stored.
        EXPECT_FLOAT_EQ(GameInstance::Sound()->GetSoundGroup("Music")->Volume(), 0.3f);
    }
    {
        Rig rig;
        auto* setting = GameInstance::Setting();
        // Stored before the first frame, as a player's earlier choice would be. Launch may fill in
        // only the keys that are absent, so 0.5 must not become 0.3.
        setting->SetBool("Setting.SoundMuted", true);
        setting->SetFloat("Setting.MusicVolume", 0.5f);
        rig.world.RunFrames(2);
        EXPECT_TRUE(GameInstance::Sound()->GetSoundGroup("Sound")->Mute());
        EXPECT_FLOAT_EQ(GameInstance::Sound()->GetSoundGroup("Music")->Volume(), 0.5f);
        EXPECT_TRUE(setting->GetBool("Setting.SoundMuted"));
    }
}

TEST(StartupProcedures, LaunchRunsThePlayerInitialisationOnce) {
    int calls = 0;
    OrvelKit::StartupSceneOptions options;
    // The counter is captured by reference, so it still counts after the options have been moved
    // into the rig.
    options.playerInit = [&] { ++calls; };
    Rig rig(std::move(options));
    rig.RunUntil([&] { return rig.Is<TestLogin>(); });
    EXPECT_EQ(calls, 1);
}

// Each test starts in TestLogin after a complete start-up, with builders for two scenes, Login and
// Main. Start-up itself loads neither, so the build counts begin at zero.
class SceneChange : public ::testing::Test {
protected:
    SceneChange() {
        // Registers before any frame has run, which works because the scene property also finds a
        // registered component while the shell has not started. Capturing name by value is fine,
        // as it points to a string literal.
        for (const char* name : {"Login", "Main"})
            GameInstance::Scene()->RegisterSceneBuilder(
                OrvelKit::StartupSupport::SceneAsset(name), [this, name](Framework::SceneBuildContext& c) {
                    ++builds[name];
                    c.CreateRoot(std::string(name) + "Root");
                    return Framework::SceneBuildStep::Done;
                });
        rig.RunUntil([&] { return rig.Is<TestLogin>(); });
    }
    // Counts log lines that mention the clip. The sample set has no audio, so each attempt to play
    // it leaves a trace in the log, and an unchanged count means no new request.
    static int MusicRequests() {
        int n = 0;
        for (const Engine::LogLine& line : Engine::Log::Lines()) n += line.text.find("Music/Main.mp3") != std::string::npos;
        return n;
    }
    // Asks for a scene change from the current test procedure.
    void Request(StartupTest::SceneChanger& from, int sceneId, int type) { from.request = std::make_pair(sceneId, type); }

    Rig rig;
    std::map<std::string, int> builds;
};

TEST_F(SceneChange, LoadsTheSceneOfTheRowPlaysItsMusicAndMovesByProcedureType) {
    // Set away from 1 so that the change has something to reset.
    Engine::Time::SetTimeScale(2.0f);
    Request(rig.Get<TestLogin>(), 4, OrvelKit::ProcedureType::Game);
    rig.RunUntil([&] { return rig.Is<TestMain>(); });
    ASSERT_TRUE(rig.Is<TestMain>());
    EXPECT_EQ(builds["Main"], 1);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(GameInstance::Scene()->SceneIsLoaded("Assets/GameMain/Scenes/Main.scene"));
    rig.world.RunFrames(2);  // the clip is asked for (the sample set has no audio, so it fails to load)
    const int musicLines = MusicRequests();
    EXPECT_GT(musicLines, 0);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Info, "Load scene 'Assets/GameMain/Scenes/Main.scene' OK."));

    // The same scene again: no reload, and the move happens at the next update.
    Request(rig.Get<TestMain>(), 4, OrvelKit::ProcedureType::Login);
    // One frame is enough to enter the change procedure and complete it, because the requested
    // scene is already loaded. The next frame makes the move.
    rig.world.RunFrame();
    EXPECT_TRUE(rig.Is<OrvelKit::ProcedureChangeGameScene>());
    EXPECT_TRUE(rig.Get<OrvelKit::ProcedureChangeGameScene>().IsChangeSceneComplete());
    rig.world.RunFrame();
    EXPECT_TRUE(rig.Is<TestLogin>());
    EXPECT_EQ(builds["Main"], 1);

    // Another scene unloads the last one; background music 0 plays nothing.
    Request(rig.Get<TestLogin>(), 3, OrvelKit::ProcedureType::Login);
    // TestLogin is still current when the request is made, so waiting for the procedure would end
    // at once. The entry count does not: start-up was the first, the return above the second, and
    // this change is the third.
    rig.RunUntil([&] { return rig.Get<TestLogin>().entries == 3; });
    EXPECT_EQ(builds["Login"], 1);
    EXPECT_FALSE(GameInstance::Scene()->SceneIsLoaded("Assets/GameMain/Scenes/Main.scene"));
    rig.world.RunFrames(2);
    EXPECT_EQ(MusicRequests(), musicLines);
}

TEST_F(SceneChange, ProcedureTypeZeroStays) {
    Request(rig.Get<TestLogin>(), 3, OrvelKit::ProcedureType::Undefined);
    // Ten frames leave ample time for a move, yet the finished change stays where it is because
    // type zero names no procedure to go to.
    rig.world.RunFrames(10);
    EXPECT_TRUE(rig.Is<OrvelKit::ProcedureChangeGameScene>());
    EXPECT_TRUE(rig.Get<OrvelKit::ProcedureChangeGameScene>().IsChangeSceneComplete());
    EXPECT_FALSE(rig.Failure());
}

TEST_F(SceneChange, AMissingSceneRowIsAFailure) {
    Request(rig.Get<TestLogin>(), 99, OrvelKit::ProcedureType::Game);
    // The failure is recorded and the change procedure remains current, with no scene loaded in
    // place of the missing row.
    rig.world.RunFrames(3);
    ASSERT_TRUE(rig.Failure());
    EXPECT_EQ(*rig.Failure(), "Can not load scene '99' from data table.");
    EXPECT_TRUE(rig.Is<OrvelKit::ProcedureChangeGameScene>());
}

TEST_F(SceneChange, ASceneThatFailsToLoadIsAFailure) {
    Request(rig.Get<TestLogin>(), 2, OrvelKit::ProcedureType::Game);  // "Preload" has no builder
    rig.world.RunFrames(4);
    ASSERT_TRUE(rig.Failure());
    EXPECT_NE(rig.Failure()->find("Load scene 'Assets/GameMain/Scenes/Preload.scene' failure"), std::string::npos);
}

TEST_F(SceneChange, AFailureBelongsToTheAttemptThatRaisedIt) {
    auto& login = rig.Get<TestLogin>();
    login.failure = "Login attempt failed.";
    rig.world.RunFrame();
    ASSERT_EQ(rig.Failure(), "Login attempt failed.");

    // The player tries again: the scene change is a new attempt and goes ahead.
    Request(login, 4, OrvelKit::ProcedureType::Game);
    // The limit of 30 frames ends the loop if the change never completes. The earlier failure is
    // still set as it starts and must be gone afterwards.
    for (int i = 0; i < 30 && !rig.Is<TestMain>(); ++i) rig.world.RunFrame();
    EXPECT_TRUE(rig.Is<TestMain>());
    EXPECT_FALSE(rig.Failure());
    EXPECT_EQ(builds["Main"], 1);
}

TEST_F(SceneChange, TheListOfEnteredProceduresKeepsOnlyTheLatest) {
    // After the first, changes to the scene already loaded complete at once.
    for (int i = 0; i < 400 && rig.Get<TestLogin>().entries < 60; ++i) {
        // Asks again only once the login procedure is back, so each round adds exactly two
        // entries: the scene change and the login.
        if (rig.Is<TestLogin>()) Request(rig.Get<TestLogin>(), 3, OrvelKit::ProcedureType::Login);
        rig.world.RunFrame();
    }
    ASSERT_EQ(rig.Get<TestLogin>().entries, 60);
    const std::vector<std::string> sequence = rig.Sequence();
    // Start-up enters 5 procedures and the 59 further logins add 2 each, 123 in all. Keeping the
    // last 64 drops 59, so the list opens with the scene change of a later round and still ends
    // with a login.
    ASSERT_EQ(sequence.size(), 64u);
    EXPECT_EQ(sequence.back(), "TestLogin");
    EXPECT_EQ(sequence[62], "ProcedureChangeGameScene");
    EXPECT_EQ(sequence[0], "ProcedureChangeGameScene");  // launch, splash and preload have gone
}

TEST_F(SceneChange, DialogsAnswerAtOnceOnlyInProceduresWithNativeDialogs) {
    int confirmed = 0;
    OrvelKit::DialogParams params;
    params.Title = "Question";
    params.UserData = "data";
    params.OnClickConfirm = [&](const std::string& userData) {
        EXPECT_EQ(userData, "data");
        ++confirmed;
    };
    params.OnClickCancel = [&](const std::string&) { ADD_FAILURE() << "cancel"; };
    // The confirm callback runs inside this call, with the user data handed through; no frame is
    // needed.
    OrvelKit::DialogExtension::OpenDialog(GameInstance::Procedure(), params);
    EXPECT_EQ(confirmed, 1);

    // The undefined type keeps the change procedure current, so the second dialog opens in a
    // procedure that does not answer by itself.
    Request(rig.Get<TestLogin>(), 3, OrvelKit::ProcedureType::Undefined);
    rig.world.RunFrame();
    ASSERT_TRUE(rig.Is<OrvelKit::ProcedureChangeGameScene>());
    OrvelKit::DialogExtension::OpenDialog(GameInstance::Procedure(), params);
    // The count still includes only the first dialog, so the second call ran neither callback.
    EXPECT_EQ(confirmed, 1);
}

}  // namespace
