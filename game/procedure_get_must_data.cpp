/*
 * Fetches the player's data from the game server after login and holds the flow until it is there.
 * OnEnter sends the requests in kFetch and puts a false flag in m_gotFlag for each awaited reply;
 * incoming packets turn the flags true through KeyOf, and OnUpdate polls them. With a full set and
 * a loaded user the flow goes on to the scene change, while a lost connection or a timeout ends in
 * GiveUp, which tears the session down and leads back to login.
 */
#include "game/account_interfaces.h"
#include "game/flow_settings.h"
#include "game/game_controller.h"
#include "game/game_procedures.h"
#include "game/request_channel.h"
#include "kit/game_instance.h"
#include "kit/startup_procedures.h"
#include "platform/engine/log.h"
#include "platform/engine/real_time.h"
#include "platform/framework/network_component.h"
#include "platform/framework/ui_component.h"
#include "protocol/messages.h"

namespace OrvelGame {

namespace M = Network::Messages;

namespace {

// The initial fetch: each request with the key its reply sets (empty: not awaited).
struct FetchStep {
    M::BaseMessage& (*request)();
    const char* key;
};

// Gives the different request types one common function type, so a single constexpr table can hold
// them; the shared instance itself is not touched until OnEnter calls the function.
template <typename T>
M::BaseMessage& Shared() {
    return T::sharedInstance();
}

// An awaited key must be spelled exactly as KeyOf returns it for the reply; otherwise its flag
// stays false and the fetch runs into the timeout.
constexpr FetchStep kFetch[] = {
    {&Shared<M::U2GS_Resources>, "resource"},
    {&Shared<M::U2GS_Buildings>, "building"},
    {&Shared<M::U2GS_Items>, "item"},
    {&Shared<M::U2GS_Coaches>, "coach"},
    {&Shared<M::U2GS_Guide>, "guide"},
    {&Shared<M::U2GS_Owner>, "owner_info"},
    {&Shared<M::U2GS_Box>, "box_info"},
    {&Shared<M::U2GS_Invite>, ""},
    {&Shared<M::U2GS_ShopCount>, ""},
    {&Shared<M::U2GS_Chapter>, ""},
    {&Shared<M::U2GS_7Day>, "7DayData"},
    {&Shared<M::U2GS_Task>, "MainTask"},
    {&Shared<M::U2GS_Draw>, "drawinfo"},
    {&Shared<M::U2GS_DailyTask>, "dailytask"},
    {&Shared<M::U2GS_Mail>, ""},
    {&Shared<M::U2GS_SeasonChapterRankReward>, ""},
    {&Shared<M::U2GS_7DaysTask>, "7daystask"},
};

// The key a reply sets, or nothing.
const char* KeyOf(M::MessageType id) {
    switch (id) {
    case M::MSG_GS2U_Resources: return "resource";
    case M::MSG_GS2U_Buildings: return "building";
    case M::MSG_GS2U_Items: return "item";
    case M::MSG_GS2U_Coaches: return "coach";
    case M::MSG_GS2U_Guide: return "guide";
    case M::MSG_GS2U_Owner: return "owner_info";
    case M::MSG_GS2U_Box: return "box_info";
    case M::MSG_GS2U_7Day: return "7DayData";
    case M::MSG_GS2U_Task: return "MainTask";
    case M::MSG_GS2U_Draw: return "drawinfo";
    case M::MSG_GS2U_DailyTask: return "dailytask";
    case M::MSG_GS2U_7DaysTask: return "7daystask";
    // No request awaits this key: a mail reply just adds a flag that is already true, so it cannot
    // hold up IsGetAll.
    case M::MSG_GS2U_Mail: return "mails";
    default: return nullptr;
    }
}


}  // namespace

void ProcedureGetMustData::OnEnter(ProcedureOwner& owner) {
    OrvelKit::ProcedureBase::OnEnter(owner);
    m_gotFlag.clear();
    m_Waited = 0.0f;
    m_RealStep = {};
    // The handler is in place before the first request goes out, so no reply can slip by.
    Subscribe<&ProcedureGetMustData::OnReciveServerPacket>(this);
    for (const FetchStep& step : kFetch) {
        M::BaseMessage& request = step.request();
        // The request objects are shared, so fields left from an earlier use are cleared before
        // sending.
        request.DoReset();
        SendRequest(request);
        if (*step.key != '\0') m_gotFlag[step.key] = false;
    }
}

void ProcedureGetMustData::OnReciveServerPacket(const Framework::AnyRef&,
                                                const Event::ReciveServerPacket::ReciveServerPacketArgs& e) {
    if (const char* key = KeyOf(e.MsgID)) m_gotFlag[key] = true;
}

// An empty map counts as complete, so the answer means something only between OnEnter and OnLeave.
bool ProcedureGetMustData::IsGetAll() const {
    for (const auto& [key, got] : m_gotFlag)
        if (!got) return false;
    return true;
}

void ProcedureGetMustData::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    OrvelKit::ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
    if (IsGetAll()) {
        IUserManager* users = AccountServices::UserManager();
        if (users != nullptr && users->Load() != nullptr) {
            // ProcedureLogin::StartGame has already set the scene and procedure ids to Game, so
            // none are set here; GiveUp has to replace both.
            ChangeState<OrvelKit::ProcedureChangeGameScene>(owner);
            return;
        }
        Engine::Log::Error("Player is null");
    }
    // The fetch gives up when the connection drops or the replies are late.
    Framework::NetworkChannel* channel = GameServerChannel();
    if (channel == nullptr || !channel->Connected()) {
        GiveUp(owner, "the game-server connection was lost during the initial fetch");
        return;
    }
    m_Waited += m_RealStep.Next(realElapseSeconds);  // real time, whatever the frames' game-time step
    const float limit = FlowSettings::GetFloat(FlowSettings::InitialFetchTimeout, FlowSettings::DefaultInitialFetchTimeout);
    if (m_Waited >= limit && !IsGetAll()) {
        std::string missing;
        for (const auto& [key, got] : m_gotFlag)
            if (!got) missing += (missing.empty() ? "" : ", ") + key;
        GiveUp(owner, fmt::format("the initial fetch timed out after {0:.0f} s waiting for {1}", limit, missing));
    }
}

void ProcedureGetMustData::GiveUp(ProcedureOwner& owner, const std::string& why) {
    Engine::Log::Error("{0}; back to the login form.", why);
    GameController& controller = GameController::Instance();
    controller.TryCloseConnectServer();
    controller.ClearDataNodes();
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI()) ui->CloseAllLoadedUIForms();
    // ProcedureLogin::OnEnter reads this flag to open the login form directly, so it must be set
    // before the state change.
    FlowSettings::SetBool(FlowSettings::IsLoggedOut, true);
    // The login form opens again with its buttons; the tip says why.
    controller.ShowTip("Tips_LoginFailed");
    SetCurrentSceneId(OrvelKit::SceneType::Login);
    SetCurrentProcedureId(OrvelKit::ProcedureType::Login);
    ChangeState<OrvelKit::ProcedureChangeGameScene>(owner);
}

void ProcedureGetMustData::OnLeave(ProcedureOwner& owner, bool isShutdown) {
    m_gotFlag.clear();
    OrvelKit::ProcedureBase::OnLeave(owner, isShutdown);
}

}  // namespace OrvelGame
