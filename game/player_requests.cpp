// The player's requests on the game-server channel.
#include "game/player_requests.h"

#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/framework/network_channel.h"
#include "platform/framework/network_component.h"
#include "protocol/messages.h"

namespace OrvelGame::PlayerRequests {

void GetMainTask() {
    Framework::NetworkComponent* network = OrvelKit::GameInstance::Network();
    Framework::NetworkChannel* channel = network ? network->NetChannel() : nullptr;
    // Null covers two cases, no network component and a component without a channel. The query is
    // not queued for later, so the caller has to ask again.
    if (channel == nullptr) {
        Engine::Log::Warning("The main-task query is not sent: there is no game-server channel.");
        return;
    }
    // The message's shared instance is sent, so nothing is filled in per call.
    channel->Send(Network::Messages::U2GS_Task::sharedInstance());
}

}  // namespace OrvelGame::PlayerRequests
