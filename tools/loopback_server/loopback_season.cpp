/*
 * Keeps the first-clear lists, one set per season with one list per level, in the player's own
 * state, and answers the requests that read them or claim their rewards. RecordFirstClear fills
 * the lists when a level that has a "LevelFirst" row is cleared; Claim later pays a row only if
 * its level's list in the player's season holds an entry. PlayerSeason picks the season for both,
 * so recording and claiming meet on the same lists. Paid rewards are remembered as bits in
 * seasonRankReward, one set shared by all seasons and indexed by the row's Sort.
 */
#include "tools/loopback_server/loopback_season.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/engine/log.h"
#include "tools/loopback_server/loopback_server.h"

namespace Loopback {

namespace M = Network::Messages;

namespace {

// A full list ignores later clears. Ranks are sent and stored as int8, so this must stay within
// 127.
constexpr std::size_t kListLength = 10;
constexpr std::int64_t kDay = 86400;
// Claim bits beyond this Sort would be a table fault, not a claim.
constexpr std::int64_t kMaxSort = 8 * 64;

// A missing column or non-integer cell reads as 0; for Sort that falls outside Claim's accepted
// range, so such a row is not paid.
std::int64_t Get(const TextTable::Row& row, const char* column) {
    const auto it = row.find(column);
    return it == row.end() ? 0 : it->second;
}

// The pointer goes into player.seasonRanks and is void once that vector grows.
SeasonFirstClears* FindSeason(PlayerState& player, std::int16_t season) {
    const auto it = std::find_if(player.seasonRanks.begin(), player.seasonRanks.end(),
                                 [season](const SeasonFirstClears& s) { return s.season == season; });
    return it == player.seasonRanks.end() ? nullptr : &*it;
}

const FirstClearList* FindList(const SeasonFirstClears* season, std::int64_t levelId) {
    if (season == nullptr) return nullptr;
    const auto it = std::find_if(season->lists.begin(), season->lists.end(),
                                 [levelId](const FirstClearList& l) { return l.levelId == levelId; });
    return it == season->lists.end() ? nullptr : &*it;
}

// Sort counts from 1 and must not be lower: Sort 10 is byte 1, bit 1. A byte past the end counts
// as unclaimed. The unsigned cast keeps the top bit from being sign-extended by the shift.
bool BitSet(const std::vector<std::int8_t>& bits, std::int64_t sort) {
    const auto byte = static_cast<std::size_t>((sort - 1) / 8);
    return byte < bits.size() && (static_cast<std::uint8_t>(bits[byte]) >> ((sort - 1) % 8) & 1u) != 0;
}

// Grows the vector only as far as needed: Sort 10 on an empty one makes two bytes.
void SetBit(std::vector<std::int8_t>& bits, std::int64_t sort) {
    const auto byte = static_cast<std::size_t>((sort - 1) / 8);
    if (bits.size() <= byte) bits.resize(byte + 1, 0);
    bits[byte] = static_cast<std::int8_t>(static_cast<std::uint8_t>(bits[byte]) | (1u << ((sort - 1) % 8)));
}

// The seed is not part of this record; the caller copies it into the reply separately.
M::SeasonChapterRank ToRecord(const SeasonFirstClears& s) {
    M::SeasonChapterRank record;
    record.m_season = s.season;
    for (const FirstClearList& list : s.lists) {
        M::ChapterRanks ranks;
        ranks.m_levelId = list.levelId;
        for (const FirstClearEntry& e : list.ranks) {
            M::ChapterRank rank;
            rank.m_rank = e.rank;
            rank.m_nickName = e.nickName;
            rank.m_time = e.time;
            ranks.m_ranks.push_back(std::move(rank));
        }
        record.m_rank.push_back(std::move(ranks));
    }
    return record;
}

Bytes RewardFrame(const PlayerState& player) {
    M::GS2U_SeasonChapterRankReward reply;
    reply.m_reward = player.seasonRankReward;
    return LoopbackServer::Frame(reply);
}

// Walks the table rather than the request, so claiming all and claiming one level share the same
// checks. The reward bits are sent back even when nothing was paid.
std::vector<Bytes> Claim(PlayerState& player, const SampleTables* tables, const M::U2GS_GetSeasonChapterRankReward& ask) {
    std::vector<std::int8_t> changed;
    if (tables == nullptr) {
        Engine::Log::Error("Loopback server: without the sample tables no first-clear reward is paid.");
        return {RewardFrame(player)};
    }
    const SeasonFirstClears* season = FindSeason(player, PlayerSeason(player, tables));
    for (const TextTable::Row& row : tables->levelFirst.rows) {
        const std::int64_t id = Get(row, "Id"), sort = Get(row, "Sort");
        if (!ask.m_all && id != ask.m_levelId) continue;
        if (sort < 1 || sort > kMaxSort) {
            Engine::Log::Error("Loopback server: \"LevelFirst\" row {0} has Sort {1}, outside 1..{2}; its reward is not paid.", id, sort,
                               kMaxSort);
            continue;
        }
        const FirstClearList* list = FindList(season, id);
        if (list == nullptr || list->ranks.empty() || BitSet(player.seasonRankReward, sort)) continue;
        // Marked before the grant, so a later row with the same Sort is skipped in this same pass.
        SetBit(player.seasonRankReward, sort);
        GrantResource(player, Get(row, "Item"), Get(row, "Num"), changed);
    }
    std::vector<Bytes> frames;
    if (!changed.empty()) frames.push_back(ResourcesAnswer(player, changed));
    frames.push_back(RewardFrame(player));
    return frames;
}

}  // namespace

// Derived from when the player was created, not from the current time. With a season of 30 days, a
// player created 45 days after opening gets 3888000 / 2592000 + 1 = 2. Missing tables, a length
// that is not positive, or a creation before opening give season 1.
std::int16_t PlayerSeason(const PlayerState& player, const SampleTables* tables) {
    const std::int64_t days = tables ? std::atoll(tables->Param("ChapterRankSeasonTime").c_str()) : 0;
    const std::int64_t since = player.createTime - ServerOpenTime(player);
    if (days <= 0 || since < 0) return 1;
    return static_cast<std::int16_t>(std::min<std::int64_t>(since / (days * kDay) + 1, std::numeric_limits<std::int16_t>::max()));
}

// Does not look whether the player is already listed, so call it only for a true first clear.
void RecordFirstClear(PlayerState& player, const SampleTables& tables, std::int16_t levelId, std::int64_t now) {
    if (tables.levelFirst.Find({{"Id", levelId}}) == nullptr) return;
    const std::int16_t number = PlayerSeason(player, &tables);
    SeasonFirstClears* season = FindSeason(player, number);
    if (season == nullptr) {
        player.seasonRanks.push_back({number, 0, {}});
        // Adding may move the elements, so the pointer is taken anew.
        season = &player.seasonRanks.back();
    }
    auto list = std::find_if(season->lists.begin(), season->lists.end(), [levelId](const FirstClearList& l) { return l.levelId == levelId; });
    if (list == season->lists.end()) {
        season->lists.push_back({levelId, {}});
        list = season->lists.end() - 1;
    }
    // Leaves before the seed changes: the seed moves only when an entry is added.
    if (list->ranks.size() >= kListLength) return;
    std::int64_t ms = 0;
    // Seconds to milliseconds; an overflow is held at the largest value, or at 0 for a negative
    // time.
    if (__builtin_mul_overflow(now, std::int64_t{1000}, &ms)) ms = now < 0 ? 0 : std::numeric_limits<std::int64_t>::max();
    list->ranks.push_back({static_cast<std::int8_t>(list->ranks.size() + 1), player.account.nickName, ms});
    // -1 stands for "none held" in the requests: the seed wraps to 0.
    season->seed = season->seed == std::numeric_limits<std::int16_t>::max() ? 0 : static_cast<std::int16_t>(season->seed + 1);
}

// No value means the request is of another kind. The casts rely on GetId matching the message's
// real type.
std::optional<std::vector<Bytes>> ApplySeasonRequest(PlayerState& player, const SampleTables* tables, const M::BaseMessage& request) {
    switch (request.GetId()) {
    case M::MSG_U2GS_SeasonChapterRankReward: return std::vector<Bytes>{RewardFrame(player)};
    case M::MSG_U2GS_GetSeasonChapterRankReward:
        return Claim(player, tables, static_cast<const M::U2GS_GetSeasonChapterRankReward&>(request));
    case M::MSG_U2GS_SeasonChapterRank: {
        const auto& ask = static_cast<const M::U2GS_SeasonChapterRank&>(request);
        M::GS2U_SeasonChapterRank reply;
        // Set first, so a season without lists is still answered under the number asked for, with
        // no ranks.
        reply.m_seasonRank.m_season = ask.m_season;
        if (const SeasonFirstClears* season = FindSeason(player, ask.m_season)) {
            reply.m_seed = season->seed;
            reply.m_seasonRank = ToRecord(*season);
        }
        return std::vector<Bytes>{LoopbackServer::Frame(reply)};
    }
    default: return std::nullopt;
    }
}

}  // namespace Loopback
