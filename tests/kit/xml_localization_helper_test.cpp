// The kit's dictionary parser over the localisation component: the current
// language's strings go in; a bad document is refused whole with its warning.
#include "kit/xml_localization_helper.h"

#include <gtest/gtest.h>

#include "kit_fixture.h"
#include "platform/framework/localization_component.h"

namespace {

using OrvelKit::XmlLocalizationHelper;

// Gives each test a fresh localisation component on the shell that the base fixture provides.
class XmlLocalizationHelperTest : public KitTest::KitFixture {
protected:
    // Initialised after the base class, so the shell already exists. The reference does not own
    // the component.
    Framework::LocalizationComponent& localization = shell.AddComponent<Framework::LocalizationComponent>();
};

TEST_F(XmlLocalizationHelperTest, AddsTheCurrentLanguagesStrings) {
    // The language must be set before parsing, because the parser selects the matching dictionary
    // as it reads.
    localization.SetLanguage(Framework::Language::ChineseSimplified);
    ASSERT_TRUE(XmlLocalizationHelper::ParseData(localization, R"(<Dictionaries>
        <Dictionary Language="English"><String Key="Dialog.ConfirmButton" Value="OK" /></Dictionary>
        <Dictionary Language="ChineseSimplified"><String Key="Dialog.ConfirmButton" Value="确定" /></Dictionary>
      </Dictionaries>)"));
    EXPECT_EQ(localization.GetRawString("Dialog.ConfirmButton"), "确定");
    // Two dictionaries were in the document; a count of 1 shows that the English one was skipped.
    EXPECT_EQ(localization.DictionaryCount(), 1u);
}

TEST_F(XmlLocalizationHelperTest, ABadDocumentAddsNothingAndWarns) {
    struct Case {
        const char* xml;
        const char* warning;
    };
    // The first row leaves a String element open and the second has the wrong root. In the last
    // two a valid A precedes the bad entry, so a parser that adds as it goes would leave A behind.
    const Case cases[] = {
        {R"(<Dictionaries><Dictionary Language="English"><String Key="A" Value="1"></Dictionaries>)",
         "Can not parse dictionary data with exception"},
        {R"(<Strings><Dictionary Language="English"><String Key="A" Value="1"/></Dictionary></Strings>)",
         "Can not parse dictionary data with exception"},
        {R"(<Dictionaries><Dictionary Language="English"><String Key="A" Value="1"/><String Key="Kept" Value="2"/></Dictionary></Dictionaries>)",
         "Can not add raw string with key 'Kept' which may be invalid or duplicate."},
        {R"(<Dictionaries><Dictionary Language="English"><String Key="A" Value="1"/><String Value="2"/></Dictionary></Dictionaries>)",
         "Can not add raw string with key '' which may be invalid or duplicate."},
    };
    localization.SetLanguage(Framework::Language::English);
    ASSERT_TRUE(localization.AddRawString("Kept", "old"));
    for (const Case& c : cases) {
        // Two rows expect the same warning, so an old entry could satisfy the check if the log
        // were kept.
        Engine::Log::Clear();
        EXPECT_FALSE(XmlLocalizationHelper::ParseData(localization, c.xml)) << c.xml;
        EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, c.warning)) << c.xml;
        // Only the seeded entry may remain; a leftover A would make this 2.
        EXPECT_EQ(localization.DictionaryCount(), 1u) << c.xml;
        EXPECT_EQ(localization.GetRawString("Kept"), "old") << c.xml;
    }
}

}  // namespace
