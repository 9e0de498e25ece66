/*
 * Dispatches one server message by its id and turns it into data-node writes, connection changes
 * and events. Login and heartbeat share one helper that stores the server's seconds and restarts a
 * timer beside them. Data is written before the events go out, so listeners can read the new
 * values.
 */
#include "game/login_road_messages.h"

#include "game/data_node_paths.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "kit/game_instance.h"
#include "kit/timer_component.h"
#include "platform/engine/log.h"
#include "platform/framework/data_node_component.h"
#include "protocol/messages.h"

namespace OrvelGame {

namespace M = Network::Messages;

namespace {

// Keeps the clock as a pair: the server's seconds in the data node and a timer counting from their
// arrival. Each call must renew both, or the time elapsed since the previous message would be
// counted on top of the new seconds.
void StoreServerTime(std::int64_t seconds, bool startTimer) {
    if (Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode())
        nodes->SetData<DataNodePath::ServerTime::Var>(DataNodePath::ServerTime::Pattern_, seconds);
    OrvelKit::TimerComponent* timers = OrvelKit::GameInstance::TimerMgr();
    if (timers == nullptr) return;
    // The timer component that holds the timer (it knows no "has timer" query).
    static Engine::Ref<OrvelKit::TimerComponent> made;
    const std::string_view name = GameController::GameServerTimerName;
    // A different component, or none recorded yet, means the named timer has to be created there
    // first; with the same component it is only reset.
    if (made.Get() != timers) {
        if (!startTimer) return;  // a heartbeat before any login reply
        timers->CreateTimer(name);
        made = Engine::Ref<OrvelKit::TimerComponent>(timers);
    }
    timers->ResetTimer(name);
    // A heartbeat passes false, so it resets the timer but leaves starting it to the login reply.
    if (startTimer) timers->StartTimer(name);
}

}  // namespace

void LoginRoadMsgProc(M::BaseMessage& message) {
    switch (message.GetId()) {
    case M::MSG_GS2U_Login: {
        const auto& login = static_cast<const M::GS2U_Login&>(message);
        if (Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode())
            nodes->SetData<DataNodePath::NickName::Var>(DataNodePath::NickName::Pattern_, login.m_nickName);
        StoreServerTime(login.m_serverTime, true);
        RaiseEvent(&GameController::Instance(), Event::LoginSuccessEventEventArgs::Create());
        break;
    }
    case M::MSG_GS2U_HeartBeat:
        StoreServerTime(static_cast<const M::GS2U_HeartBeat&>(message).m_serverTime, false);
        break;
    case M::MSG_GS2U_ChangeNickname:
        // Status 0: the name asked for is taken.
        if (static_cast<const M::GS2U_ChangeNickname&>(message).m_status == 0)
            if (Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode())
                nodes->SetData<DataNodePath::NickName::Var>(DataNodePath::NickName::Pattern_,
                                                            M::U2GS_ChangeNickname::sharedInstance().m_newNickname);
        break;
    case M::MSG_GS2U_KickOut:
        Engine::Log::Error("The game server sent a kick-out (reason {0}).",
                           static_cast<int>(static_cast<const M::GS2U_KickOut&>(message).m_reason));
        // The connection is closed before listeners hear of the logout.
        GameController::Instance().TryCloseConnectServer();
        RaiseEvent(&GameController::Instance(), ChannelLoggedOutEventArgs::Create(0));
        break;
    default: break;
    }
    // The cases end in break, not return, so this is reached for unhandled ids too, and after the
    // message's own effects.
    RaiseEvent(&GameController::Instance(), Event::ReciveServerPacket::ReciveServerPacketArgs::Create(message.GetId()));
}

}  // namespace OrvelGame
