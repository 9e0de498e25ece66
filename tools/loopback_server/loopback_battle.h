// The loopback server's chapter battles. U2GS_ChallengeChapter fights the
// "Level" row of the player's current chapter and part and answers
// GS2U_ChallengeChapter {that level, its report}; a win also answers
// GS2U_Resources with the rewards paid. No row for the current chapter and
// part: nothing is answered (logged).
//
// The fight: the hero's stats are the attribute sums GS2U_Owner sends
// (AttriType 1 Attack, 2 Hp, 3 Defence, 4 Agile, 5 Critical, 6 Violence,
// 105 Speed, 106 CriticalDamage, 107 Dizzy, 108 DizzyResist, 109 HitTarget,
// 110 Miss); the enemy's are the "LevelEnemy" multipliers over the
// "EnemyLevel" row, truncated in single precision, with Param
// "CriticalDamage". The side with the higher Speed (the hero on a tie) strikes
// first; then each attack lowers the attacker's priority by 1 and raises the
// target's by 1, a stunned side loses its next turn, and the fight ends when a
// side has no hit points left, or as a loss after step 100. An attack rolls
// three draws of 0..9999 from the player's seeded "battleDraw": a miss
// (HitTarget over Miss x "HitFactor", capped at "HitTriggerRate"), a
// critical hit (Critical over Violence x "CriticalFactor", capped at
// "CriticalFactorMax", damage x CriticalDamage) and a stun (Dizzy over
// DizzyResist x "VertigoFactor", capped at "VertigoTriggerRate"; none on a
// target already stunned). Damage is Attack x Agile / Defence, at least 1.
//
// Each attack is one AttackResult: round attack index / 2 + 1; state 1 a
// landed attack (+2 critical, +8 stun), 4 alone a miss with damage 0; the
// assailant the account uid for the hero, empty for the enemy; the target's
// hit points left in whole percent (truncated, never below 0).
//
// A win pays LevelReward x LevelRewardNum and Type x GoldNum, on a Level
// that is a multiple of 10 also ChapReward x ChapRewardNum and ChapReward2 x
// GemRewardNum, moves the player to the next "Level" row (the last row
// stays), counts a pass of the level for U2GS_ChapterPass and a win for a
// current main task of type 17 (PassBattleCount). A loss changes nothing but
// the draw. The first win of a level also enters the season's first-clear
// ranking (loopback_season.h).
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "protocol/messages.h"
#include "tools/loopback_server/loopback_rules.h"

namespace Loopback {

// One draw of 0..9999.
using BattleDraw = std::function<int()>;

struct Fight {
    std::int16_t levelId = 0;  // the "Level" Id fought
    std::int8_t chapter = 0, part = 0;
    Network::Messages::BattleReport report;
};

// The fight of the player's current level with the given draws; nothing
// (logged) when no row or stats can be found.
std::optional<Fight> FightCurrentLevel(const PlayerState& player, const SampleTables& tables, const BattleDraw& draw);

// The next draw of the player's seeded battle draw.
int NextBattleDraw(PlayerState& player);

// The wins of the level of that chapter and part; 0 when none or no row.
std::int64_t ChapterPasses(const PlayerState& player, const SampleTables* tables, std::int8_t chapter, std::int8_t part);

// The frames answering a chapter-battle request; none when the request is not one.
std::optional<std::vector<Bytes>> ApplyBattleRequest(PlayerState& player, const SampleTables* tables,
                                                     const Network::Messages::BaseMessage& request, std::int64_t now = 0);

}  // namespace Loopback
