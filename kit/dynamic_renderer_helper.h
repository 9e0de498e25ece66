// Switches an object's renderers and canvases off while its own renderer is
// outside the main camera's view, and back on when it comes into view; once
// per frame. The model preview disables it on its models.
#pragma once
#include "platform/engine/behaviour.h"

namespace OrvelKit {

class DynamicRendererHelper final : public Engine::Behaviour {
public:
    DynamicRendererHelper() = default;
    DynamicRendererHelper(const DynamicRendererHelper&) = default;

protected:
    void Update() override;
};

}  // namespace OrvelKit
