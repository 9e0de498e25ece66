/*
 * Answers a player's invitation, gift code and city ranking requests from the player's own state
 * and the sample tables. ApplySocialRequest picks the handler by message id, and each handler
 * returns finished frames. Rewards are checked first, then paid through PayResource, then marked
 * as taken, and the answer is built last from the updated player. Friends and rival rank entries
 * are read from the player's social state, so a ranking combines those stored entries with the
 * player's own power. Without tables, rewards and gift codes are refused and no city can be
 * chosen.
 */
#include "tools/loopback_server/loopback_social.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "tools/loopback_server/loopback_rules.h"
#include "tools/loopback_server/loopback_server.h"
#include "tools/loopback_server/loopback_shop.h"

namespace Loopback {

namespace M = Network::Messages;

namespace {

constexpr std::int8_t kCoin = 1, kJade = 2, kPower = 3, kBox = 11, kOre = 109;  // resource ids
// Also keeps a rank within int8_t, whose largest value is 127.
constexpr std::size_t kMaxRanked = 100;

// Rounds down for negative values too: -1 s over 86400 is day -1, where plain division would give
// 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The <= lets a final separator produce a last empty part: "a;" gives "a" and "". Empty text
    // gives one empty part, which the callers' number parsing then rejects.
    while (start <= text.size()) {
        const std::size_t end = text.find(by, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// Nothing comes back unless the whole text is one integer that fits 64 bits, so "12a", "1.5" and
// "" are all refused.
std::optional<std::int64_t> Integer(const std::string& text) {
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

// A resource the player has no entry for counts as 0, and none is added.
std::int64_t Balance(const PlayerState& player, std::int8_t id) {
    for (const Resource& r : player.resources)
        if (r.id == id) return r.balance;
    return 0;
}

// The account's uid serves as the invitation code until the social state has one.
std::string OwnCode(const PlayerState& player) { return player.social.code.empty() ? player.account.uid : player.social.code; }

// ---- invitations ----

std::vector<Bytes> AnswerInvite(const PlayerState& player) {
    M::GS2U_Invite reply;
    reply.m_code = OwnCode(player);
    reply.m_invited = player.social.invited;
    // A bit mask of the rewards already claimed, maintained by ApplyInviteReward.
    reply.m_reward = player.social.reward;
    for (const FriendState& f : player.social.friends) {
        M::Invite i;
        i.m_level = f.level;
        i.m_nickname = f.nickname;
        i.m_online = f.online;
        i.m_offlineTime = f.offlineTime;
        reply.m_invite.push_back(i);
    }
    return {LoopbackServer::Frame(reply)};
}

std::vector<Bytes> ApplyInviteCode(PlayerState& player, const std::string& code) {
    SocialState& s = player.social;
    M::GS2U_InviteCode reply;
    // A code works once per player: it must be in the codes list, must not be the player's own,
    // and no code may have been accepted before. A refusal leaves the state as it was.
    reply.m_suc = !s.invited && !code.empty() && code != OwnCode(player) &&
                  std::find(s.codes.begin(), s.codes.end(), code) != s.codes.end();
    if (reply.m_suc) s.invited = true;
    else Engine::Log::Info("Loopback server: the invitation code '{0}' is refused.", code);
    return {LoopbackServer::Frame(reply)};
}

std::vector<Bytes> ApplyInviteReward(PlayerState& player, const SampleTables* tables, std::int8_t id) {
    SocialState& s = player.social;
    // Sends the reward mask as it stands at the call, so a success must set its bit before calling
    // this.
    const auto answer = [&](const std::vector<std::int8_t>& changed) {
        std::vector<Bytes> out = ChangedBalances(player, changed);
        M::GS2U_InviteReward reply;
        reply.m_reward = s.reward;
        out.push_back(LoopbackServer::Frame(reply));
        return out;
    };
    const auto refuse = [&](const char* why) {
        Engine::Log::Info("Loopback server: the invitation reward {0} is refused: {1}.", static_cast<int>(id), why);
        return answer({});
    };
    const TextTable::Row* row = tables ? tables->recruitFriend.Find({{"Id", id}}) : nullptr;
    // The range check has to precede the shift below, since id can reach 127 and shifting a 64-bit
    // value by 64 or more is undefined.
    if (row == nullptr || id < 1 || id > 64) return refuse("no such row");
    // Id 1 is bit value 1 and id 3 is 4; id 64 takes the top bit, so a nonzero mask may be
    // negative.
    const std::int64_t bit = std::int64_t{1} << (id - 1);
    if ((s.reward & bit) != 0) return refuse("it is claimed");
    const auto column = [&](const char* name) {
        const auto it = row->find(name);
        return it == row->end() ? std::int64_t{0} : it->second;
    };
    const std::int64_t level = column("Level");
    // With Level 10 and Value 2, friends at levels 12, 10 and 4 give a count of 2, which is
    // enough.
    const auto friends = std::count_if(s.friends.begin(), s.friends.end(), [&](const FriendState& f) { return f.level >= level; });
    if (friends < column("Value")) return refuse("too few friends at its level");
    std::vector<std::int8_t> changed;
    for (const std::string& pair : Split(tables->recruitFriend.Text(*row, "Item"), ';')) {
        const std::vector<std::string> kv = Split(pair, ',');
        const auto resource = kv.size() == 2 ? Integer(kv[0]) : std::nullopt;
        const auto amount = kv.size() == 2 ? Integer(kv[1]) : std::nullopt;
        // A malformed pair, a non-positive amount or an id that does not fit int8_t is passed over
        // without failing the rest.
        if (resource && amount && *resource > 0 && *resource <= 127 && *amount > 0)
            PayResource(player, static_cast<std::int8_t>(*resource), *amount, changed);
    }
    s.reward |= bit;
    return answer(changed);
}

// ---- gift codes ----

// "YYYY/MM/DD hh:mm:ss" (UTC) as s since 1970.
std::optional<std::int64_t> Deadline(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    char tail = 0;
    // The seventh field catches trailing text: a clean date fills exactly six, while even one
    // extra character makes the result 7.
    if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &se, &tail) != 6) return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || se < 0 || se > 59 || y < 1970 || y > 9999)
        return std::nullopt;
    // The engine call gives milliseconds; callers compare with a time in seconds.
    return Engine::UnixMillisecondsFromDateTime(Engine::DateTime{y, mo, d, h, mi, se}) / 1000;
}

std::vector<Bytes> ApplyActiveCode(PlayerState& player, const SampleTables* tables, const std::string& code, std::int64_t now) {
    // Results: 0 granted, -1 unknown or empty code, -2 already used, -3 expired, -4 nothing
    // payable in the row. The checks run in that order, so a used code that has also expired
    // answers -2.
    const auto answer = [&](std::int8_t result, const std::vector<std::int8_t>& changed) {
        std::vector<Bytes> out = ChangedBalances(player, changed);
        M::GS2U_ActiveCode reply;
        reply.m_result = result;
        out.push_back(LoopbackServer::Frame(reply));
        return out;
    };
    const TextTable* table = tables ? &tables->exchange : nullptr;
    const TextTable::Row* row = nullptr;
    if (table)
        for (const TextTable::Row& r : table->rows)
            if (table->Text(r, "Code") == code) {
                row = &r;
                break;
            }
    if (row == nullptr || code.empty()) return answer(-1, {});
    const std::int32_t id = static_cast<std::int32_t>(row->at("Id"));
    // Use is remembered by row Id, not by the text, so codes whose rows share an Id count as one.
    std::vector<std::int32_t>& used = player.social.giftCodes;
    if (std::find(used.begin(), used.end(), id) != used.end()) return answer(-2, {});
    const std::optional<std::int64_t> deadline = Deadline(table->Text(*row, "Deadline"));
    // The deadline second itself still counts as in time. A deadline that cannot be read sets no
    // limit.
    if (deadline && now > *deadline) return answer(-3, {});
    const std::vector<std::string> types = Split(table->Text(*row, "Type"), ',');
    const std::vector<std::string> values = Split(table->Text(*row, "Value"), ',');
    std::vector<std::pair<std::int8_t, std::int64_t>> rewards;
    // Type and Value are parallel lists: "1,4" with "500,2" gives 500 coin and 2 boxes. Entries
    // beyond the shorter list are ignored.
    for (std::size_t i = 0; i < types.size() && i < values.size(); ++i) {
        const auto type = Integer(types[i]);
        const auto amount = Integer(values[i]);
        if (!type || !amount || *amount <= 0) continue;
        // These are the table's own reward types, not resource ids: type 3 pays kOre, although
        // resource 3 is kPower.
        switch (*type) {
        case 1: rewards.emplace_back(kCoin, *amount); break;
        case 2: rewards.emplace_back(kJade, *amount); break;
        case 3: rewards.emplace_back(kOre, *amount); break;
        case 4: case 5: case 6: rewards.emplace_back(kBox, *amount); break;  // boxes of every quality count as boxes
        default: break;
        }
    }
    // Rewards are collected before anything is paid, so this refusal leaves the balances alone and
    // the code unused.
    if (rewards.empty()) return answer(-4, {});
    std::vector<std::int8_t> changed;
    for (const auto& [resource, amount] : rewards) PayResource(player, resource, amount, changed);
    used.push_back(id);
    return answer(0, changed);
}

// ---- city rankings ----

const TextTable::Row* CityRow(const SampleTables& tables, std::int64_t id) { return tables.rankCity.Find({{"Id", id}}); }

std::vector<Bytes> AnswerCityRank(const PlayerState& player, const SampleTables* tables, std::int8_t type, std::int64_t now) {
    const SocialState& s = player.social;
    const TextTable::Row* region = tables ? CityRow(*tables, s.rankCity) : nullptr;
    // Covers missing tables, a player who has not chosen and a stored city that has no row; the
    // client is asked to select one.
    if (region == nullptr) return {LoopbackServer::Frame(M::GS2U_SelectCity{})};
    const std::int64_t province = region->at("Type");
    const std::int64_t power = std::max<std::int64_t>(0, Balance(player, kPower));
    struct Entry {
        std::string name;
        std::int64_t value;
        bool mine;
    };
    std::vector<Entry> entries;
    // Adds up the stored entries of one kind and key, stopping at the 64-bit maximum and ignoring
    // values that are not positive.
    const auto otherPower = [&](std::int8_t kind, const std::string& key) {
        std::int64_t sum = 0;
        for (const RankEntryState& r : s.ranks)
            if (r.type == kind && r.key == key && r.value > 0) sum = Engine::SaturatingAdd(sum, r.value);
        return sum;
    };
    // Type 1 ranks provinces, taken once each from the Type column. If stored entries give the
    // player's province 300 and the player has 500 power, it stands at 800. Provinces at 0 are
    // left out, except the player's own.
    if (type == 1) {
        std::vector<std::int64_t> provinces;
        for (const TextTable::Row& r : tables->rankCity.rows)
            if (std::find(provinces.begin(), provinces.end(), r.at("Type")) == provinces.end()) provinces.push_back(r.at("Type"));
        for (std::int64_t p : provinces) {
            const std::string key = std::to_string(p);
            const bool mine = p == province;
            const std::int64_t value = Engine::SaturatingAdd(otherPower(1, key), mine ? power : 0);
            if (value > 0 || mine) entries.push_back({key, value, mine});
        }
    } else if (type == 2) {
        // Type 2 ranks the cities of the player's province. Stored entries are matched by the
        // row's Id, but the name sent is its Subtype.
        for (const TextTable::Row& r : tables->rankCity.rows) {
            if (r.at("Type") != province) continue;
            const bool mine = r.at("Id") == s.rankCity;
            const std::int64_t value = Engine::SaturatingAdd(otherPower(2, std::to_string(r.at("Id"))), mine ? power : 0);
            if (value > 0 || mine) entries.push_back({std::to_string(r.at("Subtype")), value, mine});
        }
    } else if (type == 3) {
        // Type 3 ranks single players. The player is added last, and the stable sort below keeps
        // that order for equal values, so a tie puts the player behind the others.
        for (const RankEntryState& r : s.ranks)
            if (r.type == 3) entries.push_back({r.key, r.value, false});
        entries.push_back({player.account.nickName, power, true});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.value > b.value; });
    // The cut follows the sort, so the highest values stay. A player beyond place 100 is dropped,
    // and m_myTop then keeps its default.
    if (entries.size() > kMaxRanked) entries.resize(kMaxRanked);
    M::GS2U_CityRank reply;
    reply.m_type = type;
    reply.m_seed = RankSeed(now, player.account.timeZone);
    reply.m_pos = static_cast<std::int16_t>(s.rankCity);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        M::CityRank r;
        r.m_rank = static_cast<std::int8_t>(i + 1);
        r.m_nickName = entries[i].name;
        r.m_value = entries[i].value;
        reply.m_ranks.push_back(r);
        if (entries[i].mine) reply.m_myTop = static_cast<std::int8_t>(i + 1);
    }
    return {LoopbackServer::Frame(reply)};
}

}  // namespace

// Gives one number for a whole week, changing at Monday midnight on the account's clock. At now 0
// and time zone 0 the day is 0, the week is 1 and the seed is 2; from day 4, the first Monday, it
// is 3.
std::int16_t RankSeed(std::int64_t now, std::int32_t timeZone) {
    const std::int64_t day = FloorDiv(now + timeZone, 86400);       // days since 1970 on the account's clock
    const std::int64_t week = FloorDiv(day + 3, 7) + 1;             // 1970-01-01 was a Thursday
    // Adding 32767 and reducing again keeps the remainder from being negative for weeks before
    // 1970; the final 1 avoids a seed of 0.
    return static_cast<std::int16_t>(((week % 32767) + 32767) % 32767 + 1);  // 1..32767
}

std::optional<std::vector<Bytes>> ApplySocialRequest(PlayerState& player, const SampleTables* tables,
                                                     const M::BaseMessage& request, std::int64_t now) {
    // The id decides the cast, so request must really be the class its id names. An id not handled
    // here returns nothing, which differs from an answer with frames.
    switch (request.GetId()) {
    case M::MSG_U2GS_Invite: return AnswerInvite(player);
    case M::MSG_U2GS_InviteCode: return ApplyInviteCode(player, static_cast<const M::U2GS_InviteCode&>(request).m_code);
    case M::MSG_U2GS_InviteReward: return ApplyInviteReward(player, tables, static_cast<const M::U2GS_InviteReward&>(request).m_id);
    case M::MSG_U2GS_ActiveCode: return ApplyActiveCode(player, tables, static_cast<const M::U2GS_ActiveCode&>(request).m_code, now);
    case M::MSG_U2GS_SelectCity: {
        const std::int32_t id = static_cast<const M::U2GS_SelectCity&>(request).m_cityId;
        // Only a city found in the table is stored. The reply is the same either way, so after a
        // refused choice a player without a city is asked again at the next ranking request.
        if (tables && CityRow(*tables, id)) player.social.rankCity = id;
        else Engine::Log::Info("Loopback server: city {0} names no RankCity row; the choice is not kept.", id);
        return std::vector<Bytes>{LoopbackServer::Frame(M::GS2U_SelectCity{})};
    }
    case M::MSG_U2GS_CityRank: return AnswerCityRank(player, tables, static_cast<const M::U2GS_CityRank&>(request).m_type, now);
    default: return std::nullopt;
    }
}

}  // namespace Loopback
