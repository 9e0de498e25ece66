/*
 * Finds rows by their columns, picks the next reward event, works out advert coins and splits list
 * cells into typed entries. No function here keeps state between calls. The lookups scan in table
 * order, so the first matching row wins, and the row pointers they return still belong to the
 * table. A list cell that does not parse is logged and gives an empty list, not the entries read
 * before the bad one.
 */
#include "config/task_rules.h"

#include "config/row_io.h"
#include "config/split_parts.h"
#include "platform/engine/log.h"

#include <cmath>
#include <limits>
#include <string_view>

namespace OrvelKit {

bool IsDoneOrNotTask(int taskType) { return taskType == 4 || taskType == 18; }

int SevenDaysTaskGoal(const DR7DaysTask& row) { return row.Type() == 12 ? 1 : row.Target(); }

const DR7DaysTask* Find7DaysTask(const DataTableRows<DR7DaysTask>& rows, int day, int sort) {
    for (const auto& row : rows.Rows()) {
        if (row->Days() == day && row->Sort() == sort) return row.get();
    }
    return nullptr;
}

int NextRewardEventId(const DataTableRows<DREvent>& events, int current) {
    const int next = current + 1;
    // The count is cast before the subtraction, so an empty table gives -1 and cannot wrap. With 5
    // rows, current 3 gives 4; current 4 makes next 5, which is above 4, so the loop below starts
    // over at the first positive id.
    if (next <= static_cast<int>(events.Count()) - 1) return next;
    for (const auto& row : events.Rows()) {
        if (row->Id() > 0) return row->Id();
    }
    Engine::Log::Error("Table 'Event' has no row with an id above 0.");
    return 0;
}

const DRAD* FindAd(const DataTableRows<DRAD>& ads, int adType) {
    for (const auto& row : ads.Rows()) {
        if (row->Type() == adType) return row.get();
    }
    return nullptr;
}

std::int64_t AdCoinReward(const DRAD& row, double incomePerSecond) {
    // An income of 10 with Value 5 gives 10 x 60 x 5 + 100 = 3100 coins.
    const double coins = std::trunc(incomePerSecond * 60.0 * row.Value() + 100.0);
    constexpr double kLimit = 9223372036854775808.0;  // 2^63: the first value past the int64 range
    // NaN fails both comparisons of the range test below and would reach the cast, so it is caught
    // first.
    if (std::isnan(coins)) {
        Engine::Log::Error("Advert {0}: the coin reward is not a number (income {1}/s); none is given.", row.Id(), incomePerSecond);
        return 0;
    }
    // Casting a double that does not fit int64 is undefined. The upper test is >= because 2^63
    // itself does not fit; the lower is < because -2^63 does.
    if (coins >= kLimit || coins < -kLimit) {
        Engine::Log::Error("Advert {0}: the coin reward {1} is out of range (income {2}/s); it is clamped.", row.Id(), coins,
                           incomePerSecond);
        return coins > 0.0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(coins);
}

std::vector<DrawReward> DrawRewards(const DRDraw& row) {
    const auto types = Split(row.RewardType(), ',');
    const auto values = Split(row.RewardValue(), ',');
    // Entry i of one list belongs to entry i of the other, so unequal lengths refuse the whole
    // row.
    if (types.size() != values.size()) {
        Engine::Log::Error("Table 'Draw' row {0}: column 'RewardType' has {1} entries but 'RewardValue' has {2}.",
                           row.Id(), types.size(), values.size());
        return {};
    }
    std::vector<DrawReward> out;
    for (std::size_t i = 0; i < types.size(); ++i) {
        const auto type = ParseIntCell(types[i]);
        const auto value = ParseFloatCell(values[i]);
        if (!type || !value) {
            // When both cells of an entry are bad, only the type is reported.
            Engine::Log::Error("Table 'Draw' row {0} column '{1}': '{2}' is not a number.", row.Id(),
                               type ? "RewardValue" : "RewardType", type ? values[i] : types[i]);
            return {};
        }
        out.push_back({*type, *value});
    }
    return out;
}

std::vector<const DRDraw*> DrawRounds(const DataTableRows<DRDraw>& rows) {
    std::vector<const DRDraw*> out;
    for (const auto& row : rows.Rows()) out.push_back(row.get());
    return out;
}

std::vector<std::pair<int, int>> RecruitFriendItems(const DRRecruitFriend& row) {
    std::vector<std::pair<int, int>> out;
    for (std::string_view part : Split(row.Item(), ';')) {
        const auto pieces = Split(part, ',');
        // A part with no ',' becomes nullopt here and takes the same error path as a bad number.
        // Pieces after the second are ignored.
        const auto type = pieces.size() >= 2 ? ParseIntCell(pieces[0]) : std::nullopt;
        const auto amount = pieces.size() >= 2 ? ParseIntCell(pieces[1]) : std::nullopt;
        if (!type || !amount) {
            Engine::Log::Error("Table 'RecruitFriend' row {0} column 'Item': '{1}' is not a pair 'resource,amount'.",
                               row.Id(), part);
            return {};
        }
        out.emplace_back(*type, *amount);
    }
    return out;
}

const DRRecruitFriend* RecruitFriendShown(const DataTableRows<DRRecruitFriend>& rows, int line, std::uint64_t claimed) {
    const DRRecruitFriend* last = nullptr;
    for (const auto& row : rows.Rows()) {
        if (row->Type() != line) continue;
        last = row.get();
        const int bit = row->Id() - 1;
        // The range test must come first, because shifting a 64-bit value by a negative count or
        // by 64 and more is undefined. An id outside 1 to 64 therefore counts as unclaimed. With
        // rows 1, 2 and 3 on the line and claimed = 3 (bits 0 and 1 set), row 3 is returned.
        const bool isClaimed = bit >= 0 && bit < 64 && (claimed >> bit & 1u) != 0;
        if (!isClaimed) return row.get();
    }
    return last;
}

}  // namespace OrvelKit
