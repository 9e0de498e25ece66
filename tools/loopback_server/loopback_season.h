// The loopback server's season first-clear rankings. Players fall into season
// groups by the "ChapterRankSeasonTime"-day period of the server's opening
// their account was created in (1 for the first). Each group keeps, per
// "LevelFirst" level, its first ten clearers; the player's first win of such
// a level appends the player (nickname, server time in ms) while the list
// holds fewer than ten, and each change moves the group's seed on by 1.
//
// U2GS_SeasonChapterRank {season, seed} answers GS2U_SeasonChapterRank {the
// group's seed, its lists}, always in full (a group nobody ranked in: seed 0,
// no lists). U2GS_GetSeasonChapterRankReward {levelId, all} pays the
// "LevelFirst" Item x Num of the named level (with all: of every level) whose
// list in the player's own group is not empty and whose claim bit (Sort - 1)
// is clear, sets those bits and answers GS2U_Resources (when something was
// paid) and GS2U_SeasonChapterRankReward {the bits}; nothing to pay leaves the
// bits as they are. U2GS_SeasonChapterRankReward answers the kept bits.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "protocol/messages.h"
#include "tools/loopback_server/loopback_rules.h"

namespace Loopback {

// The server's opening, seconds since 1970: the loopback server opened with the account.
inline std::int64_t ServerOpenTime(const PlayerState& player) { return player.createTime; }

// The player's season group; 1 without the tables or a period length.
std::int16_t PlayerSeason(const PlayerState& player, const SampleTables* tables);

// After the player's first win of levelId (a "Level" Id) at now (seconds since 1970).
void RecordFirstClear(PlayerState& player, const SampleTables& tables, std::int16_t levelId, std::int64_t now);

// The frames answering a first-clear request; none when the request is not one.
std::optional<std::vector<Bytes>> ApplySeasonRequest(PlayerState& player, const SampleTables* tables,
                                                     const Network::Messages::BaseMessage& request);

}  // namespace Loopback
