/*
 * Logs each init failure but keeps only the first message until reset.
 */
#include "platform/framework/logic_behaviour.h"

namespace Framework {

void LogicBehaviour::FailInit(std::string message) {
    Engine::Log::Error("{0}", message);
    if (!initFailed_) initError_ = std::move(message);
    initFailed_ = true;
}

}  // namespace Framework
