/*
 * Finds rows of the equipment and box tables by column values and turns a row into costs or odds.
 * Tables are keyed by Id, so each search scans in table order. The row pointers still belong to
 * the table, and null from a single-row search means no match.
 */
#include "config/equipment_rules.h"

namespace OrvelKit {

const DREquipProperty* FindEquipProperty(const DataTableRows<DREquipProperty>& rows, int slot, int level) {
    for (const auto& row : rows.Rows()) {
        if (row->Position() == slot && row->Level() == level) return row.get();
    }
    return nullptr;
}

const DRRefining* FindRefining(const DataTableRows<DRRefining>& rows, int slot, int lockedCount) {
    for (const auto& row : rows.Rows()) {
        if (row->Type() == slot && row->Num() == lockedCount) return row.get();
    }
    return nullptr;
}

std::vector<std::pair<int, int>> RefiningCosts(const DRRefining& row) {
    std::vector<std::pair<int, int>> out;
    // Type and Num are the slot and locked count of the lookup, so the costs start at the second
    // pair.
    for (auto [type, num] : {std::pair{row.Type2(), row.Num2()}, {row.Type3(), row.Num3()}, {row.Type4(), row.Num4()}}) {
        if (type != 0) out.emplace_back(type, num);
    }
    return out;
}

const DRBoxQuality* FindBoxUpgrade(const DataTableRows<DRBoxQuality>& rows, int level, int stage) {
    // In C++ a negative stage would leave a negative remainder, so it is turned away first. Level
    // 3, stage 7 gives level 4, stage 2.
    if (stage < 0) return nullptr;
    return FindBoxQuality(rows, level + stage / 5, stage % 5);
}

const DRBoxQuality* FindBoxQuality(const DataTableRows<DRBoxQuality>& rows, int level, int stage) {
    for (const auto& row : rows.Rows()) {
        if (row->Level() == level && row->Stage() == stage) return row.get();
    }
    return nullptr;
}

std::vector<const DRBoxQuality*> BoxStageRows(const DataTableRows<DRBoxQuality>& rows, int level) {
    std::vector<const DRBoxQuality*> out;
    for (const auto& row : rows.Rows()) {
        if (row->Level() == level) out.push_back(row.get());
    }
    return out;
}

std::array<float, 8> BoxQualityOdds(const DRBoxQuality& row) {
    const std::array<int, 8> weights{row.White(), row.Green(), row.Blue(),  row.Purple(),
                                     row.Orange(), row.Red(),  row.Golden(), row.Pink()};
    long long sum = 0;
    for (int w : weights) sum += w;
    std::array<float, 8> odds{};
    // Returning here avoids 0 / 0. Weights 6, 3, 1 and five zeros give 0.6, 0.3 and 0.1.
    if (sum == 0) return odds;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        odds[i] = static_cast<float>(static_cast<double>(weights[i]) / static_cast<double>(sum));
    }
    return odds;
}

}  // namespace OrvelKit
