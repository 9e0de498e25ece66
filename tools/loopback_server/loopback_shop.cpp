/*
 * Applies a shop table to one player: it reads the table, decides whether a buy or a paid order is
 * allowed, changes the player and builds the answer frames. ApplyShopBuy and ApplyPayNotice divide
 * the rows between them by IsMoneyRow, then follow the same order: check, Grant, Count, Answer.
 * The order matters because Answer reads balances and counts back from the player. A count is
 * stored with its period, so a stale one is ignored when read and replaced at the next purchase.
 * The first-recharge reward counts its days from the time Grant stamps for a Type 4 row.
 */
#include "tools/loopback_server/loopback_shop.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "platform/engine/log.h"
#include "tools/loopback_server/loopback_rules.h"
#include "tools/loopback_server/loopback_server.h"

namespace Loopback {

namespace M = Network::Messages;

namespace {

constexpr std::int8_t kCoin = 1, kJade = 2, kBox = 11, kOre = 109;  // resource ids
// Money, kind 1, has no constant here. The other three are consecutive, which lets ApplyShopBuy
// accept them with one range test.
constexpr int kFree = 2, kJadePrice = 3, kAdvert = 4;               // payment kinds
constexpr std::int64_t kDay = 86400;                                 // s
// The product is 2,592,000,000, too large for 32 bits; kDay being 64-bit keeps the multiplication
// in range.
constexpr std::int64_t kCardMs = 30 * kDay * 1000;                   // a card's 30 days, ms

// Rounds down where plain division rounds towards zero: -1 s over a day gives day -1, not 0.
// Otherwise the days on both sides of 1970-01-01 00:00 would share the number 0. b must not be 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by)) parts.push_back(part);
    // getline yields nothing after a final separator, so "5,1," needs this push to give "5", "1"
    // and "". Empty text gives no parts at all.
    if (!text.empty() && text.back() == by) parts.emplace_back();
    return parts;
}

// Succeeds only when the whole text is a number: "12" passes, while "12a", " 12" and "" fail.
// Empty text leaves out untouched, which ShopTable::Parse relies on to keep a field's default.
template <typename T>
bool Number(const std::string& text, T& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size() && !text.empty();
}

// The Value's (key, amount) pairs; malformed pairs are skipped (the table tool refuses them).
std::vector<std::pair<int, double>> Pairs(const ShopRow& row) {
    // "1,500;2,20" gives (1, 500) and (2, 20) in text order. A final ';' adds an empty piece,
    // which does not split in two and drops out.
    std::vector<std::pair<int, double>> out;
    for (const std::string& piece : Split(row.value, ';')) {
        const std::vector<std::string> kv = Split(piece, ',');
        int key = 0;
        double amount = 0.0;
        if (kv.size() == 2 && Number(kv[0], key) && Number(kv[1], amount)) out.emplace_back(key, amount);
    }
    return out;
}

// A resource the player lacks is appended with balance 0, so the lookup itself can change the
// player. Finish with the reference before the next call, which may append again.
Resource& ResourceOf(PlayerState& player, std::int8_t id) {
    for (Resource& r : player.resources)
        if (r.id == id) return r;
    return player.resources.emplace_back(Resource{id, 0});
}

// Comparing with the maximum minus amount keeps the test itself from overflowing: a balance 5
// below the maximum plus 10 stops at the maximum. Only positive amounts are capped.
void Add(Resource& r, std::int64_t amount) {
    r.balance = amount > 0 && r.balance > std::numeric_limits<std::int64_t>::max() - amount ? std::numeric_limits<std::int64_t>::max()
                                                                                             : r.balance + amount;
}

// Counts one purchase of the row in the current period; the new count.
std::int8_t Count(PlayerState& player, const ShopRow& row, std::int64_t now) {
    const std::int64_t period = ShopPeriod(row, now, player.account.timeZone);
    auto it = std::find_if(player.shop.counts.begin(), player.shop.counts.end(), [&](const ShopCountState& c) { return c.id == row.id; });
    if (it == player.shop.counts.end()) it = player.shop.counts.insert(player.shop.counts.end(), ShopCountState{static_cast<std::int8_t>(row.id), 0, period});
    // A count from another period restarts before the purchase is added: a daily row bought twice
    // yesterday goes to 1 today, not 3. An entry just inserted already has the current period.
    if (it->period != period) *it = ShopCountState{it->id, 0, period};
    // Stops at 127, the largest value the int8_t count can hold.
    if (it->count < std::numeric_limits<std::int8_t>::max()) ++it->count;
    return it->count;
}

// A running card is extended from its end, a new or lapsed one starts now: 10 days left become 40,
// an end in the past becomes 30 days from now.
std::int64_t CardEnd(std::int64_t end, std::int64_t nowMs) { return std::max(end, nowMs) + kCardMs; }

// Gives the row's product; the ids of the balances it changed.
std::vector<std::int8_t> Grant(PlayerState& player, const ShopRow& row, std::int64_t now) {
    std::vector<std::int8_t> changed;
    // Fractions of an amount are cut off. The id is noted once however many pairs feed it: keys 6
    // and 7 in one row both add to kBox and list 11 a single time.
    const auto give = [&](std::int8_t id, double amount) {
        Add(ResourceOf(player, id), static_cast<std::int64_t>(amount));
        if (std::find(changed.begin(), changed.end(), id) == changed.end()) changed.push_back(id);
    };
    // The noAD and gamePass flags are no balances, so a row that gives only these leaves changed
    // empty and no balance frame is sent.
    for (const auto& [key, amount] : Pairs(row)) {
        switch (key) {
        case 0: player.shop.noAD = true; break;
        case 1: give(kCoin, amount); break;
        case 2: give(kJade, amount); break;
        case 6: case 7: case 11: give(kBox, amount); break;  // boxes of every quality count as boxes
        case 10: player.shop.gamePass = 1; break;
        case 109: give(kOre, amount); break;
        default: break;  // card effects (income bonus, offline time) live in the card's end time
        }
    }
    // now is in seconds, but the card ends and firstRecharge are kept in milliseconds.
    const std::int64_t nowMs = now * 1000;
    if (row.type == 3 && row.subType == 1) player.shop.monthCardTime = CardEnd(player.shop.monthCardTime, nowMs);
    if (row.type == 3 && row.subType == 3) player.shop.boxCardTime = CardEnd(player.shop.boxCardTime, nowMs);
    // Only the first Type 4 purchase sets the time; moving it later would shift the days
    // ApplyFirstRechargeReward counts from it.
    if (row.type == 4 && player.shop.firstRecharge == 0) player.shop.firstRecharge = nowMs;
    return changed;
}

// Call it after Grant and Count, so that both frames show the new state. row may be null for an
// unknown id; the count is then 0.
std::vector<Bytes> Answer(const PlayerState& player, const ShopRow* row, std::int8_t id, bool granted,
                          const std::vector<std::int8_t>& changed, std::int64_t now) {
    std::vector<Bytes> out = ChangedBalances(player, changed);
    M::GS2U_ShopBuy reply;
    reply.m_id = id;
    reply.m_suc = granted;
    reply.m_count = static_cast<std::int8_t>(row ? ShopCountOf(player, *row, now) : 0);
    out.push_back(LoopbackServer::Frame(reply));
    return out;
}

}  // namespace

std::vector<Bytes> ChangedBalances(const PlayerState& player, const std::vector<std::int8_t>& changed) {
    std::vector<Bytes> out;
    if (changed.empty()) return out;
    M::GS2U_Resources balances;
    // The frame follows the order of the player's resources, not the order in which changes were
    // noted.
    for (const Resource& r : player.resources)
        if (std::find(changed.begin(), changed.end(), r.id) != changed.end()) balances.m_resources.push_back(ToRecord(r));
    out.push_back(LoopbackServer::Frame(balances));
    return out;
}

// Pass the same changed vector for all parts of one reward, so a single balance frame can cover
// them.
void PayResource(PlayerState& player, std::int8_t id, std::int64_t amount, std::vector<std::int8_t>& changed) {
    Add(ResourceOf(player, id), amount);
    if (std::find(changed.begin(), changed.end(), id) == changed.end()) changed.push_back(id);
}

std::optional<ShopTable> ShopTable::Parse(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::map<std::string, std::size_t> columns;
    ShopTable table;
    while (std::getline(in, line)) {
        // Load reads in binary mode, so Windows line ends arrive intact; a '\r' left on the last
        // cell would make its number fail to parse.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const std::vector<std::string> cells = Split(line, '\t');
        if (line[0] == '#') {
            // The '#' line with "Id" in its second cell is the header; other '#' lines are
            // skipped. With "#", "Id", "Type" as its cells, Id is column 1 and Type column 2, and
            // data rows keep their first cell free to match.
            if (cells.size() > 1 && cells[1] == "Id")
                for (std::size_t i = 1; i < cells.size(); ++i) columns[cells[i]] = i;
            continue;
        }
        // Data ahead of the header has no known columns, so the whole table is refused.
        if (columns.empty()) return std::nullopt;
        // An absent column and a row too short both read as empty text.
        const auto cell = [&](const char* name) -> std::string {
            const auto it = columns.find(name);
            return it != columns.end() && it->second < cells.size() ? cells[it->second] : std::string();
        };
        ShopRow row;
        // Without a numeric Id the row is dropped; an empty cell in the numeric columns below just
        // leaves that field at 0.
        if (!Number(cell("Id"), row.id)) continue;
        Number(cell("Type"), row.type);
        Number(cell("SubType"), row.subType);
        Number(cell("CostType"), row.costType);
        Number(cell("Purchased"), row.purchased);
        Number(cell("PurchasedNum"), row.purchasedNum);
        Number(cell("Cost"), row.cost);
        row.value = cell("Value");
        row.idGp = cell("ID_GP");
        table.rows_.push_back(std::move(row));
    }
    if (columns.empty()) return std::nullopt;
    return table;
}

std::optional<ShopTable> ShopTable::Load(const std::string& folder) {
    std::ifstream file(folder + "/Shop.txt", std::ios::binary);
    std::stringstream text;
    // Copying through rdbuf leaves the state of file alone, so the test below still tells whether
    // it opened.
    text << file.rdbuf();
    std::optional<ShopTable> table = file ? Parse(text.str()) : std::nullopt;
    if (!table) Engine::Log::Error("Loopback server: the table 'Shop' in '{0}' cannot be read.", folder);
    return table;
}

// The pointer leads into rows_ and lasts no longer than the table. With a repeated id the first
// row wins.
const ShopRow* ShopTable::Find(int id) const {
    for (const ShopRow& row : rows_)
        if (row.id == id) return &row;
    return nullptr;
}

// CostType decides for Type 1 only; Types 2 to 4 are money rows whatever it holds.
bool IsMoneyRow(const ShopRow& row) { return row.type == 1 ? row.costType == 1 : row.type >= 2 && row.type <= 4; }

// Period 0 means the count never resets. The time zone is added first so that days turn at the
// account's midnight.
std::int64_t ShopPeriod(const ShopRow& row, std::int64_t now, std::int32_t timeZone) {
    if (row.purchased == 1 || row.purchasedNum <= 0) return 0;
    const std::int64_t day = FloorDiv(now + timeZone, kDay);  // days since 1970 on the account's clock
    // Adding 3 makes weeks start on Monday: day 3, a Sunday, gives 6 / 7 + 1 = 1, and day 4 gives
    // 7 / 7 + 1 = 2.
    if (row.type == 2 && row.subType == 2) return FloorDiv(day + 3, 7) + 1;  // 1970-01-01 was a Thursday
    return day + 1;
}

int ShopCountOf(const PlayerState& player, const ShopRow& row, std::int64_t now) {
    const std::int64_t period = ShopPeriod(row, now, player.account.timeZone);
    for (const ShopCountState& c : player.shop.counts)
        if (c.id == row.id) return c.period == period ? c.count : 0;
    return 0;
}

Bytes AnswerShopCount(const PlayerState& player, const ShopTable& shop, std::int64_t now) {
    M::GS2U_ShopCount reply;
    for (const ShopRow& row : shop.Rows()) {
        M::ShopCount entry;
        entry.m_id = static_cast<std::int8_t>(row.id);
        entry.m_count = static_cast<std::int8_t>(ShopCountOf(player, row, now));
        reply.m_counts.push_back(entry);
    }
    return LoopbackServer::Frame(reply);
}

std::vector<Bytes> ApplyShopBuy(PlayerState& player, const ShopTable& shop, std::int8_t id, std::int64_t now) {
    const ShopRow* row = shop.Find(id);
    const auto refuse = [&](const char* why) {
        Engine::Log::Info("Loopback server: shop row {0} is refused: {1}.", static_cast<int>(id), why);
        return Answer(player, row, id, false, {}, now);
    };
    // This test must come first, since the checks after it dereference row.
    if (row == nullptr) return refuse("no such row");
    if (IsMoneyRow(*row)) return refuse("it is paid with money, through the payment notice");
    if (row->type != 1 || row->costType < kFree || row->costType > kAdvert) return refuse("it is no product of the shop");
    const int count = ShopCountOf(player, *row, now);
    if (row->purchasedNum > 0 && count >= row->purchasedNum) return refuse("its limit is reached");
    if (row->costType == kJadePrice) {
        Resource& jade = ResourceOf(player, kJade);
        // A fractional price is rounded up to whole jade, 9.2 costing 10. The jade is taken before
        // Grant runs, so the reference is not held while Grant may append resources.
        const auto cost = static_cast<std::int64_t>(std::ceil(row->cost));
        if (jade.balance < cost) return refuse("the jade does not cover it");
        jade.balance -= cost;
    }
    std::vector<std::int8_t> changed = Grant(player, *row, now);
    // Grant lists only what it gave, so the spent jade is added here for the client to see its new
    // balance.
    if (row->costType == kJadePrice && std::find(changed.begin(), changed.end(), kJade) == changed.end()) changed.push_back(kJade);
    Count(player, *row, now);
    return Answer(player, row, id, true, changed, now);
}

std::optional<std::vector<Bytes>> ApplyPayNotice(PlayerState& player, const ShopTable& shop, const PayNotice& notice,
                                                 std::int64_t now, std::string& error) {
    int id = 0;
    double amount = 0.0;
    const ShopRow* row = Number(notice.goodsId, id) ? shop.Find(id) : nullptr;
    // error is the result flag as well as the message, so the caller passes it in empty; text
    // already there would refuse the order. The chain stops at the first failure, and its null
    // test guards the later branches.
    if (row == nullptr) error = "goods id '" + notice.goodsId + "' names no shop row";
    else if (!IsMoneyRow(*row)) error = "row " + notice.goodsId + " is not paid with money";
    else if (notice.orderId != std::to_string(row->id) + "_" + row->idGp) error = "order '" + notice.orderId + "' is not row " + notice.goodsId + "'s";
    else if (!Number(notice.amount, amount) || row->cost <= 0.0 || std::abs(amount - row->cost) > 1e-6)
        error = "amount '" + notice.amount + "' is not row " + notice.goodsId + "'s price";
    else if (row->purchasedNum > 0 && ShopCountOf(player, *row, now) >= row->purchasedNum)
        error = "row " + notice.goodsId + " has reached its limit";
    if (!error.empty()) return std::nullopt;
    const std::vector<std::int8_t> changed = Grant(player, *row, now);
    Count(player, *row, now);
    return Answer(player, row, static_cast<std::int8_t>(row->id), true, changed, now);
}

std::vector<Bytes> ApplyFirstRechargeReward(PlayerState& player, const TextTable* firstRecharge, std::int8_t day,
                                            std::int64_t now) {
    // Reads the reward bits when called, so the claimed bit has to be set before the final answer.
    const auto answer = [&](const std::vector<std::int8_t>& changed) {
        std::vector<Bytes> out = ChangedBalances(player, changed);
        M::GS2U_FirstRechargeReward reply;
        reply.m_rewardBit = player.shop.firstRechargeReward;
        out.push_back(LoopbackServer::Frame(reply));
        return out;
    };
    const auto refuse = [&](const char* why) {
        Engine::Log::Info("Loopback server: the first-recharge reward of day {0} is refused: {1}.", static_cast<int>(day), why);
        return answer({});
    };
    const std::int64_t bought = player.shop.firstRecharge;  // ms since 1970
    if (bought <= 0) return refuse("the pack is not bought");
    if (day < 1 || day > 3) return refuse("there is no such day");
    // Days 1, 2 and 3 use the bits 1, 2 and 4.
    const int bit = 1 << (day - 1);
    if ((player.shop.firstRechargeReward & bit) != 0) return refuse("it is claimed");
    // Whole UTC calendar days from the purchase to now.
    const std::int64_t days = FloorDiv(now, kDay) - FloorDiv(FloorDiv(bought, 1000), kDay);
    // Dates count, not elapsed hours: a pack bought at 23:50 UTC opens day 2 ten minutes later.
    if (days < day - 1) return refuse("its day has not come");
    const auto* row = firstRecharge ? firstRecharge->Find({{"Days", day}}) : nullptr;
    if (row == nullptr) return refuse("the table has no row for it");
    std::vector<std::int8_t> changed;
    for (const char* k : {"1", "2", "3"}) {
        const auto item = row->find(std::string("Item") + k);
        const auto num = row->find(std::string("Num") + k);
        // Resource ids are int8_t, so one above 127 is skipped along with empty slots, and the
        // other items are still paid.
        if (item == row->end() || num == row->end() || item->second <= 0 || item->second > 127 || num->second <= 0) continue;
        PayResource(player, static_cast<std::int8_t>(item->second), num->second, changed);
    }
    player.shop.firstRechargeReward = static_cast<std::int8_t>(player.shop.firstRechargeReward | bit);
    return answer(changed);
}

// The card ends and firstRecharge go out in milliseconds since 1970, as Grant stores them.
void FillShopLogin(const PlayerState& player, M::GS2U_Login& reply) {
    reply.m_noAD = player.shop.noAD;
    reply.m_monthCard = player.shop.monthCardTime;
    reply.m_box = player.shop.boxCardTime;
    reply.m_firstRecharge = player.shop.firstRecharge;
    reply.m_firstRechargeReward = player.shop.firstRechargeReward;
}

}  // namespace Loopback
