// The battle level a room waits for before it can be unlocked, one rule for
// the map's lock panels and the building list's room cells: a room's
// `Conditions` names a "Level" row, whose chapter and level must be passed.
#pragma once
#include "config/data_rows.h"
#include "platform/framework/data_table.h"

namespace OrvelGame {

struct BattleProgress {
    int Chapter = 0;
    int Level = 0;
};

// The player's progress, from "owner.chapter.chapter" and "owner.chapter.level"
// (0 for a missing node).
BattleProgress CurrentBattleProgress();

// Still locked by level: the required chapter is ahead of the current one, or
// it is the current one and its level is not yet passed (standing on that very
// level is still locked). Conditions 0 requires chapter 0, level 0. A
// Conditions naming no row of levels (or no table) is logged and stays locked.
bool IsLockedByLevel(const Framework::DataTable<OrvelKit::DRLevel>* levels, int conditions, BattleProgress current);

// The same with the loaded "Level" table and the player's progress.
bool IsLockedByLevel(int conditions);

}  // namespace OrvelGame
