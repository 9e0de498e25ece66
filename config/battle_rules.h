// Rules over the battle tables: chapter rewards and room locks by level, enemy
// statistics, the first-clear claim bit, season-reward sections, the battle-event
// chapter and the ranking areas.
#pragma once
#include "config/data_rows.h"
#include "config/data_table_loader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OrvelKit {

// Levels whose Level is a multiple of 10 also grant the chapter rewards.
bool HasChapterRewards(const DRLevel& level);
// The first row with that (Chapter, Level); nullptr when none.
const DRLevel* FindLevel(const DataTableRows<DRLevel>& levels, int chapter, int level);
// A room needing this level stays locked until the player's current (chapter, level)
// is past it.
bool IsLevelLocked(const DRLevel& required, int currentChapter, int currentLevel);

struct EnemyStats {
    int attack = 0;
    int agility = 0;
    int defense = 0;
    int hp = 0;
    friend bool operator==(const EnemyStats&, const EnemyStats&) = default;
};
// Multiplier times base, in single precision, truncated toward zero.
EnemyStats ComputeEnemyStats(const DRLevelEnemy& enemy, const DREnemyLevel& base);

// Whether the claim flag of a "LevelFirst" Sort is set in "owner.seasonRank.reward": bit
// (Sort - 1) mod 8 of byte (Sort - 1) / 8. A byte beyond the set, or a Sort below 1,
// counts as unclaimed.
bool IsFirstClearClaimed(int sort, const std::vector<std::int8_t>& bits);

// "SeasonReward" Type of a season: 1 for odd, 2 for even season numbers.
int SeasonRewardType(int season);
struct SeasonSection {
    int period = 0;    // the section's Period
    int firstDay = 0;  // days from the season start
    int lastDay = 0;   // inclusive
    std::vector<const DRSeasonReward*> rows;  // in table order
};
// The rows of one Type grouped by Period, in the order of each Period's first row.
std::vector<SeasonSection> SeasonSections(const DataTableRows<DRSeasonReward>& rewards, int type);

// The settings the battle-event chapter is kept in; the game's settings store implements it.
class IIntSettings {
public:
    virtual ~IIntSettings() = default;
    virtual int GetInt(const std::string& key, int defaultValue) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
};
// The entity asset name of a chapter's enemy figure: "Role/Enemy" + "/" + Entity.
inline constexpr std::string_view kEnemyAssetFolder = "Role/Enemy";
std::string BattleEnemyAssetName(const DRBattleChapter& chapter);

// "CurrentBattleChapter_{0}_{1}" with map id 1 and the player id.
std::string BattleChapterKey(std::int64_t playerId);
// The stored chapter; 0 or absent is replaced by the first row's id (and stored). -1
// means every chapter is done.
int GetCurrentBattleChapter(IIntSettings& settings, std::int64_t playerId, const DataTableRows<DRBattleChapter>& chapters);
// After the event's rewards are claimed: id + 1 below the largest Id, else -1.
int NextBattleChapter(const DataTableRows<DRBattleChapter>& chapters, int current);
// Stores and returns the chapter after the current one.
int AdvanceBattleChapter(IIntSettings& settings, std::int64_t playerId, const DataTableRows<DRBattleChapter>& chapters);

// The first row of each province (Type), in table order.
std::vector<const DRRankCity*> RankProvinces(const DataTableRows<DRRankCity>& cities);
// Every row of a province, in table order.
std::vector<const DRRankCity*> RankCitiesOf(const DataTableRows<DRRankCity>& cities, int province);
// The row of a province's city; nullptr when none.
const DRRankCity* FindRankCity(const DataTableRows<DRRankCity>& cities, int province, int city);

}  // namespace OrvelKit
