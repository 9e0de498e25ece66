// GameController: closing the game-server channel and the reconnection's ends.
#include "game/game_controller.h"
#include "game/game_events.h"
#include "game/request_channel.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/framework/network_component.h"
#include "protocol/messages/message_type.h"
#include "protocol/messages/requests.h"

namespace OrvelGame {

// Gives the game one place to look up the game-server channel and send on it, and closes that
// channel when a connection or a reconnection ends. The channel is looked up afresh on each call
// and may be null, so sending and closing both check it first. SendRequest returns false when
// there is no channel.
Framework::NetworkChannel* GameServerChannel() {
    Framework::NetworkComponent* network = OrvelKit::GameInstance::Network();
    return network ? network->NetChannel() : nullptr;
}

bool SendRequest(const Network::Messages::BaseMessage& request) {
    Framework::NetworkChannel* channel = GameServerChannel();
    if (channel == nullptr) {
        Engine::Log::Warning("Request {0} ({1}) not sent: there is no game-server channel.",
                             static_cast<int>(request.GetId()), Network::Messages::MessageTypeName(request.GetId()));
        return false;
    }
    return channel->Send(request);
}

void GameController::TryCloseConnectServer() {
    Engine::Log::Error("主动断开与服务器的连接");
    Framework::NetworkChannel* channel = GameServerChannel();
    if (channel != nullptr && channel->Connected()) channel->Close();
}

void GameController::ResponseUpdateTokenOK() {
    SendRequest(Network::Messages::U2GS_SetReconnectTokenSuccess::sharedInstance());
}

// The flag and the count are reset before the close and the event, so a handler that runs during
// either one already sees no reconnection in progress.
void GameController::EndReconnectWithFail() {
    m_isReconnecting = false;
    m_reconnectCount = 0;
    TryCloseConnectServer();
    RaiseEvent(this, ChannelLoggedOutEventArgs::Create(0));
}

}  // namespace OrvelGame
