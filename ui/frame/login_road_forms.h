// The main screen's least stand-in until its screen is built: its form id and
// its turn of logout and network loss into the way back to login.
//
//   GameForm       4  ChannelLoggedOut (0) / NetStateChanged (2) / ChannelSwitchedAccount (0)
//                     -> GameController::BackToLoginForm
#pragma once
#include "game/game_events.h"
#include "kit/canvas_form.h"
#include "platform/framework/event_component.h"
#include "platform/framework/resource_component.h"
#include "platform/framework/scene_component.h"

namespace OrvelFrame {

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

// Registers the stand-in's template under its row's asset path.
void RegisterLoginRoadForms(Framework::ResourceComponent& resource);
// The road's two scenes, "Login" (3) and "Main" (4), as a root each until the
// venue builds its own; a scene that has a builder already keeps it.
void RegisterLoginRoadScenes(Framework::SceneComponent& scenes);

}  // namespace OrvelFrame
