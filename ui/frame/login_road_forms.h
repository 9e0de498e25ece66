// The forms on the road from consent to the main screen, each the least its
// callers need until its screen is built: its form id, the event it raises,
// and the main screen's turn of logout and network loss into the way back to
// login. Players (and headless runs) act on them through their operations.
//
//   ProtocolForm  66  Accept(): stores the consent, raises OnProtocolConfirmEventArgs, closes
//   HealthForm    65  the health notice (empty)
//   LoginForm     67  SetAgreementTicked, PressLogin: raises ClickLoginBtnEventArgs when ticked
//   OfflineForm   19  the offline income (empty)
//   GameForm       4  ChannelLoggedOut (0) / NetStateChanged (2) / ChannelSwitchedAccount (0)
//                     -> GameController::BackToLoginForm
//   NameForm      57  Submit(name): sends U2GS_ChangeNickname, closes on status 0
#pragma once
#include <string>
#include <vector>

#include "game/game_events.h"
#include "kit/canvas_form.h"
#include "platform/framework/event_component.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/scene_component.h"

namespace OrvelFrame {

class ProtocolForm final : public OrvelKit::CanvasForm {
public:
    ProtocolForm() = default;
    ProtocolForm(const ProtocolForm&) : OrvelKit::CanvasForm() {}
    void Accept();
};

class HealthForm final : public OrvelKit::CanvasForm {
public:
    HealthForm() = default;
    HealthForm(const HealthForm&) : OrvelKit::CanvasForm() {}
};

class LoginForm final : public OrvelKit::CanvasForm {
public:
    LoginForm() = default;
    LoginForm(const LoginForm&) : OrvelKit::CanvasForm() {}
    void SetAgreementTicked(bool ticked) { m_AgreementTicked = ticked; }
    bool AgreementTicked() const { return m_AgreementTicked; }
    // With the agreement ticked: logs in the channel account when none is held
    // yet, then raises ClickLoginBtnEventArgs. Unticked: nothing.
    void PressLogin();

private:
    bool m_AgreementTicked = false;
};

class OfflineForm final : public OrvelKit::CanvasForm {
public:
    OfflineForm() = default;
    OfflineForm(const OfflineForm&) : OrvelKit::CanvasForm() {}
};

class GameForm final : public OrvelKit::CanvasForm {
public:
    GameForm() = default;
    GameForm(const GameForm&) : OrvelKit::CanvasForm() {}

protected:
    void OnOpen(const Framework::AnyRef& userData) override;

private:
    void OnChannelLoggedOut(const Framework::AnyRef& sender, const OrvelGame::ChannelLoggedOutEventArgs& e);
    void OnNetStateChanged(const Framework::AnyRef& sender, const OrvelKit::NetStateChangedEventArgs& e);
    void OnChannelSwitchedAccount(const Framework::AnyRef& sender,
                                  const OrvelGame::ChannelSwitchedAccountEventArgs& e);
};

class NameForm final : public OrvelKit::CanvasForm {
public:
    NameForm() = default;
    NameForm(const NameForm&) : OrvelKit::CanvasForm() {}
    // Sends the rename request; an empty name is refused with a log.
    void Submit(const std::string& name);
    bool Waiting() const { return m_Waiting; }

protected:
    void OnOpen(const Framework::AnyRef& userData) override;

private:
    void OnServerPacket(const Framework::AnyRef& sender,
                        const OrvelGame::Event::ReciveServerPacket::ReciveServerPacketArgs& e);
    bool m_Waiting = false;
};

// Registers the six forms' templates under their rows' asset paths.
void RegisterLoginRoadForms(Framework::ResourceComponent& resource);
// The road's two scenes, "Login" (3) and "Main" (4), as a root each until the
// venue builds its own; a scene that has a builder already keeps it.
void RegisterLoginRoadScenes(Framework::SceneComponent& scenes);

}  // namespace OrvelFrame
