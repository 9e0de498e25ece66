/*
 * Decides whether the player has got far enough for a "Level" condition. The one-argument form
 * reads chapter and level from the data nodes and hands them to the three-argument form, which
 * looks up the row and lets IsLevelLocked compare. The result also carries the row found, so row
 * can be set while met is false.
 */
#include "venue/level_rule.h"

#include "config/battle_rules.h"
#include "config/data_rows.h"
#include "game/data_node_paths.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"

namespace OrvelGame {

LevelCondition IsLevelConditionMet(int conditionsId, int currentChapter, int currentLevel) {
    LevelCondition result;
    if (conditionsId == 0) {
        // Progress (0, 0) fails, while (0, 1) and (1, 0) pass; the row stays null here.
        result.met = !(0 > currentChapter || (0 == currentChapter && 0 >= currentLevel));
        return result;
    }
    {
        Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
        const auto* levels = tables ? tables->GetDataTable<OrvelKit::DRLevel>() : nullptr;
        result.row = levels ? levels->GetDataRow(conditionsId) : nullptr;
        if (result.row == nullptr) {
            Engine::Log::Error("Level condition {0}: no such \"Level\" row; the room stays locked.", conditionsId);
            return result;
        }
    }
    result.met = !OrvelKit::IsLevelLocked(*result.row, currentChapter, currentLevel);
    return result;
}

LevelCondition IsLevelConditionMet(int conditionsId) {
    // A missing node counts as 0, so without progress data condition 0 is not met.
    int chapter = 0, level = 0;
    if (Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode()) {
        if (const auto* c = nodes->GetData<DataNodePath::ChapterChapter::Var>(DataNodePath::ChapterChapter::Pattern_)) chapter = c->Value();
        if (const auto* l = nodes->GetData<DataNodePath::ChapterLevel::Var>(DataNodePath::ChapterLevel::Pattern_)) level = l->Value();
    }
    return IsLevelConditionMet(conditionsId, chapter, level);
}

}  // namespace OrvelGame
