/*
 * Fetches the shell's event component afresh for each subscription; a missing one is logged and
 * makes the subscribe return false.
 */
#include "kit/subscriptions.h"

#include "kit/game_instance.h"
#include "platform/engine/log.h"

namespace OrvelKit {

Framework::EventComponent* Subscriptions::Events() {
    Framework::EventComponent* events = GameInstance::Event();
    if (!events) Engine::Log::Error("Can not subscribe: there is no event component.");
    return events;
}

}  // namespace OrvelKit
