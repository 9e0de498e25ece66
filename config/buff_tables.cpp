/*
 * Answers questions about table rows by linear scans that keep no state, so each call costs time
 * in proportion to the table. The single-row searches return the first match in file order, as a
 * pointer into the viewed rows that must not outlive them. The remaining functions work on one row
 * or on plain values.
 */
#include "config/buff_tables.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace OrvelKit {

const DRBuff* FindBuffStep(RowView<DRBuff> rows, int kind, int lv) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const DRBuff& r) { return r.Type() == kind && r.Lv() == lv; });
    return it == rows.end() ? nullptr : &*it;
}

int MaxBuffLevel(RowView<DRBuff> rows, int kind) {
    // Stays 0 when the kind has no row, so 0 also means an unknown kind.
    int max = 0;
    for (const DRBuff& r : rows) {
        if (r.Type() == kind) max = std::max(max, r.Lv());
    }
    return max;
}

const DRTreasure* FindTreasureOfKind(RowView<DRTreasure> rows, int kind) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const DRTreasure& r) { return r.Type() == kind; });
    return it == rows.end() ? nullptr : &*it;
}

bool TreasureUpgradeDue(const DRBuff& step, std::int64_t startTime, std::int64_t now) {
    // The end of the wait is included: with a CD of 60 and a start at 1000, the upgrade is due at
    // 1060 but not at 1059.
    return step.Lv() <= 1 || now - startTime >= step.CD();
}

std::string TreasureEffectText(int kind, float buff) {
    const float value = kind >= 3 && kind <= 11 ? buff * 100.0f : buff;
    // Seven significant digits: 0.15 x 100 in single precision reads 15, not 15.000001.
    return fmt::format("{}{:.7g}", buff > 0.000001f ? "+" : "-", std::fabs(value));
}

const DRResources* FindResource(RowView<DRResources> rows, int resourceId) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const DRResources& r) { return r.Id() == resourceId; });
    return it == rows.end() ? nullptr : &*it;
}

std::string GuideSpeakerNameTerm(const DRGuide& line) { return fmt::format("Guide{0}_Name", line.Role()); }

std::vector<const DRGuide*> GuideLines(RowView<DRGuide> rows, int step) {
    std::vector<const DRGuide*> out;
    for (const DRGuide& r : rows) {
        // Stores the address of the row itself, not of a copy, so the list is valid only as long
        // as the table's rows.
        if (r.Step() == step) out.push_back(&r);
    }
    return out;
}

const DRParam* FindParam(RowView<DRParam> rows, std::string_view name) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const DRParam& r) { return r.Name() == name; });
    return it == rows.end() ? nullptr : &*it;
}

}  // namespace OrvelKit
