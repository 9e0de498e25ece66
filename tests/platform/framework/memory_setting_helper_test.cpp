/*
 * Checks a settings store held in memory, where values are written by name and kind, read back
 * with a default for a miss, listed and removed.
 */
#include "platform/framework/memory_setting_helper.h"

#include <gtest/gtest.h>

TEST(MemorySettingHelperTest, KindsDefaultsAndRemoval) {
    Framework::MemorySettingHelper helper;
    helper.SetBool("Setting.MusicMuted", true);
    helper.SetInt("Count", 3);
    helper.SetFloat("Setting.MusicVolume", 0.3f);
    helper.SetString("Setting.Language", "English");
    EXPECT_EQ(helper.Count(), 4u);
    EXPECT_TRUE(helper.GetBool("Setting.MusicMuted", false));
    EXPECT_EQ(helper.GetInt("Setting.MusicMuted", 9), 1) << "a bool is kept as an int";
    EXPECT_EQ(helper.GetInt("Count", 0), 3);
    EXPECT_FLOAT_EQ(helper.GetFloat("Setting.MusicVolume", 1.0f), 0.3f);
    EXPECT_EQ(helper.GetString("Setting.Language", ""), "English");
    // Another kind answers the default, as a missing name does.
    EXPECT_EQ(helper.GetInt("Setting.Language", 7), 7);
    // "Count" holds the int 3, which is converted neither to the string "3" nor to the float 3.0,
    // so both reads give their defaults.
    EXPECT_EQ(helper.GetString("Count", "d"), "d");
    EXPECT_FLOAT_EQ(helper.GetFloat("Count", 2.0f), 2.0f);
    EXPECT_FALSE(helper.GetBool("Missing", false));

    // Writing another kind under a used name replaces the old value, and the name is still listed
    // once.
    helper.SetString("Count", "three");
    EXPECT_EQ(helper.GetString("Count", ""), "three");
    // Names come back sorted, not in the order they were set.
    EXPECT_EQ(helper.GetAllSettingNames(),
              (std::vector<std::string>{"Count", "Setting.Language", "Setting.MusicMuted", "Setting.MusicVolume"}));
    EXPECT_TRUE(helper.RemoveSetting("Count"));
    EXPECT_FALSE(helper.RemoveSetting("Count"));
    EXPECT_FALSE(helper.HasSetting("Count"));
    helper.RemoveAllSettings();
    EXPECT_EQ(helper.Count(), 0u);
}
