/*
 * Exercises dictionary loading, string lookup and the choice of language. The fixture writes
 * dictionary files to a folder, points the component at it and records the load events. Tests ask
 * for a file with ReadData, run frames so that the load and then its event come through, and check
 * both the events and the stored strings. The last test needs no world: it builds bare components
 * under changed environment variables.
 */
#include "platform/framework/localization_component.h"
#include "platform/framework/widget_graphic.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/platform/framework/asset_folder.h"
#include "tests/platform/framework/framework_fixture.h"
#include "tests/platform/framework/load_recorder.h"

namespace {

using Framework::Language;

class LocalizationComponentTest : public FrameworkTest::FrameworkTest {
protected:
    LocalizationComponentTest() {
        // The file holds two languages, three strings in all. With English set, only its two
        // should be stored, which is why the tests expect a count of 2.
        assets.Write("Localization/English/Dictionaries/Default.xml",
                     R"(<Dictionaries><Dictionary Language="English">)"
                     R"(<String Key="UpdateResource.Tips" Value="{0}/{1} files, {4}%"/>)"
                     R"(<String Key="Tips_InsufficietJade" Value="Need {[Int]} more jade"/>)"
                     R"(</Dictionary><Dictionary Language="ChineseSimplified"><String Key="Only.Chinese" Value="x"/>)"
                     R"(</Dictionary></Dictionaries>)");
        // Neither element is closed, so parsing fails although the file exists.
        assets.Write("Localization/English/Dictionaries/Broken.xml", "<Dictionaries><Dictionary>");
        localization.SetAssetStore(std::make_shared<Framework::AssetStore>(std::vector{assets.Path()}));
        localization.SetLanguage(Language::English);
    }

    ::FrameworkTest::AssetFolder assets;
    // Must come before recorder, whose initializer subscribes to it.
    Framework::EventComponent& events = shell.AddComponent<Framework::EventComponent>();
    Framework::LocalizationComponent& localization = shell.AddComponent<Framework::LocalizationComponent>();
    ::FrameworkTest::LoadRecorder<Framework::LoadKind::Dictionary> recorder{events};
};

TEST_F(LocalizationComponentTest, ReadsADictionaryAndFormatsItsStrings) {
    localization.ReadData("Assets/GameMain/Localization/English/Dictionaries/Default.xml", 0, this);
    // The first frame stores the strings but only queues the event; the second frame delivers it.
    world.RunFrame();
    EXPECT_EQ(localization.DictionaryCount(), 2u);
    EXPECT_TRUE(recorder.heard.empty());
    world.RunFrame();
    ASSERT_EQ(recorder.heard.size(), 1u);
    EXPECT_TRUE(recorder.heard[0].success);
    EXPECT_EQ(recorder.heard[0].userData, this);

    EXPECT_FALSE(localization.HasRawString("Only.Chinese"));
    // Arguments are matched by index: {0} takes 3, {1} takes 10 and {4} takes 0.5, while "a" and
    // "b" at 2 and 3 go unused because the text doesn't name them.
    EXPECT_EQ(localization.GetString("UpdateResource.Tips", 3, 10, "a", "b", 0.5), "3/10 files, 0.5%");
    // With no arguments the placeholders stay in the text as written.
    EXPECT_EQ(localization.GetString("UpdateResource.Tips"), "{0}/{1} files, {4}%");
    // Terms share the same strings but fill named places: the parameter "Int" replaces {[Int]}.
    EXPECT_EQ(localization.Terms().Translate("Tips_InsufficietJade", std::vector<Framework::TermParameter>{{"Int", "20"}}),
              "Need 20 more jade");
    EXPECT_FALSE(localization.AddRawString("UpdateResource.Tips", "again"));
    EXPECT_EQ(localization.GetRawString("UpdateResource.Tips"), "{0}/{1} files, {4}%");
    EXPECT_EQ(localization.GetRawString("Nope"), std::nullopt);

    EXPECT_EQ(localization.GetString("Nope", 1), "Nope 1") << "a missing key keeps its arguments";
    EXPECT_EQ(localization.GetString("Nope"), "Nope");
    // Written over a buffer: the same texts, nothing left of what it held.
    std::string buffer = "a much longer text than any of the answers below";
    localization.GetStringInto(buffer, "UpdateResource.Tips");
    EXPECT_EQ(buffer, "{0}/{1} files, {4}%");
    localization.GetStringInto(buffer, "Nope");
    EXPECT_EQ(buffer, "Nope");
    // The key was looked up several times above, with and without arguments, yet adds one warning
    // in total. Any other warning logged since the fixture was built would break this count too.
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Warning), 1u) << "a missing key warns once";

    // Reading the same dictionary again adds duplicates: refused, nothing changes.
    localization.ReadData("Assets/GameMain/Localization/English/Dictionaries/Default.xml");
    // One frame for the load and one for its event, as above.
    world.RunFrames(2);
    ASSERT_EQ(recorder.heard.size(), 2u);
    EXPECT_FALSE(recorder.heard[1].success);
    // The first string in the file is already a duplicate, so its key is the one named.
    EXPECT_EQ(recorder.heard[1].errorMessage,
              "Can not add raw string with key 'UpdateResource.Tips' which may be invalid or duplicate.");
    EXPECT_EQ(localization.DictionaryCount(), 2u);
}

TEST_F(LocalizationComponentTest, MalformedOrMissingDictionariesFail) {
    localization.ReadData("Assets/GameMain/Localization/English/Dictionaries/Broken.xml");
    // Both reads are asked for before a frame runs, and their failures are heard in the order of
    // the requests.
    localization.ReadData("Assets/GameMain/Localization/English/Dictionaries/Missing.xml");
    world.RunFrames(2);
    ASSERT_EQ(recorder.heard.size(), 2u);
    EXPECT_FALSE(recorder.heard[0].success);
    EXPECT_TRUE(recorder.heard[0].errorMessage.starts_with("Can not parse dictionary data with exception '"))
        << recorder.heard[0].errorMessage;
    EXPECT_FALSE(recorder.heard[1].success);
    EXPECT_EQ(recorder.heard[1].errorMessage,
              "Asset 'Assets/GameMain/Localization/English/Dictionaries/Missing.xml' does not exist.");
    EXPECT_EQ(localization.DictionaryCount(), 0u);
}

TEST_F(LocalizationComponentTest, LanguagesAndParseData) {
    localization.SetSystemLanguage(Language::Korean);
    EXPECT_EQ(localization.SystemLanguage(), Language::Korean);
    localization.SetLanguage(Language::Unspecified);  // refused
    EXPECT_EQ(localization.GetLanguage(), Language::English);
    localization.SetLanguage(Language::ChineseSimplified);
    // ParseData works at once, with no frame or event. The language was switched first because
    // only the dictionary of the current language is taken.
    EXPECT_TRUE(localization.ParseData(
        R"(<Dictionaries><Dictionary Language="ChineseSimplified"><String Key="Only.Chinese" Value="x"/></Dictionary></Dictionaries>)"));
    EXPECT_TRUE(localization.HasRawString("Only.Chinese"));
    localization.RemoveAllRawStrings();
    EXPECT_EQ(localization.DictionaryCount(), 0u);
}

}  // namespace

namespace {

TEST_F(LocalizationComponentTest, TextWidgetsTranslateTheirTermsThroughTheComponent) {
    ASSERT_TRUE(localization.AddRawString("Tips_Hello", "Hello {[Name]}"));
    auto& label = Engine::SceneObject::Create("Label");
    auto& text = label.AddComponent<Framework::Text>();
    text.SetTerm("Tips_Hello");
    // Set after the term, so the text has to reflect a parameter that arrives later.
    text.SetParameter("Name", "Ana");
    EXPECT_EQ(text.GetText(), "Hello Ana");
}

}  // namespace

namespace {

// The start language follows LC_ALL, LC_MESSAGES, then LANG, when the game ships it.
TEST(LocalizationStartLanguage, FollowsTheSystemLanguageItShips) {
    struct Case {
        const char *all, *messages, *lang;
        Language expected;
    };
    // A null entry in kept marks a variable that was not set, as distinct from one set to empty.
    // The values are copied into saved because a later setenv may invalidate what getenv returned.
    const char* kept[3] = {};
    const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[3];
    for (int i = 0; i < 3; ++i)
        if (const char* v = std::getenv(names[i])) saved[i] = v, kept[i] = saved[i].c_str();
    // The first variable that isn't empty decides: en_GB in LC_ALL wins over zh_CN in LANG. zh_TW
    // and zh_HK both give traditional Chinese, while ko_KR, C and no value at all fall back to
    // English.
    for (const Case& c : {Case{"zh_CN.UTF-8", "", "", Language::ChineseSimplified},
                          Case{"", "zh_TW.UTF-8", "en_US.UTF-8", Language::ChineseTraditional},
                          Case{"", "", "zh_HK", Language::ChineseTraditional},
                          Case{"", "", "ko_KR.UTF-8", Language::English}, Case{"", "", "C", Language::English},
                          Case{"en_GB.UTF-8", "", "zh_CN.UTF-8", Language::English}, Case{"", "", "", Language::English}}) {
        const char* values[3] = {c.all, c.messages, c.lang};
        for (int i = 0; i < 3; ++i) setenv(names[i], values[i], 1);
        // A new component for each case, since the start language is settled by the time the
        // constructor returns.
        EXPECT_EQ(Framework::LocalizationComponent().GetLanguage(), c.expected) << c.all << "|" << c.messages << "|" << c.lang;
    }
    // Put the environment back for later tests in this process. EXPECT_EQ doesn't leave the
    // function, so this also runs after a failed case.
    for (int i = 0; i < 3; ++i) {
        if (kept[i]) setenv(names[i], kept[i], 1);
        else unsetenv(names[i]);
    }
}

}  // namespace
