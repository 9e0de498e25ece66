// Cross-table rules of the equipment, box, battle, task, event, reward, shop and offer
// tables, listed in CrossTableRules().
#pragma once
#include "config/table_set.h"

#include <string>
#include <vector>

namespace OrvelKit::GameTableRules {

void EquipmentAndBoxes(const TableSet& tables, std::vector<std::string>& errors);
void Battle(const TableSet& tables, std::vector<std::string>& errors);
void TasksEventsAndRewards(const TableSet& tables, std::vector<std::string>& errors);
void ShopAndOffers(const TableSet& tables, std::vector<std::string>& errors);

}  // namespace OrvelKit::GameTableRules
