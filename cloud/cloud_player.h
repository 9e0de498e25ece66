// The player record (server class "Player"): level, experience, name, the
// curator's attributes as JSON text, box stage and level, game pass, rates, and
// the nested equipment, resource and progress records. Built on the device
// from the data nodes of the initial state.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cloud/cloud_player_equip.h"
#include "cloud/cloud_progress.h"
#include "cloud/cloud_record.h"
#include "cloud/cloud_resource.h"
#include "cloud/equipment_records.h"
#include "game/account_interfaces.h"

namespace OrvelGame {

class CloudPlayer final : public CloudRecord<CloudPlayer>, public ICloudPlayer {
public:
    static constexpr const char* CClassName = "Player";
    static constexpr int CAddTypeFree = 0, CAddTypeLimit = 1, CAddTypeExchange = 2;
    struct Key {
        static constexpr std::string_view Lv = "lv", Exp = "exp", NickName = "nickName", AttributeInfo = "attiInfo",
                                          BoxStage = "boxstage", BoxLv = "boxlv", BuyGamePass = "gamePass",
                                          GamePassClaimLevels = "gamePassClaimLvs", BoxOpened = "boxOpened",
                                          IncomeRate = "incomeRate", AdFree = "adFree", OfflineTime = "offlineTime",
                                          ChangingRate = "changingRate", PlayerEquip = "playerEquip",
                                          Resource = "resource", Progress = "progress", LogoutTime = "logoutTime";
    };

    CloudPlayer() : CloudRecord(CClassName) {}

    static std::shared_ptr<CloudPlayer> CreateAndInit(const std::string& userId);
    void Init(const std::string& userId);

    std::int32_t Lv() const { return Read<std::int32_t>(Key::Lv, 0); }
    std::int32_t Exp() const { return Read<std::int32_t>(Key::Exp, 0); }
    std::string NickName() const { return Text(Key::NickName); }
    std::string AttributeInfoText() const { return Text(Key::AttributeInfo); }
    std::int32_t BoxStage() const { return Read<std::int32_t>(Key::BoxStage, 0); }
    std::int32_t BoxLv() const { return Read<std::int32_t>(Key::BoxLv, 0); }
    std::int32_t BuyGamePass() const { return Read<std::int32_t>(Key::BuyGamePass, 0); }
    float IncomeRate() const { return Read<float>(Key::IncomeRate, 1.0f); }
    bool AdFree() const { return Read<bool>(Key::AdFree, false); }
    std::int32_t OfflineTime() const;
    float ChangingRate() const { return Read<float>(Key::ChangingRate, 1.0f); }
    std::optional<Sdk::BackendTime> LogoutTime() const;

    std::shared_ptr<CloudPlayerEquip> PlayerEquip() const { return Nested<CloudPlayerEquip>(Key::PlayerEquip); }
    std::shared_ptr<CloudResource> Resource() const { return Nested<CloudResource>(Key::Resource); }
    std::shared_ptr<CloudProgress> Progress() const { return Nested<CloudProgress>(Key::Progress); }

    // LvUpExp = Boxnum of the "BoxLv" row of the level. A missing row is
    // logged as an error naming the level and reads as requirement 0.
    void ConvertData();
    // Adds experience with the one requirement of this call; levels raise
    // AttributeObj.Level; then "exp", "lv" and "attiInfo" are rewritten.
    void AddExp(int exp);
    void SyncAttribute();

    std::int32_t LvUpExp = 1;  // experience needed for the next level (not stored)
    std::optional<AttributeInfo> AttributeObj;
};

}  // namespace OrvelGame
