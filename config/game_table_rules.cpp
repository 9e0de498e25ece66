/*
 * Checks loaded tables for what other code relies on: id ranges, row counts, references between
 * tables, unique keys and well-formed list cells. Each of the four rule functions takes the table
 * set, fetches the tables it needs and skips the rules of a table it gets as null. Findings are
 * appended as text and checking goes on, so one run can report many. Most go to errors, while the
 * expectations about show ids and the two free shop rows go to warnings. The functions share
 * nothing beyond the findings, so the order of calls affects only the order of messages.
 */
#include "config/game_table_rules.h"

#include "config/data_rows.h"
#include "config/dr_shop2.h"
#include "config/row_io.h"
#include "config/split_parts.h"

#include <fmt/format.h>

#include <map>
#include <set>
#include <string_view>

namespace OrvelKit::GameTableRules {
namespace {

// Ids that travel in signed 8-bit protocol fields.
constexpr int kMaxByteId = 127;
// Equipment show ids travel in signed 16-bit fields.
constexpr int kMaxShortId = 32767;

// The range is the non-negative half of a signed byte: 127 passes, while 128 would wrap to -128
// when narrowed.
template <typename T>
void IdsFitInAByte(const DataTableRows<T>& rows, std::vector<std::string>& errors) {
    for (const auto& row : rows.Rows()) {
        if (row->Id() < 0 || row->Id() > kMaxByteId) {
            errors.push_back(fmt::format("Data table '{}' Id {}: ids travel in 8-bit fields and must lie in 0..127.",
                                         T::kTableName, row->Id()));
        }
    }
}

// An exact count alone does not fix the ids. Used with IdsAreOneTo it does, since a table is keyed
// by Id: ids 1, 2, 4 pass a count of 3 but lack row 3.
template <typename T>
void RowCountIs(const DataTableRows<T>& rows, std::size_t count, std::vector<std::string>& errors) {
    if (rows.Count() != count) {
        errors.push_back(fmt::format("Data table '{}' must have exactly {} rows; it has {}.", T::kTableName, count,
                                     rows.Count()));
    }
}

// Reports each gap on its own and says nothing of ids above last. With last 0 the loop does not
// run.
template <typename T>
void IdsAreOneTo(const DataTableRows<T>& rows, int last, std::vector<std::string>& errors) {
    for (int id = 1; id <= last; ++id) {
        if (!rows.HasDataRow(id)) {
            errors.push_back(fmt::format("Data table '{}' lacks row {} (ids run from 1 to {}).", T::kTableName, id, last));
        }
    }
}

// get is the column's getter and column its name for the message, so the two must be passed as a
// match. A null target skips the check. A reference of 0 gets no exemption: it must be a row like
// any other.
template <typename Row, typename Target>
void RefersTo(const DataTableRows<Row>& rows, const DataTableRows<Target>* target, const char* column,
              int (Row::*get)() const, std::vector<std::string>& errors) {
    if (target == nullptr) return;
    for (const auto& row : rows.Rows()) {
        const int ref = ((*row).*get)();
        if (!target->HasDataRow(ref)) {
            errors.push_back(fmt::format("Data table '{}' Id {}: {} {} is not a row of '{}'.", Row::kTableName,
                                         row->Id(), column, ref, Target::kTableName));
        }
    }
}

// Pairs "a,b" separated by ';', both integers (floats for the second when allowFloat).
bool IsPairList(std::string_view text, bool allowFloat) {
    for (std::string_view part : Split(text, ';')) {
        const auto pieces = Split(part, ',');
        // The size test comes first because both pieces are indexed afterwards. Pieces past the
        // second are ignored, so "1,2,3" counts as a pair.
        if (pieces.size() < 2 || !ParseIntCell(pieces[0])) return false;
        // Only the second piece may be a float, and only on request: "2,1.5" passes for shop
        // values and fails for friend rewards.
        if (allowFloat ? !ParseFloatCell(pieces[1]) : !ParseIntCell(pieces[1])) return false;
    }
    return true;
}

}  // namespace

void EquipmentAndBoxes(const TableSet& tables, RuleFindings findings) {
    std::vector<std::string>& errors = findings.errors;
    if (const auto* equip = tables.Get<DREquip>()) {
        for (const auto& row : equip->Rows()) {
            // A piece no server record can name is never shown; nothing else reads it.
            if (row->Id() < 0 || row->Id() > kMaxShortId) {
                findings.warnings.push_back(fmt::format(
                    "Data table 'Equip' Id {}: show ids travel in 16-bit fields (0..32767); no equipment record can "
                    "name this piece.", row->Id()));
            }
            // Equip pieces use eight slots, while the refining and strengthening tables below
            // cover only the first six.
            if (row->Type() < 1 || row->Type() > 8) {
                errors.push_back(fmt::format("Data table 'Equip' Id {}: Type {} is not a slot 1..8.", row->Id(), row->Type()));
            }
        }
    }
    if (const auto* refining = tables.Get<DRRefining>()) {
        // Walks all 36 combinations of slot and locked count. FindRefining returns the first
        // match, so it would hide a duplicate and give null for a missing row; both show here as a
        // count other than 1.
        for (int slot = 1; slot <= 6; ++slot) {
            for (int locked = 0; locked <= 5; ++locked) {
                int found = 0;
                for (const auto& row : refining->Rows()) found += row->Type() == slot && row->Num() == locked;
                if (found != 1) {
                    errors.push_back(fmt::format(
                        "Data table 'Refining' must have one row per slot 1..6 and locked count 0..5; slot {} with {} "
                        "locked has {}.", slot, locked, found));
                }
            }
        }
    }
    if (const auto* rates = tables.Get<DRBoxRate>()) {
        RowCountIs(*rates, 3, errors);
        IdsAreOneTo(*rates, 3, errors);
    }
    if (const auto* quality = tables.Get<DRBoxQuality>()) {
        std::map<int, std::set<int>> stages;
        for (const auto& row : quality->Rows()) {
            // The tests run left to right, so a stage outside 0..4 is reported without entering
            // the set, and insert reveals a repeat by returning false. Stages 0, 1, 2, 3, 3 give
            // one message here and one below for having four stages.
            if (row->Stage() < 0 || row->Stage() > 4 || !stages[row->Level()].insert(row->Stage()).second) {
                errors.push_back(fmt::format("Data table 'BoxQuality' Id {}: stage {} of level {} is outside 0..4 or repeated.",
                                             row->Id(), row->Stage(), row->Level()));
            }
        }
        for (const auto& [level, seen] : stages) {
            // The set holds only distinct stages 0..4, so five of them are complete.
            // FindBoxUpgrade needs this, because its remainder by 5 can ask for any of them.
            if (seen.size() != 5) {
                errors.push_back(fmt::format("Data table 'BoxQuality' level {} must have the five stages 0..4; it has {}.",
                                             level, seen.size()));
            }
        }
    }
    if (const auto* property = tables.Get<DREquipProperty>()) {
        for (const auto& row : property->Rows()) {
            if (row->Position() < 1 || row->Position() > 6) {
                errors.push_back(fmt::format("Data table 'EquipProperty' Id {}: Position {} is not a slot 1..6.",
                                             row->Id(), row->Position()));
            }
        }
    }
}

void Battle(const TableSet& tables, RuleFindings findings) {
    std::vector<std::string>& errors = findings.errors;
    // Fetched outside the if because the LevelFirst rule below also needs it.
    const auto* levels = tables.Get<DRLevel>();
    if (levels != nullptr) {
        RefersTo(*levels, tables.Get<DRLevelEnemy>(), "Enemy", &DRLevel::Enemy, errors);
        RefersTo(*levels, tables.Get<DREnemyLevel>(), "Enemylevel", &DRLevel::Enemylevel, errors);
        // Chapter and level together must be unique; the first row of a pair passes and later ones
        // are reported.
        std::set<std::pair<int, int>> seen;
        for (const auto& row : levels->Rows()) {
            if (!seen.insert({row->Chapter(), row->Level()}).second) {
                errors.push_back(fmt::format("Data table 'Level' Id {}: chapter {} level {} is repeated.", row->Id(),
                                             row->Chapter(), row->Level()));
            }
        }
    }
    if (const auto* enemies = tables.Get<DRLevelEnemy>()) {
        RefersTo(*enemies, tables.Get<DREntity>(), "EntityID", &DRLevelEnemy::EntityID, errors);
    }
    if (const auto* first = tables.Get<DRLevelFirst>()) {
        if (levels != nullptr) {
            for (const auto& row : first->Rows()) {
                // The Id itself is the reference here: a LevelFirst row shares it with its level.
                if (!levels->HasDataRow(row->Id())) {
                    errors.push_back(fmt::format("Data table 'LevelFirst' Id {} is not a row of 'Level'.", row->Id()));
                }
            }
        }
        std::set<int> sorts;
        for (const auto& row : first->Rows()) {
            // Sort values need not be consecutive: 1, 5, 9 pass. This rule needs no Level table,
            // so it runs even when the check above is skipped.
            if (row->Sort() < 1 || !sorts.insert(row->Sort()).second) {
                errors.push_back(fmt::format("Data table 'LevelFirst' Id {}: Sort {} must be 1 or more and unique.",
                                             row->Id(), row->Sort()));
            }
        }
    }
    if (const auto* rewards = tables.Get<DRSeasonReward>()) {
        RefersTo(*rewards, tables.Get<DREquip>(), "Reward", &DRSeasonReward::Reward, errors);
        for (const auto& row : rewards->Rows()) {
            if (row->Type() != 1 && row->Type() != 2) {
                errors.push_back(fmt::format("Data table 'SeasonReward' Id {}: Type {} is not 1 (odd seasons) or 2 (even).",
                                             row->Id(), row->Type()));
            }
        }
    }
    if (const auto* chapters = tables.Get<DRBattleChapter>()) {
        for (const auto& row : chapters->Rows()) {
            if (row->Id() <= 0) {
                errors.push_back(fmt::format("Data table 'BattleChapter' Id {}: chapter ids are 1 or more (0 and -1 are "
                                             "the stored 'unset' and 'done').", row->Id()));
            }
        }
    }
}

void TasksEventsAndRewards(const TableSet& tables, RuleFindings findings) {
    std::vector<std::string>& errors = findings.errors;
    if (const auto* draw = tables.Get<DRDraw>()) {
        RowCountIs(*draw, 10, errors);
        for (const auto& row : draw->Rows()) {
            const auto types = Split(row->RewardType(), ',');
            const auto values = Split(row->RewardValue(), ',');
            // Equal lengths are required first, so values[i] exists for each type. The loop then
            // stops at the first element that does not parse. A parsed 0 still counts, as the test
            // is whether a result is present.
            bool ok = types.size() == values.size();
            for (std::size_t i = 0; ok && i < types.size(); ++i) ok = ParseIntCell(types[i]) && ParseFloatCell(values[i]);
            if (!ok) {
                errors.push_back(fmt::format("Data table 'Draw' Id {}: RewardType and RewardValue must be lists of "
                                             "numbers of the same length.", row->Id()));
            }
        }
    }
    if (const auto* days = tables.Get<DR7Days>()) {
        RowCountIs(*days, 7, errors);
        IdsAreOneTo(*days, 7, errors);
    }
    if (const auto* events = tables.Get<DREvent>()) {
        // The table's own count is the upper bound, so any number of events passes as long as the
        // ids have no gap: three rows with ids 1, 2, 5 lack row 3. An empty table passes.
        IdsAreOneTo(*events, static_cast<int>(events->Count()), errors);
    }
    if (const auto* ads = tables.Get<DRAD>()) {
        for (int type = 1; type <= 4; ++type) {
            bool found = false;
            for (const auto& row : ads->Rows()) found = found || row->Type() == type;
            if (!found) {
                errors.push_back(fmt::format("Data table 'AD' lacks a row of Type {} (a tuning parameter reads it).", type));
            }
        }
    }
    if (const auto* friends = tables.Get<DRRecruitFriend>()) {
        for (const auto& row : friends->Rows()) {
            if (!IsPairList(row->Item(), false)) {
                errors.push_back(fmt::format("Data table 'RecruitFriend' Id {}: Item '{}' is not a list of "
                                             "'resource,amount' pairs.", row->Id(), row->Item()));
            }
            // Id 1 claims bit 0 and Id 64 bit 63, the last one in a 64-bit mask.
            if (row->Id() < 1 || row->Id() > 64) {
                errors.push_back(fmt::format("Data table 'RecruitFriend' Id {}: the claim bit (Id - 1) must lie in 0..63.",
                                             row->Id()));
            }
        }
    }
    // The feature gates of the tuning parameters name main tasks.
    const auto* params = tables.Get<DRParam>();
    const auto* tasks = tables.Get<DRTask>();
    if (params != nullptr && tasks != nullptr) {
        for (const auto& row : params->Rows()) {
            // The prefix is matched with case, and parameters without it are not held to be task
            // ids.
            if (!row->Name().starts_with("Function")) continue;
            const auto task = ParseIntCell(row->Value());
            if (!task || !tasks->HasDataRow(*task)) {
                errors.push_back(fmt::format("Data table 'Param' Id {}: {} '{}' is not a row of 'Task'.", row->Id(),
                                             row->Name(), row->Value()));
            }
        }
    }
    const auto* sevenTasks = tables.Get<DR7DaysTask>();
    const auto* levels = tables.Get<DRLevel>();
    if (sevenTasks != nullptr && levels != nullptr) {
        for (const auto& row : sevenTasks->Rows()) {
            // 12 is SevenDaysTaskType::FightLv, the one type whose Target is looked up as a level
            // id here; targets of other types are not checked.
            if (row->Type() == 12 && !levels->HasDataRow(row->Target())) {
                errors.push_back(fmt::format("Data table '7DaysTask' Id {}: FightLv Target {} is not a row of 'Level'.",
                                             row->Id(), row->Target()));
            }
        }
    }
}

void ShopAndOffers(const TableSet& tables, RuleFindings findings) {
    std::vector<std::string>& errors = findings.errors;
    const auto* shop = tables.Get<DRShop>();
    // Nothing below runs without the Shop table, the GamePass rules at the end included.
    if (shop == nullptr) return;
    IdsFitInAByte(*shop, errors);
    using OrvelGame::DRShop2;
    // Missing named rows are reported here, so the later lookups of the same ids can pass over
    // null without a message.
    for (int id : {DRShop2::FreeGemItemId, DRShop2::TopLvItemId, DRShop2::FreeBoxItemId, DRShop2::FirstRechargeItemId,
                   DRShop2::LevelItemId}) {
        if (!shop->HasDataRow(id)) errors.push_back(fmt::format("Data table 'Shop' lacks row {}, which the game names.", id));
    }
    // The first-recharge purchase buys row 28 whatever it holds.
    if (const DRShop* row = shop->GetDataRow(DRShop2::FirstRechargeItemId); row && (row->Type() != 4 || row->SubType() != 1)) {
        errors.push_back(fmt::format("Data table 'Shop' Id {}: the first-recharge product must be Type 4, SubType 1; it is "
                                     "Type {}, SubType {}.", row->Id(), row->Type(), row->SubType()));
    }
    // The shop's red dot counts rows 1 and 13 as the free jade and the free box.
    struct Named {
        int id, type, subType;
        const char* what;
    };
    for (const Named& n : {Named{DRShop2::FreeGemItemId, 1, 1, "free jade"}, Named{DRShop2::FreeBoxItemId, 1, 4, "free box"}}) {
        const DRShop* row = shop->GetDataRow(n.id);
        if (row && (row->Type() != n.type || row->SubType() != n.subType)) {
            findings.warnings.push_back(fmt::format("Data table 'Shop' Id {}: the {} is expected as Type {}, SubType {}; "
                                                    "it is Type {}, SubType {}.", n.id, n.what, n.type, n.subType,
                                                    row->Type(), row->SubType()));
        }
    }
    for (const char* store : {"pack3", "pack3discount"}) {
        bool found = false;
        for (const auto& row : shop->Rows()) found = found || row->ID_GP() == store;
        if (!found) errors.push_back(fmt::format("Data table 'Shop' lacks the row with ID_GP '{}' (the pack form's).", store));
    }
    // Set by the row loop below and tested after it, since one Type 1 row anywhere in the table is
    // enough.
    bool typeOne = false;
    for (const auto& row : shop->Rows()) {
        typeOne = typeOne || row->Type() == 1;
        // The shop routes a Type 1 row by its payment kind: 1 money, 2 free, 3 jade, 4 rewarded advert.
        // It sends a free row only as jade or a box, so those are the only free rows.
        if (row->Type() == 1 && (row->CostType() < 1 || row->CostType() > 4)) {
            errors.push_back(fmt::format("Data table 'Shop' Id {}: CostType {} is no payment kind (1 money, 2 free, "
                                         "3 jade, 4 rewarded advert).", row->Id(), row->CostType()));
        }
        // Cost is compared exactly, so even a tiny price fails. With CostType 2 and Cost 0,
        // SubType 1 or 4 passes and SubType 2 is reported.
        if (row->Type() == 1 && row->CostType() == 2 && (row->Cost() != 0.0f || (row->SubType() != 1 && row->SubType() != 4))) {
            errors.push_back(fmt::format("Data table 'Shop' Id {}: a free row costs 0 and is a jade or box row; it costs {} "
                                         "and is SubType {}.", row->Id(), row->Cost(), row->SubType()));
        }
        if (!IsPairList(row->Value(), true)) {
            errors.push_back(fmt::format("Data table 'Shop' Id {}: Value '{}' is not a list of 'type,amount' pairs.",
                                         row->Id(), row->Value()));
        }
    }
    if (!typeOne) errors.push_back("Data table 'Shop' lacks a row of Type 1 (the game pass and level packs take the first).");

    if (const auto* pass = tables.Get<DRGamePass>()) {
        // Starting at 1 gives each row a predecessor and leaves an empty or one-row table without
        // comparisons. Lv must rise strictly in table order: 1, 3, 3 reports the third row.
        for (std::size_t i = 1; i < pass->Rows().size(); ++i) {
            if (pass->Rows()[i]->Lv() <= pass->Rows()[i - 1]->Lv()) {
                errors.push_back(fmt::format("Data table 'GamePass' Id {}: Lv {} is not above the previous row's.",
                                             pass->Rows()[i]->Id(), pass->Rows()[i]->Lv()));
            }
        }
        // Since the rows must rise, a first Lv above 0 puts all the others above 0 too. The empty
        // test guards front().
        if (!pass->Rows().empty() && pass->Rows().front()->Lv() <= 0) {
            errors.push_back("Data table 'GamePass': the first row's Lv must be 1 or more.");
        }
    }
}

}  // namespace OrvelKit::GameTableRules
