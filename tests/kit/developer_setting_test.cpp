// The developer setting starts from the build's default and can be switched.
#include "kit/developer_setting.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using OrvelKit::DeveloperSetting;

TEST(DeveloperSetting, StartsFromTheBuildDefaultAndCanBeSwitched) {
    // With the option left at AUTO: on in Debug builds (no NDEBUG), off in the others.
    if (std::string_view(ORVEL_DEVELOPER_OPTION) == "AUTO") {
#ifdef NDEBUG
        EXPECT_FALSE(DeveloperSetting::BuildDefault());
#else
        EXPECT_TRUE(DeveloperSetting::BuildDefault());
#endif
    } else {
        EXPECT_EQ(DeveloperSetting::BuildDefault(), std::string_view(ORVEL_DEVELOPER_OPTION) == "ON");
    }
    EXPECT_EQ(DeveloperSetting::Enabled(), DeveloperSetting::BuildDefault());

    DeveloperSetting::SetEnabled(!DeveloperSetting::BuildDefault());
    EXPECT_NE(DeveloperSetting::Enabled(), DeveloperSetting::BuildDefault());
    DeveloperSetting::SetEnabled(DeveloperSetting::BuildDefault());
    EXPECT_EQ(DeveloperSetting::Enabled(), DeveloperSetting::BuildDefault());
}

}  // namespace
