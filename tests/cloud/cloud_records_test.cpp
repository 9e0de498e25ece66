/*
 * Checks the records exchanged with the cloud service: a player's fields and linked records, gains
 * of experience, the sum of worn equipment, and notices that carry another record as their data.
 * The player tests build a record with CreateAndInit on top of the fixture's data, change it
 * through Set or its attribute object, and read the result back through the typed getters. The
 * notice test uses no fixture; it registers the record classes before GetData has to hand back
 * typed records, and clears that shared registration again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "cloud/cloud_component.h"
#include "cloud/cloud_mail.h"
#include "cloud/cloud_notify.h"
#include "cloud/cloud_order.h"
#include "cloud/cloud_player.h"
#include "cloud/cloud_season.h"
#include "record_fixture.h"

namespace {

using namespace OrvelGame;
using ::testing::ElementsAre;

class CloudRecords : public CloudTest::RecordFixture {};

TEST_F(CloudRecords, CreateAndInitReadsTheDataNodes) {
    auto player = CloudPlayer::CreateAndInit("acct-1");
    EXPECT_EQ(player->Lv(), 2);
    EXPECT_EQ(player->Exp(), 5);
    EXPECT_EQ(player->NickName(), "u_acct-1");
    EXPECT_EQ(player->BoxLv(), 3);
    EXPECT_EQ(player->BoxStage(), 2);
    // 21 is 16 + 4 + 1, so bits 0, 2 and 4 are set and the list names those positions.
    EXPECT_THAT(CloudIntList(*player, CloudPlayer::Key::BoxOpened), ElementsAre(0, 2, 4));  // mask 21
    EXPECT_EQ(player->IncomeRate(), 1.0f);
    EXPECT_EQ(player->ChangingRate(), 1.0f);
    EXPECT_FALSE(player->AdFree());
    EXPECT_EQ(player->BuyGamePass(), 0);
    ASSERT_NE(player->Progress(), nullptr);
    EXPECT_EQ(player->Progress()->GuideStep(), 1);
    EXPECT_EQ(player->Progress()->BattleLevel(), 1);
    EXPECT_EQ(player->Resource()->Balance("coin"), 1200);
    EXPECT_TRUE(player->AccessList().at("acct-1").read);
    EXPECT_FALSE(player->AccessList().at("acct-1").write);
    EXPECT_TRUE(player->Resource()->AccessList().at("acct-1").write);

    // A level the service sends as a 64-bit number reads as the default.
    player->Set(CloudPlayer::Key::Lv, std::int64_t{7});
    EXPECT_EQ(player->Lv(), 0);
}

TEST_F(CloudRecords, AddExpUsesOneRequirementForEveryLevelOfACall) {
    auto player = CloudPlayer::CreateAndInit("acct-1");
    // The width matters: Lv() reads a 64-bit value as 0, so the numbers are stored as
    // std::int32_t.
    player->Set(CloudPlayer::Key::Lv, std::int32_t{1});
    player->Set(CloudPlayer::Key::Exp, std::int32_t{8});
    // The attribute object holds a level of its own beside the Lv field, so both are put at 1
    // before ConvertData runs.
    player->AttributeObj->Level = 1;
    player->ConvertData();
    ASSERT_EQ(player->LvUpExp, 10);  // row 1 of the box-level table
    // 8 + 25 = 33 at 10 a level: three levels are gained, from 1 to 4, and 3 experience is left
    // over.
    player->AddExp(25);
    EXPECT_EQ(player->Lv(), 4);
    EXPECT_EQ(player->Exp(), 3);
    EXPECT_EQ(nlohmann::json::parse(player->AttributeInfoText()).at("Level"), 4);

    // A huge gain takes its levels by division, at once, and the level saturates.
    player->AddExp(std::numeric_limits<int>::max());
    // 3 + 2147483647 does not fit an int, so the expected values are worked out in 64 bits:
    // 214748365 levels and a remainder of 0.
    EXPECT_EQ(player->Lv(), 4 + (3 + std::int64_t{std::numeric_limits<int>::max()}) / 10);
    EXPECT_EQ(player->Exp(), (3 + std::int64_t{std::numeric_limits<int>::max()}) % 10);
    // At 10 a level these ten gains are worth 2147483647 levels together, on top of those already
    // held, so the level must stop at the 32-bit limit and not wrap round.
    for (int i = 0; i < 10; ++i) player->AddExp(std::numeric_limits<int>::max());
    EXPECT_EQ(player->Lv(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(nlohmann::json::parse(player->AttributeInfoText()).at("Level"), std::numeric_limits<std::int32_t>::max());
}

TEST_F(CloudRecords, UpdateAttributeSumsTheWornPiecesOverTheOwnLevel) {
    auto player = CloudPlayer::CreateAndInit("acct-1");
    auto equips = player->PlayerEquip();
    ASSERT_NE(equips, nullptr);
    player->AttributeObj->CommonAtti[0] = 999;  // dropped by the rebuild
    // Adding to the old values would give 999 + 55 = 1054 in slot 0; a rebuild gives 55.
    player->UpdateAttribute();
    // Slot 1 holds the fixture's weapon with main property 55 in common slot 0.
    EXPECT_EQ(player->AttributeObj->CommonAtti[0], 55);
    EXPECT_EQ(player->AttributeObj->Level, 2);
}

TEST(CloudRecordTypes, NoticesCarryRecordsOfTheirClass) {
    CloudService::RegisterRecordClasses();
    auto order = CloudOrder::CreateAndInit("p1");
    EXPECT_EQ(order->Status(), CloudOrder::CStateWait);
    EXPECT_EQ(order->Amount(), 0);
    order->SetObjectId("ord-1");
    order->SetStatus(6);

    auto notify = CloudNotify::CreateAndInit("p1");
    EXPECT_EQ(notify->NotifyType(), ENotifyType::Unknown);
    EXPECT_EQ(notify->GetData<CloudOrder>(), nullptr);  // no data
    notify->SetData(*order);
    notify->SetNotifyType(ENotifyType::OrderChange);
    auto back = notify->GetData<CloudOrder>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ObjectId(), "ord-1");
    EXPECT_EQ(back->Status(), 6);
    EXPECT_EQ(back->PlayerId(), "p1");

    // SetData replaces the order held so far. The notice now holds a mail, so asking for an order
    // gives null and not a mail read as an order.
    CloudMail mail;
    mail.SetTitle("hi");
    notify->SetData(mail);
    EXPECT_EQ(notify->GetData<CloudOrder>(), nullptr);
    EXPECT_NE(notify->GetData<CloudMail>(), nullptr);
    // Text that does not parse as JSON counts as no data: GetData answers null.
    notify->Set("data", std::string("{broken"));
    EXPECT_EQ(notify->GetData<CloudOrder>(), nullptr);
    Sdk::BackendObject::ClearRegisteredClasses();

    CloudSeason season;
    EXPECT_EQ(season.Start(), Sdk::BackendTime::min());
    EXPECT_EQ(CloudMailAttachment::GetQuery().ClassName(), "MailAttachment");
}

}  // namespace
