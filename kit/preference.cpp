/*
 * Supplies the one member of the constants class that needs run-time storage, a list of table
 * names built on demand.
 */
#include "kit/preference.h"

namespace OrvelKit {

const std::vector<std::string>& Preference::LoadDataTableNames() {
    // Built on the first call and kept until the program ends, so callers may hold the reference,
    // and a call made during static initialisation still finds a filled list.
    static const std::vector<std::string> names{
        "7Days",     "AD",          "AttributeWeight", "BasicAttribute",    "BattleChapter", "Boxquality",   "BoxRate",
        "Bubble",    "Buff",        "Build",           "Coach",             "CoachUpgrade",  "Counter",      "DailyTask",
        "Decorate",  "Demon",       "Draw",            "Entity",            "Equip",         "EquipProperty", "Event",
        "Exchange",  "Exercise",    "FittingRoom",     "FunctionCard",      "GamePass",      "Guide",        "Idle",
        "Item",      "Leisure",     "Level",           "LevelEnemy",        "Music",         "Para",         "Playerlevel",
        "Recruit",   "RecruitAccelerate", "Resources", "Role",              "Scene",         "SceneConfig",  "SeasonReward",
        "Shop",      "Show",        "ShowDecorate",    "Sound",             "StudentRate",   "Task",         "Test",
        "Treasure",  "UIForm"};
    return names;
}

}  // namespace OrvelKit
