#include "tools/loopback_server/loopback_rules.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/engine/log.h"
#include "tools/loopback_server/loopback_server.h"

namespace Loopback {

namespace M = Network::Messages;

namespace {

constexpr std::int8_t kFame = 4;  // resource id of fame
using Row = std::map<std::string, std::int64_t, std::less<>>;

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, '\t')) cells.push_back(cell);
    if (!line.empty() && line.back() == '\t') cells.emplace_back();
    return cells;
}

std::int64_t Get(const Row& row, const char* column) {
    const auto it = row.find(column);
    return it == row.end() ? 0 : it->second;
}

Resource* FindResource(PlayerState& p, std::int64_t id) {
    for (Resource& r : p.resources)
        if (r.id == id) return &r;
    return nullptr;
}

std::int64_t Balance(PlayerState& p, std::int64_t id) {
    const Resource* r = FindResource(p, id);
    return r ? r->balance : 0;
}

// Pays cost in currency and adds fameAdd, when the player holds the fame and
// the balance; the ids of the balances that changed, or none when refused.
std::optional<std::vector<std::int8_t>> Pay(PlayerState& p, std::int64_t currency, std::int64_t cost,
                                            std::int64_t fameNeeded, std::int64_t fameAdd, const char* what) {
    if (Balance(p, kFame) < fameNeeded) {
        Engine::Log::Warning("Loopback server: {0} is refused: it needs fame {1}.", what, fameNeeded);
        return std::nullopt;
    }
    if (cost > 0 && Balance(p, currency) < cost) {
        Engine::Log::Warning("Loopback server: {0} is refused: it costs {1} of resource {2}.", what, cost, currency);
        return std::nullopt;
    }
    std::vector<std::int8_t> changed;
    auto add = [&](std::int64_t id, std::int64_t amount) {
        if (amount == 0) return;
        Resource* r = FindResource(p, id);
        if (r == nullptr) {
            p.resources.push_back({static_cast<std::int8_t>(id), 0});
            r = &p.resources.back();
        }
        r->balance += amount;
        if (std::find(changed.begin(), changed.end(), r->id) == changed.end()) changed.push_back(r->id);
    };
    add(currency, -cost);
    add(kFame, fameAdd);
    return changed;
}

std::vector<Bytes> Reply(PlayerState& p, const std::vector<std::int8_t>& resources, const Building* building,
                         const Item* item) {
    std::vector<Bytes> frames;
    if (!resources.empty()) {
        M::GS2U_Resources r;
        for (std::int8_t id : resources) {
            M::Resource& out = r.m_resources.emplace_back();
            out.m_id = id;
            out.m_balance = Balance(p, id);
        }
        frames.push_back(LoopbackServer::Frame(r));
    }
    if (building != nullptr) {
        M::GS2U_Buildings b;
        M::Building& out = b.m_buildings.emplace_back();
        out.m_id = building->id;
        out.m_level = building->level;
        out.m_holeLevel = building->holeLevel;
        out.m_timeLevel = building->timeLevel;
        out.m_lastOutputTime = building->lastOutputTime;
        frames.push_back(LoopbackServer::Frame(b));
    }
    if (item != nullptr) {
        M::GS2U_Items i;
        M::Item& out = i.m_items.emplace_back();
        out.m_type = item->type;
        out.m_id = item->id;
        out.m_level = item->level;
        frames.push_back(LoopbackServer::Frame(i));
    }
    return frames;
}

std::vector<Bytes> UpBuilding(PlayerState& p, const SampleTables& t, const M::U2GS_UpBuilding& r, std::int64_t now) {
    Building* owned = nullptr;
    for (Building& b : p.buildings)
        if (b.id == r.m_id) owned = &b;
    const std::string what = fmt::format("building {0} operation {1}", r.m_id, r.m_type);
    if (r.m_type == 0) {
        const Row* row = t.build.Find({{"Id", r.m_id}});
        if (owned != nullptr || row == nullptr) {
            Engine::Log::Warning("Loopback server: {0} is refused: {1}.", what,
                                 owned ? "it is unlocked already" : "no such building");
            return {};
        }
        auto paid = Pay(p, Get(*row, "Resources"), Get(*row, "Cost"), Get(*row, "Fame"), Get(*row, "FameAdd"), what.c_str());
        if (!paid) return {};
        p.buildings.push_back({r.m_id, 1, 1, 1, now});
        return Reply(p, *paid, &p.buildings.back(), nullptr);
    }
    if (owned == nullptr || r.m_type < 1 || r.m_type > 3) {
        Engine::Log::Warning("Loopback server: {0} is refused: {1}.", what,
                             owned ? "no such operation" : "the building is locked");
        return {};
    }
    const std::int64_t current = r.m_type == 1 ? owned->level : r.m_type == 2 ? owned->holeLevel : owned->timeLevel;
    const Row* row = t.exercise.Find({{"Room", r.m_id}, {"Type", r.m_type}, {"Lv", current + 1}});
    if (row == nullptr) {
        Engine::Log::Warning("Loopback server: {0} is refused: level {1} is the highest.", what, current);
        return {};
    }
    auto paid = Pay(p, Get(*row, "Type2"), Get(*row, "Cost"), Get(*row, "Fame"), Get(*row, "FameAdd"), what.c_str());
    if (!paid) return {};
    if (r.m_type == 1) ++owned->level;
    if (r.m_type == 2) ++owned->holeLevel;
    if (r.m_type == 3) ++owned->timeLevel;
    return Reply(p, *paid, owned, nullptr);
}

std::vector<Bytes> UpItem(PlayerState& p, const SampleTables& t, const M::U2GS_UpItem& r) {
    Item* owned = nullptr;
    for (Item& i : p.items)
        if (i.type == r.m_type && i.id == r.m_id) owned = &i;
    const std::int64_t current = owned ? owned->level : 0;
    const std::string what = fmt::format("item {0} of kind {1}", r.m_id, r.m_type);
    const Row* row = nullptr;
    std::int64_t currency = 1;  // leisure and booth items cost coins
    if (r.m_type == 1 || r.m_type == 2) {
        row = (r.m_type == 1 ? t.counter : t.fittingRoom).Find({{"Num", r.m_id}, {"Lv", current + 1}});
        if (row != nullptr) currency = Get(*row, "Type");
    } else if (r.m_type == 0 || r.m_type == 3) {
        row = t.item.Find({{"ItemID", r.m_id}, {"Lv", current + 1}});
    }
    if (row == nullptr) {
        Engine::Log::Warning("Loopback server: {0} is refused: no row above level {1}.", what, current);
        return {};
    }
    auto paid = Pay(p, currency, Get(*row, "Cost"), Get(*row, "Fame"), Get(*row, "FameAdd"), what.c_str());
    if (!paid) return {};
    if (owned == nullptr) {
        p.items.push_back({r.m_type, r.m_id, 0});
        owned = &p.items.back();
    }
    ++owned->level;
    return Reply(p, *paid, nullptr, owned);
}

}  // namespace

const Row* TextTable::Find(std::initializer_list<std::pair<const char*, std::int64_t>> match) const {
    for (const Row& row : rows) {
        bool all = true;
        for (const auto& [column, value] : match) {
            const auto it = row.find(column);
            if (it == row.end() || it->second != value) {
                all = false;
                break;
            }
        }
        if (all) return &row;
    }
    return nullptr;
}

std::optional<TextTable> SampleTables::Parse(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> columns;
    TextTable table;
    int comments = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<std::string> cells = SplitTabs(line);
        if (line[0] == '#') {
            if (++comments == 2) columns = std::move(cells);  // "#", "Id", ...
            continue;
        }
        if (columns.empty()) return std::nullopt;
        Row row;
        for (std::size_t i = 1; i < cells.size() && i < columns.size(); ++i) {
            std::int64_t v = 0;
            const std::string& c = cells[i];
            const auto [end, ec] = std::from_chars(c.data(), c.data() + c.size(), v);
            if (ec == std::errc{} && end == c.data() + c.size() && !c.empty()) row[columns[i]] = v;
        }
        table.rows.push_back(std::move(row));
    }
    if (columns.empty()) return std::nullopt;
    return table;
}

std::optional<SampleTables> SampleTables::Load(const std::string& folder) {
    SampleTables tables;
    for (auto [name, target] : {std::pair{"Build", &tables.build}, std::pair{"Exercise", &tables.exercise},
                                std::pair{"Counter", &tables.counter}, std::pair{"FittingRoom", &tables.fittingRoom},
                                std::pair{"Item", &tables.item}}) {
        std::ifstream file(folder + "/" + name + ".txt", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        std::optional<TextTable> table = file ? Parse(text.str()) : std::nullopt;
        if (!table) {
            Engine::Log::Error("Loopback server: the table '{0}' in '{1}' cannot be read.", name, folder);
            return std::nullopt;
        }
        *target = std::move(*table);
    }
    return tables;
}

std::vector<Bytes> ApplyVenueRequest(PlayerState& player, const SampleTables* tables, const M::BaseMessage& request,
                                     std::int64_t now) {
    switch (request.GetId()) {
    case M::MSG_U2GS_UpdateGuide: {
        player.guide = static_cast<const M::U2GS_UpdateGuide&>(request).m_step;
        M::GS2U_Guide reply;
        reply.m_step = player.guide;
        return {LoopbackServer::Frame(reply)};
    }
    case M::MSG_U2GS_ChangeNickname: {
        const std::string& name = static_cast<const M::U2GS_ChangeNickname&>(request).m_newNickname;
        M::GS2U_ChangeNickname reply;
        reply.m_status = name.empty() ? 1 : 0;  // 0: taken
        if (!name.empty()) player.account.nickName = name;
        return {LoopbackServer::Frame(reply)};
    }
    case M::MSG_U2GS_UpBuilding:
    case M::MSG_U2GS_UpItem:
        if (tables == nullptr) {
            Engine::Log::Error("Loopback server: without the sample tables no upgrade is answered.");
            return {};
        }
        return request.GetId() == M::MSG_U2GS_UpBuilding
                   ? UpBuilding(player, *tables, static_cast<const M::U2GS_UpBuilding&>(request), now)
                   : UpItem(player, *tables, static_cast<const M::U2GS_UpItem&>(request));
    default: return {};
    }
}

}  // namespace Loopback
