// The game-server messages as the login road needs them, until the full
// server-state mirror takes over the channel: the login reply writes the
// nickname and the server clock and raises LoginSuccessEventEventArgs, a
// kick-out closes the connection and raises ChannelLoggedOutEventArgs (state
// 0), a rename taken (status 0) writes the nickname asked for, and every message raises ReciveServerPacketArgs with its id.
#pragma once
#include "protocol/base_message.h"

namespace OrvelGame {

void LoginRoadMsgProc(Network::Messages::BaseMessage& message);

}  // namespace OrvelGame
