// The loopback server's rules for the curator's equipment: opening a box and
// wearing or discarding the piece it gave.
//
// U2GS_OpenBox takes one box (resource 11) and gives one experience point
// (a level up whenever the experience reaches the "BoxLv" Boxnum of the
// level) and one piece, kept as the player's one pending piece. The piece is
// drawn from the player's seeded draw: its quality by the weights of the
// "BoxQuality" row of the box level at stage 0, then a "Equip" row of slots
// 1 to 6, all rows alike; its level is the curator's level after the gain,
// its value Atk + AtkPara x (level - 1) of the "BasicAttribute" row of its
// quality. Answered with the box balance, GS2U_ChangeExp and GS2U_OpenBox.
// Refused with no box or a piece already pending: answered with the
// unchanged box balance.
//
// U2GS_ChangeEquip true wears the pending piece in its slot (the slot keeps
// its strengthening), answered with GS2U_ChangeEquip and GS2U_ChangeProperty;
// false discards it, answered with GS2U_ChangeEquip. Refused with nothing
// pending: answered with the unchanged attributes (GS2U_ChangeProperty).
//
// The curator's attributes are the base list plus, for each worn slot, the
// piece's value and its strengthen bonus on the slot's attribute (slot 1 Hp,
// 2 Attack, 3 Defense, 4 Hitrate, 5 Dodge, 6 Agile).
#pragma once
#include <optional>
#include <vector>

#include "protocol/messages.h"
#include "tools/loopback_server/loopback_rules.h"

namespace Loopback {

// The attribute sums GS2U_Owner and GS2U_ChangeProperty send; with the
// tables, each slot's strengthen bonus ("EquipProperty" Strengthen of its
// level) is added on the slot's attribute too.
std::vector<Network::Messages::Property> CuratorProperties(const PlayerState& player, const SampleTables* tables = nullptr);
// The attribute id a slot's piece raises (slot 1 Hp, 2 Attack, ...); 0 outside 1..6.
std::int16_t SlotAttribute(int type);
// The next number of the player's seeded equipment draw, below n (n > 0).
std::uint32_t EquipDraw(PlayerState& player, std::uint32_t n);
// The balance record of a resource, added at 0 when the player has none.
Resource& HeldResource(PlayerState& player, std::int8_t id);
Network::Messages::Equip ToRecord(const Equip& equip);
Network::Messages::Refining ToRecord(const RefiningLine& line);
Network::Messages::EquipType ToRecord(const EquipSlot& slot);
Network::Messages::Box ToRecord(const BoxState& box);

// The frames answering an equipment request; none when the request is not one.
std::optional<std::vector<Bytes>> ApplyEquipmentRequest(PlayerState& player, const SampleTables* tables,
                                                        const Network::Messages::BaseMessage& request);

}  // namespace Loopback
