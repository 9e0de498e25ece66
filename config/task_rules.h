// Rules over the task, event and reward tables: task progress goals, reward-event
// rotation, advert offers, the lamp-draw rounds and the invitation rewards.
#pragma once
#include "config/data_rows.h"
#include "config/data_table_loader.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace OrvelKit {

// Main-task kinds shown as "0/1" or "1/1" (UnlockRoom 4, PassBattle 18).
bool IsDoneOrNotTask(int taskType);
// A seven-day task's goal count: 1 for FightLv (12), whose Target is a level id, else Target.
int SevenDaysTaskGoal(const DR7DaysTask& row);
const DR7DaysTask* Find7DaysTask(const DataTableRows<DR7DaysTask>& rows, int day, int sort);

// The reward event after `current` on the first event button: current + 1, or the first
// row with an id above 0 when current + 1 exceeds the row count - 1; 0 for no such row.
int NextRewardEventId(const DataTableRows<DREvent>& events, int current);

// The first "AD" row of an advert purpose.
const DRAD* FindAd(const DataTableRows<DRAD>& ads, int adType);
// Coins of a GiveCoin or FreeCoin offer: income per second x 60 x Value + 100, truncated.
std::int64_t AdCoinReward(const DRAD& row, double incomePerSecond);

struct DrawReward {
    int type = 0;  // resource id; 0 = nothing
    float value = 0;
    friend bool operator==(const DrawReward&, const DrawReward&) = default;
};
// A round's possible rewards, position for position. Malformed lists (or lists of
// different lengths) log an error naming the row and give an empty list.
std::vector<DrawReward> DrawRewards(const DRDraw& row);
// The rounds in table order (row i is round i + 1).
std::vector<const DRDraw*> DrawRounds(const DataTableRows<DRDraw>& rows);

// The rewards of an invitation row as (resource id, amount); a malformed Item logs an
// error naming the row and gives an empty list.
std::vector<std::pair<int, int>> RecruitFriendItems(const DRRecruitFriend& row);
// The row a reward line shows: its first row whose bit (Id - 1) is clear in the claimed
// mask, or its last row when all are claimed; nullptr for a line without rows.
const DRRecruitFriend* RecruitFriendShown(const DataTableRows<DRRecruitFriend>& rows, int line, std::uint64_t claimed);

}  // namespace OrvelKit
