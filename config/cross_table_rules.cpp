// Checks across tables, run once every listed table has loaded. Each rule finds its
// tables with TableSet::Get and skips the check when one of them is not in the set.
#include "config/data_rows.h"
#include "config/game_table_rules.h"
#include "config/table_set.h"
#include "config/venue_rules.h"

#include <fmt/format.h>

namespace OrvelKit {

namespace {

// A scene's background music, when it has one (> 0), is a row of the music table.
void SceneMusicExists(const TableSet& tables, RuleFindings findings) {
    std::vector<std::string>& errors = findings.errors;
    const auto* scenes = tables.Get<DRScene>();
    const auto* music = tables.Get<DRMusic>();
    if (scenes == nullptr || music == nullptr) return;
    for (const auto& scene : scenes->Rows()) {
        if (scene->BackgroundMusicId() > 0 && !music->HasDataRow(scene->BackgroundMusicId())) {
            errors.push_back(fmt::format("Data table 'Scene' Id {}: BackgroundMusicId {} is not a row of 'Music'.",
                                         scene->Id(), scene->BackgroundMusicId()));
        }
    }
}

constexpr CrossTableRule kRules[] = {
    &SceneMusicExists,
    // Venue tables (config/venue_rules.h).
    &CheckVenueTableSet,

    // Equipment, box, battle, task, event, reward, shop and offer tables.
    &GameTableRules::EquipmentAndBoxes,
    &GameTableRules::Battle,
    &GameTableRules::TasksEventsAndRewards,
    &GameTableRules::ShopAndOffers,
};

}  // namespace

std::span<const CrossTableRule> CrossTableRules() { return kRules; }

}  // namespace OrvelKit
