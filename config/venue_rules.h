// Cross-table rules of the venue tables: what the rooms, the visitors, the
// treasures and the tuning parameters expect of their rows. The table tool runs
// them over a loaded table set; each failure names its rule.
#pragma once
#include "config/data_rows.h"
#include "config/row_view.h"
#include "config/table_set.h"

#include <span>
#include <string>
#include <vector>

namespace OrvelKit {

// The venue tables of one table set, rows in file order.
struct VenueTables {
    RowView<DRBuild> build;
    RowView<DRExercise> exercise;
    RowView<DRCounter> counter;
    RowView<DRFittingRoom> fittingRoom;
    RowView<DRLeisure> leisure;
    RowView<DRItem> item;
    RowView<DRIdle> idle;
    RowView<DRShow> show;
    RowView<DRTest> test;
    RowView<DRDecorate> decorate;
    RowView<DRShowDecorate> showDecorate;
    RowView<DRCoach> coach;
    RowView<DRCoachUpgrade> coachUpgrade;
    RowView<DRRecruit> recruit;
    RowView<DRRecruitAccelerate> recruitAccelerate;
    RowView<DRStudentRate> studentRate;
    RowView<DRRole> role;
    RowView<DRDemon> demon;
    RowView<DRBubble> bubble;
    RowView<DRBuff> buff;
    RowView<DRTreasure> treasure;
    RowView<DRResources> resources;
    RowView<DRFunctionCard> functionCard;
    RowView<DRSceneConfig> sceneConfig;
    RowView<DRGuide> guide;
    RowView<DRParam> param;
};

struct RuleFailure {
    std::string rule;     // short name, e.g. "decorations"
    std::string message;  // "[decorations] Decorate: room 4 reaches level 60 ..."
    bool warning = false;  // the game copes with the data, which is likely a mistake
};

// Every rule over the tables, errors and warnings; empty when all hold.
std::vector<RuleFailure> CheckVenueRules(const VenueTables& tables);

// The table tool's cross-table rule over a loaded set: gathers the venue tables
// and appends one message per failure, to the errors or the warnings. A set without "Build" has no venue and is
// skipped; a set with it must hold every venue table ("venue-tables"). Role and
// scene entities must be rows of "Entity" when that table is in the set.
void CheckVenueTableSet(const TableSet& tables, RuleFindings findings);

// Names of the "Param" rows that the tuning parameters and the battle mode read.
std::span<const char* const> VenueParamNames();

}  // namespace OrvelKit
