// The start-up scene's components of the accounts and platform bridges: the
// Android message bridge, the backend-service client and the channel SDK
// driver. They live in the kit so the shell can gather them by type without
// depending on the layers above it; for now they are registered components
// without behaviour, which those layers give them.
#pragma once
#include "platform/framework/component.h"

namespace OrvelKit {

class MobileSDKComponent : public Framework::FrameworkComponent {
public:
    MobileSDKComponent() = default;
};

class CloudComponent : public Framework::FrameworkComponent {
public:
    CloudComponent() = default;
};

class ChannelSDKComponent : public Framework::FrameworkComponent {
public:
    ChannelSDKComponent() = default;
};

}  // namespace OrvelKit
