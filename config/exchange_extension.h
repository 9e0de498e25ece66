// Reading a gift-code row; codes themselves are redeemed by the server.
#pragma once
#include "config/cell_types.h"
#include "config/data_rows.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace OrvelKit {

// Gift-code reward kinds (Exchange Type column).
struct ERewardType {
    enum : int { Coin = 1, Jade = 2, Ore = 3, PrimaryBox = 4, IntermediateBox = 5, AdvancedBox = 6 };
};

class DRExchangeExtension {
public:
    DRExchangeExtension() = delete;

    // Deadline as a date-time: "yyyy/M/d H:mm:ss" or "yyyy-M-d H:mm:ss", the time
    // optional. Anything else logs an error naming the row and gives none.
    static std::optional<DateTime> GetEndDate(const DRExchange& row);
    static int GetCodeType(const DRExchange& row) { return row.CodeType(); }
    // (ERewardType, amount) pairs, position for position while both lists have one. An
    // element that is not an integer logs an error naming the row and gives an empty list.
    static std::vector<std::pair<int, int>> GetIntRewards(const DRExchange& row);
};

// The date-time text forms GetEndDate accepts.
std::optional<DateTime> ParseGeneralDateTime(std::string_view text);

}  // namespace OrvelKit
