/*
 * Stores the enabled flag and, only when it changes on an attached behaviour, has the world
 * refresh that behaviour.
 */
#include "platform/engine/behaviour.h"

#include "platform/engine/world.h"

namespace Engine {

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (IsAttached()) Owner().GetWorld().RefreshBehaviour(*this);
}

const char* Behaviour::HostName() const {
    return IsAttached() ? Owner().Name().c_str() : "?";
}

}  // namespace Engine
