// The records the channel SDK and the native layer receive about the player
// and a purchase, read from the data nodes ("player.nickName", "owner.level",
// "player.createTime"; a missing node reads "" or 0) and a shop row.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "platform/sdk/channel_sdk.h"

namespace OrvelKit {
class DRShop;
}

namespace OrvelGame {

// The channel SDK's role record: the report fields set ("" each) for role
// reports, left unset for a payment.
Sdk::ChannelRole ChannelRoleRecord(bool forReport);
// The channel SDK's order record of a shop row (goods id the row's Id, amount
// and price its Cost, client order id "{Id}_{ID_GP}").
Sdk::ChannelOrder ChannelOrderRecord(const OrvelKit::DRShop& row);

// The native layer's role record (action 1004), keys in order.
nlohmann::ordered_json NativeRoleRecord(int created);
// The native layer's order record (action 1005), keys in order, the role record's after.
nlohmann::ordered_json NativeOrderRecord(const std::string& orderId, const OrvelKit::DRShop& row);

}  // namespace OrvelGame
