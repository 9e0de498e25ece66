// The few things the scene operations take from the controller's life cycle
// before it holds them itself: the player's current mode and the
// first-visitor flag. Once the life cycle holds them, these forward to it.
#pragma once

namespace OrvelGame {

class ModeBase;

namespace SceneSeams {

// The current mode, or nullptr outside the main game.
ModeBase* CurrentMode();
void SetCurrentMode(ModeBase* mode);

// True from each entry into the main procedure until the next visitor is shown.
bool FirstMonster();
void SetFirstMonster(bool first);

}  // namespace SceneSeams
}  // namespace OrvelGame
