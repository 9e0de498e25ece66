/*
 * Fills and empties the pooled records for mails, mail attachments, shop cells and level-pack
 * rows. Each Create takes an instance of its own class from the reference pool and assigns every
 * field, because a reused instance can still hold values that its Clear leaves alone. The two shop
 * classes share Set and ClearBase, so the fields they have in common are written and emptied in
 * one place.
 */
#include "cloud/mail_shop_records.h"

#include <utility>

namespace OrvelGame {

MailInfo* MailInfo::Create(std::string id, std::int32_t type, std::string title, std::string content,
                           std::string sender, std::string recipient, bool read,
                           std::chrono::system_clock::time_point createdAt, std::string resources) {
    MailInfo* m = Engine::ReferencePool::Acquire<MailInfo>();
    m->Id = std::move(id);
    m->Type = type;
    m->Title = std::move(title);
    m->Content = std::move(content);
    m->Sender = std::move(sender);
    m->Recipient = std::move(recipient);
    m->Read = read;
    m->CreatedAt = createdAt;
    m->Resources = std::move(resources);
    return m;
}

// Resetting the optionals leaves "no text", which differs from the empty text a caller may hand to
// Create. CreatedAt and the plain fields go back to their initial values from the class.
void MailInfo::Clear() {
    Id.reset();
    Title.reset();
    Content.reset();
    Sender.reset();
    Recipient.reset();
    Resources.reset();
    Type = 0;
    Read = false;
    CreatedAt = std::chrono::system_clock::time_point::min();
}

MailAttachmentInfo* MailAttachmentInfo::Create(std::string mailId, std::int32_t type, std::int32_t valueType,
                                               std::int32_t intValue, float floatValue) {
    MailAttachmentInfo* a = Engine::ReferencePool::Acquire<MailAttachmentInfo>();
    a->MailId = std::move(mailId);
    a->Type = type;
    a->ValueType = valueType;
    a->IntValue = intValue;
    a->FloatValue = floatValue;
    return a;
}

void MailAttachmentInfo::Clear() {
    MailId.reset();
    Type = ValueType = IntValue = 0;
    FloatValue = 0;
}

// Writes the whole base part for both shop Create methods, so a field added to ShopItemData has to
// be set here to reach both kinds of cell.
void ShopItemData::Set(std::int32_t index, std::int32_t itemID, std::string productId, ShopSubType shopType,
                       std::int32_t value, std::int32_t costType, float cost, bool canBuy) {
    Index = index;
    ShopItemId = itemID;
    ProductId = std::move(productId);
    ShopType = shopType;
    Value = value;
    CostType = costType;
    Cost = cost;
    CanBuy = canBuy;
}

ShopItemData* ShopItemData::Create(std::int32_t index, std::int32_t itemID, std::string productId,
                                   ShopSubType shopType, std::int32_t value, std::int32_t costType, float cost,
                                   bool canBuy) {
    ShopItemData* d = Engine::ReferencePool::Acquire<ShopItemData>();
    d->Set(index, itemID, std::move(productId), shopType, value, costType, cost, canBuy);
    return d;
}

void ShopItemData::ClearBase() {
    ProductId.reset();
    Index = 0;
    Value = 0;
    Cost = 0;
    // Goes back to 1, the member's initial value, and not to 0 like the numbers around it.
    CostType = 1;
    CanBuy = false;
}

// The work sits in ClearBase so that the override in ShopLimitItemData can share it.
void ShopItemData::Clear() { ClearBase(); }

ShopLimitItemData* ShopLimitItemData::Create(std::int32_t index, std::int32_t itemId, std::string productId,
                                             ShopSubType shopType, std::int32_t value, std::int32_t costType,
                                             float price, std::int32_t boxQuality, std::int32_t boxCount,
                                             bool canBuy) {
    ShopLimitItemData* d = Engine::ReferencePool::Acquire<ShopLimitItemData>();
    d->Set(index, itemId, std::move(productId), shopType, value, costType, price, canBuy);
    d->BoxQuality = boxQuality;
    d->BoxCount = boxCount;
    return d;
}

// This override replaces the base Clear, so it has to call ClearBase itself; without that the
// product id, cost and CanBuy would stay on the released cell.
void ShopLimitItemData::Clear() {
    ClearBase();
    BoxQuality = 0;
    BoxCount = 0;
}

// As Clear keeps the old values, all three assignments are needed: a row released with Purchased
// true and reused for an unbought pack would otherwise still read as bought.
PlayerLvPackInfo* PlayerLvPackInfo::Create(std::int32_t level, std::int32_t productId, bool purchased) {
    PlayerLvPackInfo* p = Engine::ReferencePool::Acquire<PlayerLvPackInfo>();
    p->Level = level;
    p->ProductId = productId;
    p->Purchased = purchased;
    return p;
}

}  // namespace OrvelGame
