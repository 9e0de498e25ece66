// The settings facades over the settings store, the player record and the data nodes.
#include "game/player_settings.h"

#include <fmt/format.h>

#include <cstdio>
#include <string>

#include "game/account_interfaces.h"
#include "game/data_node_paths.h"
#include "kit/game_instance.h"
#include "kit/utilities.h"
#include "platform/engine/log.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/setting_component.h"

namespace OrvelGame::PlayerSettings {

namespace {

Framework::SettingComponent* Setting() { return OrvelKit::GameInstance::Setting(); }

template <typename Path>
const typename Path::Var* Node() {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    return nodes ? nodes->GetData<typename Path::Var>(Path::Pattern_) : nullptr;
}

std::string PlayerId() {
    const IPlayerInfo* info = AccountServices::PlayerInfo();
    return info ? info->PlayerId() : std::string{};
}

}  // namespace

bool IsFirstRun() {
    const Framework::SettingComponent* s = Setting();
    return s ? s->GetBool(kFirstRun, true) : true;
}

void SetLoggedOut(bool value) {
    if (Framework::SettingComponent* s = Setting()) s->SetBool(kIsLoggedOut, value);
}

void SetSwitchedAccount(bool value) {
    if (Framework::SettingComponent* s = Setting()) s->SetBool(kIsSwitchedAccount, value);
}

int GetGameVersion() {
    const Framework::SettingComponent* s = Setting();
    return s ? s->GetInt(kGameVersion, -1) : -1;
}

void SetGameVersion(int version) {
    if (Framework::SettingComponent* s = Setting()) s->SetInt(kGameVersion, version);
}

int GetGuideStepId() {
    if (const Framework::SettingComponent* s = Setting(); s && s->HasSetting(kGuideStepId)) return SkippedGuideStep;
    const auto* step = Node<DataNodePath::Guide>();
    return step == nullptr || step->Value() == 0 ? 1 : step->Value();
}

bool IsPassConditionGuide(int mark) {
    const IPlayerInfo* info = AccountServices::PlayerInfo();
    return info != nullptr && info->GetConditionGuide(mark);
}

int GetDemonLevel(int roleId) {
    const IPlayerInfo* info = AccountServices::PlayerInfo();
    return info ? info->GetDemonLevel(roleId) : 0;
}

void SetDemonLevel(int roleId, int level) {
    if (IPlayerInfo* info = AccountServices::PlayerInfo()) info->SetDemonLevel(roleId, level);
}

int GetCurrentRewardTaskId() {
    const auto* task = Node<DataNodePath::MainTask>();
    return task ? task->Value() : 1;
}

void SetCurrentRewardTaskId(int taskId) {
    if (IPlayerInfo* info = AccountServices::PlayerInfo()) info->SetRewardTask(taskId);
}

bool IsBuildingUnlocked(int buildId) {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    if (nodes == nullptr) return false;
    std::optional<std::string> path = DataNodePath::Building::Path(buildId);
    return path && nodes->GetNode(*path) != nullptr;
}

Engine::DateTime GetRecruitAccelerateStartTime(int costType) {
    const Framework::SettingComponent* s = Setting();
    if (s == nullptr) return OrvelKit::Utilities::Date::MinValue();
    const std::string key = fmt::format(fmt::runtime(kRrAcce), 1, costType, PlayerId());
    const std::string text = s->GetString(key);
    if (text.empty()) return OrvelKit::Utilities::Date::MinValue();
    Engine::DateTime d;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &d.year, &d.month, &d.day, &d.hour, &d.minute,
                    &d.second, &tail) != 6 ||
        d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.hour > 23 || d.minute > 59 || d.second > 59) {
        Engine::Log::Error("The recruit acceleration start '{0}' under '{1}' is not a time; it counts as never started.",
                           text, key);
        return OrvelKit::Utilities::Date::MinValue();
    }
    return d;
}

}  // namespace OrvelGame::PlayerSettings
