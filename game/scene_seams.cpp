#include "game/scene_seams.h"

#include "game/player.h"

namespace OrvelGame::SceneSeams {

namespace {
ModeBase* g_CurrentMode = nullptr;  // borrowed: the owner clears it before the mode goes
bool g_FirstMonster = false;
}  // namespace

// A mode set here (tests) wins; otherwise the player's own.
ModeBase* CurrentMode() { return g_CurrentMode ? g_CurrentMode : Player::Instance().CurrentMode(); }
void SetCurrentMode(ModeBase* mode) { g_CurrentMode = mode; }
bool FirstMonster() { return g_FirstMonster; }
void SetFirstMonster(bool first) { g_FirstMonster = first; }

}  // namespace OrvelGame::SceneSeams
