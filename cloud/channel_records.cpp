/*
 * Builds the role and order records from the player's data nodes and a shop row, as structs for
 * the channel SDK and as ordered JSON for the native layer. The nodes are read anew on each call
 * and nothing is cached, so a record shows the player as of that moment. Both forms share the same
 * node readers and use the nickname as role id and role name alike.
 */
#include "cloud/channel_records.h"

#include <cstdint>

#include "cloud/cloud_services.h"
#include "config/data_rows.h"
#include "config/shop_extension.h"

namespace OrvelGame {

namespace {

constexpr const char* kServerId = "1";
constexpr const char* kServerName = "官服一";
constexpr const char* kGoodsName = "宝石";

std::string NickName() {
    const auto* v = CloudNode<DataNodePath::NickName>();
    return v ? v->Value() : std::string();
}
std::string OwnerLevel() {
    const auto* v = CloudNode<DataNodePath::OwnerLevel>();
    return std::to_string(v ? static_cast<int>(v->Value()) : 0);
}
// The 64-bit cast matters: a time such as 1695000000000 does not fit in 32 bits.
std::string CreateTime() {  // ms since 1970
    const auto* v = CloudNode<DataNodePath::CreateTime>();
    return std::to_string(v ? static_cast<std::int64_t>(v->Value()) : 0);
}

// The JSON keeps insertion order, so the order of these lines is the order of the keys. The VIP
// level is a number here but text in ChannelRoleRecord.
void AddRoleKeys(nlohmann::ordered_json& out) {
    const std::string name = NickName();
    out["serverId"] = kServerId;
    out["serverName"] = kServerName;
    out["roleId"] = name;
    out["roleName"] = name;
    out["roleLevel"] = OwnerLevel();
    out["roleCreateTime"] = CreateTime();
    out["vipLevel"] = 1;
    out["balance"] = "";
    out["partyName"] = "";
}

}  // namespace

Sdk::ChannelRole ChannelRoleRecord(bool forReport) {
    Sdk::ChannelRole role;
    role.serverName = kServerName;
    role.serverId = kServerId;
    role.roleName = NickName();
    role.roleId = role.roleName;
    role.balance = "0";
    role.vipLevel = "1";
    role.roleLevel = OwnerLevel();
    role.partyName = "";
    role.roleCreateTime = CreateTime();
    role.reportFields = forReport;
    return role;
}

Sdk::ChannelOrder ChannelOrderRecord(const OrvelKit::DRShop& row) {
    Sdk::ChannelOrder order;
    order.goodsId = std::to_string(row.Id());
    order.goodsName = kGoodsName;
    order.goodsDesc = kGoodsName;
    order.quantifier = "个";
    order.count = 1;
    order.amount = static_cast<double>(row.Cost());
    order.price = static_cast<double>(row.Cost());
    // A row with Id 12 and ID_GP "gem_a" gives "12_gem_a".
    order.clientOrderId = std::to_string(row.Id()) + "_" + row.ID_GP();
    return order;
}

nlohmann::ordered_json NativeRoleRecord(int created) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    AddRoleKeys(out);
    out["created"] = created;
    return out;
}

nlohmann::ordered_json NativeOrderRecord(const std::string& orderId, const OrvelKit::DRShop& row) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["orderId"] = orderId;
    out["productId"] = row.Id();
    out["productName"] = kGoodsName;
    out["productDes"] = kGoodsName;
    // Taken from the shop row, whereas ChannelOrderRecord always sends a count of 1.
    out["count"] = OrvelKit::DRShopExtension::GetCount(row);
    out["price"] = row.Cost();
    out["amount"] = row.Cost();
    out["extras"] = "";
    // Called last so that the role keys follow the order's own keys.
    AddRoleKeys(out);
    return out;
}

}  // namespace OrvelGame
