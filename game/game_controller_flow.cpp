// GameController: its life cycle under the main procedure, the game-server
// connection, the handlers of a lost connection, the way back to login and
// the reconnection (present, never started).
#include <memory>

#include "config/state/setting_extension.h"
#include "game/account_interfaces.h"
#include "game/data_node_paths.h"
#include "game/flow_settings.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "game/guide.h"
#include "game/instantiated_object.h"
#include "game/main_mode.h"
#include "game/player.h"
#include "game/request_channel.h"
#include "game/scene_seams.h"
#include "game/scene_services.h"
#include "kit/condition_task.h"
#include "kit/delay_task.h"
#include "kit/game_instance.h"
#include "kit/task_component.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/engine/routine.h"
#include "platform/engine/world.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/network_component.h"
#include "platform/framework/object_pool_component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/sound_component.h"
#include "protocol/messages.h"
#include "protocol/network_channel_helper.h"

namespace OrvelGame {

namespace M = Network::Messages;
using Framework::EventHandler;

namespace {

// Runs the main game's life cycle and leads the player back to login when the game-server
// connection goes. Before OnEnter a loss is only noted in m_EntryLost, and
// BackToLoginIfLostOnEntry acts on it during the entry. From then on the network handlers go
// through LoseConnection, which closes the channel and raises a logout event; m_LogoutWatch
// answers that event until the main screen is open. Both ways back shown here end in
// BackToLoginForm, which asks for the login scene by event. m_InMainGame tells OnEntryLoss which
// side of the entry it is on.
constexpr float kLaunchCheckInterval = 0.5f;  // seconds, scaled
constexpr float kReconnectWait = 5.0f;        // seconds, real time
constexpr int kMaxReconnectAttempts = 9;

// An absent player info and an unset name both read as empty, and OnEnter treats them alike: it
// opens the name form and the launch waits.
std::string NickName() {
    IPlayerInfo* info = AccountServices::PlayerInfo();
    return info ? info->NickName() : std::string();
}

bool NameFormOpen() {
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    return ui && OrvelKit::UIExtension::HasUIForm(*ui, OrvelKit::UIFormType::U_Name);
}

// Returns null when the component or the node is missing. The pointer leads into the node's own
// value, so use it before the node changes.
const std::string* ReadText(std::string_view path) {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    const auto* v = nodes ? nodes->GetData<Framework::VarString>(path) : nullptr;
    return v ? &v->Value() : nullptr;
}

// The routine holds the controller by reference across the wait, so the controller must still
// exist when the wait is over.
Engine::Routine ReconnectAfterWait(GameController& controller) {
    co_await Engine::WaitRealSeconds{kReconnectWait};
    controller.TryReconnectServer();
}

}  // namespace

void GameController::OnInit(OrvelKit::ProcedureOwner&) {
    // OnEnter, OnUpdate, OnLeave and OnDestroy do their main-game work only when this is set.
    if (!m_Running) m_Running = true;
    // The default game server, until a server-list reply names one.
    m_ServerIP = FlowSettings::GetString(FlowSettings::GameServerIP, FlowSettings::DefaultGameServerIP);
    m_ServerPort = FlowSettings::GetInt(FlowSettings::GameServerPort, FlowSettings::DefaultGameServerPort);
}

void GameController::OnEnter(OrvelKit::ProcedureOwner& owner, int procedureId) {
    SceneSeams::SetFirstMonster(true);
    // This stands before the procedure check, so entering any procedure makes sure of the pool,
    // and HasObjectPool keeps a later entry from creating it twice. Leaving the game keeps the
    // pool; OnLeave destroys it at shutdown.
    if (Framework::ObjectPoolComponent* pools = OrvelKit::GameInstance::ObjectPool()) {
        if (!pools->HasObjectPool<InstantiatedObject>(InstantiatedObjectPoolName))
            pools->CreateSingleSpawnObjectPool<InstantiatedObject>(std::string(InstantiatedObjectPoolName), 60.0f,
                                                                   60, 60.0f);
    } else {
        Engine::Log::Error("GameController: there is no object-pool component; no pool of scene objects.");
    }
    if (procedureId != OrvelKit::ProcedureType::Game || !m_Running) return;

    // Subscriptions left from an earlier entry would make each event run its handler twice.
    m_Subscriptions.Clear();
    // The handlers added below take over from the entry watch; with both active, one loss would be
    // handled twice. m_LogoutWatch stays on, because it covers the time until the main screen
    // opens.
    m_EntryWatch.Clear();
    // From here on OnEntryLoss goes straight back to login instead of only noting the loss.
    m_InMainGame = true;
    SubscribeSceneHandlers();
    if (Framework::EventComponent* events = OrvelKit::GameInstance::Event()) {
        m_Subscriptions.Add<Framework::NetworkConnectedEventArgs>(
            *events, EventHandler::Bind<&GameController::OnNetworkConnected>(this));
        m_Subscriptions.Add<Framework::NetworkErrorEventArgs>(
            *events, EventHandler::Bind<&GameController::OnNetworkError>(this));
        m_Subscriptions.Add<Framework::NetworkClosedEventArgs>(
            *events, EventHandler::Bind<&GameController::OnNetworkClosed>(this));
        m_Subscriptions.Add<Framework::NetworkMissHeartBeatEventArgs>(
            *events, EventHandler::Bind<&GameController::OnNetworkMissHeartBeat>(this));
        m_Subscriptions.Add<Framework::NetworkCustomErrorEventArgs>(
            *events, EventHandler::Bind<&GameController::OnNetworkCustomError>(this));
    }
    Player::Instance().Enter();

    const auto* scene = owner.GetData<Framework::VarInt32>(OrvelKit::ProcedureBase::kCurrentSceneId);
    // Without a stored scene id this is 0. Only the game scene gets a fresh MainMode below; for
    // another scene the player's current mode is entered again.
    m_CurrentSceneId = scene ? scene->Value() : 0;
    if (m_CurrentSceneId == OrvelKit::SceneType::Game) {
        // BackToLoginForm sets one of these two flags on the way out, and arriving in the game
        // scene clears both.
        FlowSettings::SetBool(FlowSettings::IsLoggedOut, false);
        FlowSettings::SetBool(FlowSettings::IsSwitchedAccount, false);
        // OnLeave leaves the old mode in place as the current one, so it gets its OnDestroy here
        // before it is replaced.
        if (ModeBase* old = Player::Instance().CurrentMode()) old->OnDestroy();
        Player::Instance().SetCurrentMode(std::make_unique<MainMode>());
    }
    if (ModeBase* mode = Player::Instance().CurrentMode()) mode->OnEnter();

    if (NickName().empty()) {
        if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
            OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_Name);
    }

    // Acts on a loss noted before the entry. The launch tasks below are added even when this goes
    // back to login, and OnLeave cancels them.
    BackToLoginIfLostOnEntry();

    OrvelKit::TaskComponent* tasks = OrvelKit::GameInstance::Task();
    if (tasks == nullptr) {
        Engine::Log::Error("GameController: there is no task component; the game will not become ready.");
        return;
    }
    // The two launch tasks share one serial group, so the second starts after the first: first the
    // player has a name and the name form is closed, then the building map must exist. Hence
    // m_Ready cannot become true while the player is still choosing a name.
    tasks->AddSerialTask<OrvelKit::ConditionTask>(LaunchTaskGroup)
        .SetCondition([] { return !NickName().empty() && !NameFormOpen(); })
        .SetAction([](OrvelKit::ConditionTask& t) {
            // The action does its work only for a completed task, so a task that ends in another
            // state does not start the guide.
            if (t.State() != OrvelKit::TaskState::Completed) return;
            Guide& guide = Guide::Instance();
            Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
            // The guide starts while its saved step is 10 or lower, so step 10 still resumes and
            // step 11 does not. A guide already running is not entered a second time.
            if (setting && SettingExtension::GetGuideStepId(*setting) <= 10 && !guide.Guiding()) guide.OnEnter();
        })
        .SetCheckInterval(kLaunchCheckInterval)
        .Start({}, true);
    tasks->AddSerialTask<OrvelKit::ConditionTask>(LaunchTaskGroup)
        .SetCondition([this] { return BuildingMap() != nullptr; })
        .SetAction([this](OrvelKit::ConditionTask& t) {
            // Set once the building map exists and cleared first thing in OnLeave.
            if (t.State() == OrvelKit::TaskState::Completed) m_Ready = true;
        })
        .SetCheckInterval(kLaunchCheckInterval)
        .Start({}, true);
}

void GameController::OnUpdate(OrvelKit::ProcedureOwner&, int procedureId, float elapseSeconds, float) {
    if (procedureId != OrvelKit::ProcedureType::Game || !m_Running) return;
    Player::Instance().Update();
    if (ModeBase* mode = Player::Instance().CurrentMode()) mode->OnUpdate(elapseSeconds);
    // The battle is updated after the mode and only while it runs, so a battle started by the
    // mode's update gets its first update in the same frame.
    if (IBattleMode* battle = SceneServices::Battle(); battle && battle->Running()) battle->OnUpdate(elapseSeconds);
}

void GameController::OnLeave(OrvelKit::ProcedureOwner&, int procedureId, bool isShutdown) {
    if (procedureId == OrvelKit::ProcedureType::Game && m_Running) {
        m_Ready = false;
        // OnEntryLoss goes back to only noting a loss, as before the entry.
        m_InMainGame = false;
        m_Subscriptions.Clear();
        m_EntryWatch.Clear();
        m_LogoutWatch.Clear();
        UnsubscribeSceneHandlers();
        // The mode is left but stays the player's current one; OnDestroy or the next entry into
        // the game scene ends it.
        if (ModeBase* mode = Player::Instance().CurrentMode()) mode->OnLeave();
        // A battle never outlives its login.
        if (IBattleMode* battle = SceneServices::Battle(); battle && battle->Running()) battle->OnLeave();
        Player::Instance().Leave();
        // The launch tasks hold this controller and keep checking their conditions. Left alive,
        // they could set m_Ready again or start the guide after the game has been left.
        if (OrvelKit::TaskComponent* tasks = OrvelKit::GameInstance::Task())
            if (tasks->HasTaskGroup<OrvelKit::SerialTaskGroup>(LaunchTaskGroup))
                tasks->CancelTaskGroup(LaunchTaskGroup);
        if (IPlayerInfo* info = AccountServices::PlayerInfo()) info->ClearMails();
        UnsubscribeLiveQuery();
        Guide::Instance().OnLeave();
    }
    // Outside the procedure check, so the pool is destroyed at shutdown whichever procedure is
    // being left.
    if (isShutdown) {
        Framework::ObjectPoolComponent* pools = OrvelKit::GameInstance::ObjectPool();
        if (pools && pools->HasObjectPool<InstantiatedObject>(InstantiatedObjectPoolName))
            pools->DestroyObjectPool<InstantiatedObject>(InstantiatedObjectPoolName);
    }
}

void GameController::OnDestroy(OrvelKit::ProcedureOwner&, int procedureId) {
    if (procedureId != OrvelKit::ProcedureType::Game || !m_Running) return;
    // The mode must still be the player's current one for this call, so it is dropped only
    // afterwards.
    if (ModeBase* mode = Player::Instance().CurrentMode()) mode->OnDestroy();
    Player::Instance().SetCurrentMode(nullptr);
}

// ---- connection ----

void GameController::TryConnectServer(const std::string& ip, int port) {
    // Stored before anything can fail, because TryReconnectServer connects to this address later.
    m_ServerIP = ip;
    m_ServerPort = port;
    Framework::NetworkComponent* network = OrvelKit::GameInstance::Network();
    if (network == nullptr) {
        Engine::Log::Error("GameController: there is no network component; cannot connect to {0}:{1}.", ip, port);
        return;
    }
    // The channel is created on the first call and reused afterwards. Its helper passes each
    // message to AllMsgProc through a captured pointer to this controller, so the controller must
    // outlive the channel.
    if (network->NetChannel() == nullptr) {
        auto helper = std::make_unique<OrvelKit::NetworkChannelHelper>(
            [this](M::BaseMessage& message) { AllMsgProc(message); });
        network->SetNetChannel(&network->CreateNetworkChannel(std::string(GameServerChannelName),
                                                              Framework::ServiceType::Tcp, std::move(helper)));
    }
    Framework::NetworkChannel* channel = network->NetChannel();
    // A channel that is already connected is left alone, even when the new address differs; the
    // address is then only stored.
    if (!channel->Connected()) channel->Connect(m_ServerIP, m_ServerPort);
}

void GameController::LoginToServer(const std::string& uid, const std::string& token) {
    M::U2GS_Login& login = M::U2GS_Login::sharedInstance();
    // The message object is shared between uses, so it is reset before filling to keep values of
    // an earlier login out of this one.
    login.DoReset();
    login.m_uid = uid;
    login.m_token = token;
    login.m_protocolVersion = 1;
    SendRequest(login);
}

// ---- connection loss in the main game ----

void GameController::LoseConnection(std::string_view why) {
    Engine::Log::Error("GameController: the game-server connection is lost ({0}); back to login.", why);
    // Does nothing when the channel is already down, as it may be after a closed event. The way
    // back is not taken here: the event raised next leads to it.
    TryCloseConnectServer();
    RaiseEvent(this, ChannelLoggedOutEventArgs::Create(0));
}

// An ordinary first connection is ignored; the event matters only while a reconnection is under
// way.
void GameController::OnNetworkConnected(const Framework::AnyRef&, const Framework::NetworkConnectedEventArgs&) {
    if (!m_isReconnecting) return;
    ++m_reconnectCount;
    Engine::Log::Error("断线重连成功 次数 = {0}", m_reconnectCount);
    EndReconnectWithSucc();
}

void GameController::OnNetworkError(const Framework::AnyRef&, const Framework::NetworkErrorEventArgs& e) {
    LoseConnection(e.ErrorMessage);
}

void GameController::OnNetworkClosed(const Framework::AnyRef&, const Framework::NetworkClosedEventArgs&) {
    LoseConnection("closed");
}

void GameController::OnNetworkMissHeartBeat(const Framework::AnyRef&,
                                            const Framework::NetworkMissHeartBeatEventArgs& e) {
    // The formatted string is a temporary that lives until the call returns, which is long enough
    // because LoseConnection only logs it.
    LoseConnection(fmt::format("{0} heartbeats missed", e.MissCount));
}

void GameController::OnNetworkCustomError(const Framework::AnyRef&, const Framework::NetworkCustomErrorEventArgs&) {
    LoseConnection("the stream was refused");
}

// ---- the way from the fetch to the main screen ----

void GameController::WatchConnectionUntilMainScreen() {
    // A loss noted during an earlier attempt would otherwise send this one back to login in
    // BackToLoginIfLostOnEntry.
    m_EntryLost = false;
    m_ChapterInfoAsks = 0;
    m_EntryWatch.Clear();
    m_LogoutWatch.Clear();
    Framework::EventComponent* events = OrvelKit::GameInstance::Event();
    // Without an event component no loss is heard, but BackToLoginIfLostOnEntry still checks the
    // channel itself.
    if (events == nullptr) return;
    // Lambdas cannot be compared with each other, so each handler is tagged with the address of
    // the watch that owns it. The logout watch has its own tag, as it is cleared at a different
    // time.
    const void* token = &m_EntryWatch;
    m_EntryWatch.Add<Framework::NetworkErrorEventArgs>(
        *events, EventHandler::WithToken<Framework::NetworkErrorEventArgs>(
                     token, [this](const Framework::AnyRef&, const Framework::NetworkErrorEventArgs& e) {
                         OnEntryLoss(e.ErrorMessage, true);
                     }));
    m_EntryWatch.Add<Framework::NetworkClosedEventArgs>(
        *events, EventHandler::WithToken<Framework::NetworkClosedEventArgs>(
                     token, [this](const Framework::AnyRef&, const Framework::NetworkClosedEventArgs&) {
                         OnEntryLoss("closed", true);
                     }));
    m_EntryWatch.Add<Framework::NetworkMissHeartBeatEventArgs>(
        *events, EventHandler::WithToken<Framework::NetworkMissHeartBeatEventArgs>(
                     token, [this](const Framework::AnyRef&, const Framework::NetworkMissHeartBeatEventArgs&) {
                         OnEntryLoss("heartbeats missed", true);
                     }));
    m_EntryWatch.Add<Framework::NetworkCustomErrorEventArgs>(
        *events, EventHandler::WithToken<Framework::NetworkCustomErrorEventArgs>(
                     token, [this](const Framework::AnyRef&, const Framework::NetworkCustomErrorEventArgs&) {
                         OnEntryLoss("the stream was refused", true);
                     }));
    // A kick-out, or the channel SDK's logout, raises this; only the main screen hears it.
    m_LogoutWatch.Add<ChannelLoggedOutEventArgs>(
        *events, EventHandler::WithToken<ChannelLoggedOutEventArgs>(
                     &m_LogoutWatch, [this](const Framework::AnyRef&, const ChannelLoggedOutEventArgs& e) {
                         // Only state 0 counts as a logout here, which is the state LoseConnection
                         // and EndReconnectWithFail raise.
                         if (e.State != 0) return;
                         Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
                         if (ui && OrvelKit::UIExtension::HasUIForm(*ui, OrvelKit::UIFormType::U_Game)) {
                             m_LogoutWatch.Clear();  // the main screen hears it from now on
                             return;
                         }
                         // Before the main game this only notes the logout and leaves the channel
                         // open; BackToLoginIfLostOnEntry closes it. Once in the main game,
                         // OnEntryLoss closes it whatever is passed here.
                         OnEntryLoss("logged out", false);
                     }));
}

// Before the main game a loss is only remembered, since the entry is still under way and OnEnter
// will act on it. After the entry, it closes the channel and goes back to login at once.
void GameController::OnEntryLoss(std::string_view why, bool close) {
    if (m_InMainGame) {
        // Entered, but the main screen is not there to hear it.
        Engine::Log::Error("GameController: the game-server connection is lost ({0}) before the main screen; back to login.",
                           why);
        // Cleared before the close and the scene change, so a logout event that follows does not
        // start the way back a second time.
        m_LogoutWatch.Clear();
        TryCloseConnectServer();
        BackToLoginForm(false);
        return;
    }
    // Several events can report one loss, so only the first is logged.
    if (!m_EntryLost)
        Engine::Log::Error("GameController: the game-server connection is lost ({0}) on the way to the main game.", why);
    // Set before the close, so a closed event caused by it finds the loss already noted and logs
    // nothing more.
    m_EntryLost = true;
    if (close) TryCloseConnectServer();
}

bool GameController::BackToLoginIfLostOnEntry() {
    Framework::NetworkChannel* channel = GameServerChannel();
    // The channel is checked as well as the flag, so a connection that dropped without an event
    // being heard also counts as lost.
    const bool lost = m_EntryLost || channel == nullptr || !channel->Connected();
    // Consumed here, so the same loss does not turn back the next entry.
    m_EntryLost = false;
    if (!lost) return false;
    Engine::Log::Error("GameController: the game-server connection was lost before the main game; back to login.");
    m_LogoutWatch.Clear();
    TryCloseConnectServer();
    BackToLoginForm(false);
    return true;
}

// ---- the way back ----

void GameController::BackToLoginForm(bool switched, const std::string& userId, const std::string& token,
                                     const std::string& channelId) {
    // Tasks and sounds are stopped before the scene change is requested, so they do not run on
    // into the login scene. The launch tasks are in a serial group of their own, which OnLeave
    // cancels.
    if (OrvelKit::TaskComponent* tasks = OrvelKit::GameInstance::Task())
        tasks->GetAvailableTaskGroup<OrvelKit::ParallelTaskGroup>().CancelAllTasks();
    if (Framework::SoundComponent* sound = OrvelKit::GameInstance::Sound()) sound->StopAllLoadedSounds();
    // Exactly one of the two flags is set, so an account switch can be told from a plain logout.
    // The three ids are used only for a switch, and a plain logout leaves the stored ones
    // untouched.
    if (switched) {
        m_TempUserId = userId;
        m_TempToken = token;
        m_TempChannelId = channelId;
        FlowSettings::SetBool(FlowSettings::IsSwitchedAccount, true);
    } else {
        FlowSettings::SetBool(FlowSettings::IsLoggedOut, true);
    }
    RaiseEvent(this, Event::ChangeSceneEventArgs::Create(OrvelKit::ProcedureType::Login, OrvelKit::SceneType::Login));
}

// Raises the login event, with state 0, from the ids that BackToLoginForm stored for a switch, so
// that call has to come first.
void GameController::ContinueLoginAfterSwitchedAccount() {
    RaiseEvent(this, ChannelLoggedInEventArgs::Create(0, m_TempUserId, m_TempToken, m_TempChannelId));
}

// ---- reconnection (nothing starts it) ----

void GameController::ProcNetException() {
    if (!m_isReconnecting) {
        m_isReconnecting = true;
        m_reconnectCount = 0;
        TryReconnectServer();
        return;
    }
    // The first call only sets the flag and tries at once, so this count starts with the second.
    // Counts 1 to 9 each schedule another try, and 10 ends the reconnection.
    ++m_reconnectCount;
    if (m_reconnectCount > kMaxReconnectAttempts) {
        EndReconnectWithFail();
        return;
    }
    Engine::Log::Error("断线重连失败 次数 = {0}", m_reconnectCount);
    TryReconnectServerAsyn();
}

// Uses the address last given to TryConnectServer, or the default from OnInit. It does not create
// a channel, so nothing happens when there is none.
void GameController::TryReconnectServer() {
    Framework::NetworkChannel* channel = GameServerChannel();
    if (channel != nullptr && !channel->Connected()) channel->Connect(m_ServerIP, m_ServerPort);
}

// Returns at once, and the attempt follows after the wait. Without a current world no attempt is
// scheduled.
void GameController::TryReconnectServerAsyn() {
    // Real time: game time stepped unthrottled (or scaled) never shortens the wait.
    if (Engine::World* world = Engine::World::Current()) world->StartSharedRoutine(ReconnectAfterWait(*this));
}

// A restored connection still has to be announced to the server. If that request cannot be sent,
// the reconnection ends as a failure, with the channel closed and a logout raised.
void GameController::EndReconnectWithSucc() {
    m_isReconnecting = false;
    m_reconnectCount = 0;
    if (!SendReconnectMsgToServer()) EndReconnectWithFail();
}

bool GameController::SendReconnectMsgToServer() {
    const std::string* token = ReadText(DataNodePath::ServerToken::Pattern_);
    const std::string* uid = ReadText(DataNodePath::AccountID::Pattern_);
    // Both the token and the account id are needed; without either nothing is sent, and the false
    // result makes EndReconnectWithSucc fail.
    if (token == nullptr || uid == nullptr) return false;
    M::U2GS_Reconnect& request = M::U2GS_Reconnect::sharedInstance();
    request.DoReset();
    request.m_uid = *uid;
    request.m_token = *token;
    return SendRequest(request);
}

}  // namespace OrvelGame
