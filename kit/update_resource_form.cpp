/*
 * Keeps the latest progress and text for readers, with the fraction held within 0 to 1.
 */
#include "kit/update_resource_form.h"

#include <algorithm>
#include <cmath>

namespace OrvelKit {

void UpdateResourceForm::SetProgress(float progress, std::string description) {
    // std::clamp lets NaN through, so non-finite input becomes 0 first; 1.2 is held at 1.
    m_Progress = std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : 0.0f;
    m_DescriptionText = std::move(description);
}

}  // namespace OrvelKit
