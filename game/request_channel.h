// The game-server channel as the controller's files reach it: the channel the
// network component keeps as NetChannel, and the one way a request leaves.
#pragma once
#include "protocol/base_message.h"

namespace Framework {
class NetworkChannel;
}

namespace OrvelGame {

// The game-server channel, or nullptr when none was made yet.
Framework::NetworkChannel* GameServerChannel();

// Sends request on the game-server channel (captured at once). False, with a
// logged warning, without a channel or a socket.
bool SendRequest(const Network::Messages::BaseMessage& request);

}  // namespace OrvelGame
