// The game's procedures, after the kit's start-up:
//
//   (preload) -> ProcedureInitDataNode (notice board) -> ProcedureLogin (consent,
//   login form, server list, connect, U2GS_Login) -> ProcedureGetMustData (the
//   initial fetch) -> ProcedureChangeGameScene (scene 4) -> ProcedureMain
//   ProcedureMain -> ProcedureChangeGameScene (scene 3) -> ProcedureInitDataNode
//
// ProcedureGetGameServerInfo and ProcedureReconnectGameServer are never entered.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "game/game_events.h"
#include "kit/procedure_base.h"
#include "platform/engine/real_time.h"
#include "platform/framework/event_component.h"
#include "platform/framework/network_events.h"
#include "platform/framework/ui_form_events.h"
#include "platform/framework/web_request_events.h"

namespace OrvelGame {

using OrvelKit::ProcedureOwner;

class ProcedureInitDataNode final : public OrvelKit::ProcedureBase {
public:
    std::string_view Name() const override { return "ProcedureInitDataNode"; }
    bool UseNativeDialog() const override { return true; }

    // Stores every element of a notice-board reply (a JSON array of objects with
    // "title", "content", "sort") under "bbs.<sort>"; a later element with the
    // same sort replaces the earlier. Text that is no such array is logged and
    // stores nothing; an element without a usable sort is skipped with a log.
    static void StoreNotices(std::string_view text);

protected:
    void OnEnter(ProcedureOwner& owner) override;

private:
    void OnReceiveBBS(const Framework::AnyRef& sender, const Framework::WebRequestSuccessEventArgs& e);
    void OnReceiveBBSFail(const Framework::AnyRef& sender, const Framework::WebRequestFailureEventArgs& e);

    int m_RequestId = 0;
};

class ProcedureLogin final : public OrvelKit::ProcedureBase {
public:
    static constexpr std::string_view LoginTaskGroup = "Login";

    std::string_view Name() const override { return "ProcedureLogin"; }
    bool UseNativeDialog() const override { return true; }

    bool ProtocolConfirmed() const { return m_ProtocolConfirmed; }
    int HealthFormId() const { return m_HealthFormId; }

    // A server-list reply "<ip>:<port>"; nothing for any other shape or a port
    // that is not a decimal number in 1..65535.
    static std::optional<std::pair<std::string, int>> ParseServerInfo(std::string_view text);

protected:
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;

private:
    void OnOpenUIFormSuccess(const Framework::AnyRef& sender, const Framework::OpenUIFormSuccessEventArgs& e);
    void OnProtocolConfirm(const Framework::AnyRef& sender, const OnProtocolConfirmEventArgs& e);
    void OnCheckedAndRequestedPermissions(const Framework::AnyRef& sender,
                                          const CheckedAndRequestedPermissionsEventArgs& e);
    void OnNetworkConnected(const Framework::AnyRef& sender, const Framework::NetworkConnectedEventArgs& e);
    void OnNetworkError(const Framework::AnyRef& sender, const Framework::NetworkErrorEventArgs& e);
    void OnClickLoginBtn(const Framework::AnyRef& sender, const Event::ClickLoginBtnEventArgs& e);
    void OnLoginSuccess(const Framework::AnyRef& sender, const Event::LoginSuccessEventEventArgs& e);
    void OnReceiveServerInfo(const Framework::AnyRef& sender, const Framework::WebRequestSuccessEventArgs& e);
    void OnServerInfoFailure(const Framework::AnyRef& sender, const Framework::WebRequestFailureEventArgs& e);
    // Tells the login form that this press led nowhere, so its buttons come back.
    void Fail(const std::string& why);

    void GetCanLoginServerInfo(const std::string& accountId);
    void ConnectToServer(const std::string& ip, int port);
    void LoginToServer();
    void StartGame();
    void CloseHealthForm();

    bool m_ProtocolConfirmed = false;
    bool m_StartCheckAndRequestPermissions = false;  // once per process
    int m_HealthFormId = 0;
    int m_ServerListRequestId = 0;
    bool m_LoginSucceeded = false;
};

class ProcedureGetMustData final : public OrvelKit::ProcedureBase {
public:
    std::string_view Name() const override { return "ProcedureGetMustData"; }
    bool UseNativeDialog() const override { return true; }

    bool IsGetAll() const;
    const std::map<std::string, bool>& GotFlags() const { return m_gotFlag; }

protected:
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;

private:
    void OnReciveServerPacket(const Framework::AnyRef& sender, const Event::ReciveServerPacket::ReciveServerPacketArgs& e);
    // Logs why, closes the connection and returns to the login form.
    void GiveUp(ProcedureOwner& owner, const std::string& why);

    std::map<std::string, bool> m_gotFlag;
    float m_Waited = 0.0f;  // seconds, real time, since entering
    Engine::RealTimeStep m_RealStep;
};

class GameProcedureBase : public OrvelKit::ProcedureBase {
public:
    int ProcedureId() const { return procedureId; }

protected:
    void OnInit(ProcedureOwner& owner) override;
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;
    void OnDestroy(ProcedureOwner& owner) override;

    int procedureId = 0;

private:
    void OnChangeScene(const Framework::AnyRef& sender, const Event::ChangeSceneEventArgs& e);
};

class ProcedureMain final : public GameProcedureBase {
public:
    std::string_view Name() const override { return "ProcedureMain"; }
    bool UseNativeDialog() const override { return true; }
    // Changes to ProcedureLogin (nothing calls it).
    void ReturnLogin(ProcedureOwner& owner);

protected:
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;
};

// Never entered: its handlers report that they are not implemented.
class ProcedureGetGameServerInfo final : public OrvelKit::ProcedureBase {
public:
    std::string_view Name() const override { return "ProcedureGetGameServerInfo"; }
    bool UseNativeDialog() const override { return true; }
    std::string m_test_url;  // read by nothing

protected:
    void OnEnter(ProcedureOwner& owner) override;

private:
    void OnWebRequestSuccess(const Framework::AnyRef& sender, const Framework::WebRequestSuccessEventArgs& e);
    void OnWebRequestFailure(const Framework::AnyRef& sender, const Framework::WebRequestFailureEventArgs& e);
};

// Never entered; its network handlers are never subscribed.
class ProcedureReconnectGameServer final : public OrvelKit::ProcedureBase {
public:
    std::string_view Name() const override { return "ProcedureReconnectGameServer"; }
    bool UseNativeDialog() const override { return true; }
    void OnNetworkConnected(const Framework::AnyRef& sender, const Framework::NetworkConnectedEventArgs& e);
    void OnNetworkError(const Framework::AnyRef& sender, const Framework::NetworkErrorEventArgs& e);

    int m_tryTime = 3;  // read by nothing
    int m_passTime = 0;
};

// Adds every game procedure to the machine (the app and tests call it).
void AddGameProcedures(Framework::ProcedureComponent& procedures);

}  // namespace OrvelGame
