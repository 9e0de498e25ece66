// The game's cloud functions (ICloudFuncs) over CloudFuncs: the gem
// operations take the backend's path, and its failures, from there.
#pragma once
#include <functional>

#include "game/account_interfaces.h"

namespace OrvelGame {

class CloudFuncsAdapter final : public ICloudFuncs {
public:
    // The one the app installs.
    static CloudFuncsAdapter& Instance();
    void AddGem(int amount, bool free, std::function<void(bool success)> done) override;
    void UseGem(int amount, std::function<void(bool success)> done) override;
};

}  // namespace OrvelGame
