// The loopback server's lamp draw, by the sample table "Draw" (one row per
// level, in table order) and the parameters "DrawChance" (runs a day, on the
// account's day) and "DrawCD" (seconds between runs).
//
// U2GS_Draw answers GS2U_Draw {runs started today, the next allowed start in
// milliseconds}. U2GS_DrawStart {quick} is refused once today's runs are
// used, or without quick (an advert skips the wait) before the next allowed
// start; a refusal answers GS2U_Draw, so the start form redraws. Otherwise
// the run is decided at once, a level per "Draw" row: a bomb level when a
// draw of [0, 1) falls below the row's FailRate, and a reward index 0 to 3;
// one run is counted, the next start is now + DrawCD, and GS2U_DrawStart
// {levels} and GS2U_Draw answer. A start while a run is open replaces it.
//
// U2GS_DrawEnd {round, ad} is refused (GS2U_Draw answers) without a run or
// for a round outside 1 to the run's levels. A round whose level is a bomb
// level, reported without ad, is a lost run and pays nothing; otherwise
// levels 1 to round pay the reward at the server's index of their row
// (RewardType, RewardValue; every amount cut to whole): GS2U_Resources with
// the balances, then GS2U_DrawEnd. Either way the run ends.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "protocol/messages.h"
#include "tools/loopback_server/loopback_world.h"

namespace Loopback {

using Bytes = std::vector<std::uint8_t>;
struct SampleTables;

// The frames answering a lamp-draw request, or nothing when request is none of them.
std::optional<std::vector<Bytes>> ApplyDrawRequest(PlayerState& player, const SampleTables* tables,
                                                   const Network::Messages::BaseMessage& request, std::int64_t now);

}  // namespace Loopback
