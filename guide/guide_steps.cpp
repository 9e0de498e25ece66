// The routines of the opening steps, by step.
#include "guide/guide_driver.h"

namespace OrvelGuide {

std::optional<Engine::Routine> GuideDriver::StepRoutine(int) { return std::nullopt; }

}  // namespace OrvelGuide
