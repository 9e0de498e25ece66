// Pooled view records come back from the pool cleared; shop availability.
#include <gmock/gmock.h>

#include "cloud/mail_shop_records.h"
#include "record_fixture.h"

namespace {

using namespace OrvelGame;

// Released records are read through the old pointer on purpose: the pool keeps the object, and the
// fields show that clearing happens on release and does not wait for the next Create.
TEST(MailShopRecords, PooledRecordsComeBackCleared) {
    ShopItemData* item = ShopItemData::Create(2, 13, "gp13", ShopSubType::Coin, 500, 2, 6.5f, true);
    EXPECT_EQ(item->CostType, 2);
    Engine::ReferencePool::Release(item);
    // The cleared cost type is 1 and not 0, so a reset that just zeroes the fields would fail
    // here.
    EXPECT_EQ(item->CostType, 1);  // cleared in the pool
    EXPECT_FALSE(item->ProductId.has_value());
    EXPECT_FALSE(item->CanBuy);
    // Each argument differs from the first item's, so a value left over from that one would show.
    ShopItemData* again = ShopItemData::Create(0, 4, "gp4", ShopSubType::Jade, 10, 1, 1.0f, false);
    EXPECT_EQ(again->ShopItemId, 4);
    EXPECT_EQ(again->ShopType, ShopSubType::Jade);
    EXPECT_EQ(*again->ProductId, "gp4");
    Engine::ReferencePool::Release(again);

    ShopLimitItemData* limited = ShopLimitItemData::Create(1, 7, "gp7", ShopSubType::Box, 1, 2, 3.0f, 2, 5, true);
    EXPECT_EQ(limited->Cost, 3.0f);
    EXPECT_EQ(limited->BoxCount, 5);
    Engine::ReferencePool::Release(limited);
    EXPECT_EQ(limited->BoxQuality, 0);
    EXPECT_EQ(limited->CostType, 1);

    const auto sent = std::chrono::system_clock::time_point(std::chrono::seconds(100));
    MailInfo* mail = MailInfo::Create("9", 1, "t", "c", "", "", true, sent, "1,10");
    EXPECT_EQ(mail->CreatedAt, sent);
    Engine::ReferencePool::Release(mail);
    // The cleared time is the clock's minimum, which keeps "no time" apart from a real one such as
    // the 100 s used above.
    EXPECT_EQ(mail->CreatedAt, std::chrono::system_clock::time_point::min());
    EXPECT_FALSE(mail->Read);
    EXPECT_FALSE(mail->Id.has_value());
}

class ShopAvailability : public CloudTest::RecordFixture {};

TEST_F(ShopAvailability, LevelGiftsUseRow29AndLimitedRowsOnceBought) {
    // Id, Type, SubType, Value, CostType, Cost, ID_GP, Purchased, PurchasedNum.
    LoadTable<OrvelKit::DRShop>("\t29\t1\t1\t2,10\t1\t6.0\tgp29\t1\t1\n\t5\t1\t1\t2,10\t1\t6.0\tgp5\t0\t0\n");
    // Purchases last for the process: a level-gift id of its own for each run.
    static int runs = 0;
    // The first run gives 229 and 329, the second 429 and 529. The step of 200 keeps one run's
    // other id from being the next run's gift, and both ids end in 29, the row they share.
    const int gift = 100 * (2 * ++runs) + 29, other = gift + 100;
    EXPECT_TRUE(info.IsShopItemAvailable(gift));
    info.AddPurchased(gift);
    // Adding the same id twice must leave one entry.
    info.AddPurchased(gift);
    EXPECT_EQ(std::count(info.Purchased().begin(), info.Purchased().end(), gift), 1);
    EXPECT_FALSE(info.IsShopItemAvailable(gift));
    EXPECT_TRUE(info.IsShopItemAvailable(other));
    // Row 5 has Purchased 0, so having bought it does not make it unavailable. Row 29 has 1, and
    // there one purchase closes the bought gift but not its neighbour.
    info.AddPurchased(5);
    EXPECT_TRUE(info.IsShopItemAvailable(5));  // no purchase limit
    EXPECT_FALSE(info.IsShopItemAvailable(77));  // no row
}

}  // namespace
