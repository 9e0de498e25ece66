// Look-ups over the coach, recruit and visitor tables: coach levels and their
// attribute locks, recruiting rates and acceleration prices, the draw of a new
// visitor's role, role phases and forms, demon levels and speech bubbles.
// Rows are passed in file order, as the table holds them.
#pragma once
#include "config/data_rows.h"
#include "config/row_view.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace OrvelKit {

// ---- Coaches

const DRCoach* FindCoachOfRoom(RowView<DRCoach> coaches, int buildingId);
const DRCoachUpgrade* FindCoachStep(RowView<DRCoachUpgrade> rows, int coachId, int lv);
int MaxCoachLevel(RowView<DRCoachUpgrade> rows, int coachId);

enum class CoachAttribute { IncomeRate, SuccessRate, PowerAdd, SpeedupRate };

// Lv of the coach's first row (file order) whose attribute is not zero; none
// when every row holds zero, and the attribute stays locked.
std::optional<int> CoachAttributeUnlockLevel(RowView<DRCoachUpgrade> rows, int coachId, CoachAttribute attribute);
bool IsCoachAttributeLocked(RowView<DRCoachUpgrade> rows, int coachId, CoachAttribute attribute, int coachLevel);

// ---- Recruiting

// The row with the largest Id is the maximum level; 0 for an empty table.
int MaxRecruitLevel(RowView<DRRecruit> rows);

// Seconds between two recruited visitors at Duration visitors per minute,
// sped up by an acceleration of this Speed (0 without one); 0 when Duration is
// not positive.
float RecruitIntervalSeconds(float duration, float speed = 0.0f);

// First acceleration row of this CostType (1 coins, 2 jade, 3 advert).
const DRRecruitAccelerate* FindAcceleration(RowView<DRRecruitAccelerate> rows, int costType);

// The price of an acceleration: jade rows cost the whole part of Cost; coin
// rows the whole part of (income per second x 60 x Cost + 100), Cost counting
// minutes of income. Other kinds (the advert) cost nothing.
int AccelerationPrice(const DRRecruitAccelerate& row, double totalIncomePerSecond);

// ---- Visitor roles

// Number of level-1 "Demon" rows whose Fame is at most the player's fame.
int UnlockedRoleCount(RowView<DRDemon> demons, int fame);

// Rates of a "StudentRate" row, strictly parsed; none when a part is not a number.
std::optional<std::vector<float>> ParseStudentRates(std::string_view rates);

// The role of a new visitor for a uniform draw in [0, 1]: walk the rates
// subtracting each from the draw and stop at the first index where it falls
// below 1e-9; role = index + 1, and 1 when the walk never stops.
int DrawRole(std::span<const float> rates, float draw);

// The role for a draw, read from the "StudentRate" row of the current number of
// unlocked roles. A missing or malformed row logs an error and gives role 1.
int DrawRole(RowView<DRStudentRate> rows, int unlockedRoles, float draw);

// Parses a strict comma-separated int list of "Role" (Target, RewardGem).
std::optional<std::vector<int>> ParseRoleIntList(std::string_view text);
std::optional<std::vector<float>> ParseRoleFloatList(std::string_view text);

// A role's collection phase: the number of Target values at or below its
// highest power. Malformed Target logs an error and gives 0.
int RolePhase(const DRRole& role, int highestPower);
// Progress bar of the collection: highest power over the third target; 0 when
// there is no third target.
float RoleProgress(const DRRole& role, int highestPower);

enum class RoleForm { Animal = 0, Spirit = 1, Demon = 2 };
// By the tuning list "EvolutionLv": below its second element the animal form,
// at or above its third the demon form, between them the spirit form. A list
// shorter than three gives the animal form.
RoleForm RoleFormAt(int level, std::span<const int> evolutionLevels);

// ---- Demon levels

const DRDemon* FindDemonStep(RowView<DRDemon> rows, int roleId, int lv);
int MaxDemonLevel(RowView<DRDemon> rows, int roleId);
// Sum, over the roles with a level above 0, of the Ability at that level.
// levels[i] is the level of role i + 1.
int DemonAbility(RowView<DRDemon> rows, std::span<const int> levels);
// Jade price of a demon level with the treasure buff of kind 10 (DemonUpgradeFee).
int DemonUpgradePrice(const DRDemon& row, float feeBuff);

// ---- Bubbles

// The rows whose Type and Area match, in file order.
std::vector<const DRBubble*> BubbleCandidates(RowView<DRBubble> rows, int bubbleType, int area);
// One candidate picked by a uniform draw in [0, 1); nullptr when none matches.
const DRBubble* PickBubble(RowView<DRBubble> rows, int bubbleType, int area, float draw);

}  // namespace OrvelKit
