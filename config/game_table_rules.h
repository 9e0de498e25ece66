// Cross-table rules of the equipment, box, battle, task, event, reward, shop and offer
// tables, listed in CrossTableRules().
#pragma once
#include "config/table_set.h"

#include <string>
#include <vector>

namespace OrvelKit::GameTableRules {

void EquipmentAndBoxes(const TableSet& tables, RuleFindings findings);
void Battle(const TableSet& tables, RuleFindings findings);
void TasksEventsAndRewards(const TableSet& tables, RuleFindings findings);
void ShopAndOffers(const TableSet& tables, RuleFindings findings);

}  // namespace OrvelKit::GameTableRules
