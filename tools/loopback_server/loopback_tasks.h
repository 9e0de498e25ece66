// The loopback server's task rules: the daily tasks, the seven-day tasks and
// the progress the server counts from the requests it answers.
//
// Daily tasks: at the account's midnight the day's six are drawn on the
// player's seeded draw from the "DailyTask" rows of the kinds the server can
// count (1 to 4 and 6 room upgrades by track, coach upgrades and lotus games;
// 11 to 14 draws, adverts, battles and boxes; kind 5, a demon level, never
// reaches the server), and the day's activity and chest start again. A claim
// (U2GS_SubmitDailyTask) is granted only for a listed, reached, unclaimed
// task: its Item x Num and its Activity. The chest (U2GS_DailyReward) opens
// once a day from Param "DailyTask_RewardTarget": Param "DailyTask_RewardNum"
// of resource 11, the equipment boxes. Refusals answer suc false.
//
// Seven-day tasks: one record per "7DaysTask" row; a claim is granted for a
// reached, unclaimed task of a day the account has reached (the account's
// calendar days from its creation), paying RewardType x RewardValue and
// adding Activity; chest index (U2GS_7DaysReward) opens at entry index of
// Param "SevenDaysTask_RewardTarget" and pays entry index of
// "SevenDaysTask_RewardNum". Counted here: login days, a resource's balance,
// room level and time upgrades, lotus games, daily activity, adverts, boxes
// opened and the curator's level.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "protocol/messages.h"
#include "tools/loopback_server/loopback_rules.h"
#include "tools/loopback_server/loopback_world.h"

namespace Loopback {

// Login gift: a login on a new day of the account's zone counts one more login
// day. U2GS_7DayReward{day} is granted only for day = gifts claimed + 1 and at
// most min(login day, 7): the "7Days" row's Num of Type 1 coin, 2 jade, 3 ore
// (Type 0, the sample's day 7, pays jade); granted or refused, it is answered
// with the mask in GS2U_7Day.
//
// Calendar day of a time in the account's zone: days since 1970.
std::int64_t AccountDay(const PlayerState& player, std::int64_t nowSeconds);
// The account's day of the seven-day event: 1 on its creation day.
std::int64_t LoginDay(const PlayerState& player, std::int64_t nowSeconds);

// Counts the login day of a login at now.
void CountLoginDay(PlayerState& player, std::int64_t now);

// The answer to a task request (the daily and seven-day queries, claims and
// chests); nothing for any other request.
std::optional<std::vector<Bytes>> ApplyTaskRequest(PlayerState& player, const SampleTables* tables,
                                                   const Network::Messages::BaseMessage& request, std::int64_t now);

// After request was answered (before: the state it found): the task progress
// it made, as GS2U_UpdateTask, GS2U_UpdateDailyTask and GS2U_Update7DaysTask
// frames, and a new day's daily tasks when the day changed since the last list.
std::vector<Bytes> CountTaskProgress(const PlayerState& before, PlayerState& player, const SampleTables& tables,
                                     const Network::Messages::BaseMessage& request, std::int64_t now);

}  // namespace Loopback
