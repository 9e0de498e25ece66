/*
 * Answers battle questions from the loaded tables by scanning their rows in order, building no
 * index. Returned row pointers are borrowed from the tables, so they must not outlive them. Only
 * the battle-event chapter has state: it is kept per player in the settings, where reading seeds
 * it and advancing overwrites it.
 */
#include "config/battle_rules.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

#include "platform/engine/math.h"

namespace OrvelKit {

bool HasChapterRewards(const DRLevel& level) { return level.Level() % 10 == 0; }

const DRLevel* FindLevel(const DataTableRows<DRLevel>& levels, int chapter, int level) {
    for (const auto& row : levels.Rows()) {
        if (row->Chapter() == chapter && row->Level() == level) return row.get();
    }
    return nullptr;
}

// The player must be beyond the required level, not just on it: a room needing 2-5 is locked at
// 2-5 and open at 2-6 or 3-1.
bool IsLevelLocked(const DRLevel& required, int currentChapter, int currentLevel) {
    return required.Chapter() > currentChapter ||
           (required.Chapter() == currentChapter && required.Level() >= currentLevel);
}

namespace {
int Scaled(float factor, int base) {
    // Out-of-range products (a broken table) clamp instead of overflowing the cast.
    return Engine::SaturatingInt(factor * static_cast<float>(base));
}
}  // namespace

// The values fill EnemyStats by position, so their order must follow its fields; a swap would
// still compile.
EnemyStats ComputeEnemyStats(const DRLevelEnemy& enemy, const DREnemyLevel& base) {
    return {Scaled(enemy.AtkChapPara(), base.Atk()), Scaled(enemy.AgilePara(), base.Agi()),
            Scaled(enemy.DefPara(), base.Def()), Scaled(enemy.HpPara(), base.Hp())};
}

// Sort 10 gives b = 9, which is bit 1 of byte 1.
bool IsFirstClearClaimed(int sort, const std::vector<std::int8_t>& bits) {
    if (sort < 1) return false;
    const auto b = static_cast<std::size_t>(sort - 1);
    if (b / 8 >= bits.size()) return false;
    return (static_cast<std::uint8_t>(bits[b / 8]) >> (b % 8) & 1u) != 0;
}

// Comparing with 0 also covers negative odd numbers, as -3 % 2 is -1.
int SeasonRewardType(int season) { return season % 2 != 0 ? 1 : 2; }

std::vector<SeasonSection> SeasonSections(const DataTableRows<DRSeasonReward>& rewards, int type) {
    std::vector<SeasonSection> sections;
    for (const auto& row : rewards.Rows()) {
        if (row->Type() != type) continue;
        SeasonSection* section = nullptr;
        for (auto& s : sections) {
            if (s.period == row->Period()) section = &s;
        }
        if (section == nullptr) {
            // A section starts where the previous one's Period ended: Periods 3 and 7 give days 0
            // to 2 and 3 to 6. This relies on Periods first appearing in rising order.
            const int start = sections.empty() ? 0 : sections.back().period;
            sections.push_back({row->Period(), start, row->Period() - 1, {}});
            // Taken after the push, which may move the sections.
            section = &sections.back();
        }
        section->rows.push_back(row.get());
    }
    return sections;
}

std::string BattleEnemyAssetName(const DRBattleChapter& chapter) {
    return fmt::format("{0}/{1}", kEnemyAssetFolder, chapter.Entity());
}

std::string BattleChapterKey(std::int64_t playerId) { return fmt::format("CurrentBattleChapter_{}_{}", 1, playerId); }

// 0 stands for unset, so a finished -1 is not reseeded. With an empty table nothing is stored and
// 0 comes back.
int GetCurrentBattleChapter(IIntSettings& settings, std::int64_t playerId, const DataTableRows<DRBattleChapter>& chapters) {
    const std::string key = BattleChapterKey(playerId);
    if (settings.GetInt(key, 0) == 0 && !chapters.Rows().empty()) {
        settings.SetInt(key, chapters.Rows().front()->Id());
    }
    return settings.GetInt(key, 0);
}

// With a largest Id of 5, 4 leads to 5 and 5 leads to -1.
int NextBattleChapter(const DataTableRows<DRBattleChapter>& chapters, int current) {
    if (current < 0) return -1;  // every chapter is already done
    int largest = INT32_MIN;
    for (const auto& row : chapters.Rows()) largest = std::max(largest, row->Id());
    return !chapters.Rows().empty() && current < largest ? current + 1 : -1;
}

// Reading through GetCurrentBattleChapter seeds an unset player first: with Ids 1 to 5 the result
// is 2. Once at -1, it stays there.
int AdvanceBattleChapter(IIntSettings& settings, std::int64_t playerId, const DataTableRows<DRBattleChapter>& chapters) {
    const int next = NextBattleChapter(chapters, GetCurrentBattleChapter(settings, playerId, chapters));
    settings.SetInt(BattleChapterKey(playerId), next);
    return next;
}

std::vector<const DRRankCity*> RankProvinces(const DataTableRows<DRRankCity>& cities) {
    std::vector<const DRRankCity*> out;
    for (const auto& row : cities.Rows()) {
        bool seen = false;
        // Compares with the provinces already kept, so rows of one Type need not be adjacent:
        // Types 1, 2, 1 keep the first two rows.
        for (const DRRankCity* p : out) seen = seen || p->Type() == row->Type();
        if (!seen) out.push_back(row.get());
    }
    return out;
}

std::vector<const DRRankCity*> RankCitiesOf(const DataTableRows<DRRankCity>& cities, int province) {
    std::vector<const DRRankCity*> out;
    for (const auto& row : cities.Rows()) {
        if (row->Type() == province) out.push_back(row.get());
    }
    return out;
}

const DRRankCity* FindRankCity(const DataTableRows<DRRankCity>& cities, int province, int city) {
    for (const auto& row : cities.Rows()) {
        if (row->Type() == province && row->Subtype() == city) return row.get();
    }
    return nullptr;
}

}  // namespace OrvelKit
