/*
 * Connects the game's procedures to GameController and hands them to the kit's start-up.
 * GameProcedureBase passes its life-cycle calls on to the controller and turns a change-scene
 * event into a state change; ProcedureMain adds the clean-up of connection, data nodes and forms
 * when it is left. SetGameStartup fills in the start-up hooks: one registers the procedures
 * through AddGameProcedures, two hand over to ProcedureInitDataNode and ProcedureMain, and one
 * initialises the player.
 */
#include "game/game_controller.h"
#include "game/game_procedures.h"
#include "game/player.h"
#include "kit/game_instance.h"
#include "kit/startup_procedures.h"
#include "platform/engine/log.h"
#include "platform/framework/procedure_component.h"
#include "platform/framework/ui_component.h"

namespace OrvelGame {


void GameProcedureBase::OnInit(ProcedureOwner& owner) {
    OrvelKit::ProcedureBase::OnInit(owner);
    GameController::Instance().OnInit(owner);
}

void GameProcedureBase::OnEnter(ProcedureOwner& owner) {
    OrvelKit::ProcedureBase::OnEnter(owner);
    // Kept for the whole stay: OnChangeScene overwrites the current id before OnLeave runs, and
    // the controller must still be told the id that was entered.
    procedureId = GetCurrentProcedureId();
    GameController::Instance().OnEnter(owner, procedureId);
    Subscribe<&GameProcedureBase::OnChangeScene>(this);
}

void GameProcedureBase::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    OrvelKit::ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
    GameController::Instance().OnUpdate(owner, procedureId, elapseSeconds, realElapseSeconds);
}

void GameProcedureBase::OnChangeScene(const Framework::AnyRef&, const Event::ChangeSceneEventArgs& e) {
    if (!Ready()) return;
    // Both ids have to be in place before ProcedureChangeGameScene is entered, as they name the
    // goal of the change.
    SetCurrentSceneId(e.SceneId);
    SetCurrentProcedureId(e.ProcedureId);
    ChangeState<OrvelKit::ProcedureChangeGameScene>(*procedureOwner);
}

void GameProcedureBase::OnLeave(ProcedureOwner& owner, bool isShutdown) {
    OrvelKit::ProcedureBase::OnLeave(owner, isShutdown);
    GameController::Instance().OnLeave(owner, procedureId, isShutdown);
}

void GameProcedureBase::OnDestroy(ProcedureOwner& owner) {
    OrvelKit::ProcedureBase::OnDestroy(owner);
    GameController::Instance().OnDestroy(owner, procedureId);
}

// Runs on every way out of the main procedure, a scene change included, so the connection and the
// data nodes do not outlive it. The base goes first, which lets the controller's OnLeave run
// before either is gone.
void ProcedureMain::OnLeave(ProcedureOwner& owner, bool isShutdown) {
    GameProcedureBase::OnLeave(owner, isShutdown);
    GameController& controller = GameController::Instance();
    controller.TryCloseConnectServer();
    controller.ClearDataNodes();
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI()) {
        // A main screen still loading (a loss right at the entry) would open over the login form.
        ui->CloseAllLoadingUIForms();
        ui->CloseAllLoadedUIForms();
    }
}

// No clean-up is needed here, because the state change runs OnLeave, which does it.
void ProcedureMain::ReturnLogin(ProcedureOwner& owner) { ChangeState<ProcedureLogin>(owner); }

// ---- the two procedures nothing enters ----

void ProcedureGetGameServerInfo::OnEnter(ProcedureOwner& owner) {
    OrvelKit::ProcedureBase::OnEnter(owner);
    Subscribe<&ProcedureGetGameServerInfo::OnWebRequestSuccess>(this);
    Subscribe<&ProcedureGetGameServerInfo::OnWebRequestFailure>(this);
}

void ProcedureGetGameServerInfo::OnWebRequestSuccess(const Framework::AnyRef&,
                                                     const Framework::WebRequestSuccessEventArgs&) {
    throw std::logic_error("ProcedureGetGameServerInfo::OnWebRequestSuccess is not implemented.");
}

void ProcedureGetGameServerInfo::OnWebRequestFailure(const Framework::AnyRef&,
                                                     const Framework::WebRequestFailureEventArgs&) {
    throw std::logic_error("ProcedureGetGameServerInfo::OnWebRequestFailure is not implemented.");
}

void ProcedureReconnectGameServer::OnNetworkConnected(const Framework::AnyRef&,
                                                      const Framework::NetworkConnectedEventArgs&) {
    throw std::logic_error("ProcedureReconnectGameServer::OnNetworkConnected is not implemented.");
}

void ProcedureReconnectGameServer::OnNetworkError(const Framework::AnyRef&, const Framework::NetworkErrorEventArgs&) {
    throw std::logic_error("ProcedureReconnectGameServer::OnNetworkError is not implemented.");
}

// A state change needs its target to be registered, so a new game procedure has to be added to
// this list before ChangeState or a handover can enter it.
void AddGameProcedures(Framework::ProcedureComponent& procedures) {
    procedures.AddProcedure<ProcedureInitDataNode>();
    procedures.AddProcedure<ProcedureLogin>();
    procedures.AddProcedure<ProcedureGetMustData>();
    procedures.AddProcedure<ProcedureMain>();
    procedures.AddProcedure<ProcedureGetGameServerInfo>();
    procedures.AddProcedure<ProcedureReconnectGameServer>();
}

void SetGameStartup(OrvelKit::StartupSceneOptions& options) {
    options.addGameProcedures = &AddGameProcedures;
    options.initDataNode = &OrvelKit::ProcedureBase::HandoverTo<ProcedureInitDataNode>;
    options.main = &OrvelKit::ProcedureBase::HandoverTo<ProcedureMain>;
    // The player is initialised when start-up calls this hook, not while the options are being
    // filled in.
    options.playerInit = [] { Player::Instance().Init(); };
}

}  // namespace OrvelGame
