// Daily-task availability and the random picks.
#include "game/task_records.h"

#include "config/game_enums.h"
#include "game/building_map.h"
#include "game/game_controller.h"
#include "game/player.h"
#include "game/player_settings.h"

namespace OrvelGame {

namespace {

bool InMainMode() {
    const ModeBase* mode = Player::Instance().CurrentMode();
    return mode != nullptr && mode->IsMainMode();
}

}  // namespace

// Answers from the state at the moment of the call, so the result can change between two draws.
// Types that depend on the venue are disabled while there is no map.
bool DailyTaskInfo::Enable() const {
    using D = DailyTaskType;
    const IBuildingMap* map = GameController::Instance().BuildingMap();
    switch (static_cast<D>(m_Type)) {
        case D::UpgradeBuildingLevel:
        case D::UpgradeBuildingPosition:
        case D::UpgradeBuildingTime:
        case D::UpgradeBuildingCoach:
            return map != nullptr && map->HasLowestCostBuilding(m_Type);
        case D::UpgradeDemonLevel:
            return PlayerSettings::IsPassConditionGuide(8);
        case D::GainLotus:
            return map != nullptr && map->HasLotusFigure();
        case D::GainOre:
            return map != nullptr && map->IsCaveUnlocked();
        case D::BeatMonster:
            return false;
        case D::JoinedTournament:
            // InMainMode must come first: it proves that the current mode is not null before it is
            // dereferenced.
            return InMainMode() && Player::Instance().CurrentMode()->IsFirstRewardEventShown(1);
        case D::DrawBlessing:
            return InMainMode();
        case D::JoinBattle:
            return InMainMode() && PlayerSettings::IsPassConditionGuide(11);
        case D::OpenEquipmentBox:
            return InMainMode() && PlayerSettings::IsPassConditionGuide(10);
        default:
            return true;
    }
}

// Needs num between 0 and count, which callers check first. With count 5 and num 2 it draws while
// more than 3 positions remain, so twice. Erasing each drawn position prevents repeats.
std::vector<int> ListExtension::DrawIndexes(int count, int num) {
    std::vector<int> indexes;
    for (int i = 0; i < count; ++i) indexes.push_back(i);
    std::vector<int> drawn;
    while (static_cast<int>(indexes.size()) > count - num) {
        const int at = Engine::Random::Range(0, static_cast<int>(indexes.size()));
        drawn.push_back(indexes[static_cast<std::size_t>(at)]);
        indexes.erase(indexes.begin() + at);
    }
    return drawn;
}

std::optional<std::vector<DailyTaskInfo>> ListExtension::GetRandomDailyTaskInfos(
    const std::vector<DailyTaskInfo>& current, int type, int num) {
    // The size check covers the whole list before filtering, so a successful result can still hold
    // fewer than num records. With 10 records, 3 of them matching, and num 4, those 3 are
    // returned.
    if (num < 0 || static_cast<int>(current.size()) < num) return std::nullopt;
    std::vector<DailyTaskInfo> candidates;
    for (const DailyTaskInfo& info : current)
        if (info.Quality() == type && info.Enable()) candidates.push_back(info);
    // An exact match also returns here, in list order and without using the random generator.
    if (num >= static_cast<int>(candidates.size())) return candidates;
    std::vector<DailyTaskInfo> result;
    for (int index : DrawIndexes(static_cast<int>(candidates.size()), num))
        result.push_back(candidates[static_cast<std::size_t>(index)]);
    return result;
}

}  // namespace OrvelGame
