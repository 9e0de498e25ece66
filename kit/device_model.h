// The device-model quality list: which quality level a known phone model
// starts with. The list is data (an asset the kit's configuration holds).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace OrvelKit {

enum class QualityLevelType : std::int32_t { Fastest = 0, Fast = 1, Simple = 2, Good = 3, Beautiful = 4, Fantastic = 5 };

class DeviceModel {
public:
    DeviceModel(std::string deviceName, std::string modelName, QualityLevelType qualityLevel)
        : deviceName_(std::move(deviceName)), modelName_(std::move(modelName)), qualityLevel_(qualityLevel) {}
    const std::string& DeviceName() const { return deviceName_; }
    const std::string& ModelName() const { return modelName_; }
    QualityLevelType QualityLevel() const { return qualityLevel_; }

private:
    std::string deviceName_;
    std::string modelName_;
    QualityLevelType qualityLevel_;
};

class DeviceModelConfig {
public:
    explicit DeviceModelConfig(std::vector<DeviceModel> models = {}) : models_(std::move(models)) {}
    const std::vector<DeviceModel>& Models() const { return models_; }
    // The level of the first entry whose ModelName is modelName; Fastest when none is.
    QualityLevelType DefaultQuality(std::string_view modelName) const {
        for (const DeviceModel& m : models_)
            if (m.ModelName() == modelName) return m.QualityLevel();
        return QualityLevelType::Fastest;
    }

private:
    std::vector<DeviceModel> models_;
};

}  // namespace OrvelKit
