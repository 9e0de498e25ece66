/*
 * Maps resource names to CostType2 values and back through one constant array, which both searches
 * scan and the span exposes directly.
 */
#include "config/game_enums.h"

namespace OrvelGame {

namespace {

// A value added to CostType2 needs an entry here, or neither search finds it and the panel's list
// lacks it.
constexpr CostType2Entry kCostType2[] = {
    {"None", CostType2::None},
    {"金币", CostType2::金币},
    {"灵石", CostType2::灵石},
    {"妖力", CostType2::妖力},
    {"声望", CostType2::声望},
    {"银两", CostType2::银两},
    {"木材", CostType2::木材},
    {"食物", CostType2::食物},
    {"宝箱升级币", CostType2::宝箱升级币},
    {"抽卡币", CostType2::抽卡币},
    {"合卡币", CostType2::合卡币},
    {"宝箱", CostType2::宝箱},
    {"宗门银币", CostType2::宗门银币},
    {"云珠", CostType2::云珠},
    {"武器强化石", CostType2::武器强化石},
    {"帽子强化石", CostType2::帽子强化石},
    {"衣服强化石", CostType2::衣服强化石},
    {"裤子强化石", CostType2::裤子强化石},
    {"腰带强化石", CostType2::腰带强化石},
    {"鞋子强化石", CostType2::鞋子强化石},
    {"进攻洗炼币", CostType2::进攻洗炼币},
    {"防守洗炼币", CostType2::防守洗炼币},
    {"装备洗炼币", CostType2::装备洗炼币},
};

}  // namespace

std::span<const CostType2Entry> CostType2Values() { return kCostType2; }

// The match is byte for byte, and "None" is a found value, not nullopt.
std::optional<CostType2> ParseCostType2(std::string_view name) {
    for (const auto& entry : kCostType2) {
        if (entry.name == name) return entry.value;
    }
    return std::nullopt;
}

std::string_view CostType2Name(CostType2 value) {
    for (const auto& entry : kCostType2) {
        if (entry.value == value) return entry.name;
    }
    return {};
}

}  // namespace OrvelGame
