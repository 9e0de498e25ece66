// The settings facades the player's rules and the tutorial stand-in read: one
// place that forwards to the settings store, the player record and the data
// nodes. When config/state's SettingExtension lands, each body here becomes a
// one-line call to the facade of the same name.
//
// Without a settings component or a player record the reads answer the
// neutral value each names (logged once per call site by the callers' own
// results) and the writes do nothing.
#pragma once
#include <string_view>

#include "platform/engine/time.h"

namespace OrvelGame::PlayerSettings {

inline constexpr std::string_view kFirstRun = "QVFirstRun";
inline constexpr std::string_view kIsLoggedOut = "IsLoggedOut";
inline constexpr std::string_view kIsSwitchedAccount = "IsSwitchedAccount";
inline constexpr std::string_view kGameVersion = "GameVersion";
inline constexpr std::string_view kGuideStepId = "GuideStepId";
inline constexpr std::string_view kRrAcce = "RrAcce_{0}_{1}_{2}";  // map, cost type, player; UTC text
inline constexpr int SkippedGuideStep = 999;

bool IsFirstRun();  // true when absent
void SetLoggedOut(bool value);
void SetSwitchedAccount(bool value);
int GetGameVersion();  // -1 when absent
void SetGameVersion(int version);

// 999 once the key "GuideStepId" exists; else "player.guide", where none or 0 gives 1.
int GetGuideStepId();
// The player record's passed condition guides; false without a record.
bool IsPassConditionGuide(int mark);
int GetDemonLevel(int roleId);  // 0 without a record
void SetDemonLevel(int roleId, int level);
// "player.mainTask", 1 when absent.
int GetCurrentRewardTaskId();
void SetCurrentRewardTaskId(int taskId);  // into the player record
// "player.building.{id}" exists.
bool IsBuildingUnlocked(int buildId);

// The start of the recruit acceleration of that cost type (UTC wall clock);
// the earliest date when none is stored or the text does not parse (logged).
Engine::DateTime GetRecruitAccelerateStartTime(int costType);

}  // namespace OrvelGame::PlayerSettings
