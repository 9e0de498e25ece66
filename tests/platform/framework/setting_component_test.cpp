/*
 * Checks that the settings component passes typed values on to an exchangeable helper and stores
 * objects as JSON text. The test keeps a reference to the in-memory helper it hands over, so it
 * can compare both sides.
 */
#include "platform/framework/setting_component.h"

#include <gtest/gtest.h>

#include "platform/framework/memory_setting_helper.h"
#include "tests/platform/framework/framework_fixture.h"

namespace {

struct Marks {
    int level = 0;
    std::vector<int> ids;
    friend bool operator==(const Marks&, const Marks&) = default;
};
// Must stand in the namespace of Marks, because the JSON library finds the generated functions by
// argument-dependent lookup.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Marks, level, ids)

class SettingComponentTest : public FrameworkTest::FrameworkTest {
protected:
    Framework::SettingComponent& settings = shell.AddComponent<Framework::SettingComponent>();
};

TEST_F(SettingComponentTest, GoesThroughItsHelperAndKeepsObjectsAsJson) {
    auto owned = std::make_unique<Framework::MemorySettingHelper>();
    // Taken before the move below, which leaves owned empty; it stays valid while the component
    // keeps this helper.
    Framework::MemorySettingHelper& helper = *owned;
    settings.SetHelper(std::move(owned));
    EXPECT_EQ(helper.LoadCount(), 1);

    settings.SetFloat("Setting.MusicVolume", 0.3f);
    settings.SetBool("Setting.MusicMuted", true);
    settings.SetObject("Marks", Marks{3, {1, 2}});
    EXPECT_TRUE(settings.Save());
    EXPECT_EQ(helper.SaveCount(), 1);
    EXPECT_FLOAT_EQ(helper.GetFloat("Setting.MusicVolume", 1.0f), 0.3f);
    // The keys are sorted by name, not by field order, since the library's default object is an
    // ordered map.
    EXPECT_EQ(helper.GetString("Marks", ""), R"({"ids":[1,2],"level":3})");
    EXPECT_EQ(settings.GetObject<Marks>("Marks"), (Marks{3, {1, 2}}));
    EXPECT_EQ(settings.GetAllSettingNames(),
              (std::vector<std::string>{"Marks", "Setting.MusicMuted", "Setting.MusicVolume"}));

    // Absent or unreadable objects give the default, the latter with a warning.
    EXPECT_EQ(settings.GetObject<Marks>("Missing", Marks{9, {}}), (Marks{9, {}}));
    settings.SetString("Broken", "{not json");
    settings.SetString("Wrong", R"({"level":"high"})");
    EXPECT_EQ(settings.GetObject<Marks>("Broken"), Marks{});
    EXPECT_EQ(settings.GetObject<Marks>("Wrong"), Marks{});
    // "Broken" fails while parsing and "Wrong" while converting, one warning apiece; the absent
    // "Missing" adds none.
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Warning), 2u);

    EXPECT_TRUE(settings.RemoveSetting("Broken"));
    settings.RemoveAllSettings();
    EXPECT_EQ(settings.Count(), 0u);
    EXPECT_EQ(settings.GetInt("Setting.MusicMuted", 4), 4);

    settings.SetHelper(nullptr);  // refused; the helper stays
    EXPECT_EQ(&settings.Helper(), &helper);
}

}  // namespace
