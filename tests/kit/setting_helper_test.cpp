// The settings store over a real preference-store file: every kind of value,
// objects as JSON, and Save and RemoveSetting telling what really happened.
#include "kit/setting_helper.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "kit_fixture.h"
#include "platform/framework/framework_exception.h"
#include "platform/framework/setting_component.h"

namespace {

using OrvelKit::SettingHelper;

// Stores values through SettingHelper in a real file and reads them back, in places through a
// second helper opened on the same file. Plain values keep their kind, while a Profile or a vector
// becomes JSON text under one key. The tests also pin down what missing, empty and unreadable
// entries give, what removing and saving report, and how the helper works behind the setting
// component. Those that reopen the file call Save first.
struct Profile {
    std::string name;
    std::vector<int> ids;
    Engine::Vector3 home{0.0f};
    friend bool operator==(const Profile&, const Profile&) = default;
};
// Generates the JSON conversions from the listed fields, so a new field must be added here too or
// it is not stored. It has to stand in the same namespace as Profile to be found, and reading
// throws if a field is missing.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Profile, name, ids, home)

class SettingHelperTest : public ::testing::Test {
protected:
    Engine::ScopedLogCapture log;
    FrameworkTest::AssetFolder folder;
    // Declared after folder, because its value is built from the folder's path.
    std::filesystem::path file = folder.Path() / "preferences.json";
};

TEST_F(SettingHelperTest, EveryKindSurvivesARestartOfTheStore) {
    const Profile profile{"curator", {3, 1, 2}, {1.5f, -2.0f, 0.25f}};
    {
        // The inner scope destroys this helper before the next one opens the file, so what is read
        // below comes from disk.
        SettingHelper settings(file);
        settings.SetBool("Setting.MusicMuted", true);
        settings.SetBool("Setting.Vibrate", false);
        settings.SetInt("Setting.QualityLevel", -7);
        settings.SetFloat("Setting.MusicVolume", 0.3f);
        settings.SetString("Setting.Language", "ChineseSimplified");
        settings.SetObject("Profile", profile);
        settings.SetObject("Camera", Engine::Vector3(4.0f, 5.0f, 6.0f));
        ASSERT_TRUE(settings.Save());
    }
    SettingHelper settings(file);
    EXPECT_TRUE(settings.GetBool("Setting.MusicMuted"));
    // The default is the opposite of the stored value, so a false result can only come from the
    // store.
    EXPECT_FALSE(settings.GetBool("Setting.Vibrate", true));
    EXPECT_EQ(settings.Store().GetInt("Setting.MusicMuted"), 1);  // booleans are integers in the store
    EXPECT_EQ(settings.Store().GetInt("Setting.Vibrate", 5), 0);
    EXPECT_EQ(settings.GetInt("Setting.QualityLevel"), -7);
    // Compared exactly: 0.3 has no exact binary form, so the file must keep enough digits to
    // restore the same float.
    EXPECT_EQ(settings.GetFloat("Setting.MusicVolume"), 0.3f);
    EXPECT_EQ(settings.GetString("Setting.Language"), "ChineseSimplified");
    EXPECT_EQ(settings.GetObject<Profile>("Profile"), profile);
    EXPECT_EQ(settings.GetObject<Engine::Vector3>("Camera"), Engine::Vector3(4.0f, 5.0f, 6.0f));
    // An object is an ordinary string entry holding compact JSON.
    EXPECT_EQ(settings.GetString("Camera"), R"({"x":4.0,"y":5.0,"z":6.0})");

    // Defaults for what is missing.
    EXPECT_TRUE(settings.GetBool("Absent", true));
    EXPECT_EQ(settings.GetInt("Absent", 9), 9);
    EXPECT_EQ(settings.GetFloat("Absent", 1.0f), 1.0f);
    EXPECT_EQ(settings.GetString("Absent", "x"), "x");
    // Without a default the result is an optional, empty for a missing key; with one it is the
    // object itself.
    EXPECT_FALSE(settings.GetObject<Profile>("Absent"));
    EXPECT_EQ(settings.GetObject<Profile>("Absent", Profile{"default", {}, {}}).name, "default");
}

TEST_F(SettingHelperTest, EmptyOrUnreadableObjectTextGivesNothingOrTheDefault) {
    SettingHelper settings(file);
    // An empty optional is stored as empty text: the key exists, so GetString returns that text
    // and not its default, while GetObject treats it as no object.
    settings.SetObject("Profile", std::optional<Profile>{});
    EXPECT_TRUE(settings.HasSetting("Profile"));
    EXPECT_EQ(settings.GetString("Profile", "x"), "");
    EXPECT_FALSE(settings.GetObject<Profile>("Profile"));
    EXPECT_EQ(settings.GetObject<Profile>("Profile", Profile{"default", {}, {}}).name, "default");

    settings.SetString("Profile", "{not json");
    EXPECT_FALSE(settings.GetObject<Profile>("Profile"));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "Setting 'Profile' is not a readable object"));
    // Valid JSON, but without y and z it does not make a vector, so the whole default is returned
    // and x is not kept.
    settings.SetString("Camera", R"({"x":1})");
    EXPECT_EQ(settings.GetObject<Engine::Vector3>("Camera", Engine::Vectors::One), Engine::Vectors::One);
}

TEST_F(SettingHelperTest, RemoveAndSaveTellWhatHappened) {
    SettingHelper settings(file);
    settings.SetInt("a", 1);
    settings.SetInt("b", 2);
    EXPECT_TRUE(settings.RemoveSetting("a"));
    EXPECT_FALSE(settings.HasSetting("a"));
    // The key is already gone, so the second removal reports false.
    EXPECT_FALSE(settings.RemoveSetting("a"));
    settings.RemoveAllSettings();
    EXPECT_FALSE(settings.HasSetting("b"));
    EXPECT_TRUE(settings.Load());
    // The helper returns a fixed marker here, not a number of entries.
    EXPECT_EQ(settings.Count(), SettingHelper::UnknownCount);

    // A store whose folder cannot be made: the flush fails, is logged, and reports false.
    folder.Write("blocker", "a file, not a folder");
    // The path leads through an ordinary file, so no folder can be created there.
    SettingHelper broken(folder.Path() / "blocker" / "preferences.json");
    // Setting a value works without the file; only Save has to report the failure.
    broken.SetInt("a", 1);
    EXPECT_FALSE(broken.Save());
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Save settings to"));
}

TEST_F(SettingHelperTest, SettingNamesCannotBeListed) {
    SettingHelper settings(file);
    settings.SetInt("a", 1);
    EXPECT_TRUE(settings.GetAllSettingNames().empty());
    // The old entry shows that the list is cleared even though there are no names to put in it.
    std::vector<std::string> names{"stale"};
    settings.GetAllSettingNames(&names);
    EXPECT_TRUE(names.empty());
    try {
        // A null list must throw. Reaching the next line means it was accepted, which fails the
        // test.
        settings.GetAllSettingNames(nullptr);
        FAIL() << "no list accepted";
    } catch (const Framework::FrameworkException& e) {
        EXPECT_STREQ(e.what(), "Results is invalid.");
    }
}

TEST_F(SettingHelperTest, BehindTheSettingComponent) {
    Engine::World world;
    auto& setting = world.CreateObject("Shell").AddComponent<Framework::SettingComponent>();
    // The component takes ownership of the helper, so the test reaches it only through the
    // component from here on.
    setting.SetHelper(std::make_unique<SettingHelper>(file));
    setting.SetBool("Setting.UISoundMuted", true);
    setting.SetObject("Camera", Engine::Vector3(1.0f, 2.0f, 3.0f));
    ASSERT_TRUE(setting.Save());
    // Opened directly on the file, which shows that the component passes keys and values on
    // unchanged.
    SettingHelper reread(file);
    EXPECT_TRUE(reread.GetBool("Setting.UISoundMuted"));
    EXPECT_EQ(reread.GetObject<Engine::Vector3>("Camera"), Engine::Vector3(1.0f, 2.0f, 3.0f));
}

}  // namespace
