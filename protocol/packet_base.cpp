/*
 * Leaves a handled heartbeat as a log line; nothing is sent back.
 */
#include "protocol/packet_base.h"

#include "platform/engine/log.h"

namespace OrvelKit {

void SCHeartBeatHandler::Handle(Framework::NetworkChannel&, Framework::Packet& packet) {
    Engine::Log::Info("Receive packet '{0}'.", packet.Id());
}

}  // namespace OrvelKit
