// Where the game's rules play a sound: the kit's sound helper on the shell's
// sound component, without a binding entity. One seam, so the scene
// presentation helpers can take it over and tests can listen.
#pragma once
#include <functional>

namespace OrvelGame {

using GameSoundPlayer = std::function<void(int soundId)>;

// Plays a row of the sound table; without a sound component it logs a warning.
void PlayGameSound(int soundId);
// Routes every PlayGameSound to player; an empty one restores the kit's helper.
void SetGameSoundPlayer(GameSoundPlayer player);

}  // namespace OrvelGame
