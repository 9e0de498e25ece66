/*
 * Recomputes the global buff rates held as static fields of DRBuff2. Each table entry ties a buff
 * kind to the field it drives; an update looks up the player's level for that kind, finds the
 * matching buff row and stores its value plus an offset. The player record and the data table
 * should be available before an update, or the rates keep their current values.
 */
#include "config/state/dr_buff2.h"

#include "config/buff_tables.h"
#include "config/data_rows.h"
#include "config/state/state_sources.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/framework/data_table_component.h"

namespace OrvelGame {

namespace {

// With a row value of 0.25, an offset of 1 stores 1.25, and an offset of 0 stores 0.25 itself.
struct Multiplier {
    BuffType kind;
    float* field;
    float offset;  // added to the row's Buff
};

// In the order they are recomputed.
const Multiplier kMultipliers[] = {
    {BuffType::ExerciseIncome, &DRBuff2::ExerciseIncomeRate, 1.0f},
    {BuffType::LeisureIncome, &DRBuff2::LeisureIncomeRate, 1.0f},
    {BuffType::CounterFittingTime, &DRBuff2::CounterFittingTimeRate, 1.0f},
    {BuffType::ExerciseSuccessRate, &DRBuff2::ExerciseSuccessRate, 0.0f},
    {BuffType::BuffProduce, &DRBuff2::BuffProduceRate, 1.0f},
    {BuffType::BuffMaxCapacity, &DRBuff2::BuffMaxCapRate, 1.0f},
};

void Apply(const Multiplier& m) {
    const int kind = static_cast<int>(m.kind);
    IPlayerRecord* record = StateSources::PlayerRecord();
    if (record == nullptr) {
        Engine::Log::Warning("DRBuff2: no player record for the level of buff {0}.", kind);
        return;
    }
    const int level = record->GetBuffLevel(kind);
    // A buff without a level is normal, so nothing is logged and the field stays as it was.
    if (level <= 0) return;
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const auto* table = tables ? tables->GetDataTable<OrvelKit::DRBuff>() : nullptr;
    const OrvelKit::DRBuff* row = table ? OrvelKit::FindBuffStep(table->Rows(), kind, level) : nullptr;
    if (row == nullptr) {
        Engine::Log::Error("DRBuff2: the \"Buff\" table has no row of kind {0} at level {1}.", kind, level);
        return;
    }
    *m.field = row->Buff() + m.offset;
}

}  // namespace

void DRBuff2::Reset() {
    ExerciseIncomeRate = InitialExerciseIncomeRate;
    LeisureIncomeRate = InitialLeisureIncomeRate;
    CounterFittingTimeRate = InitialCounterFittingTimeRate;
    ExerciseSuccessRate = InitialExerciseSuccessRate;
    BuffProduceRate = InitialBuffProduceRate;
    BuffMaxCapRate = InitialBuffMaxCapRate;
}

void DRBuff2::UpdateGlobalConst(BuffType type) {
    // Apply leaves a field alone when it finds no level or row, so a full update resets first to
    // clear old values. Updating a single kind does not reset its field.
    if (type == BuffType::AllTypes) Reset();
    for (const Multiplier& m : kMultipliers) {
        if (type == m.kind || type == BuffType::AllTypes) Apply(m);
    }
}

}  // namespace OrvelGame
