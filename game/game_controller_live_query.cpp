// The live query on the player's cloud notifications. The backend client
// answers on the main thread; a subscription ended before an answer or a push
// arrives makes that answer or push a no-op.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/account_interfaces.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "platform/engine/log.h"
#include "platform/sdk/backend_client.h"

namespace OrvelGame {

void GameController::CheckAndSubscribeLiveQuery(std::function<void(bool subscribed)> done) {
    if (!done) done = [](bool) {};
    if (mLiveQueryIns != 0) {
        if (mLiveQueryReady)
            done(true);
        else
            mLiveQueryWaiters.push_back(std::move(done));  // answered with the pending one
        return;
    }
    IPlayerInfo* info = AccountServices::PlayerInfo();
    ICloudNotifies* notifies = AccountServices::CloudNotifies();
    if (!info || !notifies) {
        Engine::Log::Error("GameController: no player record or cloud notifications; no live query.");
        done(false);
        return;
    }
    const std::string playerId = info->PlayerId();
    if (playerId.empty()) {
        // An empty id would match every notification without a player.
        Engine::Log::Warning("GameController: the player has no id yet; no live query.");
        done(false);
        return;
    }

    mLiveQueryLife = std::make_shared<int>(0);
    const std::weak_ptr<int> life = mLiveQueryLife;
    mLiveQueryReady = false;
    mLiveQueryWaiters.push_back(std::move(done));
    mLiveQueryIns = Sdk::IBackendClient::Current().SubscribeLiveQuery(
        notifies->PlayerQuery(playerId),
        [this, life](Sdk::BackendObjectPtr object) {
            if (!life.expired()) OnCreateLiveQuery(object);
        },
        [this, life](std::optional<Sdk::BackendError> error) {
            if (life.expired()) return;  // unsubscribed meanwhile; its waiters have heard
            if (error) {
                Engine::Log::Warning("GameController: the live query failed: {0}", error->ToString());
                UnsubscribeLiveQuery();
                return;
            }
            mLiveQueryReady = true;
            for (auto& waiter : std::exchange(mLiveQueryWaiters, {})) waiter(true);
        });
    // Id 0: the client refused; its answer (logged above) drops the rest.
}

void GameController::UnsubscribeLiveQuery() {
    mLiveQueryLife.reset();
    mLiveQueryReady = false;
    if (mLiveQueryIns != 0) Sdk::IBackendClient::Current().UnsubscribeLiveQuery(std::exchange(mLiveQueryIns, 0));
    for (auto& waiter : std::exchange(mLiveQueryWaiters, {})) waiter(false);
}

void GameController::OnCreateLiveQuery(const Sdk::BackendObjectPtr& object) {
    if (!object) {
        Engine::Log::Error("GameController: the live query pushed no record.");
        return;
    }
    Engine::Log::Info("OnLiveQuery Create: {0}", object->ObjectId());
    if (auto notify = std::dynamic_pointer_cast<const ICloudNotify>(object))
        RaiseEvent(this, Event::LiveQueryNotifyEventArgs::Fill(std::move(notify)));
}

}  // namespace OrvelGame
