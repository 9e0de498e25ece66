/*
 * Compares the player's chapter and level with those a level row demands, chapter first and level
 * only on a tie. The short overload gathers the loaded table and the current progress and hands
 * them to the full one.
 */
#include "venue/unlock_level_rule.h"

#include "game/data_node_access.h"
#include "game/data_node_paths.h"
#include "platform/engine/log.h"

namespace OrvelGame {

BattleProgress CurrentBattleProgress() {
    BattleProgress p;
    if (auto* c = NodeAccess::Find<DataNodePath::ChapterChapter>()) p.Chapter = c->Value();
    if (auto* l = NodeAccess::Find<DataNodePath::ChapterLevel>()) p.Level = l->Value();
    return p;
}

bool IsLockedByLevel(const Framework::DataTable<OrvelKit::DRLevel>* levels, int conditions, BattleProgress current) {
    BattleProgress required;
    if (conditions != 0) {
        const OrvelKit::DRLevel* row = levels ? levels->GetDataRow(conditions) : nullptr;
        if (!row) {
            Engine::Log::Error("A room waits for level row {0}, which the \"Level\" table lacks.", conditions);
            return true;
        }
        required = {row->Chapter(), row->Level()};
    }
    // Required chapter 2, level 5: locked at 2-5, open at 2-6 and at 3-1. Conditions 0 compares
    // with 0-0, so progress 0-0 still counts as locked.
    return required.Chapter > current.Chapter ||
           (required.Chapter == current.Chapter && required.Level >= current.Level);
}

bool IsLockedByLevel(int conditions) {
    return IsLockedByLevel(NodeAccess::Table<OrvelKit::DRLevel>(), conditions, CurrentBattleProgress());
}

}  // namespace OrvelGame
