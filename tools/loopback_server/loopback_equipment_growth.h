// The loopback server's rules for what makes worn pieces and boxes better:
// strengthening a slot, its refining lines, and the box ladder.
//
// U2GS_StrengthenEquip {type} pays the "EquipProperty" row of Position type
// and Level strengthenLevel + 1 (Cost of Type, Num of Item) and raises the
// level: answered with both balances, GS2U_ChangeStrengthen and
// GS2U_ChangeProperty, and, when the new level reaches the "RefiningLevel"
// entry of the slot's next line (at most five), GS2U_RefiningActive with that
// line: unlocked, without a candidate, its id a first roll. Refused for an
// empty slot (answered with the balances of coins), at the piece's level,
// without a next row or short of either cost (answered with both balances and
// GS2U_ChangeStrengthen at the current level).
//
// A roll takes a "RandomProp" row of Type 0 or the slot's type by Weight on
// the player's seeded equipment draw.
//
// U2GS_RefiningEquip {type} pays the "Refining" row of the slot and its
// number of locked lines (pairs Type2..4/Num2..4, id 0 no cost) and rolls a
// candidate for every unlocked line: the balances and GS2U_RefiningEquip with
// the rolled lines. Refused without an unlocked line, without the row or
// short of a cost: the balances and GS2U_RefiningEquip naming every line's
// current candidate. U2GS_RefiningPropertyLock is refused while a candidate
// waits or for a missing line (answered with the line's lock as it is).
// U2GS_ChangeRefining true gives each unlocked line with a candidate that
// candidate, false drops the candidates; refused without any candidate
// (answered false).
//
// U2GS_UpBoxStage pays the "BoxQuality" row of Level level + stage / 5 and
// Stage stage % 5 (Type, Cost). Below stage 5 it raises the stage
// (GS2U_UpBoxStage); at stage 5, only with the five rewards claimed, it
// raises the level to stage 0 with no reward claimed (GS2U_BoxStageReward
// with the whole box). Refused: the balance and GS2U_UpBoxStage at the
// current stage. U2GS_BoxStageReward {stage} grants Reward x Num of the
// level's row of Stage stage - 1 once the stage is reached, and sets its
// bit: the reward's balance and GS2U_BoxStageReward. Refused: the unchanged
// box and the reward's balance.
#pragma once
#include <optional>
#include <vector>

#include "protocol/messages.h"
#include "tools/loopback_server/loopback_rules.h"

namespace Loopback {

// The frames answering one of these requests; none when the request is not one.
std::optional<std::vector<Bytes>> ApplyEquipmentGrowthRequest(PlayerState& player, const SampleTables* tables,
                                                              const Network::Messages::BaseMessage& request);

}  // namespace Loopback
