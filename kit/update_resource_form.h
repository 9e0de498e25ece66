// The progress view of the resource update: a plain behaviour (not a form)
// with a description text and a progress value, made from the build data's
// template while resources download.
#pragma once
#include <string>

#include "platform/engine/behaviour.h"

namespace OrvelKit {

class UpdateResourceForm final : public Engine::Behaviour {
public:
    // progress: 0 to 1
    void SetProgress(float progress, std::string description);
    float Progress() const { return m_Progress; }
    const std::string& Description() const { return m_DescriptionText; }

private:
    std::string m_DescriptionText;
    float m_Progress = 0.0f;
};

}  // namespace OrvelKit
