// The calendar of the battle seasons: dates shown as UTC calendar dates, and
// the season record (number, start and end) filled from the login's data.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "cloud/cloud_season.h"

namespace Engine {
class World;
}

namespace OrvelGame::Battle {

// seconds since 1970 as a UTC date-time in a pattern of "yyyy", "MM", "dd",
// "HH" and "mm" (other characters as written).
std::string FormatUtc(std::int64_t seconds, std::string_view pattern);

// The season record of the login's data: No = "player.season", Start =
// "player.openTime" + (No - 1) x ChapterRankSeasonTime days, End = Start + the
// largest Period of the season's "SeasonReward" Type in days. nullptr (logged)
// when the login has not filled them or the table gives no Period.
std::shared_ptr<CloudSeason> SeasonFromLogin();

// Fills PlayerInfo's season record after each login (once per world).
void InstallSeasonRecord(Engine::World& world);

}  // namespace OrvelGame::Battle
