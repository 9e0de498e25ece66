// The requests the player's rules send. One seam: once the game controller's
// request senders land, each body here becomes the call of its sender
// (GameController::GetMainTask ...).
#pragma once

namespace OrvelGame::PlayerRequests {

// Queues the main-task query (U2GS_Task) on the game-server channel; without a
// channel it logs a warning and sends nothing.
void GetMainTask();

}  // namespace OrvelGame::PlayerRequests
