/*
 * Takes the player from the protocol form to a logged-in game-server session. Once the protocol is
 * confirmed, OnUpdate starts the channel SDK and raises the permission event, which opens the
 * health notice and, two seconds later, the login form. A click then asks the login server for a
 * game server, ParseServerInfo reads host and port, and the connection event sends the login; its
 * success makes StartGame enter ProcedureGetMustData. Serial ids and channel names tie replies to
 * the step that waits for them, and failures on the way to the server are reported through Fail.
 */
#include <charconv>

#include "config/data_rows.h"
#include "config/param_utility.h"
#include "game/account_interfaces.h"
#include "game/data_node_paths.h"
#include "game/flow_settings.h"
#include "game/game_controller.h"
#include "game/game_procedures.h"
#include "game/request_channel.h"
#include "kit/delay_task.h"
#include "kit/game_instance.h"
#include "kit/sdk_components.h"
#include "kit/task_component.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/network_component.h"
#include "platform/framework/ui_component.h"
#include "platform/framework/web_request_component.h"

namespace OrvelGame {


namespace {

// The pointer leads into the data node, so it is good only until the node is changed or cleared;
// callers use it at once.
const std::string* ReadText(std::string_view path) {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    const auto* v = nodes ? nodes->GetData<Framework::VarString>(path) : nullptr;
    return v ? &v->Value() : nullptr;
}

std::optional<int> OpenForm(int formId) {
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    if (ui == nullptr) {
        Engine::Log::Error("ProcedureLogin: there is no UI component; form {0} stays closed.", formId);
        return std::nullopt;
    }
    return OrvelKit::UIExtension::OpenUIForm(*ui, formId);
}

// The tuning parameters from the loaded "Param" and "AD" tables.
void LoadParams() {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const auto* params = tables ? tables->GetDataTable<OrvelKit::DRParam>() : nullptr;
    const auto* ads = tables ? tables->GetDataTable<OrvelKit::DRAD>() : nullptr;
    ParamUtility::LoadData(ParamTables(params, ads));
}

}  // namespace

// Accepts exactly one colon followed by a port from 1 to 65535. "host:9000" gives "host" and 9000;
// "host:9000x" is refused because parsing stops before the x, and "host:70000" because of the
// range.
std::optional<std::pair<std::string, int>> ProcedureLogin::ParseServerInfo(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos) return std::nullopt;
    const std::string_view portText = text.substr(colon + 1);
    int port = 0;
    const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (ec != std::errc{} || end != portText.data() + portText.size() || port < 1 || port > 65535) {
        Engine::Log::Error("The server list names no usable port: '{0}'.", portText);
        return std::nullopt;
    }
    return std::make_pair(std::string(text.substr(0, colon)), port);
}

void ProcedureLogin::OnEnter(ProcedureOwner& owner) {
    OrvelKit::ProcedureBase::OnEnter(owner);
    m_LoginSucceeded = false;
    // Subscriptions come before any form is opened, so the events of those forms find their
    // handlers.
    if (OrvelKit::GameInstance::Event() != nullptr) {
        Subscribe<&ProcedureLogin::OnOpenUIFormSuccess>(this);
        Subscribe<&ProcedureLogin::OnProtocolConfirm>(this);
        Subscribe<&ProcedureLogin::OnCheckedAndRequestedPermissions>(this);
        Subscribe<&ProcedureLogin::OnNetworkConnected>(this);
        Subscribe<&ProcedureLogin::OnNetworkError>(this);
        Subscribe<&ProcedureLogin::OnClickLoginBtn>(this);
        Subscribe<&ProcedureLogin::OnLoginSuccess>(this);
        Subscribe<&ProcedureLogin::OnReceiveServerInfo>(this);
        Subscribe<&ProcedureLogin::OnServerInfoFailure>(this);
    } else {
        FailStartup("The login needs the event component.");
        return;
    }
    m_ProtocolConfirmed = FlowSettings::GetBool(FlowSettings::ProtocolConfirmed, false);
    if (!m_ProtocolConfirmed) OpenForm(OrvelKit::UIFormType::U_Protocol);
    // The health notice leads to the login form just once in the life of this object, because
    // neither OnEnter nor OnLeave resets m_StartCheckAndRequestPermissions. When the player comes
    // back after a logout or an account switch, this is what opens the form.
    if (FlowSettings::GetBool(FlowSettings::IsSwitchedAccount) || FlowSettings::GetBool(FlowSettings::IsLoggedOut))
        OpenForm(OrvelKit::UIFormType::U_Login);
    GameController::Instance().InitDefaultDataNode();
}

void ProcedureLogin::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    OrvelKit::ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
    if (m_ProtocolConfirmed && !m_StartCheckAndRequestPermissions) {
        // Set before the event is raised, so the block runs once although OnUpdate keeps being
        // called.
        m_StartCheckAndRequestPermissions = true;
        if (IChannelSDK* sdk = AccountServices::ChannelSDK())
            sdk->onInit();
        else
            Engine::Log::Warning("ProcedureLogin: no channel SDK is installed.");
        // The desktop's permission check: nothing to ask, answered at once.
        RaiseEvent(this, CheckedAndRequestedPermissionsEventArgs::Create(0));
    }
}

void ProcedureLogin::OnProtocolConfirm(const Framework::AnyRef&, const OnProtocolConfirmEventArgs&) {
    m_ProtocolConfirmed = true;
}

void ProcedureLogin::OnCheckedAndRequestedPermissions(const Framework::AnyRef&,
                                                      const CheckedAndRequestedPermissionsEventArgs& e) {
    if (e.State != 0) return;
    if (std::optional<int> id = OpenForm(OrvelKit::UIFormType::U_Health)) m_HealthFormId = *id;
}

void ProcedureLogin::OnOpenUIFormSuccess(const Framework::AnyRef&, const Framework::OpenUIFormSuccessEventArgs& e) {
    // Goes on for the health notice alone, not for other forms that open; an id of 0 means that
    // none is awaited.
    if (m_HealthFormId == 0 || e.SerialId != m_HealthFormId) return;
    OrvelKit::TaskComponent* tasks = OrvelKit::GameInstance::Task();
    if (tasks == nullptr) {
        Engine::Log::Error("ProcedureLogin: there is no task component; the login form is opened at once.");
        CloseHealthForm();
        LoadParams();
        OpenForm(OrvelKit::UIFormType::U_Login);
        return;
    }
    // The two tasks of this serial group run in order: the login form is opened after the delay
    // and the health notice closes afterwards, so the notice is still there when the login form is
    // asked for.
    tasks->AddSerialTask<OrvelKit::DelayTask>(LoginTaskGroup)
        .SetDelay(2.0f)  // seconds, scaled: the health notice stays this long
        .SetAction([](OrvelKit::DelayTask& t) {
            // Acts on Completed alone, so a cancelled task opens nothing.
            if (t.State() == OrvelKit::TaskState::Completed) OpenForm(OrvelKit::UIFormType::U_Login);
        })
        .Start({}, true);
    // This action holds the procedure's pointer; OnLeave cancels the group so that it does not run
    // after the procedure was left.
    tasks->AddSerialTask<OrvelKit::DelayTask>(LoginTaskGroup)
        .SetDelay(0.0f)
        .SetAction([this](OrvelKit::DelayTask& t) {
            if (t.State() != OrvelKit::TaskState::Completed) return;
            CloseHealthForm();
            LoadParams();
        })
        .Start({}, true);
}

void ProcedureLogin::CloseHealthForm() {
    // The id is zeroed before the form is closed, so a second call does nothing.
    const int id = std::exchange(m_HealthFormId, 0);
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    if (id != 0 && ui != nullptr && ui->HasUIForm(id)) ui->CloseUIForm(id);
}

void ProcedureLogin::OnClickLoginBtn(const Framework::AnyRef&, const Event::ClickLoginBtnEventArgs&) {
    const std::string* account = ReadText(DataNodePath::AccountID::Pattern_);
    if (account == nullptr) {
        Engine::Log::Error("获取账号id失败");
        Fail("the channel has not logged an account in yet");
        return;
    }
    GetCanLoginServerInfo(*account);
}

void ProcedureLogin::GetCanLoginServerInfo(const std::string& accountId) {
    Framework::WebRequestComponent* web = OrvelKit::GameInstance::WebRequest();
    if (web == nullptr) {
        Engine::Log::Error("ProcedureLogin: there is no web-request component; the server list is not asked.");
        Fail("the server list cannot be asked");
        return;
    }
    std::string body = "uid=";
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Letters, digits and - _ . ~ stay as they are, and other bytes become % and two hex digits:
    // '@' is 0x40, so c >> 4 gives 4, c & 15 gives 0, and a@b is sent as a%40b. The unsigned type
    // keeps bytes above 127 non-negative, as std::isalnum and the index into kHex require.
    for (const unsigned char c : accountId) {  // form-encoded
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            body += static_cast<char>(c);
        } else {
            body += '%';
            body += kHex[c >> 4];
            body += kHex[c & 15];
        }
    }
    // Just the newest id is kept, so the answer to an earlier click is ignored.
    m_ServerListRequestId =
        web->AddWebRequest(FlowSettings::LoginServerBase() + "/server", std::vector<std::uint8_t>(body.begin(), body.end()), this);
}

void ProcedureLogin::OnReceiveServerInfo(const Framework::AnyRef&, const Framework::WebRequestSuccessEventArgs& e) {
    if (!e.UserData.Is(this) || e.SerialId != m_ServerListRequestId || e.ResponseBytes.empty()) return;
    const std::string text = e.ResponseText();
    Engine::Log::Error("服务器返回的服务器信息 = {0}", text);
    if (auto server = ParseServerInfo(text))
        ConnectToServer(server->first, server->second);
    else
        Fail("the server list named no usable server");
}

void ProcedureLogin::OnServerInfoFailure(const Framework::AnyRef&, const Framework::WebRequestFailureEventArgs& e) {
    if (!e.UserData.Is(this) || e.SerialId != m_ServerListRequestId) return;
    Fail("the server list did not answer: " + e.ErrorMessage);
}

// Reports the failure without changing state, so the next click on the login button starts over
// from the server list.
void ProcedureLogin::Fail(const std::string& why) {
    RaiseEvent(this, LoginFailedEventArgs::Create(why));
}

void ProcedureLogin::ConnectToServer(const std::string& ip, int port) {
    Framework::NetworkChannel* channel = GameServerChannel();
    if (channel != nullptr && channel->Connected()) {
        // Connected but not logged in (the login reply did not come): ask again.
        LoginToServer();
        return;
    }
    GameController::Instance().TryConnectServer(ip, port);
}

void ProcedureLogin::OnNetworkConnected(const Framework::AnyRef&, const Framework::NetworkConnectedEventArgs& e) {
    // The event names its channel, and a connection on another one must not start the login.
    if (e.ChannelName != GameController::GameServerChannelName) return;
    Engine::Log::Error("连接服务器成功 e = {0}", e.ChannelName);
    LoginToServer();
}

void ProcedureLogin::OnNetworkError(const Framework::AnyRef&, const Framework::NetworkErrorEventArgs& e) {
    Engine::Log::Error("连接服务器出错 e = {0}", e.ErrorMessage);
    if (e.ChannelName == GameController::GameServerChannelName) Fail("the game server could not be reached");
}

void ProcedureLogin::LoginToServer() {
    // Read again rather than carried over from the click, since the account can be logged out
    // while the connection is being made.
    const std::string* account = ReadText(DataNodePath::AccountID::Pattern_);
    const std::string* token = ReadText(DataNodePath::Token::Pattern_);
    if (account == nullptr || token == nullptr) {
        if (IChannelSDK* sdk = AccountServices::ChannelSDK()) sdk->onLogin();
        Fail("the account was logged out before the game-server login");
        return;
    }
    GameController::Instance().LoginToServer(*account, *token);
}

void ProcedureLogin::OnLoginSuccess(const Framework::AnyRef&, const Event::LoginSuccessEventEventArgs&) {
    StartGame();
}

void ProcedureLogin::StartGame() {
    if (m_LoginSucceeded) return;  // a second reply in the same frame
    Engine::Log::Error("登录完成！！！切换流程");
    // Checked before m_LoginSucceeded is set, so a reply that comes too early does not block a
    // later one.
    if (!Ready()) return;
    m_LoginSucceeded = true;
    // These ids are for the scene change that ProcedureGetMustData makes once its fetch is
    // complete.
    SetCurrentSceneId(OrvelKit::SceneType::Game);
    SetCurrentProcedureId(OrvelKit::ProcedureType::Game);
    ChangeState<ProcedureGetMustData>(*procedureOwner);
    // The advert SDK starts once the game server has logged the player in.
    if (OrvelKit::MobileSDKComponent* bridge = OrvelKit::GameInstance::MobileSDK())
        bridge->ADSDKInit();
    else
        Engine::Log::Warning("ProcedureLogin: there is no Android bridge; the advert SDK is not started.");
}

void ProcedureLogin::OnLeave(ProcedureOwner& owner, bool isShutdown) {
    // The pending tasks go first; otherwise the delayed one could still open the login form after
    // the procedure was left.
    if (OrvelKit::TaskComponent* tasks = OrvelKit::GameInstance::Task())
        if (tasks->HasTaskGroup<OrvelKit::SerialTaskGroup>(LoginTaskGroup)) tasks->CancelTaskGroup(LoginTaskGroup);
    // The notice is still open if the second task has not run yet.
    if (m_HealthFormId != 0) CloseHealthForm();
    m_ProtocolConfirmed = false;
    OrvelKit::ProcedureBase::OnLeave(owner, isShutdown);
}

}  // namespace OrvelGame
