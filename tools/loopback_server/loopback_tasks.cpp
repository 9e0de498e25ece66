/*
 * Keeps a player's daily tasks, seven-day tasks and login gifts for the loopback server.
 * ApplyTaskRequest picks out the task requests and passes claims to handlers that check them,
 * record them in the PlayerState, pay the reward and return the answering frames, resources ahead
 * of the reply. CountTaskProgress compares the state before and after a request and turns the
 * difference into progress, so it needs a copy of the player taken before the request was applied.
 * Daily records appear with the first roll and seven-day records with EnsureSevenDays; until then
 * nothing is counted for them. Days are calendar days in the account's zone.
 */
#include "tools/loopback_server/loopback_tasks.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "platform/engine/log.h"
#include "tools/loopback_server/loopback_server.h"

namespace Loopback {

namespace M = Network::Messages;
using Row = TextTable::Row;

namespace {

// Upper bound of a day's draw; a table with fewer countable rows gives a shorter list.
constexpr std::size_t kDailyTasks = 6;
constexpr std::int64_t kBoxes = 11;  // resource id of the equipment boxes
constexpr std::int64_t kFightLv = 12;  // seven-day kind whose target is a Level id: shown and reached as 1

// A missing column reads as 0, so callers cannot tell an absent value from a stored zero.
std::int64_t Get(const Row& row, const char* column) {
    const auto it = row.find(column);
    return it == row.end() ? 0 : it->second;
}

// Rounds towards minus infinity where C++ division rounds towards zero: -1 / 86400 is 0 with a
// remainder of the other sign, so 1 is taken off and the result is -1. Times before 1970 in local
// terms thus still fall in the right day.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Collects the integers of a text in order, whatever separates them: "10,20;30" gives 10, 20, 30.
// A minus sign directly before a digit is read as part of the number. Text without digits gives an
// empty list.
std::vector<std::int64_t> Numbers(const std::string& text) {
    std::vector<std::int64_t> out;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    while (at < end) {
        std::int64_t v = 0;
        const auto [next, ec] = std::from_chars(at, end, v);
        if (ec != std::errc{}) {
            // No number starts here, so one character is skipped; without this step the loop would
            // never end on a separator.
            ++at;
            continue;
        }
        out.push_back(v);
        at = next;
    }
    return out;
}

// The first number of a parameter, or 0 when its text holds none.
std::int64_t ParamNumber(const SampleTables& t, std::string_view name) {
    const std::vector<std::int64_t> n = Numbers(t.Param(name));
    return n.empty() ? 0 : n.front();
}

M::TaskData ToRecord(const TaskProgress& t) {
    M::TaskData r;
    r.m_id = t.id;
    r.m_curValue = t.curValue;
    r.m_finish = t.finish;
    return r;
}

// The whole daily list with activity and chest state. It is sent when the game asks for the list
// and when a new day replaces it, since single updates would refer to tasks the game does not have
// yet.
Bytes DailyTaskFrame(const PlayerState& p) {
    M::GS2U_DailyTask r;
    for (const TaskProgress& t : p.dailyTasks.tasks) r.m_task.push_back(ToRecord(t));
    r.m_activity = p.dailyTasks.activity;
    r.m_reward = p.dailyTasks.chest;
    return LoopbackServer::Frame(r);
}

// Unlike the daily chest, which is one flag, m_reward here is a mask with one bit for each
// activity chest.
Bytes SevenDaysTaskFrame(const PlayerState& p) {
    M::GS2U_7DaysTask r;
    for (const TaskProgress& t : p.sevenDaysTasks.tasks) r.m_task.push_back(ToRecord(t));
    r.m_activity = p.sevenDaysTasks.activity;
    r.m_reward = p.sevenDaysTasks.chest;
    return LoopbackServer::Frame(r);
}

// The daily kinds the server sees: the room tracks, coaches, lotus games, draws, adverts, battles and boxes.
bool Countable(std::int64_t kind) { return (kind >= 1 && kind <= 4) || kind == 6 || (kind >= 11 && kind <= 14); }

// A new day draws its six tasks; true when it did.
bool RollDailyDay(PlayerState& p, const SampleTables& t, std::int64_t now) {
    // The comparison is for inequality, so a clock set back to an earlier day also starts a new
    // draw.
    const std::int64_t day = AccountDay(p, now);
    DailyTaskState& d = p.dailyTasks;
    if (d.day == day) return false;
    std::vector<std::int16_t> pool;
    for (const Row& row : t.dailyTask.rows)
        if (Countable(Get(row, "SubType"))) pool.push_back(static_cast<std::int16_t>(Get(row, "Id")));
    // Yesterday's tasks go with their progress, including reached ones that were not claimed.
    // Pointers into the list are invalid from here on.
    d.tasks.clear();
    while (!pool.empty() && d.tasks.size() < kDailyTasks) {
        // A linear congruential step. Its low bits repeat after short periods, so the pick uses
        // the bits from 16 up. The state is kept in the player and not reset with the day, so the
        // next day continues the sequence.
        d.draw = d.draw * 1103515245u + 12345u;
        const std::size_t at = (d.draw >> 16) % pool.size();
        d.tasks.push_back({pool[at], 0, false});
        // Removing the drawn id keeps one pool entry from being drawn twice and shrinks the range
        // of the next pick.
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
    }
    d.day = day;
    d.activity = 0;
    d.chest = false;
    return true;
}

// Creates one record for each table row, once. Records already there are left alone, so progress
// and claims survive repeated calls.
void EnsureSevenDays(PlayerState& p, const SampleTables& t) {
    if (!p.sevenDaysTasks.tasks.empty()) return;
    for (const Row& row : t.sevenDaysTask.rows) p.sevenDaysTasks.tasks.push_back({static_cast<std::int16_t>(Get(row, "Id")), 0, false});
}

// Progress goes out as a 32-bit value: negative input becomes 0 and anything too large stays at
// the maximum instead of wrapping.
std::int32_t Saturate(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max()));
}
// The same for the 16-bit activity and login day counters, which stop at 32767.
std::int16_t Saturate16(std::int64_t v) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int16_t>::max()));
}

// The pointer refers into the vector, so it must not be kept across a roll or anything else that
// changes the list. Null means that the id is not there.
TaskProgress* FindTask(std::vector<TaskProgress>& tasks, std::int64_t id) {
    for (TaskProgress& task : tasks)
        if (task.id == id) return &task;
    return nullptr;
}

std::vector<Bytes> SubmitDailyTask(PlayerState& p, const SampleTables& t, std::int16_t id, std::int64_t now) {
    std::vector<Bytes> frames;
    // The roll comes before the lookup: it rebuilds the list, and a claim sent after midnight has
    // to be judged by the new day's tasks.
    if (RollDailyDay(p, t, now)) frames.push_back(DailyTaskFrame(p));
    M::GS2U_SubmitDailyTask reply;
    reply.m_id = id;
    // Filled in before the checks so that a refusal reports the unchanged activity.
    reply.m_activity = p.dailyTasks.activity;
    TaskProgress* task = FindTask(p.dailyTasks.tasks, id);
    const Row* row = t.dailyTask.Find({{"Id", id}});
    // The order matters: the null test stands first because the later conditions dereference both
    // pointers. The first condition that holds gives the logged reason.
    const char* refusal = task == nullptr || row == nullptr     ? "it is not one of the day's tasks"
                          : task->finish                        ? "it was claimed"
                          : task->curValue < Get(*row, "Target") ? "it is not reached"
                                                                 : nullptr;
    if (refusal != nullptr) {
        Engine::Log::Warning("Loopback server: claiming daily task {0} is refused: {1}.", id, refusal);
        frames.push_back(LoopbackServer::Frame(reply));
        return frames;
    }
    // Marked as claimed so that a second request for the same id is refused; CountTaskProgress
    // also leaves finished tasks alone.
    task->finish = true;
    p.dailyTasks.activity = Saturate16(p.dailyTasks.activity + Get(*row, "Activity"));
    std::vector<std::int8_t> changed;
    GrantResource(p, Get(*row, "Item"), Get(*row, "Num"), changed);
    // The new balances go ahead of the reply. No resource frame is sent when the grant reported no
    // changed resource.
    if (!changed.empty()) frames.push_back(ResourcesAnswer(p, changed));
    reply.m_suc = true;
    reply.m_activity = p.dailyTasks.activity;
    frames.push_back(LoopbackServer::Frame(reply));
    return frames;
}

std::vector<Bytes> DailyReward(PlayerState& p, const SampleTables& t, std::int64_t now) {
    std::vector<Bytes> frames;
    // Rolling first clears yesterday's activity and chest flag, so neither can open or block
    // today's chest.
    if (RollDailyDay(p, t, now)) frames.push_back(DailyTaskFrame(p));
    M::GS2U_DailyReward reply;
    const std::int64_t target = ParamNumber(t, "DailyTask_RewardTarget");
    if (p.dailyTasks.chest || p.dailyTasks.activity < target) {
        Engine::Log::Warning("Loopback server: the daily chest is refused: {0}.",
                             p.dailyTasks.chest ? "it was opened today" : "the activity is below its target");
        frames.push_back(LoopbackServer::Frame(reply));
        return frames;
    }
    p.dailyTasks.chest = true;
    std::vector<std::int8_t> changed;
    GrantResource(p, kBoxes, ParamNumber(t, "DailyTask_RewardNum"), changed);
    if (!changed.empty()) frames.push_back(ResourcesAnswer(p, changed));
    reply.m_suc = true;
    frames.push_back(LoopbackServer::Frame(reply));
    return frames;
}

std::vector<Bytes> Submit7DaysTask(PlayerState& p, const SampleTables& t, std::int16_t id, std::int64_t now) {
    // A claim may arrive before the game has asked for the list; without this call the lookup
    // below would find no records.
    EnsureSevenDays(p, t);
    M::GS2U_Submit7DaysTask reply;
    reply.m_id = id;
    reply.m_activity = p.sevenDaysTasks.activity;
    TaskProgress* task = FindTask(p.sevenDaysTasks.tasks, id);
    const Row* row = t.sevenDaysTask.Find({{"Id", id}});
    // The row may be null, which the refusal below tests only later, so it is guarded here as
    // well. For kFightLv the Target column holds an id, not an amount, so the record's value is
    // compared with 1.
    const std::int64_t target = row == nullptr ? 0 : Get(*row, "Type") == kFightLv ? 1 : Get(*row, "Target");
    // Days is checked against LoginDay, the calendar days since the account was created, and not
    // against the counted p.loginDay that the login gifts use.
    const char* refusal = task == nullptr || row == nullptr           ? "no such task"
                          : Get(*row, "Days") > LoginDay(p, now)       ? "its day has not come"
                          : task->finish                              ? "it was claimed"
                          : task->curValue < target                    ? "it is not reached"
                                                                       : nullptr;
    if (refusal != nullptr) {
        Engine::Log::Warning("Loopback server: claiming seven-day task {0} is refused: {1}.", id, refusal);
        return {LoopbackServer::Frame(reply)};
    }
    task->finish = true;
    p.sevenDaysTasks.activity = Saturate16(p.sevenDaysTasks.activity + Get(*row, "Activity"));
    std::vector<Bytes> frames;
    std::vector<std::int8_t> changed;
    GrantResource(p, Get(*row, "RewardType"), Get(*row, "RewardValue"), changed);
    if (!changed.empty()) frames.push_back(ResourcesAnswer(p, changed));
    reply.m_suc = true;
    reply.m_activity = p.sevenDaysTasks.activity;
    frames.push_back(LoopbackServer::Frame(reply));
    return frames;
}

// Opens one of up to eight activity chests. They can be opened in any order, as each has its own
// bit and its own target.
std::vector<Bytes> SevenDaysReward(PlayerState& p, const SampleTables& t, std::int8_t index) {
    EnsureSevenDays(p, t);
    M::GS2U_7DaysReward reply;
    reply.m_index = index;
    const std::vector<std::int64_t> targets = Numbers(t.Param("SevenDaysTask_RewardTarget"));
    const std::vector<std::int64_t> rewards = Numbers(t.Param("SevenDaysTask_RewardNum"));  // id, amount pairs
    // A negative index turns into a huge value here, which does no harm because the refusal tests
    // index < 0 before it uses i.
    const std::size_t i = static_cast<std::size_t>(index);
    // Each chest needs one target and a full pair of rewards: index 1 reads targets[1], rewards[2]
    // and rewards[3], so the reward list must hold at least four numbers. The bounds come first
    // because the later conditions shift by index and read targets[i].
    const char* refusal = index < 0 || index >= 8 || i >= targets.size() || 2 * i + 1 >= rewards.size() ? "no such chest"
                          : (p.sevenDaysTasks.chest >> index) & 1                                      ? "it was opened"
                          : p.sevenDaysTasks.activity < targets[i]                                     ? "the activity is below its target"
                                                                                                       : nullptr;
    if (refusal != nullptr) {
        Engine::Log::Warning("Loopback server: seven-day chest {0} is refused: {1}.", static_cast<int>(index), refusal);
        return {LoopbackServer::Frame(reply)};
    }
    // The detour through the unsigned byte keeps the sign bit out of the arithmetic, as index 7
    // uses the top bit. With chest 0 open (mask 1), opening chest 2 gives 1 | 4 = 5.
    p.sevenDaysTasks.chest = static_cast<std::int8_t>(static_cast<std::uint8_t>(p.sevenDaysTasks.chest) | (1u << index));
    std::vector<Bytes> frames;
    std::vector<std::int8_t> changed;
    GrantResource(p, rewards[2 * i], rewards[2 * i + 1], changed);
    if (!changed.empty()) frames.push_back(ResourcesAnswer(p, changed));
    reply.m_suc = true;
    frames.push_back(LoopbackServer::Frame(reply));
    return frames;
}

// Gifts claimed: the length of the run of low bits; nothing for a mask with a gap.
std::optional<int> GiftsClaimed(std::int8_t mask) {
    const auto bits = static_cast<std::uint8_t>(mask);
    int n = 0;
    while (n < 8 && ((bits >> n) & 1u)) ++n;
    // Bits left above the run mean a gap. Mask 7 (binary 111) gives 3; mask 5 (101) stops at n = 1
    // with 2 left over and gives nothing. A full mask ends at n = 8, where the shift leaves 0.
    if ((bits >> n) != 0) return std::nullopt;
    return n;
}

// Login gifts are taken strictly in order: with mask 3 two are claimed, so only day 3 is accepted,
// and only once loginDay has reached 3. The reply carries the mask whether the claim was granted
// or refused.
std::vector<Bytes> SevenDayGift(PlayerState& p, const SampleTables& t, std::int8_t day) {
    const std::optional<int> claimed = GiftsClaimed(p.sevenDayReward);
    const Row* row = t.sevenDays.Find({{"Id", day}});
    // The missing value is ruled out before *claimed is read. The next two conditions together
    // keep day within 1 to 7, which the shift by day - 1 relies on.
    const char* refusal = !claimed                                           ? "the claimed days have a gap"
                          : day != *claimed + 1                              ? "it is not the next day"
                          : day > std::min<std::int64_t>(p.loginDay, 7)      ? "its login day has not come"
                          : row == nullptr                                   ? "no such day"
                                                                             : nullptr;
    std::vector<Bytes> frames;
    if (refusal != nullptr) {
        Engine::Log::Warning("Loopback server: the login gift of day {0} is refused: {1}.", static_cast<int>(day), refusal);
    } else {
        const std::int64_t type = Get(*row, "Type");
        const std::int64_t resource = type == 1 ? 1 : type == 3 ? 3 : 2;  // coin, ore, else jade
        std::vector<std::int8_t> changed;
        GrantResource(p, resource, Get(*row, "Num"), changed);
        p.sevenDayReward = static_cast<std::int8_t>(static_cast<std::uint8_t>(p.sevenDayReward) | (1u << (day - 1)));
        if (!changed.empty()) frames.push_back(ResourcesAnswer(p, changed));
    }
    M::GS2U_7Day reply;
    reply.m_reward = p.sevenDayReward;
    frames.push_back(LoopbackServer::Frame(reply));
    return frames;
}

// What one request did, by the kinds the tasks count.
struct Made {
    // Except for activity, these are 0 or 1 for one request, as WhatWasMade sets them from
    // comparisons or from the request's kind.
    int levels = 0, seats = 0, times = 0, coaches = 0, lotus = 0, draws = 0, adverts = 0, battles = 0, boxes = 0;
    std::int64_t activity = 0;  // daily activity gained
};

// Derives what was done from the two states rather than from the request alone, so a refused
// upgrade, which leaves the state as it was, counts nothing. Adverts and battles are the
// exception: the request itself counts.
Made WhatWasMade(const PlayerState& before, const PlayerState& after, const M::BaseMessage& request) {
    Made m;
    switch (request.GetId()) {
        case M::MSG_U2GS_UpBuilding: {
            const auto id = static_cast<const M::U2GS_UpBuilding&>(request).m_id;
            const auto find = [id](const PlayerState& p) -> const Building* {
                for (const Building& b : p.buildings)
                    if (b.id == id) return &b;
                return nullptr;
            };
            const Building* was = find(before);
            const Building* now = find(after);
            // The building has to exist in both states; one found in only one of them counts as no
            // upgrade.
            if (was && now) {
                // A comparison gives 0 or 1, so a rise of several levels in one request still
                // counts once.
                m.levels = now->level > was->level;
                m.seats = now->holeLevel > was->holeLevel;
                m.times = now->timeLevel > was->timeLevel;
            }
            break;
        }
        case M::MSG_U2GS_UpCoach: m.coaches = !(before.coaches == after.coaches); break;
        // Counts the end of a running game: the index was 0 or more before the request and is
        // negative after it. Ending a game that was not running counts nothing.
        case M::MSG_U2GS_LotusEnd: m.lotus = before.lotusIndex >= 0 && after.lotusIndex < 0; break;
        // Likewise, a draw counts when a run was open before the request and is empty after it.
        case M::MSG_U2GS_DrawEnd: m.draws = !before.drawRun.empty() && after.drawRun.empty(); break;
        case M::MSG_U2GS_AD: m.adverts = 1; break;
        case M::MSG_U2GS_ChallengeChapter: m.battles = 1; break;
        case M::MSG_U2GS_OpenBox: m.boxes = !before.tempEquip && after.tempEquip; break;
        default: break;
    }
    // Activity gained within a day: from 30 to 50 gives 20. A drop gives 0, not a negative count.
    m.activity = std::max<std::int64_t>(0, after.dailyTasks.activity - before.dailyTasks.activity);
    // Across a day change the old total is no baseline, since the roll reset it. If the day before
    // ended at 90 and the new one stands at 10, the gain is 10, where the difference would give 0.
    if (before.dailyTasks.day != after.dailyTasks.day) m.activity = after.dailyTasks.activity;
    return m;
}

// Handles the same kinds as Countable. A kind added there but not here could be drawn for a day
// and would then never progress.
std::int64_t DailyCount(const Made& m, std::int64_t kind) {
    switch (kind) {
        case 1: return m.levels;
        case 2: return m.seats;
        case 3: return m.times;
        case 4: return m.coaches;
        case 6: return m.lotus;
        case 11: return m.draws;
        case 12: return m.adverts;
        case 13: return m.battles;
        case 14: return m.boxes;
        default: return 0;
    }
}

// A seven-day record's new value: counts add, states replace.
std::optional<std::int64_t> SevenDaysValue(const PlayerState& p, const Made& m, const Row& row, std::int64_t cur, std::int64_t now) {
    switch (Get(row, "Type")) {
        case 1: return LoginDay(p, now);
        // A state, not a count: the value follows the current balance and can fall again until the
        // task is claimed. A resource the player does not have counts as 0.
        case 2:
            for (const Resource& r : p.resources)
                if (r.id == Get(row, "Param")) return r.balance;
            return 0;
        case 3: return cur + m.levels;
        case 4: return cur + m.times;
        case 5: return cur + m.draws;
        case 6: return cur + m.lotus;
        case 7: return cur + m.activity;
        case 8: return cur + m.adverts;
        case 9: return cur + m.boxes;
        case 10: return p.ownerLevel;
        default: return std::nullopt;  // equipment upgrades and battle levels are not seen here
    }
}

}  // namespace

// Days since 1970 by the account's local clock. With a zone of 28800 s, second 60000 becomes 88800
// and falls in day 1, while it is still day 0 in UTC.
std::int64_t AccountDay(const PlayerState& player, std::int64_t nowSeconds) {
    return FloorDiv(nowSeconds + player.account.timeZone, 86400);
}

// The creation day is day 1. Days without a login count too, and only local midnights matter: an
// account created at 23:59 is on day 2 two minutes later.
std::int64_t LoginDay(const PlayerState& player, std::int64_t nowSeconds) {
    return AccountDay(player, nowSeconds) - AccountDay(player, player.createTime) + 1;
}

// Counts distinct days with a login, however often it is called within a day. Missed days are not
// added, so loginDay can lag behind LoginDay.
void CountLoginDay(PlayerState& p, std::int64_t now) {
    const std::int64_t today = AccountDay(p, now);
    if (today == p.lastLoginDay) return;
    p.lastLoginDay = today;
    p.loginDay = Saturate16(p.loginDay + 1);
}

// No value means that the request is not a task request and belongs to someone else; an empty list
// means that it was handled but has no answer.
std::optional<std::vector<Bytes>> ApplyTaskRequest(PlayerState& p, const SampleTables* t, const M::BaseMessage& request,
                                                   std::int64_t now) {
    const int id = request.GetId();
    // The gate for the switch below, whose default casts to U2GS_7DaysReward. An id added here
    // needs its own branch, or it would be cast to the wrong type.
    if (id != M::MSG_U2GS_DailyTask && id != M::MSG_U2GS_SubmitDailyTask && id != M::MSG_U2GS_DailyReward &&
        id != M::MSG_U2GS_7DaysTask && id != M::MSG_U2GS_Submit7DaysTask && id != M::MSG_U2GS_7DaysReward &&
        id != M::MSG_U2GS_7Day && id != M::MSG_U2GS_7DayReward)
        return std::nullopt;
    // Answered before the table check because it needs nothing but the player's mask.
    if (id == M::MSG_U2GS_7Day) {
        M::GS2U_7Day reply;
        reply.m_reward = p.sevenDayReward;
        return std::vector<Bytes>{LoopbackServer::Frame(reply)};
    }
    // The two list requests still get an empty list; the claims get no frame and change nothing.
    if (t == nullptr) {
        Engine::Log::Error("Loopback server: without the sample tables the task request {0} is answered empty.", id);
        if (id == M::MSG_U2GS_DailyTask) return std::vector<Bytes>{LoopbackServer::Frame(M::GS2U_DailyTask{})};
        if (id == M::MSG_U2GS_7DaysTask) return std::vector<Bytes>{LoopbackServer::Frame(M::GS2U_7DaysTask{})};
        return std::vector<Bytes>{};
    }
    switch (id) {
        case M::MSG_U2GS_DailyTask:
            RollDailyDay(p, *t, now);
            return std::vector<Bytes>{DailyTaskFrame(p)};
        case M::MSG_U2GS_SubmitDailyTask:
            return SubmitDailyTask(p, *t, static_cast<const M::U2GS_SubmitDailyTask&>(request).m_id, now);
        case M::MSG_U2GS_DailyReward: return DailyReward(p, *t, now);
        case M::MSG_U2GS_7DaysTask: {
            EnsureSevenDays(p, *t);
            // With the same object as both states no difference shows, so counts stay put and only
            // the state kinds (login day, balance, owner level) are refreshed. The seven-day
            // updates it returns are not needed, as the full list follows.
            CountTaskProgress(p, p, *t, request, now);  // the login days and balances as of now
            return std::vector<Bytes>{SevenDaysTaskFrame(p)};
        }
        case M::MSG_U2GS_7DayReward:
            return SevenDayGift(p, *t, static_cast<const M::U2GS_7DayReward&>(request).m_loginDay);
        case M::MSG_U2GS_Submit7DaysTask:
            return Submit7DaysTask(p, *t, static_cast<const M::U2GS_Submit7DaysTask&>(request).m_id, now);
        default: return SevenDaysReward(p, *t, static_cast<const M::U2GS_7DaysReward&>(request).m_index);
    }
}

// Runs after a request was applied: p is the resulting state and before the one it started from.
// Returns the frames that tell the game which values changed.
std::vector<Bytes> CountTaskProgress(const PlayerState& before, PlayerState& p, const SampleTables& t,
                                     const M::BaseMessage& request, std::int64_t now) {
    std::vector<Bytes> frames;
    // The tasks exist once the game has asked for them.
    const bool daily = p.dailyTasks.day >= 0;
    // The roll comes before the counting, so what a request did after midnight goes to the new
    // day's tasks.
    if (daily && RollDailyDay(p, t, now)) frames.push_back(DailyTaskFrame(p));
    const Made made = WhatWasMade(before, p, request);
    if (made.adverts > 0) {
        // Raised for each advert whatever the current main task is; the update frame below goes
        // out only when that task has Type 21.
        ++p.mainTaskAds;
        if (const Row* task = t.task.Find({{"Id", p.mainTask}}); task && Get(*task, "Type") == 21) {
            M::GS2U_UpdateTask update;
            update.m_id = p.mainTask;
            update.m_curValue = MainTaskProgress(p, t, p.mainTask);
            frames.push_back(LoopbackServer::Frame(update));
        }
    }
    if (daily)
        for (TaskProgress& task : p.dailyTasks.tasks) {
            const Row* row = t.dailyTask.Find({{"Id", task.id}});
            const std::int64_t add = row ? DailyCount(made, Get(*row, "SubType")) : 0;
            // Tasks of other kinds, tasks without a table row and claimed ones send no update.
            if (add == 0 || task.finish) continue;
            task.curValue = Saturate(task.curValue + add);
            M::GS2U_UpdateDailyTask update;
            update.m_id = task.id;
            update.m_curValue = task.curValue;
            frames.push_back(LoopbackServer::Frame(update));
        }
    for (TaskProgress& task : p.sevenDaysTasks.tasks) {
        const Row* row = t.sevenDaysTask.Find({{"Id", task.id}});
        const std::optional<std::int64_t> value = row ? SevenDaysValue(p, made, *row, task.curValue, now) : std::nullopt;
        // The clamped value is compared, so a counter already at its maximum sends no further
        // frames. A claimed task keeps the value it had, even if a balance changes later.
        if (!value || task.finish || Saturate(*value) == task.curValue) continue;
        task.curValue = Saturate(*value);
        M::GS2U_Update7DaysTask update;
        update.m_id = task.id;
        update.m_curValue = task.curValue;
        frames.push_back(LoopbackServer::Frame(update));
    }
    return frames;
}

}  // namespace Loopback
