// The settings facades the player's rules and the tutorial read, on the
// shell's settings component (SettingExtension). Without a settings component
// the reads answer the facade's default (logged) and the writes do nothing.
#pragma once
#include "platform/engine/time.h"

namespace OrvelGame::PlayerSettings {

bool IsFirstRun();  // true when absent
void SetLoggedOut(bool value);
void SetSwitchedAccount(bool value);
int GetGameVersion();  // -1 when absent
void SetGameVersion(int version);

// 999 once the tutorial was skipped; else "player.guide", where none or 0 gives 1.
int GetGuideStepId();
// Sends the step to the server (U2GS_UpdateGuide); nothing is stored on the device.
void SetGuideStepId(int stepId);
bool IsPassConditionGuide(int mark);
int GetDemonLevel(int roleId);
void SetDemonLevel(int roleId, int level);
int GetCurrentRewardTaskId();  // "player.mainTask", 1 when absent
void SetCurrentRewardTaskId(int taskId);
bool IsBuildingUnlocked(int buildId);  // "player.building.{id}" exists
// UTC wall clock; the earliest date when none is stored.
Engine::DateTime GetRecruitAccelerateStartTime(int costType);

}  // namespace OrvelGame::PlayerSettings
