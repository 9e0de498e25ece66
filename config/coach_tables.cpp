/*
 * Turns coach, recruit, visitor and bubble rows into levels, prices, intervals and picks, without
 * keeping state between calls. Single-row searches scan in file order and return a pointer into
 * the viewed rows, or null. A new visitor's role comes from a chain: UnlockedRoleCount gives the
 * number that selects a rate row, its text is parsed, and the draw walks the resulting rates.
 * Random draws are passed in by the caller, so equal inputs give equal results.
 */
#include "config/coach_tables.h"

#include "config/row_io.h"
#include "config/split_parts.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"

#include <algorithm>
#include <cmath>

namespace OrvelKit {
namespace {

// Shared loop of the two role list parsers. It is all or nothing: for integers, "10,x,30" gives no
// list at all, never the shorter 10, 30, which would shift later values to the wrong position.
template <typename T, typename Parse>
std::optional<std::vector<T>> ParseList(std::string_view text, Parse parse) {
    std::vector<T> out;
    for (std::string_view part : Split(text, ',')) {
        auto value = parse(part);
        if (!value) return std::nullopt;
        out.push_back(*value);
    }
    return out;
}

}  // namespace

const DRCoach* FindCoachOfRoom(RowView<DRCoach> coaches, int buildingId) {
    auto it = std::find_if(coaches.begin(), coaches.end(), [&](const DRCoach& c) { return c.Type() == buildingId; });
    return it == coaches.end() ? nullptr : &*it;
}

const DRCoachUpgrade* FindCoachStep(RowView<DRCoachUpgrade> rows, int coachId, int lv) {
    auto it = std::find_if(rows.begin(), rows.end(),
                           [&](const DRCoachUpgrade& r) { return r.CoachID() == coachId && r.Lv() == lv; });
    return it == rows.end() ? nullptr : &*it;
}

int MaxCoachLevel(RowView<DRCoachUpgrade> rows, int coachId) {
    // Levels are compared, not counted, so gaps and row order do not matter; a coach without rows
    // gives 0.
    int max = 0;
    for (const DRCoachUpgrade& r : rows) {
        if (r.CoachID() == coachId) max = std::max(max, r.Lv());
    }
    return max;
}

std::optional<int> CoachAttributeUnlockLevel(RowView<DRCoachUpgrade> rows, int coachId,
                                             CoachAttribute attribute) {
    // The first matching row wins, not the lowest level, so the coach's rows must be in ascending
    // Lv order for the result to be the earliest unlock.
    for (const DRCoachUpgrade& r : rows) {
        if (r.CoachID() != coachId) continue;
        // Reset for each row; an attribute that no case handles leaves it false, and so counts as
        // locked.
        bool nonZero = false;
        switch (attribute) {
            case CoachAttribute::IncomeRate: nonZero = r.IncomeRate() != 0.0f; break;
            case CoachAttribute::SuccessRate: nonZero = r.SuccessRate() != 0.0f; break;
            case CoachAttribute::PowerAdd: nonZero = r.PowerAdd() != 0; break;
            case CoachAttribute::SpeedupRate: nonZero = r.SpeedupRate() != 0.0f; break;
        }
        if (nonZero) return r.Lv();
    }
    return std::nullopt;
}

bool IsCoachAttributeLocked(RowView<DRCoachUpgrade> rows, int coachId, CoachAttribute attribute,
                            int coachLevel) {
    std::optional<int> unlock = CoachAttributeUnlockLevel(rows, coachId, attribute);
    // The unlock level itself is already open: with an unlock at 5, level 4 is locked and level 5
    // is not. Without an unlock level the attribute is locked at every level.
    return !unlock || coachLevel < *unlock;
}

int MaxRecruitLevel(RowView<DRRecruit> rows) {
    int max = 0;
    for (const DRRecruit& r : rows) max = std::max(max, r.Id());
    return max;
}

float RecruitIntervalSeconds(float duration, float speed) {
    // A speed of -1 or less would make the divisor below zero or negative, so it gives 0 just as a
    // non-positive duration does.
    if (duration <= 0.0f || 1.0f + speed <= 0.0f) return 0.0f;
    // With a duration of 6 the interval is 10 seconds; a speed of 1 halves it to 5.
    return 60.0f / duration / (1.0f + speed);
}

const DRRecruitAccelerate* FindAcceleration(RowView<DRRecruitAccelerate> rows, int costType) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const DRRecruitAccelerate& r) { return r.CostType() == costType; });
    return it == rows.end() ? nullptr : &*it;
}

int AccelerationPrice(const DRRecruitAccelerate& row, double totalIncomePerSecond) {
    // For coins, an income of 10 per second and a Cost of 5 give 10 x 60 x 5 + 100 = 3100. The
    // added 100 keeps the price at 100 when there is no income.
    switch (row.CostType()) {
        // A large income or a broken table saturates at int's range.
        case 1: return Engine::SaturatingInt(std::floor(totalIncomePerSecond * 60.0 * row.Cost() + 100.0));
        case 2: return Engine::SaturatingInt(row.Cost());
        default: return 0;
    }
}

int UnlockedRoleCount(RowView<DRDemon> demons, int fame) {
    // Only level-1 rows are counted, so a role's higher levels do not add to the number.
    return static_cast<int>(std::count_if(demons.begin(), demons.end(),
                                          [&](const DRDemon& d) { return d.Lv() == 1 && d.Fame() <= fame; }));
}

std::optional<std::vector<float>> ParseStudentRates(std::string_view rates) { return ParseRoleFloatList(rates); }

int DrawRole(std::span<const float> rates, float draw) {
    float r = draw;
    for (std::size_t i = 0; i < rates.size(); ++i) {
        // With rates 0.5, 0.3, 0.2 and a draw of 0.6, the first step leaves 0.1 and the second
        // -0.2, so the result is role 2. Rates are used as given, without scaling their sum to 1.
        r -= rates[i];
        if (r < 1e-9f) return static_cast<int>(i) + 1;
    }
    // Reached when the list is empty or the rates add up to less than the draw.
    return 1;
}

int DrawRole(RowView<DRStudentRate> rows, int unlockedRoles, float draw) {
    // The count of unlocked roles is matched against Id, not used as a position, so the table
    // needs a row for every count that can occur.
    auto it = std::find_if(rows.begin(), rows.end(), [&](const DRStudentRate& r) { return r.Id() == unlockedRoles; });
    if (it == rows.end()) {
        Engine::Log::Error("StudentRate has no row {} (unlocked roles); the visitor takes role 1.", unlockedRoles);
        return 1;
    }
    std::optional<std::vector<float>> rates = ParseStudentRates(it->Rates());
    if (!rates) {
        Engine::Log::Error("StudentRate row {}: Rates '{}' is not a list of numbers; the visitor takes role 1.",
                           it->Id(), it->Rates());
        return 1;
    }
    return DrawRole(*rates, draw);
}

std::optional<std::vector<int>> ParseRoleIntList(std::string_view text) {
    return ParseList<int>(text, ParseIntCell);
}

std::optional<std::vector<float>> ParseRoleFloatList(std::string_view text) {
    return ParseList<float>(text, ParseFloatCell);
}

int RolePhase(const DRRole& role, int highestPower) {
    std::optional<std::vector<int>> targets = ParseRoleIntList(role.Target());
    if (!targets) {
        Engine::Log::Error("Role row {}: Target '{}' is not a list of integers.", role.Id(), role.Target());
        return 0;
    }
    // Every target is tested, so their order does not matter: targets 10, 50, 100 and a power of
    // 60 give phase 2.
    return static_cast<int>(std::count_if(targets->begin(), targets->end(), [&](int t) { return t <= highestPower; }));
}

float RoleProgress(const DRRole& role, int highestPower) {
    std::optional<std::vector<int>> targets = ParseRoleIntList(role.Target());
    // The size test must come before the index, and the zero test before the division. Unlike
    // RolePhase, a malformed list gives 0 here without a log entry.
    if (!targets || targets->size() < 3 || (*targets)[2] == 0) return 0.0f;
    // Not capped at 1: a power of 150 over a third target of 100 gives 1.5.
    return static_cast<float>(highestPower) / static_cast<float>((*targets)[2]);
}

RoleForm RoleFormAt(int level, std::span<const int> evolutionLevels) {
    // The first element is never read. With the list 1, 10, 20, level 9 is Animal, 10 to 19
    // Spirit, and 20 or more Demon.
    if (evolutionLevels.size() < 3 || level < evolutionLevels[1]) return RoleForm::Animal;
    return level >= evolutionLevels[2] ? RoleForm::Demon : RoleForm::Spirit;
}

const DRDemon* FindDemonStep(RowView<DRDemon> rows, int roleId, int lv) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const DRDemon& r) { return r.RoleID() == roleId && r.Lv() == lv; });
    return it == rows.end() ? nullptr : &*it;
}

int MaxDemonLevel(RowView<DRDemon> rows, int roleId) {
    int max = 0;
    for (const DRDemon& r : rows) {
        if (r.RoleID() == roleId) max = std::max(max, r.Lv());
    }
    return max;
}

int DemonAbility(RowView<DRDemon> rows, std::span<const int> levels) {
    int ability = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (levels[i] <= 0) continue;
        // Role ids start at 1 while the span starts at 0, hence the + 1. A level without a row
        // adds nothing to the sum.
        if (const DRDemon* row = FindDemonStep(rows, static_cast<int>(i) + 1, levels[i])) ability += row->Ability();
    }
    return ability;
}

int DemonUpgradePrice(const DRDemon& row, float feeBuff) {
    // In single precision, as the buff is stored: (1 - 0.2) x 25 gives 20, not 19.
    return static_cast<int>(std::floor((1.0f + feeBuff) * static_cast<float>(row.Cost())));
}

std::vector<const DRBubble*> BubbleCandidates(RowView<DRBubble> rows, int bubbleType, int area) {
    std::vector<const DRBubble*> out;
    for (const DRBubble& r : rows) {
        if (r.Type() == bubbleType && r.Area() == area) out.push_back(&r);
    }
    return out;
}

const DRBubble* PickBubble(RowView<DRBubble> rows, int bubbleType, int area, float draw) {
    // Two passes over the rows instead of a list of candidates: picking allocates nothing.
    const auto matches = [&](const DRBubble& r) { return r.Type() == bubbleType && r.Area() == area; };
    std::size_t count = 0;
    for (const DRBubble& r : rows) count += matches(r) ? 1 : 0;
    if (count == 0) return nullptr;
    // Scales the draw to a position among the matches: with three matches, 0.5 gives 1.5, cut to
    // index 1, the second match.
    auto index = static_cast<std::size_t>(std::clamp(draw, 0.0f, 1.0f) * static_cast<float>(count));
    // A draw of exactly 1 would give an index equal to count, one past the last match.
    index = std::min(index, count - 1);
    // The && lets index count down on matching rows only, so it reaches 0 at the chosen match and
    // other rows are passed over. Both passes must use the same test, or index and count would
    // disagree.
    for (const DRBubble& r : rows)
        if (matches(r) && index-- == 0) return &r;
    return nullptr;
}

}  // namespace OrvelKit
