// Look-ups over the buff, treasure, resource, guide and parameter tables:
// buff levels and the wait of a treasure upgrade, resource rows, the lines of
// a tutorial step and a parameter row by name. Function cards, read with the
// exercise rooms, are in room_tables.h.
#pragma once
#include "config/data_rows.h"
#include "config/row_view.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace OrvelKit {

// First "Buff" row of (kind, lv); nullptr when there is none.
const DRBuff* FindBuffStep(RowView<DRBuff> rows, int kind, int lv);
// Highest Lv of a kind: the most a treasure of that kind can reach.
int MaxBuffLevel(RowView<DRBuff> rows, int kind);

const DRTreasure* FindTreasureOfKind(RowView<DRTreasure> rows, int kind);

// A treasure upgrade to `step`'s level, started at startTime and paid then,
// takes effect once CD seconds have passed. Times are seconds on the wall clock
// (UTC, since 1970). Level 1 takes effect at once whatever its CD.
bool TreasureUpgradeDue(const DRBuff& step, std::int64_t startTime, std::int64_t now);

// The value a treasure's effect line receives: Buff x 100 (a percentage) for kinds
// 3 to 11, Buff unchanged for the others, in general number format after "+" when
// Buff is above 0.000001 and "-" otherwise ("+25", "-0"). A negative Buff shows its
// magnitude after the one "-".
std::string TreasureEffectText(int kind, float buff);

const DRResources* FindResource(RowView<DRResources> rows, int resourceId);

// The dialogue lines of a tutorial step, in file order.
std::vector<const DRGuide*> GuideLines(RowView<DRGuide> rows, int step);
// The localisation term of a line's speaker: "Guide{0}_Name" with its Role.
std::string GuideSpeakerNameTerm(const DRGuide& line);

// The first row whose Name is exactly `name` (ordinal); nullptr when none.
const DRParam* FindParam(RowView<DRParam> rows, std::string_view name);

}  // namespace OrvelKit
