/*
 * Plays the lamp draw on the player's stored state: a start decides the whole run and keeps it in
 * drawRun, and a later end reads that stored run, so the client reports only how far it went. Both
 * refuse by answering the current count and next start time. The count belongs to one local day
 * and is reset lazily, when a query or start arrives on another day. The run's random numbers come
 * from one seeded sequence, so the number and order of draws matter for reproducing a run.
 */
#include "tools/loopback_server/loopback_draw.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "tools/loopback_server/loopback_rules.h"
#include "tools/loopback_server/loopback_server.h"

namespace Loopback {
namespace {

namespace M = Network::Messages;

constexpr int kLampsPerLevel = 4;

void RollDrawDay(PlayerState& p, std::int64_t now) {
    // Both terms are seconds, and the integer division numbers the account's local days: now 86399
    // with timeZone 3600 gives 89999 / 86400 = 1, already the next day.
    const std::int64_t day = (now + p.account.timeZone) / 86400;
    if (day != p.drawDay) {
        p.drawDay = day;
        p.drawCount = 0;
    }
}

// The same small linear congruential draw as the lotus's, seeded by the world.
std::uint32_t NextDraw(PlayerState& p) {
    // The unsigned product wraps by design. The upper 16 bits are returned, so a result is 0 to
    // 65535.
    p.drawDraw = p.drawDraw * 1103515245u + 12345u;
    return p.drawDraw >> 16;
}

// Text that does not start with a number gives 0, so a missing "DrawChance" refuses each start and
// a missing "DrawCD" means no wait. Leading blanks are not skipped.
double Number(const std::string& text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// An empty cell between commas keeps its place, so positions still match the reward index; empty
// text gives no cells.
std::vector<std::string> Cells(const std::string& list) {
    std::vector<std::string> out;
    std::istringstream in(list);
    std::string cell;
    while (std::getline(in, cell, ',')) out.push_back(cell);
    return out;
}

Bytes DrawFrame(const PlayerState& p) {
    M::GS2U_Draw reply;
    reply.m_count = p.drawCount;
    reply.m_nextTime = p.drawNextTime;
    return LoopbackServer::Frame(reply);
}

std::vector<Bytes> Start(PlayerState& p, const SampleTables& t, bool quick, std::int64_t now) {
    RollDrawDay(p, now);
    const double perDay = Number(t.Param("DrawChance"));
    const double cooldown = Number(t.Param("DrawCD"));
    // The stored next start is in milliseconds while now is in seconds; the multiplication
    // saturates instead of overflowing.
    const std::int64_t nowMs = Engine::SaturatingMul(now, std::int64_t{1000});
    if (p.drawCount >= perDay) {
        Engine::Log::Warning("Loopback server: a lamp draw is refused: today's {0} runs are used.", p.drawCount);
        return {DrawFrame(p)};
    }
    if (!quick && nowMs < p.drawNextTime) {
        Engine::Log::Warning("Loopback server: a lamp draw is refused: the lamps are cooling down.");
        return {DrawFrame(p)};
    }
    if (t.draw.rows.empty()) {
        Engine::Log::Error("Loopback server: a lamp draw is refused: the table \"Draw\" has no levels.");
        return {DrawFrame(p)};
    }
    // Cleared only after the refusals above, so a refused start leaves an open run as it was.
    p.drawRun.clear();
    M::GS2U_DrawStart reply;
    for (const TextTable::Row& row : t.draw.rows) {
        DrawLevelState level;
        // Each row takes two draws, the bomb first and the index second; swapping them would
        // change the runs a seed gives. A draw of 12500 becomes 0.25, a bomb level at FailRate 0.3
        // but not at 0.25.
        level.boom = static_cast<double>(NextDraw(p) % 10000) / 10000.0 < t.draw.Real(row, "FailRate");
        level.index = static_cast<std::int8_t>(NextDraw(p) % kLampsPerLevel);
        p.drawRun.push_back(level);
        M::DrawData data;
        data.m_index = level.index;
        data.m_boom = level.boom;
        reply.m_data.push_back(data);
    }
    ++p.drawCount;
    // A quick start also sets a new wait from now. A negative cooldown counts as 0, and 1.5
    // seconds give 1500 ms.
    p.drawNextTime = Engine::SaturatingAdd(nowMs, static_cast<std::int64_t>(std::max(0.0, cooldown) * 1000.0));
    return {LoopbackServer::Frame(reply), DrawFrame(p)};
}

std::vector<Bytes> End(PlayerState& p, const SampleTables& t, const M::U2GS_DrawEnd& r) {
    if (p.drawRun.empty()) {
        Engine::Log::Warning("Loopback server: ending a lamp draw is refused: none is running.");
        return {DrawFrame(p)};
    }
    // The lower bound is tested first because a negative round would become a huge number in the
    // cast.
    if (r.m_round < 1 || static_cast<std::size_t>(r.m_round) > p.drawRun.size()) {
        Engine::Log::Warning("Loopback server: ending a lamp draw at round {0} is refused: the run has levels 1 to {1}.",
                             r.m_round, p.drawRun.size());
        return {DrawFrame(p)};
    }
    // The run is taken out of the player before anything is paid, so a repeated end finds none and
    // cannot pay twice.
    const std::vector<DrawLevelState> run = std::move(p.drawRun);
    p.drawRun.clear();
    const std::size_t round = static_cast<std::size_t>(r.m_round);
    std::vector<std::int8_t> changed;
    if (run[round - 1].boom && !r.m_ad) {
        Engine::Log::Info("Loopback server: a lamp draw is lost at level {0}.", round);
    } else {
        // The second bound covers a table with fewer rows than the stored run.
        for (std::size_t level = 0; level < round && level < t.draw.rows.size(); ++level) {
            const TextTable::Row& row = t.draw.rows[level];
            const std::vector<std::string> types = Cells(t.draw.Text(row, "RewardType"));
            const std::vector<std::string> values = Cells(t.draw.Text(row, "RewardValue"));
            const auto k = static_cast<std::size_t>(run[level].index);
            if (k >= types.size() || k >= values.size()) {
                Engine::Log::Error("Loopback server: the \"Draw\" row of level {0} has no reward {1}; it pays nothing.", level + 1, k);
                continue;
            }
            // 2.9 pays 2 and 0.5 pays nothing. The upper bound keeps the conversion to an integer
            // within range.
            const double amount = std::trunc(Number(values[k]));
            if (amount > 0 && amount < 9.0e15)
                GrantResource(p, static_cast<std::int64_t>(Number(types[k])), static_cast<std::int64_t>(amount), changed);
        }
    }
    std::vector<Bytes> frames;
    if (!changed.empty()) frames.push_back(ResourcesAnswer(p, changed));
    frames.push_back(LoopbackServer::Frame(M::GS2U_DrawEnd{}));
    return frames;
}

}  // namespace

std::optional<std::vector<Bytes>> ApplyDrawRequest(PlayerState& player, const SampleTables* tables,
                                                   const M::BaseMessage& request, std::int64_t now) {
    switch (request.GetId()) {
    case M::MSG_U2GS_Draw:
        RollDrawDay(player, now);
        return std::vector<Bytes>{DrawFrame(player)};
    case M::MSG_U2GS_DrawStart:
    case M::MSG_U2GS_DrawEnd: break;
    default: return std::nullopt;
    }
    // The plain query was answered above because it needs no table; the start and the end do.
    if (tables == nullptr) {
        Engine::Log::Error("Loopback server: without the sample tables the lamp draw is not played.");
        return std::vector<Bytes>{DrawFrame(player)};
    }
    if (request.GetId() == M::MSG_U2GS_DrawStart)
        return Start(player, *tables, static_cast<const M::U2GS_DrawStart&>(request).m_quick, now);
    return End(player, *tables, static_cast<const M::U2GS_DrawEnd&>(request));
}

}  // namespace Loopback
