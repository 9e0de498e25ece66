// The loopback server's invitations, gift codes and city rankings, by the
// sample tables "RecruitFriend", "Exchange" and "RankCity".
//
// Invitations: U2GS_Invite answers the player's code (the world's, else the
// account's uid), whether it has entered a code, the claimed reward rows and
// its friends. U2GS_InviteCode succeeds once, for a code the world lists that
// is not the player's own. U2GS_InviteReward grants an unclaimed row whose
// friend count (friends at or above its Level) reaches its Value: its Item
// pairs (resource id, amount) are paid and GS2U_InviteReward answers the new
// mask; a refusal answers the unchanged one.
//
// Gift codes: U2GS_ActiveCode answers 0 and pays the row's Type/Value pairs
// (1 coins, 2 jade, 3 ore, 4 to 6 boxes) for a Code of the table, -1 for an
// unknown code, -2 for one this player redeemed, -3 past its Deadline
// ("YYYY/MM/DD hh:mm:ss", UTC), -4 for a row without rewards.
//
// City rankings: U2GS_SelectCity stores a "RankCity" Id (another id changes
// nothing) and answers GS2U_SelectCity. U2GS_CityRank without a chosen city
// answers GS2U_SelectCity; with one, GS2U_CityRank of its type: 1 the
// provinces, 2 the cities of the player's province, 3 the players, each
// ranked by the world's power beside the player's own (its resource 3) added
// to its province, its city and its own entry, highest first, at most 100;
// myTop is the player's place, pos its city and seed the current week
// (Mondays 00:00 in the account's zone) whatever seed was sent.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "protocol/messages.h"
#include "tools/loopback_server/loopback_world.h"

namespace Loopback {

using Bytes = std::vector<std::uint8_t>;
struct SampleTables;

// The frames answering a social request, or nothing when request is none of them.
std::optional<std::vector<Bytes>> ApplySocialRequest(PlayerState& player, const SampleTables* tables,
                                                     const Network::Messages::BaseMessage& request, std::int64_t now);

// The week a time (s since 1970) falls in, Mondays 00:00 in the zone (s east of UTC).
std::int16_t RankSeed(std::int64_t now, std::int32_t timeZone);

}  // namespace Loopback
