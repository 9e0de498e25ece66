/*
 * Checks how dictionary XML becomes keyed strings, how positional and named placeholders are
 * filled, and how language names and locale strings map to a Language. The parse tests pass in a
 * Dictionary and read it back afterwards, so a failed parse is judged both by its result and by
 * what it left behind. The term tests lay a TermLibrary over a Dictionary that they fill by hand.
 * Warnings are measured as the difference between two CountLogged calls, so matching lines logged
 * earlier do not disturb the result.
 */
#include "platform/framework/dictionary.h"

#include <gtest/gtest.h>

#include "platform/framework/term_library.h"
#include "tests/platform/framework/log_capture.h"

using Engine::LogLevel;
using Framework::Dictionary;
using Framework::Language;
using FrameworkTest::CountLogged;

namespace {

// The English section holds three strings that count and one of each kind that must be passed
// over: another element name, a String nested in a Group, and a String outside any Dictionary. No
// section exists for Korean.
constexpr std::string_view kTwoLanguages = R"(<?xml version="1.0" encoding="utf-8"?>
<Dictionaries>
  <!-- a comment -->
  <Dictionary Language="ChineseSimplified">
    <String Key="Game.Name" Value="训练场" />
  </Dictionary>
  <Dictionary Language="English">
    <String Key="Game.Name" Value="Venue" />
    <Note Key="Ignored" Value="not a string" />
    <String Key="Tips.Collect" Value="Collect {0} of {1}" />
    <String Key="Empty" />
    <Group><String Key="Nested" Value="skipped" /></Group>
  </Dictionary>
  <Other><String Key="Outside" Value="skipped" /></Other>
</Dictionaries>)";

}  // namespace

TEST(DictionaryTest, ReadsOnlyTheCurrentLanguageAndSkipsOtherElements) {
    Dictionary english;
    ASSERT_TRUE(Framework::ParseXmlDictionary(kTwoLanguages, Language::English, english));
    // Game.Name, Tips.Collect and Empty: a String is taken only as a direct child of its
    // Dictionary element.
    EXPECT_EQ(english.Count(), 3u);
    EXPECT_EQ(*english.GetRawString("Game.Name"), "Venue");
    // A missing Value attribute reads as an empty string, and the key still exists.
    EXPECT_EQ(*english.GetRawString("Empty"), "");
    for (auto skipped : {"Ignored", "Nested", "Outside"}) EXPECT_FALSE(english.HasRawString(skipped)) << skipped;

    Dictionary chinese;
    ASSERT_TRUE(Framework::ParseXmlDictionary(kTwoLanguages, Language::ChineseSimplified, chinese));
    EXPECT_EQ(*chinese.GetRawString("Game.Name"), "训练场");
    Dictionary korean;
    // A language without a section is a success with no strings, not a failure.
    EXPECT_TRUE(Framework::ParseXmlDictionary(kTwoLanguages, Language::Korean, korean));
    EXPECT_EQ(korean.Count(), 0u);
}

// Failure is all or nothing. In the first case A and B are read before the second A fails, yet
// neither may stay beside Kept, so Count remains 1.
TEST(DictionaryTest, ADuplicateOrEmptyKeyFailsAndAddsNothing) {
    struct Case {
        const char* name;
        std::string_view xml;
        const char* key;
    };
    const Case cases[] = {
        {"duplicate in the document",
         R"(<Dictionaries><Dictionary Language="English"><String Key="A" Value="1"/><String Key="B" Value="2"/><String Key="A" Value="3"/></Dictionary></Dictionaries>)",
         "'A'"},
        {"duplicate across two dictionaries of the language",
         R"(<Dictionaries><Dictionary Language="English"><String Key="B" Value="1"/></Dictionary><Dictionary Language="English"><String Key="B" Value="2"/></Dictionary></Dictionaries>)",
         "'B'"},
        {"already in the dictionary",
         R"(<Dictionaries><Dictionary Language="English"><String Key="B" Value="1"/><String Key="Kept" Value="2"/></Dictionary></Dictionaries>)",
         "'Kept'"},
        {"empty key", R"(<Dictionaries><Dictionary Language="English"><String Value="1"/></Dictionary></Dictionaries>)", "''"},
    };
    for (const Case& c : cases) {
        Dictionary dictionary;
        // This entry collides with the third case. In the other cases it shows that a failed parse
        // leaves older strings alone.
        ASSERT_TRUE(dictionary.AddRawString("Kept", "old"));
        const std::string warning =
            std::string("Can not add raw string with key ") + c.key + " which may be invalid or duplicate.";
        // The text includes the key, so each case counts only its own warning and expects exactly
        // one more.
        const int before = CountLogged(LogLevel::Warning, warning);
        EXPECT_FALSE(Framework::ParseXmlDictionary(c.xml, Language::English, dictionary)) << c.name;
        EXPECT_EQ(CountLogged(LogLevel::Warning, warning), before + 1) << c.name;
        EXPECT_EQ(dictionary.Count(), 1u) << c.name;
        EXPECT_EQ(*dictionary.GetRawString("Kept"), "old") << c.name;
    }
}

TEST(DictionaryTest, AMalformedDocumentIsAFailure) {
    const std::string_view documents[] = {
        R"(<Dictionaries><Dictionary Language="English"><String Key="A" Value="1"></Dictionary></Dictionaries>)",
        "",
        "not xml at all",
        R"(<Strings><Dictionary Language="English"><String Key="A" Value="1"/></Dictionary></Strings>)",
    };
    // The first document never closes its String element. The last is well-formed XML and fails
    // because its root is Strings instead of Dictionaries.
    for (std::string_view xml : documents) {
        Dictionary dictionary;
        const int before = CountLogged(LogLevel::Warning, "Can not parse dictionary data with exception");
        EXPECT_FALSE(Framework::ParseXmlDictionary(xml, Language::English, dictionary)) << xml;
        EXPECT_EQ(CountLogged(LogLevel::Warning, "Can not parse dictionary data with exception"), before + 1) << xml;
        EXPECT_EQ(dictionary.Count(), 0u) << xml;
    }
}

TEST(DictionaryTest, AnEntityDeclaredInTheDocumentIsNeverExpanded) {
    Dictionary dictionary;
    ASSERT_TRUE(Framework::ParseXmlDictionary(
        R"(<!DOCTYPE d [<!ENTITY x SYSTEM "file:///etc/passwd">]><Dictionaries><Dictionary Language="English"><String Key="A" Value="&x;&amp;"/></Dictionary></Dictionaries>)",
        Language::English, dictionary));
    // The declared entity stays as the literal text &x;, so no file content reaches the value,
    // while the predefined &amp; is still decoded to &.
    EXPECT_EQ(*dictionary.GetRawString("A"), "&x;&");
}

TEST(DictionaryTest, PositionalFormatFillsWhatItCanAndNeverFails) {
    const std::vector<std::string> args{"7", "x"};
    struct Case {
        std::string_view format, expected;
    };
    // With two arguments, index 2 is out of range and stays as written. Doubled braces become
    // single literal ones, so {{0}} gives {0}. Anything that is not a plain index, such as {name},
    // {-1}, {0:N2} or a lone brace, is copied through unchanged.
    for (const Case& c : {Case{"Collect {0} of {1}", "Collect 7 of x"}, Case{"{1}{0}{1}", "x7x"},
                          Case{"{2} stays", "{2} stays"}, Case{"{{0}} is literal", "{0} is literal"},
                          Case{"{name} {-1} {0:N2} {", "{name} {-1} {0:N2} {"}, Case{"}", "}"}, Case{"", ""}}) {
        EXPECT_EQ(Framework::FormatPositional(c.format, args), c.expected) << c.format;
    }
}

TEST(TermLibraryTest, FillsNamedParametersAndAnswersAMissingTermWithItsValues) {
    Dictionary dictionary;
    dictionary.AddRawString("Tips_Reward", "Got {[Int]} {[String]}, {[Int]} again; {[Unknown]} {[int]}");
    dictionary.AddRawString("Plain", "No parameters");
    Framework::TermLibrary terms(dictionary);

    // The value of String looks like a placeholder itself. It must come out as {[Int]} and not as
    // 5, because filled-in text is not scanned again. Names are case-sensitive, so {[int]} stays.
    const std::vector<Framework::TermParameter> params{{"Int", "5"}, {"String", "{[Int]}"}};
    EXPECT_EQ(terms.Translate("Tips_Reward", params), "Got 5 {[Int]}, 5 again; {[Unknown]} {[int]}");
    EXPECT_EQ(terms.Translate("Plain"), "No parameters");
    EXPECT_EQ(Framework::TermLibrary::ApplyParameters("{[Int]", params), "{[Int]");

    const int before = CountLogged(LogLevel::Warning, "'String_FunctionNotOpenTip'");
    // A missing term answers with its key followed by the parameter values, separated by spaces.
    EXPECT_EQ(terms.Translate("String_FunctionNotOpenTip", params), "String_FunctionNotOpenTip 5 {[Int]}");
    EXPECT_EQ(terms.Translate("String_FunctionNotOpenTip"), "String_FunctionNotOpenTip");
    const std::vector<Framework::TermParameter> level{{"Int", "3"}};
    const int levelBefore = CountLogged(LogLevel::Warning, "'Build_Level'");
    EXPECT_EQ(terms.Translate("Build_Level", level), "Build_Level 3") << "the number stays without its term";
    EXPECT_EQ(CountLogged(LogLevel::Warning, "'String_FunctionNotOpenTip'"), before + 1) << "warned once";
    EXPECT_EQ(terms.Translate("Build_Level", level), "Build_Level 3");
    EXPECT_EQ(CountLogged(LogLevel::Warning, "'Build_Level'"), levelBefore + 1);
    EXPECT_FALSE(terms.HasTerm("String_FunctionNotOpenTip"));

    // The earlier miss must not be remembered as the answer: once the key is added, the same
    // library finds it.
    dictionary.AddRawString("String_FunctionNotOpenTip", "Not open yet");
    EXPECT_EQ(terms.Translate("String_FunctionNotOpenTip"), "Not open yet") << "reads the dictionary as it is now";
}

TEST(LanguageTest, NamesAndLocales) {
    EXPECT_EQ(Framework::LanguageName(Language::ChineseSimplified), "ChineseSimplified");
    EXPECT_EQ(Framework::LanguageFromName("English"), Language::English);
    // Names match by exact case, and an unknown one gives nullopt rather than Unspecified.
    EXPECT_EQ(Framework::LanguageFromName("english"), std::nullopt);
    EXPECT_EQ(Framework::LanguageFromLocale("zh_CN.UTF-8"), Language::ChineseSimplified);
    EXPECT_EQ(Framework::LanguageFromLocale("zh_TW"), Language::ChineseTraditional);
    // The script tag Hant selects Traditional here, and hyphens separate the parts as well as
    // underscores do.
    EXPECT_EQ(Framework::LanguageFromLocale("zh-Hant-HK"), Language::ChineseTraditional);
    EXPECT_EQ(Framework::LanguageFromLocale("ko_KR.UTF-8"), Language::Korean);
    EXPECT_EQ(Framework::LanguageFromLocale("C.UTF-8"), Language::Unspecified);
    EXPECT_EQ(Framework::LanguageFromLocale(""), Language::Unspecified);
}
