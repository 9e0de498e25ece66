/*
 * Spends resources to improve worn equipment and the equipment box: strengthening a slot, rolling
 * and choosing its refinement lines, and raising the box's stage and level with a reward per
 * stage. Each handler looks up the price or reward row, picks the first reason to refuse, and
 * changes the player only when there is none. Refinement takes two requests: a roll stores
 * candidates in tempId, and a later change takes or drops them. Refusals send the current state
 * back.
 */
#include "tools/loopback_server/loopback_equipment_growth.h"

#include <algorithm>
#include <charconv>

#include "platform/engine/log.h"
#include "tools/loopback_server/loopback_equipment.h"
#include "tools/loopback_server/loopback_server.h"

namespace Loopback {

namespace M = Network::Messages;

namespace {

// The cap on refinement lines in one slot, whatever the length of the "RefiningLevel" list.
constexpr std::size_t kMaxLines = 5;
// The balance a refused strengthening reports when no price names another resource.
constexpr std::int8_t kCoin = 1;

std::int64_t Cell(const TextTable::Row& row, const char* column) {
    const auto it = row.find(column);
    return it == row.end() ? 0 : it->second;
}

// Null when nothing was ever worn there. The pointer aims into the player's slot list, so it holds
// only while no slot is added.
EquipSlot* FindSlot(PlayerState& p, int type) {
    const auto it = std::find_if(p.equipSlots.begin(), p.equipSlots.end(), [type](const EquipSlot& s) { return s.type == type; });
    return it == p.equipSlots.end() ? nullptr : &*it;
}

// The balances of the given resources, in one frame (ids 0 and repeats left out).
Bytes Balances(PlayerState& p, std::initializer_list<std::int64_t> ids) {
    M::GS2U_Resources r;
    std::vector<std::int64_t> seen;
    for (std::int64_t id : ids) {
        // The range test comes before the narrowing cast; without it id 300 would turn into 44 and
        // report another resource.
        if (id <= 0 || id > INT8_MAX || std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        seen.push_back(id);
        r.m_resources.push_back(ToRecord(HeldResource(p, static_cast<std::int8_t>(id))));
    }
    return LoopbackServer::Frame(r);
}

// Id 0 or an amount of 0 or less means this part of the price is free, which is how absent cost
// columns read. An id too large for a resource cannot be paid.
bool CanPay(PlayerState& p, std::int64_t id, std::int64_t amount) {
    return id == 0 || amount <= 0 || (id <= INT8_MAX && HeldResource(p, static_cast<std::int8_t>(id)).balance >= amount);
}
// Does not test the balance itself, so callers go through CanPay for all costs before the first
// payment; that way a refusal never leaves a price half paid.
void Pay(PlayerState& p, std::int64_t id, std::int64_t amount) {
    if (id != 0 && amount > 0) HeldResource(p, static_cast<std::int8_t>(id)).balance -= amount;
}

// The strengthen levels that open lines 0..4 (Param "RefiningLevel").
std::vector<int> LineLevels(const SampleTables& t) {
    // Reads whole numbers between commas and stops at the first thing that is not one, keeping
    // what it has: "10,20,x,40" gives 10 and 20.
    std::vector<int> out;
    const std::string text = t.Param("RefiningLevel");
    const char* at = text.data();
    const char* end = at + text.size();
    while (at < end) {
        int v = 0;
        const auto r = std::from_chars(at, end, v);
        if (r.ec != std::errc()) break;
        out.push_back(v);
        at = r.ptr < end && *r.ptr == ',' ? r.ptr + 1 : end;
    }
    return out;
}

// A line with id 0, or with an id the table no longer has, does not count as open and is not
// rolled.
bool IsLine(const SampleTables& t, std::int32_t id) { return id != 0 && t.randomProp.Find({{"Id", id}}) != nullptr; }

// A "RandomProp" id for a line of slot type, or 0 when no row has weight.
std::int32_t Roll(PlayerState& p, const SampleTables& t, int type) {
    // Rows of Type 0 fit every slot. For slot 3 with weights 30 (Type 0), 50 (Type 2) and 20 (Type
    // 3) the total is 50; a draw of 35 passes the first row, skips the second and lands in the
    // third with 5 < 20. Both passes must select the same rows.
    std::int64_t total = 0;
    for (const auto& row : t.randomProp.rows)
        if (Cell(row, "Type") == 0 || Cell(row, "Type") == type) total += std::max<std::int64_t>(0, Cell(row, "Weight"));
    // The draw below takes a 32-bit limit above 0, so a total outside that range is refused before
    // the cast.
    if (total <= 0 || total > UINT32_MAX) {
        Engine::Log::Error("Loopback server: the \"RandomProp\" table has no weight to roll a line of slot {0}.", type);
        return 0;
    }
    std::int64_t at = EquipDraw(p, static_cast<std::uint32_t>(total));
    for (const auto& row : t.randomProp.rows) {
        if (Cell(row, "Type") != 0 && Cell(row, "Type") != type) continue;
        const std::int64_t w = std::max<std::int64_t>(0, Cell(row, "Weight"));
        if (at < w) return static_cast<std::int32_t>(Cell(row, "Id"));
        at -= w;
    }
    return 0;
}

Bytes StrengthenFrame(const EquipSlot& slot) {
    M::GS2U_ChangeStrengthen r;
    r.m_type = slot.type;
    r.m_strengthenLevel = slot.strengthenLevel;
    return LoopbackServer::Frame(r);
}

std::vector<Bytes> Strengthen(PlayerState& p, const SampleTables& t, int type) {
    EquipSlot* slot = FindSlot(p, type);
    if (slot == nullptr) {
        Engine::Log::Warning("Loopback server: strengthening slot {0} is refused: nothing is worn there.", type);
        return {Balances(p, {kCoin})};
    }
    // The price stands in the row of the level to be reached, not the current one: going from 4 to
    // 5 reads Level 5. It has two parts, Type with Cost and Item with Num.
    const TextTable::Row* next = t.equipProperty.Find({{"Position", type}, {"Level", slot->strengthenLevel + 1}});
    const std::int64_t type1 = next ? Cell(*next, "Type") : 0, cost1 = next ? Cell(*next, "Cost") : 0;
    const std::int64_t type2 = next ? Cell(*next, "Item") : 0, cost2 = next ? Cell(*next, "Num") : 0;
    // The first reason that applies is logged. A slot may be strengthened up to the level of its
    // piece, so at level 10 with a level 10 piece it is refused until a higher piece is worn.
    const char* why = slot->strengthenLevel >= slot->equip.level ? "the piece's level is reached"
                      : next == nullptr                         ? "there is no next step"
                      : !CanPay(p, type1, cost1) || !CanPay(p, type2, cost2) ? "a cost is short"
                                                                             : nullptr;
    if (why != nullptr) {
        Engine::Log::Warning("Loopback server: strengthening slot {0} is refused: {1}.", type, why);
        return {Balances(p, {type1 == 0 ? kCoin : type1, type2}), StrengthenFrame(*slot)};
    }
    Pay(p, type1, cost1);
    Pay(p, type2, cost2);
    // Raised before the frames are built, because the strengthen frame and the attribute sums both
    // read the new level.
    ++slot->strengthenLevel;
    std::vector<Bytes> frames{Balances(p, {type1, type2}), StrengthenFrame(*slot)};
    M::GS2U_ChangeProperty property;
    property.m_properties = CuratorProperties(p, &t);
    frames.push_back(LoopbackServer::Frame(property));
    const std::vector<int> levels = LineLevels(t);
    const std::size_t lines = slot->refinement.size();
    if (lines < kMaxLines && lines < levels.size() && slot->strengthenLevel >= levels[lines]) {
        RefiningLine line;
        line.index = static_cast<std::int8_t>(lines);
        line.id = Roll(p, t, type);
        // A failed roll adds no line, but the strengthening already paid for stands.
        if (line.id != 0) {
            slot->refinement.push_back(line);
            M::GS2U_RefiningActive active;
            active.m_type = slot->type;
            active.m_refiningList.push_back(ToRecord(line));
            frames.push_back(LoopbackServer::Frame(active));
        }
    }
    return frames;
}

std::vector<Bytes> Refine(PlayerState& p, const SampleTables& t, int type) {
    EquipSlot* slot = FindSlot(p, type);
    M::GS2U_RefiningEquip reply;
    reply.m_type = static_cast<std::int8_t>(type);
    if (slot == nullptr) {
        Engine::Log::Warning("Loopback server: refining slot {0} is refused: nothing is worn there.", type);
        return {LoopbackServer::Frame(reply)};
    }
    // Locked lines set the price and open ones are what gets rolled; a slot with all lines locked
    // has nothing to roll and is refused.
    int locked = 0, open = 0;
    for (const RefiningLine& line : slot->refinement) {
        if (line.lock) ++locked;
        else if (IsLine(t, line.id)) ++open;
    }
    // The number of locked lines selects the row: slot 3 with two locked lines pays the price of
    // Type 3, Num 2.
    const TextTable::Row* row = t.refining.Find({{"Type", type}, {"Num", locked}});
    // Starts as all zeros, so without a price row the lookups below stay harmless and the missing
    // row is reported as the reason.
    std::array<std::pair<std::int64_t, std::int64_t>, 3> costs{};
    if (row != nullptr)
        costs = {{{Cell(*row, "Type2"), Cell(*row, "Num2")}, {Cell(*row, "Type3"), Cell(*row, "Num3")},
                  {Cell(*row, "Type4"), Cell(*row, "Num4")}}};
    const bool paid = std::all_of(costs.begin(), costs.end(), [&](const auto& c) { return CanPay(p, c.first, c.second); });
    // Built before any payment and sent only with a refusal; the success path builds its own frame
    // after paying.
    const Bytes before = Balances(p, {costs[0].first, costs[1].first, costs[2].first});
    const char* why = open == 0 ? "no line is open and unlocked" : row == nullptr ? "no price fits" : !paid ? "a cost is short" : nullptr;
    if (why != nullptr) {
        Engine::Log::Warning("Loopback server: refining slot {0} is refused: {1}.", type, why);
        // Repeats the candidates already stored, since a refusal does not discard them.
        for (const RefiningLine& line : slot->refinement) {
            M::RefiningNode node;
            node.m_index = line.index;
            node.m_id = line.tempId;
            reply.m_refiningList.push_back(node);
        }
        return {before, LoopbackServer::Frame(reply)};
    }
    for (const auto& [id, amount] : costs) Pay(p, id, amount);
    for (RefiningLine& line : slot->refinement) {
        if (line.lock || !IsLine(t, line.id)) continue;
        // Only the candidate changes; the line keeps its id until Change takes it. Rolling again
        // overwrites a candidate still waiting, and the price is paid again.
        line.tempId = Roll(p, t, type);
        M::RefiningNode node;
        node.m_index = line.index;
        node.m_id = line.tempId;
        reply.m_refiningList.push_back(node);
    }
    return {Balances(p, {costs[0].first, costs[1].first, costs[2].first}), LoopbackServer::Frame(reply)};
}

// Searches by the line's own index, not its position in the list. A null slot gives null, so the
// result of FindSlot can be passed straight in.
RefiningLine* FindLine(EquipSlot* slot, int index) {
    if (slot == nullptr) return nullptr;
    const auto it = std::find_if(slot->refinement.begin(), slot->refinement.end(),
                                 [index](const RefiningLine& l) { return l.index == index; });
    return it == slot->refinement.end() ? nullptr : &*it;
}

// One stored candidate is enough to make the whole slot wait, which blocks Lock and permits
// Change.
bool Waiting(const EquipSlot& slot) {
    return std::any_of(slot.refinement.begin(), slot.refinement.end(), [](const RefiningLine& l) { return l.tempId != 0; });
}

std::vector<Bytes> Lock(PlayerState& p, const M::U2GS_RefiningPropertyLock& r) {
    EquipSlot* slot = FindSlot(p, r.m_type);
    RefiningLine* line = FindLine(slot, r.m_index);
    M::GS2U_RefiningPropertyLock reply;
    reply.m_type = r.m_type;
    reply.m_index = r.m_index;
    // Locks stay fixed while candidates wait, so the lines Change takes are the ones that were
    // unlocked at the roll. A line that was found implies a slot, which makes the dereference
    // valid.
    if (line == nullptr || Waiting(*slot)) {
        Engine::Log::Warning("Loopback server: locking line {0} of slot {1} is refused: {2}.", r.m_index, r.m_type,
                             line == nullptr ? "there is no such line" : "a candidate waits");
        // Reports the lock as it really is, or false when the line does not exist.
        reply.m_lock = line != nullptr && line->lock;
        return {LoopbackServer::Frame(reply)};
    }
    line->lock = r.m_lock;
    reply.m_lock = line->lock;
    return {LoopbackServer::Frame(reply)};
}

std::vector<Bytes> Change(PlayerState& p, const M::U2GS_ChangeRefining& r) {
    EquipSlot* slot = FindSlot(p, r.m_type);
    M::GS2U_ChangeRefining reply;
    reply.m_type = r.m_type;
    if (slot == nullptr || !Waiting(*slot)) {
        Engine::Log::Warning("Loopback server: {0} the candidates of slot {1} is refused: none waits.",
                             r.m_suc ? "taking" : "dropping", r.m_type);
        reply.m_suc = false;
        return {LoopbackServer::Frame(reply)};
    }
    for (RefiningLine& line : slot->refinement) {
        // A line without a candidate keeps its attribute.
        if (r.m_suc && !line.lock && line.tempId != 0) line.id = line.tempId;
        // Cleared on every line whether the candidates are taken or dropped; otherwise the slot
        // would go on waiting and its locks could not be changed.
        line.tempId = 0;
    }
    reply.m_suc = r.m_suc;
    return {LoopbackServer::Frame(reply)};
}

Bytes BoxFrame(const PlayerState& p) {
    M::GS2U_BoxStageReward r;
    r.m_box = ToRecord(p.box);
    return LoopbackServer::Frame(r);
}

std::vector<Bytes> UpBox(PlayerState& p, const SampleTables& t) {
    BoxState& box = p.box;
    // Stages 0 to 4 pay by their own row, while stage 5 pays by stage 0 of the next level: level 3
    // stage 2 reads {3, 2}, level 3 stage 5 reads {4, 0}. At the last level that row is missing,
    // which ends the upgrades.
    const TextTable::Row* row = t.boxQuality.Find({{"Level", box.level + box.stage / 5}, {"Stage", box.stage % 5}});
    const std::int64_t type = row ? Cell(*row, "Type") : 0, cost = row ? Cell(*row, "Cost") : 0;
    // Bits 0 to 4 mark the claimed rewards of stages 1 to 5. All five must be set before the level
    // rises, because the rise clears them.
    const bool allClaimed = (box.reward & 0x1f) == 0x1f;
    const char* why = box.stage < 0 || box.stage > 5 ? "the stage is out of range"
                      : row == nullptr               ? "there is no next upgrade"
                      : box.stage == 5 && !allClaimed ? "a stage reward is unclaimed"
                      : !CanPay(p, type, cost)        ? "the cost is short"
                                                      : nullptr;
    if (why != nullptr) {
        Engine::Log::Warning("Loopback server: the box upgrade is refused: {0}.", why);
        M::GS2U_UpBoxStage reply;
        reply.m_stage = box.stage;
        return {Balances(p, {type}), LoopbackServer::Frame(reply)};
    }
    Pay(p, type, cost);
    if (box.stage < 5) {
        ++box.stage;
        M::GS2U_UpBoxStage reply;
        reply.m_stage = box.stage;
        return {Balances(p, {type}), LoopbackServer::Frame(reply)};
    }
    ++box.level;
    box.stage = 0;
    // Empties the marks so the new level's rewards can be claimed. This step answers with the
    // whole box record, as level, stage and marks all changed.
    box.reward = 0;
    return {Balances(p, {type}), BoxFrame(p)};
}

std::vector<Bytes> ClaimBox(PlayerState& p, const SampleTables& t, int stage) {
    BoxState& box = p.box;
    // The request counts stages from 1, the table rows and the reward bits from 0.
    const int index = stage - 1;
    const TextTable::Row* row = index >= 0 && index < 5 ? t.boxQuality.Find({{"Level", box.level}, {"Stage", index}}) : nullptr;
    const std::int64_t type = row ? Cell(*row, "Reward") : 0, amount = row ? Cell(*row, "Num") : 0;
    // The reward of stage 3 has index 2 and needs a box at stage 3 or beyond. The order matters:
    // the index is known to be 0 to 4 before it is used as a shift, and the type is checked before
    // it is narrowed to a resource id.
    const char* why = row == nullptr                          ? "there is no such stage"
                      : index >= box.stage                     ? "the stage is not reached"
                      : (box.reward >> index & 1) != 0         ? "it is claimed"
                      : type <= 0 || type > INT8_MAX || amount < 0 ? "the reward names no resource"
                                                                   : nullptr;
    if (why != nullptr) {
        Engine::Log::Warning("Loopback server: the box reward of stage {0} is refused: {1}.", stage, why);
        return {BoxFrame(p), Balances(p, {type})};
    }
    Resource& balance = HeldResource(p, static_cast<std::int8_t>(type));
    // Stops at the largest 64-bit value instead of overflowing; the room left is compared first
    // because the sum itself could overflow.
    balance.balance = amount > INT64_MAX - balance.balance ? INT64_MAX : balance.balance + amount;
    // Claiming stage 3 when 1 and 2 are claimed turns the marks from 3 into 3 | 4 = 7.
    box.reward = static_cast<std::int8_t>(box.reward | (1 << index));
    return {Balances(p, {type}), BoxFrame(p)};
}

}  // namespace

std::optional<std::vector<Bytes>> ApplyEquipmentGrowthRequest(PlayerState& player, const SampleTables* tables,
                                                              const M::BaseMessage& request) {
    const int id = request.GetId();
    // Foreign requests are turned away before the tables are looked at, so they give no value even
    // without tables. Lock and Change read no table but also go unanswered without them.
    if (id != M::MSG_U2GS_StrengthenEquip && id != M::MSG_U2GS_RefiningEquip && id != M::MSG_U2GS_RefiningPropertyLock &&
        id != M::MSG_U2GS_ChangeRefining && id != M::MSG_U2GS_UpBoxStage && id != M::MSG_U2GS_BoxStageReward)
        return std::nullopt;
    if (tables == nullptr) {
        Engine::Log::Error("Loopback server: without the sample tables request {0} is not answered.", id);
        return std::vector<Bytes>{};
    }
    switch (id) {
    case M::MSG_U2GS_StrengthenEquip: return Strengthen(player, *tables, static_cast<const M::U2GS_StrengthenEquip&>(request).m_type);
    case M::MSG_U2GS_RefiningEquip: return Refine(player, *tables, static_cast<const M::U2GS_RefiningEquip&>(request).m_type);
    case M::MSG_U2GS_RefiningPropertyLock: return Lock(player, static_cast<const M::U2GS_RefiningPropertyLock&>(request));
    case M::MSG_U2GS_ChangeRefining: return Change(player, static_cast<const M::U2GS_ChangeRefining&>(request));
    case M::MSG_U2GS_UpBoxStage: return UpBox(player, *tables);
    // Only the stage reward request can get here, because the test above let just six ids through;
    // a new id must be added in both places.
    default: return ClaimBox(player, *tables, static_cast<const M::U2GS_BoxStageReward&>(request).m_stage);
    }
}

}  // namespace Loopback
