// Rules over the equipment and box tables: strengthening steps, refining prices, the
// box-quality ladder (upgrade price by stage, quality odds, stage rewards).
#pragma once
#include "config/data_rows.h"
#include "config/data_table_loader.h"

#include <array>
#include <utility>
#include <vector>

namespace OrvelKit {

// The first "EquipProperty" row of a slot (Position) at a strengthening level; the
// price of the next step is the row at level + 1, and none means the slot is maxed.
const DREquipProperty* FindEquipProperty(const DataTableRows<DREquipProperty>& rows, int slot, int level);

// The first "Refining" row of a slot with that many locked attributes.
const DRRefining* FindRefining(const DataTableRows<DRRefining>& rows, int slot, int lockedCount);
// The row's costs as (resource id, amount), skipping those whose resource id is 0.
std::vector<std::pair<int, int>> RefiningCosts(const DRRefining& row);

// The box upgrade price row at box level L and stage S: (Level L + S / 5, Stage S mod 5).
const DRBoxQuality* FindBoxUpgrade(const DataTableRows<DRBoxQuality>& rows, int level, int stage);
// The row (Level, Stage).
const DRBoxQuality* FindBoxQuality(const DataTableRows<DRBoxQuality>& rows, int level, int stage);
// The rows of a box level in table order: its stage rewards.
std::vector<const DRBoxQuality*> BoxStageRows(const DataTableRows<DRBoxQuality>& rows, int level);
// Chance of each quality 1..8 (White .. Pink) from a row's weights; all 0 when they sum to 0.
std::array<float, 8> BoxQualityOdds(const DRBoxQuality& row);

}  // namespace OrvelKit
