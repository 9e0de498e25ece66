/*
 * Applies the venue requests (buildings, items, coaches, main task, lotus games, nickname) to
 * PlayerState by the rows of the sample tables, and builds the answering frames. ApplyVenueRequest
 * picks the handler; the upgrade handlers find the row of the next level, pay through Pay and only
 * then raise the level, so a refused upgrade changes nothing. Where balances changed, their frame
 * goes ahead of the frame of the changed object. SampleTables::Load fills the tables, each holding
 * its integers in rows and its raw texts in cells under the same index, which Real and Text depend
 * on.
 */
#include "tools/loopback_server/loopback_rules.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <fstream>
#include <sstream>

#include "platform/engine/log.h"
#include "tools/loopback_server/loopback_server.h"

namespace Loopback {

namespace M = Network::Messages;

M::Resource ToRecord(const Resource& resource) {
    M::Resource out;
    out.m_id = resource.id;
    out.m_balance = resource.balance;
    return out;
}

M::Building ToRecord(const Building& building) {
    M::Building out;
    out.m_id = building.id;
    out.m_level = building.level;
    out.m_holeLevel = building.holeLevel;
    out.m_timeLevel = building.timeLevel;
    out.m_lastOutputTime = building.lastOutputTime;
    return out;
}

M::Coach ToRecord(const Coach& coach) {
    M::Coach out;
    out.m_id = coach.id;
    out.m_level = coach.level;
    return out;
}

M::Item ToRecord(const Item& item) {
    M::Item out;
    out.m_type = item.type;
    out.m_id = item.id;
    out.m_level = item.level;
    return out;
}

namespace {

constexpr std::int8_t kFame = 4;  // resource id of fame
using Row = std::map<std::string, std::int64_t, std::less<>>;

// std::getline yields no cell after a trailing tab, so one is added here: "1\t5\t" gives "1", "5"
// and an empty cell.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, '\t')) cells.push_back(cell);
    if (!line.empty() && line.back() == '\t') cells.emplace_back();
    return cells;
}

// An absent column and a cell that is no whole number both read as 0, because Parse stores only
// whole numbers in a row. An empty Cost is therefore free and an empty Fame asks for nothing.
// Fractions have to be read with TextTable::Real.
std::int64_t Get(const Row& row, const char* column) {
    const auto it = row.find(column);
    return it == row.end() ? 0 : it->second;
}

// The pointer goes into p.resources and holds only until an entry is added there.
Resource* FindResource(PlayerState& p, std::int64_t id) {
    for (Resource& r : p.resources)
        if (r.id == id) return &r;
    return nullptr;
}

// A resource without an entry counts as a balance of 0.
std::int64_t Balance(const PlayerState& p, std::int64_t id) {
    for (const Resource& r : p.resources)
        if (r.id == id) return r.balance;
    return 0;
}

// Pays cost in currency and adds fameAdd, when the player holds the fame and
// the balance; the ids of the balances that changed, or none when refused.
std::optional<std::vector<std::int8_t>> Pay(PlayerState& p, std::int64_t currency, std::int64_t cost,
                                            std::int64_t fameNeeded, std::int64_t fameAdd, const char* what) {
    // Both checks come before any change, so a refusal leaves every balance as it was. The needed
    // fame is a threshold only; it is not spent.
    if (Balance(p, kFame) < fameNeeded) {
        Engine::Log::Warning("Loopback server: {0} is refused: it needs fame {1}.", what, fameNeeded);
        return std::nullopt;
    }
    if (cost > 0 && Balance(p, currency) < cost) {
        Engine::Log::Warning("Loopback server: {0} is refused: it costs {1} of resource {2}.", what, cost, currency);
        return std::nullopt;
    }
    std::vector<std::int8_t> changed;
    // Creates a missing entry at 0 and notes each id once. A cost of 100 in resource 1 with 5 fame
    // gained gives the ids 1 and 4. A free step without fame gives an empty list, which still
    // means accepted: callers test the optional, not the list.
    auto add = [&](std::int64_t id, std::int64_t amount) {
        if (amount == 0) return;
        Resource* r = FindResource(p, id);
        if (r == nullptr) {
            p.resources.push_back({static_cast<std::int8_t>(id), 0});
            // Taken after push_back, which may move the entries and invalidate earlier pointers.
            r = &p.resources.back();
        }
        r->balance += amount;
        if (std::find(changed.begin(), changed.end(), r->id) == changed.end()) changed.push_back(r->id);
    };
    add(currency, -cost);
    add(kFame, fameAdd);
    return changed;
}

// Builds the frames in the order balances, building, item, leaving out an empty list and null
// pointers. Balances are read here, so the call has to follow the payment.
std::vector<Bytes> Reply(PlayerState& p, const std::vector<std::int8_t>& resources, const Building* building,
                         const Item* item) {
    std::vector<Bytes> frames;
    if (!resources.empty()) {
        M::GS2U_Resources r;
        for (std::int8_t id : resources) r.m_resources.push_back(ToRecord(Resource{id, Balance(p, id)}));
        frames.push_back(LoopbackServer::Frame(r));
    }
    if (building != nullptr) {
        M::GS2U_Buildings b;
        b.m_buildings.push_back(ToRecord(*building));
        frames.push_back(LoopbackServer::Frame(b));
    }
    if (item != nullptr) {
        M::GS2U_Items i;
        i.m_items.push_back(ToRecord(*item));
        frames.push_back(LoopbackServer::Frame(i));
    }
    return frames;
}

// Building types (the "Build" table's Type) whose operations 1 to 3 differ.
enum : std::int64_t { kRecruitPlace = 3, kExerciseRoom = 4, kLeisureRoom = 5, kExamRoom = 6, kShowRoom = 7, kBooth = 8 };
// The booth's base income is the first exercise-table row of this room.
constexpr std::int64_t kBoothBaseIncomeRoom = 23;

// One upgrade step as the building's form offers it: its price and fame.
struct UpStep {
    std::int64_t currency = 1, cost = 0, fame = 0, fameAdd = 0;
};

// The exercise, exam and leisure tracks: the "Exercise" row above the track's own level.
std::optional<UpStep> ExerciseStep(const SampleTables& t, const Building& b, std::int64_t op, const std::string& what) {
    // Operation 1 climbs level, 2 holeLevel and 3 timeLevel; UpBuilding lets no other operation
    // through. With holeLevel 4, operation 2 looks for the row of Type 2 and Lv 5.
    const std::int64_t current = op == 1 ? b.level : op == 2 ? b.holeLevel : b.timeLevel;
    const Row* row = t.exercise.Find({{"Room", b.id}, {"Type", op}, {"Lv", current + 1}});
    if (row == nullptr) {
        Engine::Log::Warning("Loopback server: {0} is refused: level {1} is the highest.", what, current);
        return std::nullopt;
    }
    return UpStep{Get(*row, "Type2"), Get(*row, "Cost"), Get(*row, "Fame"), Get(*row, "FameAdd")};
}

// The show room has one level, the building level, whatever the kind: the
// "Show" row of this kind above it, paid in the building's own resource. A
// level step to a multiple of 10 also grants the fame of the decoration
// gained there ("ShowDecorate" rows of the room in table order, one per 10 levels).
std::optional<UpStep> ShowStep(const SampleTables& t, const Row& build, const Building& b, std::int64_t op,
                               const std::string& what) {
    // The highest Lv of this kind tells a finished track from a gap in the table: both are
    // refused, but a missing row below the top is also logged as an error.
    std::int64_t top = 0;
    for (const Row& row : t.show.rows)
        if (Get(row, "Room") == b.id && Get(row, "Type") == op) top = std::max(top, Get(row, "Lv"));
    const std::int64_t next = b.level + 1;
    const Row* row = b.level < top ? t.show.Find({{"Room", b.id}, {"Type", op}, {"Lv", next}}) : nullptr;
    if (row == nullptr) {
        if (b.level < top)
            Engine::Log::Error("Loopback server: the \"Show\" table has no row of room {0}, kind {1}, level {2}.", b.id, op, next);
        Engine::Log::Warning("Loopback server: {0} is refused: level {1} is the highest.", what, b.level);
        return std::nullopt;
    }
    // The currency comes from the building's own row, the price from the step's row. A negative
    // FameAdd counts as 0, so a step cannot take fame away.
    UpStep step{Get(build, "Resources"), Get(*row, "Cost"), Get(*row, "Fame"), std::max<std::int64_t>(0, Get(*row, "FameAdd"))};
    if (op == 1 && next % 10 == 0) {
        // The index counts only the rows of this room, as the room test short-circuits the
        // decrement. At next level 20 it starts at 2, so two rows are passed and the third one
        // adds its Effect2. Afterwards it is negative and no later row can match.
        std::int64_t index = next / 10;
        for (const Row& deco : t.showDecorate.rows)
            if (Get(deco, "Room") == b.id && index-- == 0) step.fameAdd += Get(deco, "Effect2");
    }
    return step;
}

// The recruiting level (operation 1 only): the "Recruit" row whose Id is the next level.
std::optional<UpStep> RecruitStep(const SampleTables& t, const Building& b, const std::string& what) {
    // The table is keyed by the level itself, so level 4 looks for Id 5. This track neither asks
    // for fame nor grants any, hence the two zeros below.
    const Row* row = t.recruit.Find({{"Id", b.level + 1}});
    if (row == nullptr) {
        Engine::Log::Warning("Loopback server: {0} is refused: level {1} is the highest.", what, b.level);
        return std::nullopt;
    }
    return UpStep{Get(*row, "Type"), Get(*row, "Cost"), 0, 0};
}

// A leisure room opens with its seat item at level 1: its other items and
// its visitors need a seat. Nothing when the table names no seat.
const Item* GrantLeisureSeat(PlayerState& p, const SampleTables& t, std::int64_t room) {
    constexpr std::int64_t kSeatItemType = 5;
    const Row* seat = t.item.Find({{"Room", room}, {"Type", kSeatItemType}, {"Lv", 1}});
    if (seat == nullptr) return nullptr;
    const std::int64_t id = Get(*seat, "ItemID");
    // A seat already held is not granted again, whatever its level, and null keeps the items frame
    // out of the answer.
    for (const Item& i : p.items)
        if (i.type == 0 && i.id == id) return nullptr;
    p.items.push_back({0, static_cast<std::int8_t>(id), 1});
    return &p.items.back();
}

// Handles operation 0, the unlock, on its own; operations 1 to 3 first work out an UpStep, then
// pay, then raise a level. A refusal returns no frames. The time now matters only to the unlock,
// where it starts the output clock.
std::vector<Bytes> UpBuilding(PlayerState& p, const SampleTables& t, const M::U2GS_UpBuilding& r, std::int64_t now) {
    Building* owned = nullptr;
    for (Building& b : p.buildings)
        if (b.id == r.m_id) owned = &b;
    const std::string what = fmt::format("building {0} operation {1}", r.m_id, r.m_type);
    const Row* build = t.build.Find({{"Id", r.m_id}});
    if (r.m_type == 0) {
        if (owned != nullptr || build == nullptr) {
            Engine::Log::Warning("Loopback server: {0} is refused: {1}.", what,
                                 owned ? "it is unlocked already" : "no such building");
            return {};
        }
        // The unlock is priced by the building's own "Build" row, unlike the later steps, which
        // have tables of their own.
        auto paid = Pay(p, Get(*build, "Resources"), Get(*build, "Cost"), Get(*build, "Fame"), Get(*build, "FameAdd"), what.c_str());
        if (!paid) return {};
        // A new building has all three levels at 1, and its output is counted from the moment of
        // unlocking. It is added only once the payment has gone through.
        p.buildings.push_back({r.m_id, 1, 1, 1, now});
        return Reply(p, *paid, &p.buildings.back(), Get(*build, "Type") == kLeisureRoom ? GrantLeisureSeat(p, t, r.m_id) : nullptr);
    }
    if (owned == nullptr || r.m_type < 1 || r.m_type > 3) {
        Engine::Log::Warning("Loopback server: {0} is refused: {1}.", what,
                             owned ? "no such operation" : "the building is locked");
        return {};
    }
    // The reception, fitting room and booth raise items (U2GS_UpItem), the
    // leisure rooms their items in place of a level, the recruit place its level only.
    const std::int64_t type = build ? Get(*build, "Type") : 0;
    // An id without a "Build" row has type 0, which no branch below accepts. That is why build can
    // be dereferenced in the show room branch.
    std::optional<UpStep> step;
    if (type == kExerciseRoom || type == kExamRoom || (type == kLeisureRoom && r.m_type != 1)) {
        step = ExerciseStep(t, *owned, r.m_type, what);
    } else if (type == kShowRoom) {
        step = ShowStep(t, *build, *owned, r.m_type, what);
    } else if (type == kRecruitPlace && r.m_type == 1) {
        step = RecruitStep(t, *owned, what);
    } else {
        Engine::Log::Warning("Loopback server: {0} is refused: buildings of type {1} have no such operation.", what, type);
        return {};
    }
    // So far nothing has been changed; the step functions only read. The payment may still refuse,
    // so the level is raised after it.
    if (!step) return {};
    auto paid = Pay(p, step->currency, step->cost, step->fame, step->fameAdd, what.c_str());
    if (!paid) return {};
    if (type == kShowRoom) {
        // One level for every kind; the seat and time levels follow it.
        ++owned->level;
        // The two mirrored levels are stored through an int8_t cast, so the value is capped first:
        // a level of 130 is mirrored as 127.
        const int mirrored = std::min<int>(owned->level, std::numeric_limits<std::int8_t>::max());
        owned->holeLevel = owned->timeLevel = static_cast<std::int8_t>(mirrored);
    } else if (r.m_type == 1) {
        ++owned->level;
    } else if (r.m_type == 2) {
        ++owned->holeLevel;
    } else {
        ++owned->timeLevel;
    }
    return Reply(p, *paid, owned, nullptr);
}

// The kind picks the table: 0 "Item", 1 "Counter", 2 "FittingRoom", 3 "Idle". An item not yet held
// counts as level 0, so its purchase is simply the step to the row of Lv 1.
std::vector<Bytes> UpItem(PlayerState& p, const SampleTables& t, const M::U2GS_UpItem& r) {
    Item* owned = nullptr;
    for (Item& i : p.items)
        if (i.type == r.m_type && i.id == r.m_id) owned = &i;
    const std::int64_t current = owned ? owned->level : 0;
    const std::string what = fmt::format("item {0} of kind {1}", r.m_id, r.m_type);
    const Row* row = nullptr;
    std::int64_t currency = 1;  // leisure and booth items cost coins
    // These two tables share a layout: the item is named by Num and the currency by Type. A kind
    // outside 0 to 3 leaves row null and is refused below, just like an item at its highest level.
    if (r.m_type == 1 || r.m_type == 2) {
        row = (r.m_type == 1 ? t.counter : t.fittingRoom).Find({{"Num", r.m_id}, {"Lv", current + 1}});
        if (row != nullptr) currency = Get(*row, "Type");
    } else if (r.m_type == 0) {
        row = t.item.Find({{"ItemID", r.m_id}, {"Lv", current + 1}});
    } else if (r.m_type == 3) {
        row = t.idle.Find({{"ItemID", r.m_id}, {"Lv", current + 1}});
        // Booth items name their currency in Item1, which replaces the default of coins.
        if (row != nullptr) currency = Get(*row, "Item1");
    }
    if (row == nullptr) {
        Engine::Log::Warning("Loopback server: {0} is refused: no row above level {1}.", what, current);
        return {};
    }
    auto paid = Pay(p, currency, Get(*row, "Cost"), Get(*row, "Fame"), Get(*row, "FameAdd"), what.c_str());
    if (!paid) return {};
    if (owned == nullptr) {
        // The item is created at level 0 only after the payment, and the increment below makes it
        // 1. The pointer is taken after push_back, since the items may have moved.
        p.items.push_back({r.m_type, r.m_id, 0});
        owned = &p.items.back();
    }
    ++owned->level;
    return Reply(p, *paid, nullptr, owned);
}


// A const State gives a const pointer and a mutable one a mutable pointer, so MainTaskProgress and
// Receipt can share it. The front() in the return type is not evaluated, so an empty list is no
// problem.
template <typename State>
auto FindBuilding(State& p, std::int64_t id) -> decltype(&p.buildings.front()) {
    for (auto& b : p.buildings)
        if (b.id == id) return &b;
    return nullptr;
}

// Sends the balances as they are at the call, not the amounts added, so all grants have to be done
// before it.
Bytes ResourcesFrame(PlayerState& p, const std::vector<std::int8_t>& ids) {
    M::GS2U_Resources r;
    for (std::int8_t id : ids) r.m_resources.push_back(ToRecord(Resource{id, Balance(p, id)}));
    return LoopbackServer::Frame(r);
}

// Adds amount (may be 0) to a balance and notes its id once.
void Grant(PlayerState& p, std::int64_t id, std::int64_t amount, std::vector<std::int8_t>& changed) {
    // A zero amount creates no entry and notes no id; an empty changed list is how the callers
    // know that no balances frame is due.
    if (amount == 0) return;
    Resource* r = FindResource(p, id);
    if (r == nullptr) {
        p.resources.push_back({static_cast<std::int8_t>(id), 0});
        r = &p.resources.back();
    }
    r->balance += amount;
    if (std::find(changed.begin(), changed.end(), r->id) == changed.end()) changed.push_back(r->id);
}

// The name's length as the game weighs it: an ideograph (U+4E00 to U+9FBB)
// counts 2, any other character 1; bytes that are no UTF-8 count 1 each.
std::int64_t WeightedLength(const std::string& name) {
    std::int64_t length = 0;
    for (std::size_t i = 0; i < name.size();) {
        const auto b = static_cast<unsigned char>(name[i]);
        // The length of the sequence is read from the high bits of its first byte: 110 starts two
        // bytes, 1110 three and 11110 four. Anything else, such as a stray continuation byte, is
        // taken as one.
        const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
        if (n == 3 && i + 2 < name.size()) {
            // All ideographs of the weighted range take three bytes, so only these are decoded. E4
            // B8 80 gives 0x4000 + 0xE00 + 0 = 0x4E00, the first that counts 2.
            const unsigned cp = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(name[i + 1]) & 0x3Fu) << 6) |
                                (static_cast<unsigned char>(name[i + 2]) & 0x3Fu);
            length += cp >= 0x4E00 && cp <= 0x9FBB ? 2 : 1;
        } else {
            ++length;
        }
        // The minimum keeps i from passing the end when the last sequence is cut short.
        i += std::min(n, name.size() - i);
    }
    return length;
}

// Status 0 names or renames (a rename pays, the new jade balance going first);
// -1: longer than Param "namelong"; -2: blank; -4: too little jade. A first
// naming (no name yet) is free. A refusal changes nothing.
std::vector<Bytes> ChangeNickname(PlayerState& p, const SampleTables& t, const std::string& name) {
    constexpr std::int64_t kJade = 2;
    constexpr std::int8_t kAccepted = 0, kTooLong = -1, kBlank = -2, kNoJade = -4;
    M::GS2U_ChangeNickname reply;
    // Spaces, tabs and line breaks alone are blank. The test comes first, so a very long run of
    // spaces is answered as blank and not as too long.
    if (name.find_first_not_of(" \t\r\n") == std::string::npos) {
        Engine::Log::Warning("Loopback server: a blank name is refused.");
        reply.m_status = kBlank;
        return {LoopbackServer::Frame(reply)};
    }
    // Reads a parameter as an amount. A missing, partly numeric or negative one is logged and
    // replaced by the fallback, so a broken table does not block naming.
    auto number = [&](const char* param, std::int64_t fallback) {
        const std::string text = t.Param(param);
        std::int64_t v = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc{} || end != text.data() + text.size() || v < 0) {
            Engine::Log::Error("Loopback server: Param \"{0}\" is '{1}', no amount; {2} is used.", param, text, fallback);
            return fallback;
        }
        return v;
    };
    // The limit itself is still allowed: with 12, six ideographs weigh 12 and pass, while seven
    // weigh 14 and are refused.
    if (WeightedLength(name) > number("namelong", 12)) {
        Engine::Log::Warning("Loopback server: a name of weighted length {0} is refused as too long.", WeightedLength(name));
        reply.m_status = kTooLong;
        return {LoopbackServer::Frame(reply)};
    }
    // A cost of 0 passes Pay without any jade and gives an empty list, so a first naming is
    // answered without a balances frame.
    const std::int64_t cost = p.account.nickName.empty() ? 0 : number("ReviseName", 100);
    auto paid = Pay(p, kJade, cost, 0, 0, "a rename");
    // No fame is asked for here, so a refusal is reported as too little jade.
    if (!paid) {
        reply.m_status = kNoJade;
        return {LoopbackServer::Frame(reply)};
    }
    p.account.nickName = name;
    reply.m_status = kAccepted;
    std::vector<Bytes> frames;
    if (!paid->empty()) frames.push_back(ResourcesFrame(p, *paid));
    frames.push_back(LoopbackServer::Frame(reply));
    return frames;
}

// The coach has to exist, its room has to be unlocked and a row above its level has to be there,
// in this order, before anything is paid. Each refusal returns no frames.
std::vector<Bytes> UpCoach(PlayerState& p, const SampleTables& t, const M::U2GS_UpCoach& r) {
    const std::string what = fmt::format("coach {0}", r.m_id);
    const Row* coachRow = t.coach.Find({{"Id", r.m_id}});
    if (coachRow == nullptr) {
        Engine::Log::Warning("Loopback server: {0} is refused: no such coach.", what);
        return {};
    }
    // The coach's Type column holds the id of the building the coach works in.
    if (FindBuilding(p, Get(*coachRow, "Type")) == nullptr) {
        Engine::Log::Warning("Loopback server: {0} is refused: its room {1} is locked.", what, Get(*coachRow, "Type"));
        return {};
    }
    Coach* owned = nullptr;
    for (Coach& c : p.coaches)
        if (c.id == r.m_id) owned = &c;
    // A coach not yet hired counts as level 0, so hiring pays the row of Lv 1.
    const std::int64_t current = owned ? owned->level : 0;
    const Row* row = t.coachUpgrade.Find({{"CoachID", r.m_id}, {"Lv", current + 1}});
    if (row == nullptr) {
        Engine::Log::Warning("Loopback server: {0} is refused: level {1} is the highest.", what, current);
        return {};
    }
    constexpr std::int64_t kJade = 2;  // coaches are paid in jade
    auto paid = Pay(p, kJade, Get(*row, "Cost"), Get(*row, "Fame"), 0, what.c_str());
    if (!paid) return {};
    if (owned == nullptr) {
        // Added at level 0 only after the payment; the increment below brings a new coach to 1.
        p.coaches.push_back({r.m_id, 0});
        owned = &p.coaches.back();
    }
    ++owned->level;
    M::GS2U_Coaches coaches;
    coaches.m_coaches.push_back(ToRecord(*owned));
    std::vector<Bytes> frames;
    if (!paid->empty()) frames.push_back(ResourcesFrame(p, *paid));
    frames.push_back(LoopbackServer::Frame(coaches));
    return frames;
}

// The row of a room's track at a level, or the nearest level below (above
// when none is below), as the rooms read their steps.
const Row* NearestStep(const TextTable& table, std::int64_t room, std::int64_t kind, std::int64_t lv) {
    // One pass in any row order: below keeps the highest level under lv, above the lowest one over
    // it. With rows at 1, 5 and 10, level 7 gives the row of 5 and level 0 the row of 1. The
    // result is null only when the track has no rows at all.
    const Row* below = nullptr;
    const Row* above = nullptr;
    for (const Row& r : table.rows) {
        if (Get(r, "Room") != room || Get(r, "Type") != kind) continue;
        const std::int64_t at = Get(r, "Lv");
        if (at == lv) return &r;
        if (at < lv && (below == nullptr || at > Get(*below, "Lv"))) below = &r;
        if (at > lv && (above == nullptr || at < Get(*above, "Lv"))) above = &r;
    }
    return below != nullptr ? below : above;
}

// An item not held reads as level 0, so in PerMinute it earns only where its table has a row of Lv
// 0.
std::int64_t ItemLevel(const PlayerState& p, std::int8_t type, std::int64_t id) {
    for (const Item& item : p.items)
        if (item.type == type && item.id == id) return item.level;
    return 0;
}

// Coins per minute of a producing room, as the room computes it with the ad
// multiple, the buffs and the record's income rate at 1 (the server knows
// none of them); nothing for a kind without an output rule here.
std::optional<std::int64_t> PerMinute(const SampleTables& t, const PlayerState& p, const Building& b, std::int64_t type) {
    // Looks for the exact level, unlike NearestStep; each use below says what a missing row is
    // worth.
    auto track = [&](std::int64_t kind, std::int64_t lv) { return t.exercise.Find({{"Room", b.id}, {"Type", kind}, {"Lv", lv}}); };
    double income = 0.0;
    double seconds = 0.0;
    if (type == 4) {  // exercise room: tracks 1 and 2 and the decorations
        const Row* level = track(1, b.level);
        const Row* seats = track(2, b.holeLevel);
        const Row* time = track(3, b.timeLevel);
        income = (level ? t.exercise.Real(*level, "Income") : 0.0) + (seats ? t.exercise.Real(*seats, "Income") : 0.0);
        std::int64_t index = 0;
        for (const Row& deco : t.decorate.rows) {
            if (Get(deco, "Room") != b.id) continue;
            // The first decoration counts from the start and one more for every 10 levels: at
            // level 25 the quotient is 2, so the rows 0, 1 and 2 add their Effect1 and row 3 ends
            // the loop.
            if (index++ > b.level / 10) break;
            income += t.decorate.Real(deco, "Effect1");
        }
        // Without a time row the seconds are 0, and the room then yields nothing through the check
        // at the end.
        seconds = time ? t.exercise.Real(*time, "Effect") : 0.0;
    } else if (type == 6) {  // exam room: the track-1 row's Effect, 2 s without a time row
        const Row* level = track(1, b.level);
        const Row* time = track(3, b.timeLevel);
        income = level ? t.exercise.Real(*level, "Effect") : 0.0;
        seconds = time ? t.exercise.Real(*time, "Effect") : 2.0;
    } else if (type == kLeisureRoom) {
        // The room's items (named by its level rows' Effect) at their kept levels; the time track's Effect.
        for (const Row& step : t.leisure.rows) {
            if (Get(step, "Room") != b.id || Get(step, "Type") != 1) continue;
            // The Effect cell of a level row names an item here, so it is turned back into an id.
            const auto itemId = static_cast<std::int64_t>(t.leisure.Real(step, "Effect"));
            if (const Row* item = t.item.Find({{"ItemID", itemId}, {"Lv", ItemLevel(p, 0, itemId)}}))
                income += t.item.Real(*item, "Income");
        }
        // The nearest row stands in for a missing level. A missing or zero Effect falls back to 2
        // seconds, so the room still produces.
        const Row* time = NearestStep(t.leisure, b.id, 3, b.timeLevel);
        const double effect = time ? t.leisure.Real(*time, "Effect") : 0.0;
        seconds = effect > 0.0 ? effect : 2.0;
    } else if (type == kBooth) {
        // Per minute already: the booth items at their kept levels, then the base income of the exercise table.
        std::int64_t sum = 0;
        // The table has one row per level of an item; only the row at the level held adds its
        // income.
        for (const Row& item : t.idle.rows)
            if (Get(item, "Room") == b.id && Get(item, "Lv") == ItemLevel(p, 3, Get(item, "ItemID"))) sum += Get(item, "Income");
        const Row* base = nullptr;
        for (const Row& r : t.exercise.rows)
            if (Get(r, "Room") == kBoothBaseIncomeRoom) { base = &r; break; }
        // Returned directly, since the division by seconds below is for the rooms whose income is
        // per cycle.
        return sum + (base ? Get(*base, "Income") : 0);
    } else {
        // Nothing is not the same as 0: Receipt then leaves the output clock alone, whereas an
        // output of 0 still restarts it.
        return std::nullopt;
    }
    // Both values lose their fraction before the division: an income of 12.9 every 2.5 seconds
    // gives 12 * 60 / 2 = 360 a minute. A time under one second becomes 0 and yields 0 instead of
    // dividing by zero.
    const auto whole = static_cast<std::int64_t>(seconds);
    return whole <= 0 ? 0 : static_cast<std::int64_t>(income) * 60 / whole;
}

// Collects several buildings in one request: the grants add up in one changed list, and the
// buildings answered share one frame. An id that is locked or unknown is skipped without stopping
// the others.
std::vector<Bytes> Receipt(PlayerState& p, const SampleTables& t, const M::U2GS_ReceiptBuilding& r, std::int64_t now) {
    std::int64_t limit = 0;  // minutes of output a room holds
    const std::string limitText = t.Param("Build_LimitTime");
    // Without a leading number the limit stays 0, and then nothing is collected.
    std::from_chars(limitText.data(), limitText.data() + limitText.size(), limit);
    std::vector<std::int8_t> changed;
    M::GS2U_Buildings buildings;
    for (std::int8_t id : r.m_ids) {
        Building* b = FindBuilding(p, id);
        const Row* row = t.build.Find({{"Id", id}});
        if (b == nullptr || row == nullptr) {
            Engine::Log::Warning("Loopback server: collecting building {0} is refused: it is locked or unknown.", id);
            continue;
        }
        const std::optional<std::int64_t> perMinute = PerMinute(t, p, *b, Get(*row, "Type"));
        if (!perMinute) {
            // Answered unchanged, so the game's collection lock is released.
            Engine::Log::Warning("Loopback server: building {0} has no output rule here; nothing is collected.", id);
        } else {
            // Whole minutes only, and none when the clock was never set or lies ahead of now. At
            // 30 coins a minute, a limit of 120 and 9000 seconds passed, 150 minutes are cut to
            // 120 and pay 3600.
            const std::int64_t minutes = b->lastOutputTime > 0 && now > b->lastOutputTime ? (now - b->lastOutputTime) / 60 : 0;
            Grant(p, Get(*row, "OutputID"), *perMinute * std::min(limit, minutes), changed);
            // The clock restarts at now even when nothing was due, so an id repeated in the same
            // request collects nothing the second time.
            b->lastOutputTime = now;
        }
        buildings.m_buildings.push_back(ToRecord(*b));
    }
    // With every id refused there is nothing to report, and no frame is sent.
    if (buildings.m_buildings.empty()) return {};
    std::vector<Bytes> frames;
    if (!changed.empty()) frames.push_back(ResourcesFrame(p, changed));
    frames.push_back(LoopbackServer::Frame(buildings));
    return frames;
}

// For types 4 and 18 Target is no amount: MainTaskProgress reads it as a building id or a chapter
// part and reports only 0 or 1. These two must therefore not be compared with Target.
bool TaskDone(const Row& task, std::int32_t progress) {
    const std::int64_t type = Get(task, "Type");
    if (type == 4) return progress >= 1;  // unlock: 0/1
    if (type == 18) return progress >= 1;  // chapter level: 0/1
    return progress >= Get(task, "Target");
}

// Works without tables, reporting a progress of 0, which is why ApplyVenueRequest calls it before
// its check for them.
std::vector<Bytes> MainTask(PlayerState& p, const SampleTables* t) {
    M::GS2U_Task reply;
    reply.m_id = p.mainTask;
    reply.m_curValue = t ? MainTaskProgress(p, *t, p.mainTask) : 0;
    return {LoopbackServer::Frame(reply)};
}

// Claims the current task: grants its reward, moves on to the next row and answers with the new
// task and its progress. The client tells a claim from a refusal by the id, so the new id must be
// in place before the answer is built.
std::vector<Bytes> SubmitTask(PlayerState& p, const SampleTables& t) {
    // A refusal answers the unchanged task, which the client takes for no claim.
    auto unchanged = [&] {
        M::GS2U_SubmitTask reply;
        reply.m_id = p.mainTask;
        reply.m_curValue = MainTaskProgress(p, t, p.mainTask);
        return std::vector<Bytes>{LoopbackServer::Frame(reply)};
    };
    const Row* task = t.task.Find({{"Id", p.mainTask}});
    if (task == nullptr) {
        Engine::Log::Warning("Loopback server: claiming main task {0} is refused: no such task.", p.mainTask);
        return unchanged();
    }
    // The progress is worked out afresh from the player's state; nothing the client says about it
    // is used.
    if (!TaskDone(*task, MainTaskProgress(p, t, p.mainTask))) {
        Engine::Log::Warning("Loopback server: claiming main task {0} is refused: it is not done.", p.mainTask);
        return unchanged();
    }
    std::vector<std::int8_t> changed;
    Grant(p, Get(*task, "RewardType"), Get(*task, "RewardValue"), changed);
    // The next row in table order; past the last, an id without a row (no task).
    const std::size_t at = static_cast<std::size_t>(task - t.task.rows.data());
    // Both counters belong to the current task alone and have to be cleared before the progress
    // below is read, or the next task would start with the old counts.
    p.mainTaskAds = 0;
    p.mainTask = at + 1 < t.task.rows.size() ? static_cast<std::int16_t>(Get(t.task.rows[at + 1], "Id"))
                                              : static_cast<std::int16_t>(Get(*task, "Id") + 1);
    p.mainTaskWins = 0;  // a PassBattleCount task counts from when it becomes current
    M::GS2U_SubmitTask reply;
    reply.m_id = p.mainTask;
    // The next task may already be done, as its progress comes from the levels and balances held.
    // Past the last row MainTaskProgress finds no task and gives 0.
    reply.m_curValue = MainTaskProgress(p, t, p.mainTask);
    std::vector<Bytes> frames;
    if (!changed.empty()) frames.push_back(ResourcesFrame(p, changed));
    frames.push_back(LoopbackServer::Frame(reply));
    return frames;
}

// The lotus rules: LotusNum games a day (the account's day), LotusCD minutes apart.
struct LotusRules {
    std::int64_t perDay = 0;
    std::int64_t cooldownMinutes = 0;
    std::vector<std::int64_t> coins;  // the three rewards
};

LotusRules ReadLotusRules(const SampleTables& t) {
    LotusRules rules;
    // A text without a leading number gives 0. For LotusNum that means no game can start, for
    // LotusCD that there is no wait between games.
    auto number = [](const std::string& text) {
        std::int64_t v = 0;
        std::from_chars(text.data(), text.data() + text.size(), v);
        return v;
    };
    rules.perDay = number(t.Param("LotusNum"));
    rules.cooldownMinutes = number(t.Param("LotusCD"));
    const std::string rewards = t.Param("LotusReward");
    // Only the group before the first semicolon is used: "10,20,30;5,6" gives 10, 20 and 30.
    // Without a semicolon the whole text is the group.
    std::istringstream first(rewards.substr(0, rewards.find(';')));
    std::string cell;
    while (std::getline(first, cell, ',')) rules.coins.push_back(number(cell));
    return rules;
}

void RollLotusDay(PlayerState& p, std::int64_t now) {
    // The zone's offset is added in seconds before dividing by the 86400 of a day, so the day
    // changes at the account's midnight: now 86000 with an offset of 3600 is already day 1.
    const std::int64_t day = (now + p.account.timeZone) / 86400;
    if (day != p.lotusDay) {
        p.lotusDay = day;
        // Only the count is reset; a running game and the cooldown carry over midnight.
        p.lotusCount = 0;
    }
}

Bytes LotusFrame(const PlayerState& p) {
    M::GS2U_Lotus reply;
    reply.m_count = p.lotusCount;
    reply.m_nextTime = p.lotusNextTime;
    return LoopbackServer::Frame(reply);
}

std::vector<Bytes> LotusStart(PlayerState& p, const SampleTables& t, std::int64_t now) {
    // The day is rolled first, or yesterday's count could refuse today's first game.
    RollLotusDay(p, now);
    const LotusRules rules = ReadLotusRules(t);
    // An index of 0 or more marks a running game; only LotusEnd sets it back to -1. It also has to
    // be kept because it is the reward that will be paid.
    if (p.lotusIndex >= 0) {
        Engine::Log::Warning("Loopback server: a lotus game is refused: one is running.");
        return {};
    }
    if (p.lotusCount >= rules.perDay) {
        Engine::Log::Warning("Loopback server: a lotus game is refused: today's {0} games are played.", rules.perDay);
        return {};
    }
    // The stored time is in milliseconds, now in seconds.
    if (now * 1000 < p.lotusNextTime) {
        Engine::Log::Warning("Loopback server: a lotus game is refused: the pool is cooling down.");
        return {};
    }
    // Checked before the draw, whose remainder would otherwise divide by zero.
    if (rules.coins.empty()) {
        Engine::Log::Error("Loopback server: a lotus game is refused: the parameter \"LotusReward\" has no rewards.");
        return {};
    }
    // A small linear congruential draw, seeded by the world: repeatable runs.
    p.lotusDraw = p.lotusDraw * 1103515245u + 12345u;
    // The low bits of such a generator repeat after a short period, so the draw uses the bits from
    // 16 up. With three rewards the remainder is 0, 1 or 2.
    p.lotusIndex = static_cast<std::int8_t>((p.lotusDraw >> 16) % rules.coins.size());
    ++p.lotusCount;
    // The cooldown runs from the start of the game, not from its end: at now 1000 with 5 minutes
    // it is (1000 + 300) * 1000 = 1300000.
    p.lotusNextTime = (now + rules.cooldownMinutes * 60) * 1000;
    M::GS2U_LotusStart reply;
    reply.m_index = p.lotusIndex;
    return {LoopbackServer::Frame(reply)};
}

std::vector<Bytes> LotusEnd(PlayerState& p, const SampleTables& t, const M::U2GS_LotusEnd& r) {
    if (p.lotusIndex < 0) {
        Engine::Log::Warning("Loopback server: ending a lotus game is refused: none is running.");
        return {};
    }
    const LotusRules rules = ReadLotusRules(t);
    std::int64_t coins = 0;
    // With rewards 10, 20, 30 and index 1, a plain end pays 20 and m_all pays 60. The rules are
    // read again at the end, so the stored index is checked against the list before it is used.
    if (r.m_all) {
        for (std::int64_t c : rules.coins) coins += c;
    } else if (static_cast<std::size_t>(p.lotusIndex) < rules.coins.size()) {
        coins = rules.coins[static_cast<std::size_t>(p.lotusIndex)];
    }
    // Cleared before the answer, so a second end request is refused and the next game may start.
    p.lotusIndex = -1;
    std::vector<std::int8_t> changed;
    Grant(p, 1, coins, changed);
    M::GS2U_LotusEnd reply;
    reply.m_all = r.m_all;
    std::vector<Bytes> frames;
    if (!changed.empty()) frames.push_back(ResourcesFrame(p, changed));
    frames.push_back(LoopbackServer::Frame(reply));
    return frames;
}

}  // namespace

// Gives other rule files the same grant as the handlers here. ApplyMailRequest calls it for each
// reward with one shared list, then passes that list to ResourcesAnswer for a single frame.
void GrantResource(PlayerState& player, std::int64_t id, std::int64_t amount, std::vector<std::int8_t>& changed) {
    Grant(player, id, amount, changed);
}

Bytes ResourcesAnswer(PlayerState& player, const std::vector<std::int8_t>& ids) { return ResourcesFrame(player, ids); }

// Derives the progress from the state held rather than from a stored counter; only types 17 and 21
// count events. An unknown task gives 0, as do levels of buildings, items and coaches the player
// does not have.
std::int32_t MainTaskProgress(const PlayerState& player, const SampleTables& t, std::int16_t taskId) {
    const Row* task = t.task.Find({{"Id", taskId}});
    if (task == nullptr) return 0;
    const PlayerState& p = player;
    const std::int64_t param = Get(*task, "Param");
    auto building = [&](std::int64_t id) { return FindBuilding(p, id); };
    auto item = [&](std::int64_t type, std::int64_t id) -> std::int64_t {
        for (const Item& i : player.items)
            if (i.type == type && i.id == id) return i.level;
        return 0;
    };
    std::int64_t value = 0;
    switch (Get(*task, "Type")) {
    case 1: value = building(3) ? building(3)->level : 0; break;  // the recruit place
    case 2: value = item(1, param); break;
    case 3: value = item(2, param); break;
    // Target names the building to unlock, so the value is 0 or 1.
    case 4: value = building(Get(*task, "Target")) ? 1 : 0; break;
    case 5:
    case 8: value = building(param) ? building(param)->level : 0; break;
    case 6:
    case 13: value = building(param) ? building(param)->timeLevel : 0; break;
    case 7:
    case 9: value = building(param) ? building(param)->holeLevel : 0; break;
    case 10: value = Balance(p, kFame); break;
    case 11: value = item(0, param); break;
    case 12: value = item(3, param); break;
    case 14:
        // Param is the room here: the first coach row of that Type names the coach whose level
        // counts.
        if (const Row* coach = t.coach.Find({{"Type", param}}))
            for (const Coach& c : player.coaches)
                if (c.id == Get(*coach, "Id")) value = c.level;
        break;
    case 17: value = player.mainTaskWins; break;  // chapter battles won since the task became current
    case 21: value = player.mainTaskAds; break;
    case 18:
        // With Param 3 and Target 5, chapter 3 counts from part 6 on, and chapter 4 at any part;
        // chapter 3 part 5 still gives 0.
        value = player.chapter > param || (player.chapter == param && player.chapterPart > Get(*task, "Target")) ? 1 : 0;
        break;
    default: break;  // counts the server does not keep
    }
    // The answer carries 32 bits while balances have 64: a fame of 3000000000 is reported as
    // 2147483647, and a negative value as 0.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

// Reads the raw text, since "12.5" has no entry in the integer row. A missing, empty or partly
// numeric cell gives 0.
double TextTable::Real(const Row& row, std::string_view column) const {
    const std::string text = Text(row, column);
    double v = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc{} && end == text.data() + text.size() ? v : 0.0;
}

std::string TextTable::Text(const Row& row, std::string_view column) const {
    // The index is worked out from the row's address, so row must be an element of this table's
    // own rows. A copy or a row of another table would point at the wrong texts.
    const std::size_t index = static_cast<std::size_t>(&row - rows.data());
    if (index >= cells.size()) return {};
    const auto it = cells[index].find(column);
    return it == cells[index].end() ? std::string() : it->second;
}

// The first row with the name wins. An unknown name gives an empty text, and each caller decides
// what that means.
std::string SampleTables::Param(std::string_view name) const {
    for (const Row& row : param.rows)
        if (param.Text(row, "Name") == name) return param.Text(row, "Value");
    return {};
}

// Returns the first row in which every named column holds its value. A column without a whole
// number never matches, not even 0, although Get would read it as 0. The pointer goes into rows
// and is good as long as these stay unchanged.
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
        // Load opens the files in binary mode, so the carriage return of a Windows line end is
        // still there and would stick to the last cell.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<std::string> cells = SplitTabs(line);
        if (line[0] == '#') {
            // The second line starting with # names the columns; the first and any later ones are
            // passed over.
            if (++comments == 2) columns = std::move(cells);  // "#", "Id", ...
            continue;
        }
        // Data ahead of the column names cannot be assigned, so the whole table is rejected.
        if (columns.empty()) return std::nullopt;
        Row row;
        // One entry in cells and one in rows for every data line keep the two lists at the same
        // index, as Text requires.
        auto& texts = table.cells.emplace_back();
        // Cell 0 lies under the # of the column line and is skipped. Under "#\tId\tLv" the line
        // "\t7\t2" gives Id 7 and Lv 2. Cells beyond the last column are dropped, and a short line
        // leaves its last columns absent.
        for (std::size_t i = 1; i < cells.size() && i < columns.size(); ++i) {
            std::int64_t v = 0;
            const std::string& c = cells[i];
            texts[columns[i]] = c;
            const auto [end, ec] = std::from_chars(c.data(), c.data() + c.size(), v);
            // Only a cell that is a whole number from end to end enters the row; its text is kept
            // above in either case.
            if (ec == std::errc{} && end == c.data() + c.size() && !c.empty()) row[columns[i]] = v;
        }
        table.rows.push_back(std::move(row));
    }
    // A file with column names and no data is a valid, empty table.
    if (columns.empty()) return std::nullopt;
    return table;
}

// All or nothing: the first table that cannot be read ends the load, so the handlers may rely on
// every table being filled from its file. A new table needs its pair in this list, or it stays
// empty without a message.
std::optional<SampleTables> SampleTables::Load(const std::string& folder) {
    SampleTables tables;
    for (auto [name, target] : {std::pair{"Build", &tables.build}, std::pair{"Exercise", &tables.exercise},
                                std::pair{"Show", &tables.show}, std::pair{"ShowDecorate", &tables.showDecorate},
                                std::pair{"Recruit", &tables.recruit},
                                std::pair{"Counter", &tables.counter}, std::pair{"FittingRoom", &tables.fittingRoom},
                                std::pair{"Item", &tables.item}, std::pair{"Coach", &tables.coach},
                                std::pair{"CoachUpgrade", &tables.coachUpgrade}, std::pair{"Decorate", &tables.decorate},
                                std::pair{"Task", &tables.task}, std::pair{"Param", &tables.param},
                                std::pair{"Equip", &tables.equip}, std::pair{"BoxLv", &tables.boxLv},
                                std::pair{"BoxQuality", &tables.boxQuality}, std::pair{"BasicAttribute", &tables.basicAttribute},
                                std::pair{"Idle", &tables.idle}, std::pair{"Leisure", &tables.leisure},
                                std::pair{"FirstRecharge", &tables.firstRecharge}, std::pair{"Level", &tables.level},
                                std::pair{"LevelEnemy", &tables.levelEnemy}, std::pair{"EnemyLevel", &tables.enemyLevel},
                                std::pair{"EquipProperty", &tables.equipProperty}, std::pair{"RandomProp", &tables.randomProp},
                                std::pair{"Refining", &tables.refining}, std::pair{"DailyTask", &tables.dailyTask},
                                std::pair{"7DaysTask", &tables.sevenDaysTask},
                                std::pair{"RankCity", &tables.rankCity}, std::pair{"RecruitFriend", &tables.recruitFriend},
                                std::pair{"Exchange", &tables.exchange}, std::pair{"7Days", &tables.sevenDays},
                                std::pair{"LevelFirst", &tables.levelFirst}, std::pair{"Draw", &tables.draw}}) {
        std::ifstream file(folder + "/" + name + ".txt", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        // A file that does not open and one that Parse rejects are treated alike.
        std::optional<TextTable> table = file ? Parse(text.str()) : std::nullopt;
        if (!table) {
            Engine::Log::Error("Loopback server: the table '{0}' in '{1}' cannot be read.", name, folder);
            return std::nullopt;
        }
        *target = std::move(*table);
    }
    return tables;
}

// Restates what the player holds, without changing it, for four of the upgrade and collect
// requests; other ids get no frames. Every balance is sent, followed by the building or item the
// request names if the player has it. Coach and collect requests get the balances alone.
std::vector<Bytes> UnchangedAnswer(const PlayerState& player, const M::BaseMessage& request) {
    const int id = request.GetId();
    if (id != M::MSG_U2GS_UpBuilding && id != M::MSG_U2GS_UpItem && id != M::MSG_U2GS_UpCoach &&
        id != M::MSG_U2GS_ReceiptBuilding)
        return {};
    std::vector<Bytes> frames;
    M::GS2U_Resources resources;
    for (const Resource& r : player.resources) resources.m_resources.push_back(ToRecord(r));
    frames.push_back(LoopbackServer::Frame(resources));
    if (id == M::MSG_U2GS_UpBuilding) {
        const auto& up = static_cast<const M::U2GS_UpBuilding&>(request);
        for (const Building& b : player.buildings) {
            // A building the player does not own adds no frame, so the answer then ends with the
            // balances.
            if (b.id != up.m_id) continue;
            M::GS2U_Buildings buildings;
            buildings.m_buildings.push_back(ToRecord(b));
            frames.push_back(LoopbackServer::Frame(buildings));
        }
    } else if (id == M::MSG_U2GS_UpItem) {
        const auto& up = static_cast<const M::U2GS_UpItem&>(request);
        for (const Item& i : player.items) {
            if (i.type != up.m_type || i.id != up.m_id) continue;
            M::GS2U_Items items;
            items.m_items.push_back(ToRecord(i));
            frames.push_back(LoopbackServer::Frame(items));
        }
    }
    return frames;
}

std::vector<Bytes> ApplyVenueRequest(PlayerState& player, const SampleTables* tables, const M::BaseMessage& request,
                                     std::int64_t now) {
    // The first switch answers what needs no tables and turns away unknown ids; the second runs
    // the handlers that need them. A new request that reads tables has to be listed in both, or
    // the default here returns before its handler is reached.
    switch (request.GetId()) {
    case M::MSG_U2GS_UpdateGuide: {
        // A step goes forward only, within the tutorial's steps; another is answered with the stored one.
        const std::int16_t step = static_cast<const M::U2GS_UpdateGuide&>(request).m_step;
        // Repeating the stored step is accepted and steps may be skipped: with 5 stored, 5 and 8
        // pass, while 4 and 12 are refused.
        if (step >= 1 && step <= 11 && step >= player.guide)
            player.guide = step;
        else
            Engine::Log::Warning("Loopback server: tutorial step {0} refused (stored {1}).", step, player.guide);
        M::GS2U_Guide reply;
        reply.m_step = player.guide;
        return {LoopbackServer::Frame(reply)};
    }
    case M::MSG_U2GS_Task: return MainTask(player, tables);
    case M::MSG_U2GS_ChangeNickname:
    case M::MSG_U2GS_UpBuilding:
    case M::MSG_U2GS_UpItem:
    case M::MSG_U2GS_UpCoach:
    case M::MSG_U2GS_ReceiptBuilding:
    case M::MSG_U2GS_SubmitTask:
    case M::MSG_U2GS_Lotus:
    case M::MSG_U2GS_LotusStart:
    case M::MSG_U2GS_LotusEnd:
        break;
    default: return {};
    }
    // Beyond this point the handlers take the tables by reference, so a null pointer has to stop
    // here.
    if (tables == nullptr) {
        Engine::Log::Error("Loopback server: without the sample tables request {0} is not answered.",
                           static_cast<int>(request.GetId()));
        return {};
    }
    switch (request.GetId()) {
    case M::MSG_U2GS_ChangeNickname:
        return ChangeNickname(player, *tables, static_cast<const M::U2GS_ChangeNickname&>(request).m_newNickname);
    case M::MSG_U2GS_UpBuilding:
        return UpBuilding(player, *tables, static_cast<const M::U2GS_UpBuilding&>(request), now);
    case M::MSG_U2GS_UpItem: return UpItem(player, *tables, static_cast<const M::U2GS_UpItem&>(request));
    case M::MSG_U2GS_UpCoach: return UpCoach(player, *tables, static_cast<const M::U2GS_UpCoach&>(request));
    case M::MSG_U2GS_ReceiptBuilding:
        return Receipt(player, *tables, static_cast<const M::U2GS_ReceiptBuilding&>(request), now);
    case M::MSG_U2GS_SubmitTask: return SubmitTask(player, *tables);
    case M::MSG_U2GS_Lotus:
        // Even the plain query rolls the day, so the count it reports is today's and not that of
        // the last game played.
        RollLotusDay(player, now);
        return {LotusFrame(player)};
    case M::MSG_U2GS_LotusStart: return LotusStart(player, *tables, now);
    case M::MSG_U2GS_LotusEnd: return LotusEnd(player, *tables, static_cast<const M::U2GS_LotusEnd&>(request));
    default: return {};
    }
}

}  // namespace Loopback
