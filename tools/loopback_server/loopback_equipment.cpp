/*
 * Opens equipment boxes into a single pending piece and then wears or discards it, and provides
 * the record conversions, attribute sums, resource lookup and seeded draw that the equipment
 * growth rules use too. Opening fills tempEquip and is refused while it is filled; wearing copies
 * it into its slot and empties it, discarding just empties it. Refusals answer with unchanged
 * balances or attributes.
 */
#include "tools/loopback_server/loopback_equipment.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "tools/loopback_server/loopback_server.h"

namespace Loopback {

namespace M = Network::Messages;

namespace {

constexpr std::int8_t kBox = 11;  // resource id of the equipment boxes
// The position is the quality minus 1, so White is quality 1 and Pink 8; reordering the names
// would change the quality that a weight stands for.
constexpr std::array<const char*, 8> kQualityColumns = {"White", "Green", "Blue", "Purple", "Orange", "Red", "Golden", "Pink"};

// A column the row lacks reads as 0, which the callers treat as no weight, no slot or no bonus.
std::int64_t Get(const TextTable::Row& row, const char* column) {
    const auto it = row.find(column);
    return it == row.end() ? 0 : it->second;
}

Resource* BoxBalance(PlayerState& p) { return &HeldResource(p, kBox); }

// Looking up the balance adds a record at 0 if needed, so the frame carries a box count even for a
// player who never had one.
Bytes BoxFrame(PlayerState& p) {
    M::GS2U_Resources r;
    r.m_resources.push_back(ToRecord(*BoxBalance(p)));
    return LoopbackServer::Frame(r);
}

Bytes PropertyFrame(const PlayerState& p, const SampleTables* t) {
    M::GS2U_ChangeProperty r;
    r.m_properties = CuratorProperties(p, t);
    return LoopbackServer::Frame(r);
}

std::uint32_t Draw(PlayerState& p, std::uint32_t n) { return EquipDraw(p, n); }

// Takes two numbers from the equipment draw, first for the quality and then for the row. A missing
// "BasicAttribute" row is found only after both are spent; OpenBox undoes that by restoring the
// player.
std::optional<Equip> DrawPiece(PlayerState& p, const SampleTables& t) {
    const TextTable::Row* odds = t.boxQuality.Find({{"Level", p.box.level}, {"Stage", 0}});
    if (odds == nullptr) {
        Engine::Log::Error("Loopback server: the \"BoxQuality\" table has no stage-0 row of box level {0}.", p.box.level);
        return std::nullopt;
    }
    // Negative weights count as 0 here and in the walk below; both must treat them alike or the
    // draw could run past the last quality.
    std::int64_t total = 0;
    for (const char* c : kQualityColumns) total += std::max<std::int64_t>(0, Get(*odds, c));
    std::vector<const TextTable::Row*> rows;
    for (const TextTable::Row& row : t.equip.rows)
        if (Get(row, "Type") >= 1 && Get(row, "Type") <= 6) rows.push_back(&row);
    if (total <= 0 || rows.empty()) {
        Engine::Log::Error("Loopback server: no quality weight or no equipment row of slots 1 to 6 to draw from.");
        return std::nullopt;
    }
    // Walks the weights until the drawn number falls inside one. With weights 50, 30 and 20, a
    // draw of 60 passes White, leaves 10, and 10 < 30 gives Green, quality 2.
    std::int64_t at = Draw(p, static_cast<std::uint32_t>(total));
    int quality = 1;
    for (std::size_t i = 0; i < kQualityColumns.size(); ++i) {
        const std::int64_t w = std::max<std::int64_t>(0, Get(*odds, kQualityColumns[i]));
        if (at < w) {
            quality = static_cast<int>(i) + 1;
            break;
        }
        at -= w;
    }
    const TextTable::Row& row = *rows[Draw(p, static_cast<std::uint32_t>(rows.size()))];
    const TextTable::Row* basic = t.basicAttribute.Find({{"Type", quality}});
    if (basic == nullptr) {
        Engine::Log::Error("Loopback server: the \"BasicAttribute\" table has no row of quality {0}.", quality);
        return std::nullopt;
    }
    Equip piece;
    piece.showId = static_cast<std::int16_t>(Get(row, "Id"));
    piece.level = p.ownerLevel;
    piece.quality = static_cast<std::int8_t>(quality);
    // With Atk 100 and AtkPara 5, a piece of level 10 has 100 + 5 x 9 = 145.
    piece.property = Get(*basic, "Atk") + Get(*basic, "AtkPara") * (p.ownerLevel - 1);
    return piece;
}

std::vector<Bytes> OpenBox(PlayerState& p, const SampleTables& t) {
    Resource& boxes = *BoxBalance(p);
    if (boxes.balance < 1 || p.tempEquip) {
        Engine::Log::Warning("Loopback server: opening a box is refused: {0}.", p.tempEquip ? "a piece is pending" : "no box is left");
        return {BoxFrame(p)};
    }
    // The experience first: the piece takes the level it brings.
    const PlayerState before = p;
    ++p.ownerExp;
    // Experience beyond the need carries over, and one box can bring several levels if enough is
    // stored. With Boxnum 10, experience 9 becomes 10, then the next level at 0. At the last
    // level, or where Boxnum is 0 or missing, it just accumulates.
    for (;;) {
        const TextTable::Row* level = t.boxLv.Find({{"Id", p.ownerLevel}});
        const std::int64_t need = level ? Get(*level, "Boxnum") : 0;
        if (need <= 0 || p.ownerExp < need || !t.boxLv.Find({{"Id", p.ownerLevel + 1}})) break;
        p.ownerExp -= static_cast<std::int32_t>(need);
        ++p.ownerLevel;
    }
    std::optional<Equip> piece = DrawPiece(p, t);
    if (!piece) {
        // Puts back the experience, the level and the draw state together, so a failed opening
        // costs nothing and the next one draws the same numbers. The restore replaces the resource
        // list too, so the boxes reference must not be used after it.
        p = before;
        return {BoxFrame(p)};
    }
    // The box is taken only once a piece exists.
    --boxes.balance;
    p.tempEquip = *piece;
    M::GS2U_ChangeExp exp;
    exp.m_level = p.ownerLevel;
    exp.m_exp = p.ownerExp;
    M::GS2U_OpenBox opened;
    opened.m_equip = ToRecord(*piece);
    return {BoxFrame(p), LoopbackServer::Frame(exp), LoopbackServer::Frame(opened)};
}

std::vector<Bytes> ChangeEquip(PlayerState& p, const SampleTables& t, bool wear) {
    if (!p.tempEquip) {
        Engine::Log::Warning("Loopback server: {0} is refused: no piece is pending.", wear ? "wearing a piece" : "discarding a piece");
        return {PropertyFrame(p, &t)};
    }
    const TextTable::Row* row = t.equip.Find({{"Id", p.tempEquip->showId}});
    const std::int64_t type = row ? Get(*row, "Type") : 0;
    // Only wearing needs a valid slot. A piece whose row is gone can still be discarded, which
    // keeps it from blocking further boxes.
    if (wear && (type < 1 || type > 6)) {
        Engine::Log::Error("Loopback server: the pending piece {0} has no slot; it is kept.", p.tempEquip->showId);
        return {PropertyFrame(p, &t)};
    }
    M::GS2U_ChangeEquip reply;
    reply.m_change = wear;
    if (!wear) {
        p.tempEquip.reset();
        return {LoopbackServer::Frame(reply)};
    }
    // The first piece of a type creates its slot at strengthen level 0 without refinement lines.
    // In an existing slot only the piece is replaced, so strengthening and lines stay and the old
    // piece is gone.
    auto slot = std::find_if(p.equipSlots.begin(), p.equipSlots.end(), [type](const EquipSlot& s) { return s.type == type; });
    if (slot == p.equipSlots.end()) slot = p.equipSlots.insert(p.equipSlots.end(), EquipSlot{static_cast<std::int8_t>(type), 0, {}, {}});
    slot->equip = *p.tempEquip;
    p.tempEquip.reset();
    return {LoopbackServer::Frame(reply), PropertyFrame(p, &t)};
}

}  // namespace

M::Equip ToRecord(const Equip& equip) {
    M::Equip out;
    out.m_showId = equip.showId;
    out.m_level = equip.level;
    out.m_quality = equip.quality;
    out.m_property = equip.property;
    return out;
}

M::Refining ToRecord(const RefiningLine& line) {
    M::Refining out;
    out.m_index = line.index;
    out.m_lock = line.lock;
    out.m_id = line.id;
    out.m_tempId = line.tempId;
    return out;
}

M::EquipType ToRecord(const EquipSlot& slot) {
    M::EquipType out;
    out.m_type = slot.type;
    out.m_strengthenLevel = slot.strengthenLevel;
    for (const RefiningLine& line : slot.refinement) out.m_refinement.push_back(ToRecord(line));
    out.m_equip = ToRecord(slot.equip);
    return out;
}

// The attribute ids do not follow the slot order: slot 1 gives 2, slot 4 gives 5 and slot 6 gives
// 4.
std::int16_t SlotAttribute(int type) {
    // The inverse of the client's common positions.
    static constexpr std::array<std::int16_t, 6> kIds = {2, 1, 3, 5, 6, 4};
    return type >= 1 && type <= 6 ? kIds[static_cast<std::size_t>(type - 1)] : 0;
}

// Advances the state shared by box opening and refinement rolls, so an extra call in either shifts
// the later results of both. The result comes from 16 bits reduced modulo n, so n = 0 would divide
// by zero.
std::uint32_t EquipDraw(PlayerState& p, std::uint32_t n) {
    p.equipDraw = p.equipDraw * 1103515245u + 12345u;
    return (p.equipDraw >> 16) % n;
}

// Even a mere query may add a record. The reference points into the player's list, so do not keep
// it across a call that may add another resource.
Resource& HeldResource(PlayerState& p, std::int8_t id) {
    for (Resource& r : p.resources)
        if (r.id == id) return r;
    p.resources.push_back({id, 0});
    return p.resources.back();
}

M::Box ToRecord(const BoxState& box) {
    M::Box out;
    out.m_level = box.level;
    out.m_stage = box.stage;
    out.m_reward = box.reward;
    return out;
}

// Sums anew from the stored base values at each call and writes nothing back, so repeated calls do
// not pile up bonuses. Base Hp 1000 with a slot 1 piece of 145 and a Strengthen of 20 gives 1165.
// A slot whose attribute is not in the base list adds nothing.
std::vector<M::Property> CuratorProperties(const PlayerState& player, const SampleTables* tables) {
    std::vector<M::Property> out;
    for (const Property& p : player.properties) {
        M::Property record;
        record.m_id = p.id;
        record.m_value = p.value;
        for (const EquipSlot& slot : player.equipSlots) {
            if (SlotAttribute(slot.type) != p.id) continue;
            record.m_value += slot.equip.property;
            const TextTable::Row* step =
                tables ? tables->equipProperty.Find({{"Position", slot.type}, {"Level", slot.strengthenLevel}}) : nullptr;
            if (step != nullptr) record.m_value += Get(*step, "Strengthen");
        }
        out.push_back(record);
    }
    return out;
}

std::optional<std::vector<Bytes>> ApplyEquipmentRequest(PlayerState& player, const SampleTables* tables,
                                                        const M::BaseMessage& request) {
    const int id = request.GetId();
    // No value means the request belongs to other rules; the empty list below means it was
    // recognised but gets no answer.
    if (id != M::MSG_U2GS_OpenBox && id != M::MSG_U2GS_ChangeEquip) return std::nullopt;
    if (tables == nullptr) {
        Engine::Log::Error("Loopback server: without the sample tables request {0} is not answered.", id);
        return std::vector<Bytes>{};
    }
    if (id == M::MSG_U2GS_OpenBox) return OpenBox(player, *tables);
    return ChangeEquip(player, *tables, static_cast<const M::U2GS_ChangeEquip&>(request).m_change);
}

}  // namespace Loopback
