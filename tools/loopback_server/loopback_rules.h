// The loopback server's game rules for the venue's requests: unlocking a
// building, raising a room's level, seats or time, raising a reception,
// fitting-room, leisure or booth item, the tutorial step and the nickname.
// Costs and fame come from the sample tables (text form, read by column
// name); the player pays from its balances, and a request it cannot pay, or
// that names no row, changes nothing and is answered with nothing. An accepted
// request is answered with exactly the buildings, items and balances it changed.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "protocol/messages.h"
#include "tools/loopback_server/loopback_world.h"

namespace Loopback {

using Bytes = std::vector<std::uint8_t>;

// One text table: its rows as column name to integer value (cells that are
// no integer are left out).
struct TextTable {
    std::vector<std::map<std::string, std::int64_t, std::less<>>> rows;
    // The first row whose columns hold every given value, or none.
    const std::map<std::string, std::int64_t, std::less<>>* Find(
        std::initializer_list<std::pair<const char*, std::int64_t>> match) const;
};

struct SampleTables {
    TextTable build, exercise, counter, fittingRoom, item;
    // Nothing (logged) when a table file is missing or has no column header.
    static std::optional<SampleTables> Load(const std::string& folder);
    static std::optional<TextTable> Parse(const std::string& text);
};

// The frames answering request, or empty when refused or not a rules request.
// Changes player only when it answers.
std::vector<Bytes> ApplyVenueRequest(PlayerState& player, const SampleTables* tables,
                                     const Network::Messages::BaseMessage& request, std::int64_t now);

}  // namespace Loopback
