#include "config/buff_tables.h"

#include <algorithm>

namespace OrvelKit {

const DRBuff* FindBuffStep(RowView<DRBuff> rows, int kind, int lv) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const DRBuff& r) { return r.Type() == kind && r.Lv() == lv; });
    return it == rows.end() ? nullptr : &*it;
}

int MaxBuffLevel(RowView<DRBuff> rows, int kind) {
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
    return step.Lv() <= 1 || now - startTime >= step.CD();
}

const DRResources* FindResource(RowView<DRResources> rows, int resourceId) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const DRResources& r) { return r.Id() == resourceId; });
    return it == rows.end() ? nullptr : &*it;
}

std::vector<const DRGuide*> GuideLines(RowView<DRGuide> rows, int step) {
    std::vector<const DRGuide*> out;
    for (const DRGuide& r : rows) {
        if (r.Step() == step) out.push_back(&r);
    }
    return out;
}

const DRParam* FindParam(RowView<DRParam> rows, std::string_view name) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const DRParam& r) { return r.Name() == name; });
    return it == rows.end() ? nullptr : &*it;
}

}  // namespace OrvelKit
