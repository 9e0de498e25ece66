// The "Level" unlock rule of rooms and items: a row's Conditions names a
// "Level" row, whose chapter and level the player must have passed. The
// player's progress is the data nodes "owner.chapter.chapter" and
// "owner.chapter.level".
#pragma once

namespace OrvelKit {
class DRLevel;
}

namespace OrvelGame {

struct LevelCondition {
    bool met = false;
    const OrvelKit::DRLevel* row = nullptr;  // the "Level" row; nullptr for condition 0 or a missing row
};

// Conditions 0 asks for chapter 0 level 0, which is passed once progress
// leaves (0, 0). A Conditions id without a "Level" row is logged and counts
// as not met (the room stays locked rather than opening by a table fault).
LevelCondition IsLevelConditionMet(int conditionsId);
// The same with the progress given.
LevelCondition IsLevelConditionMet(int conditionsId, int currentChapter, int currentLevel);

}  // namespace OrvelGame
