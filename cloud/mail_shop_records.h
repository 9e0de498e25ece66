// Small records that carry data between features and their forms: a mail and
// a mail attachment as the mail form lists them, shop cells, a lotus reward,
// the winnings of a lamp draw and a channel order. The pooled ones come from
// the reference pool through Create and go back through its Release (which
// calls Clear).
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "config/game_enums.h"
#include "platform/engine/reference_pool.h"

namespace OrvelGame {

class MailInfo : public Engine::IReference {
public:
    static MailInfo* Create(std::string id, std::int32_t type, std::string title, std::string content,
                            std::string sender, std::string recipient, bool read,
                            std::chrono::system_clock::time_point createdAt, std::string resources);
    void Clear() override;

    std::optional<std::string> Id;
    std::int32_t Type = 0;  // 1 carries resources to claim
    std::optional<std::string> Title, Content, Sender, Recipient;
    bool Read = false;
    std::chrono::system_clock::time_point CreatedAt = std::chrono::system_clock::time_point::min();
    std::optional<std::string> Resources;
};

class MailAttachmentInfo : public Engine::IReference {
public:
    static MailAttachmentInfo* Create(std::string mailId, std::int32_t type, std::int32_t valueType,
                                      std::int32_t intValue, float floatValue);
    void Clear() override;

    std::optional<std::string> MailId;
    std::int32_t Type = 0, ValueType = 0, IntValue = 0;
    float FloatValue = 0;
};

class ShopItemData : public Engine::IReference {
public:
    static ShopItemData* Create(std::int32_t index, std::int32_t itemID, std::string productId, ShopSubType shopType,
                                std::int32_t value, std::int32_t costType, float cost, bool canBuy);
    // Leaves ShopItemId and ShopType until the next Create sets them.
    void Clear() override;

    std::optional<std::string> ProductId;  // the row's ID_GP
    std::int32_t ShopItemId = 0;
    std::int32_t Index = 0;
    ShopSubType ShopType = ShopSubType::NoAds;
    std::int32_t Value = 0;
    std::int32_t CostType = 1;
    float Cost = 0;
    bool CanBuy = false;

protected:
    void Set(std::int32_t index, std::int32_t itemID, std::string productId, ShopSubType shopType, std::int32_t value,
             std::int32_t costType, float cost, bool canBuy);
    void ClearBase();
};

class ShopLimitItemData final : public ShopItemData {
public:
    static ShopLimitItemData* Create(std::int32_t index, std::int32_t itemId, std::string productId,
                                     ShopSubType shopType, std::int32_t value, std::int32_t costType, float price,
                                     std::int32_t boxQuality, std::int32_t boxCount, bool canBuy);
    void Clear() override;

    std::int32_t BoxQuality = 0;
    std::int32_t BoxCount = 0;
};

class LotusReward {
public:
    LotusRewardType RewardType = LotusRewardType::Coin;
    double Amount = 0;
};

struct DrawBonus {
    double Money = 0;
    std::int32_t Jade = 0;
    std::int32_t Ore = 0;
};

class SdkOrderInfo {
public:
    std::int32_t IsTest = 0;  // 1 marks a test order
    std::string Channel, ChannelUId, GameOrder, OrderNo, PayTime;
    std::int32_t Amount = 0;
    std::int32_t Status = 1;  // 0 is success
    std::string ExtraParams;

    bool IsTestOrder() const { return IsTest == 1; }
    bool IsSucceed() const { return Status == 0; }
};

// One row of the level-pack form (pooled); Clear changes nothing.
class PlayerLvPackInfo final : public Engine::IReference {
public:
    static PlayerLvPackInfo* Create(std::int32_t level, std::int32_t productId, bool purchased);
    void Clear() override {}

    std::int32_t Level = 0;
    std::int32_t ProductId = 0;
    bool Purchased = false;
};

}  // namespace OrvelGame
