// The device-model quality list: the first matching model wins, none gives Fastest.
#include "kit/device_model.h"

#include <gtest/gtest.h>

namespace {

using OrvelKit::DeviceModel;
using OrvelKit::QualityLevelType;

TEST(DeviceModelConfig, FirstMatchingModelGivesTheQuality) {
    const OrvelKit::DeviceModelConfig config({DeviceModel("Phone A", "PA-1", QualityLevelType::Good),
                                              DeviceModel("Phone A again", "PA-1", QualityLevelType::Fantastic),
                                              DeviceModel("Phone B", "PB-2", QualityLevelType::Simple)});
    // Two entries carry PA-1, and list order decides: Good wins although the later entry says
    // Fantastic. The lookup goes by the second argument, not by the display label.
    EXPECT_EQ(config.DefaultQuality("PA-1"), QualityLevelType::Good);
    EXPECT_EQ(config.DefaultQuality("PB-2"), QualityLevelType::Simple);
    EXPECT_EQ(config.DefaultQuality("pa-1"), QualityLevelType::Fastest);  // names compare exactly
    // A config without entries has nothing to match, so it gives the same fallback as an unknown
    // name.
    EXPECT_EQ(OrvelKit::DeviceModelConfig().DefaultQuality(""), QualityLevelType::Fastest);
}

}  // namespace
