#include "game/scene_seams.h"

namespace OrvelGame::SceneSeams {

namespace {
ModeBase* g_CurrentMode = nullptr;  // borrowed: the owner clears it before the mode goes
bool g_FirstMonster = false;
}  // namespace

ModeBase* CurrentMode() { return g_CurrentMode; }
void SetCurrentMode(ModeBase* mode) { g_CurrentMode = mode; }
bool FirstMonster() { return g_FirstMonster; }
void SetFirstMonster(bool first) { g_FirstMonster = first; }

}  // namespace OrvelGame::SceneSeams
