// The settings facades on the shell's settings component.
#include "game/player_settings.h"

#include "config/state/setting_extension.h"
#include "kit/game_instance.h"
#include "kit/utilities.h"
#include "platform/engine/log.h"
#include "platform/framework/setting_component.h"

namespace OrvelGame::PlayerSettings {

namespace {

using SE = SettingExtension;

// The one place that logs a missing component. Callers still have to test for null and choose
// their own fallback.
Framework::SettingComponent* Setting() {
    Framework::SettingComponent* s = OrvelKit::GameInstance::Setting();
    if (s == nullptr) Engine::Log::Warning("PlayerSettings: there is no settings component.");
    return s;
}

}  // namespace

// Without settings the player counts as new.
bool IsFirstRun() {
    const Framework::SettingComponent* s = Setting();
    return s ? SE::IsFirstRun(*s) : true;
}

void SetLoggedOut(bool value) {
    if (Framework::SettingComponent* s = Setting()) SE::SetLoggedOut(*s, value);
}

void SetSwitchedAccount(bool value) {
    if (Framework::SettingComponent* s = Setting()) SE::SetSwitchedAccount(*s, value);
}

// Player::Enter tests for this same -1 to decide whether to store the build's version, so the two
// must stay in step.
int GetGameVersion() {
    const Framework::SettingComponent* s = Setting();
    return s ? SE::GetGameVersion(*s) : -1;
}

void SetGameVersion(int version) {
    if (Framework::SettingComponent* s = Setting()) SE::SetGameVersion(*s, version);
}

// The fallback of 1 is the first step, which keeps the offline form closed, as
// Player::CheckOfflineInterval wants a step above 9.
int GetGuideStepId() {
    const Framework::SettingComponent* s = Setting();
    return s ? SE::GetGuideStepId(*s) : 1;
}

void SetGuideStepId(int stepId) {
    if (Framework::SettingComponent* s = Setting()) SE::SetGuideStepId(*s, stepId);
}

// Without settings no mark counts as passed, so a routine waiting on one keeps waiting.
bool IsPassConditionGuide(int mark) {
    const Framework::SettingComponent* s = Setting();
    return s && SE::IsPassConditionGuide(*s, mark);
}

// Level 0 is what Player::CalculateUnlockedDemonAbility skips, so a missing component adds no
// ability.
int GetDemonLevel(int roleId) {
    const Framework::SettingComponent* s = Setting();
    return s ? SE::GetDemonLevel(*s, roleId) : 0;
}

void SetDemonLevel(int roleId, int level) {
    if (Framework::SettingComponent* s = Setting()) SE::SetDemonLevel(*s, roleId, level);
}

int GetCurrentRewardTaskId() {
    const Framework::SettingComponent* s = Setting();
    return s ? SE::GetCurrentRewardTaskId(*s) : 1;
}

void SetCurrentRewardTaskId(int taskId) {
    if (Framework::SettingComponent* s = Setting()) SE::SetCurrentRewardTaskId(*s, taskId);
}

// Without settings every building reads as locked.
bool IsBuildingUnlocked(int buildId) {
    const Framework::SettingComponent* s = Setting();
    return s && SE::IsBuildingUnlocked(*s, buildId);
}

// The fallback has to be the exact date that Player::InRecruitAcceleration compares with; another
// date would be taken for a real start.
Engine::DateTime GetRecruitAccelerateStartTime(int costType) {
    const Framework::SettingComponent* s = Setting();
    return s ? SE::GetRecruitAccelerateStartTime(*s, costType) : OrvelKit::Utilities::Date::MinValue();
}

}  // namespace OrvelGame::PlayerSettings
