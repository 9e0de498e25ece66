// The result of one upgrade step of a room, a room item or the recruiting
// place. The checks run in the order top level (3), cost (1), fame (2).
#pragma once
#include <cstdint>

namespace OrvelGame {

struct BuildingUpgradeResult {
    static constexpr std::int32_t CostShort = 1, FameShort = 2, AtTop = 3;

    bool Successful = false;
    bool IsFullLevel = false;        // the step reached the table's highest level; false on failure
    std::int32_t FailedReason = 0;   // 0 on success
    std::int32_t Level = 0;          // the new level; 0 on failure

    static BuildingUpgradeResult Success(std::int32_t level, bool isFullLevel) { return {true, isFullLevel, 0, level}; }
    static BuildingUpgradeResult Failure(std::int32_t reason) { return {false, false, reason, 0}; }
    friend bool operator==(const BuildingUpgradeResult&, const BuildingUpgradeResult&) = default;
};

}  // namespace OrvelGame
