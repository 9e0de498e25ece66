/*
 * Ties the handler to the login reply's id and logs each call without reading the channel or
 * packet.
 */
#include "game/message_handler.h"

#include "platform/engine/log.h"
#include "protocol/messages/message_type.h"

namespace OrvelGame {

int MessageHandler::Id() const { return Network::Messages::MSG_GS2U_Login; }

void MessageHandler::Handle(Framework::NetworkChannel&, Framework::Packet&) {
    Engine::Log::Error("MessageHandler 收到消息处理回调");
}

}  // namespace OrvelGame
