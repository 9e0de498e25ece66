// The loopback server's game rules for the venue's requests: unlocking a
// building, raising a room's level, seats or time, raising a reception,
// fitting-room, leisure or booth item, raising a coach, collecting the rooms'
// output, the main task and its claim, the lotus games, the tutorial step and
// the nickname. The show room's one level steps by the "Show" table, the
// recruit place's by "Recruit", the other rooms' tracks by "Exercise".
// Costs and fame come from the sample tables (text form, read by column
// name); the player pays from its balances. An accepted request is answered
// with exactly the buildings, items and balances it changed; a request it
// cannot pay, or that names no row, changes nothing and is answered with the
// unchanged balances and the building or item it named, as a real server
// answers, so that no form waits for an answer. Booth items are priced by
// "Idle" (Item1, Cost, Fame), leisure items by "Item". A first naming is
// free, a rename costs Param "ReviseName" in jade; a blank name is refused
// with -2, one longer than Param "namelong" (ideographs count 2) with -1.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/messages.h"
#include "tools/loopback_server/loopback_world.h"

namespace Loopback {

using Bytes = std::vector<std::uint8_t>;

// One text table: its rows as column name to integer value (cells that are
// no integer are left out), and every cell as text beside them.
struct TextTable {
    using Row = std::map<std::string, std::int64_t, std::less<>>;
    std::vector<Row> rows;
    std::vector<std::map<std::string, std::string, std::less<>>> cells;  // one per row
    // The cell of a row of this table as a number (integer or decimal); 0 when
    // it is missing or no number.
    double Real(const Row& row, std::string_view column) const;
    // The cell as text; empty when missing.
    std::string Text(const Row& row, std::string_view column) const;
    // The first row whose columns hold every given value, or none.
    const std::map<std::string, std::int64_t, std::less<>>* Find(
        std::initializer_list<std::pair<const char*, std::int64_t>> match) const;
};

struct SampleTables {
    TextTable build, exercise, show, showDecorate, recruit, counter, fittingRoom, item, coach, coachUpgrade, decorate, task,
        param, equip, boxLv, boxQuality, basicAttribute, idle, leisure, firstRecharge, level, levelEnemy, enemyLevel,
        equipProperty, randomProp, refining, dailyTask, sevenDaysTask, rankCity, recruitFriend, exchange,
        sevenDays, levelFirst, draw;
    // The "Value" of the "Param" row of that "Name", as text; empty when missing.
    std::string Param(std::string_view name) const;
    // Nothing (logged) when a table file is missing or has no column header.
    static std::optional<SampleTables> Load(const std::string& folder);
    static std::optional<TextTable> Parse(const std::string& text);
};

// The protocol record of a world record (same fields, same widths).
Network::Messages::Resource ToRecord(const Resource& resource);
Network::Messages::Building ToRecord(const Building& building);
Network::Messages::Coach ToRecord(const Coach& coach);
Network::Messages::Item ToRecord(const Item& item);

// Adds amount (may be 0) to a balance, making the record when missing, and
// notes its id once in changed.
void GrantResource(PlayerState& player, std::int64_t id, std::int64_t amount, std::vector<std::int8_t>& changed);
// GS2U_Resources with the balances of ids.
Bytes ResourcesAnswer(PlayerState& player, const std::vector<std::int8_t>& ids);

// The current main task's progress as the server can tell it from the player's
// state (levels, balances, unlocks, chapter); kinds it does not track count
// 0. A task id without a row gives 0.
std::int32_t MainTaskProgress(const PlayerState& player, const SampleTables& tables, std::int16_t taskId);

// The frames answering request, or empty when refused or not a rules request.
// Changes player only when it answers.
// The answer to a refused request that changes the venue (unlocks, upgrades,
// items, coaches, collections): every balance, and the building or item it
// named when the player has it; empty for other requests.
std::vector<Bytes> UnchangedAnswer(const PlayerState& player, const Network::Messages::BaseMessage& request);
std::vector<Bytes> ApplyVenueRequest(PlayerState& player, const SampleTables* tables,
                                     const Network::Messages::BaseMessage& request, std::int64_t now);

}  // namespace Loopback
