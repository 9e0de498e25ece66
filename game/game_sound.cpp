// The game's sounds through the kit's sound helper.
#include "game/game_sound.h"

#include <utility>

#include "kit/game_instance.h"
#include "kit/sound_extension.h"
#include "platform/engine/log.h"

namespace OrvelGame {

namespace {
// Function-local static, built on first use, so a player can be set even during static
// initialisation elsewhere.
GameSoundPlayer& Player() {
    static GameSoundPlayer player;
    return player;
}
}  // namespace

// A player that has been set replaces the sound component entirely; the component is used just
// while the player is empty.
void PlayGameSound(int soundId) {
    if (Player()) {
        Player()(soundId);
        return;
    }
    Framework::SoundComponent* sound = OrvelKit::GameInstance::Sound();
    if (sound == nullptr) {
        Engine::Log::Warning("Sound {0}: there is no sound component.", soundId);
        return;
    }
    OrvelKit::SoundExtension::PlaySound(*sound, soundId);
}

// Setting an empty player brings back the sound component route.
void SetGameSoundPlayer(GameSoundPlayer player) { Player() = std::move(player); }

}  // namespace OrvelGame
