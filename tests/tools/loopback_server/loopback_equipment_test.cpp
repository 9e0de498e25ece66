// The loopback server's equipment rules over the sample tables: boxes open
// into the seeded draw's pieces (worked by hand from BoxQuality level 1 stage
// 0, weights 60/25/10/4/1, the twelve Equip rows of slots 1 to 6, and
// BasicAttribute), refusals answer the unchanged state, and a worn piece adds
// its value to its slot's attribute.
#include "tools/loopback_server/loopback_equipment.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "protocol/message_factory.h"
#include "tests/tools/loopback_server/decode_frames.h"
#include "tests/tools/loopback_server/sample_world.h"

namespace {

namespace M = Network::Messages;
using Loopback::Bytes;

using LoopbackTest::Decode;

template <typename T>
const T* As(const std::unique_ptr<M::BaseMessage>& m) {
    return dynamic_cast<const T*>(m.get());
}

std::int64_t Attribute(const std::vector<M::Property>& list, int id) {
    for (const auto& p : list)
        if (p.m_id == id) return p.m_value;
    return -1;
}

class LoopbackEquipment : public LoopbackTest::SampleWorld {
protected:
    void SetBoxes(std::int64_t n) {
        for (auto& r : player.resources)
            if (r.id == 11) r.balance = n;
    }
    std::vector<std::unique_ptr<M::BaseMessage>> Open() {
        return Decode(*Loopback::ApplyEquipmentRequest(player, &tables, M::U2GS_OpenBox{}));
    }
    std::vector<std::unique_ptr<M::BaseMessage>> Change(bool wear) {
        M::U2GS_ChangeEquip r;
        r.m_change = wear;
        return Decode(*Loopback::ApplyEquipmentRequest(player, &tables, r));
    }
    static std::int64_t BoxBalance(const std::unique_ptr<M::BaseMessage>& m) {
        const auto* r = As<M::GS2U_Resources>(m);
        return r && r->m_resources.size() == 1 && r->m_resources[0].m_id == 11 ? r->m_resources[0].m_balance : -1;
    }
};

TEST_F(LoopbackEquipment, ABoxGivesTheDrawnPieceOneExperienceAndTheBalance) {
    SetBoxes(2);
    auto replies = Open();
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(BoxBalance(replies[0]), 1);
    const auto* exp = As<M::GS2U_ChangeExp>(replies[1]);
    ASSERT_TRUE(exp);
    EXPECT_EQ(std::make_pair(int{exp->m_level}, exp->m_exp), std::make_pair(1, 1));
    // Draw 38 of 100: White; draw 6 of 12: row 9 (a helmet); 20 + 5 x 0.
    const auto* opened = As<M::GS2U_OpenBox>(replies[2]);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->m_equip.m_showId, 9);
    EXPECT_EQ(opened->m_equip.m_quality, 1);
    EXPECT_EQ(opened->m_equip.m_level, 1);
    EXPECT_EQ(opened->m_equip.m_property, 20);
    ASSERT_TRUE(player.tempEquip);
    EXPECT_EQ(player.tempEquip->showId, 9);
}

TEST_F(LoopbackEquipment, RefusalsAnswerTheUnchangedState) {
    // No box: the balance 0 again, nothing drawn.
    auto replies = Open();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(BoxBalance(replies[0]), 0);
    EXPECT_FALSE(player.tempEquip);
    EXPECT_EQ(player.ownerExp, 0);
    // Nothing pending: wearing and discarding answer the attributes as they are.
    for (bool wear : {true, false}) {
        replies = Change(wear);
        ASSERT_EQ(replies.size(), 1u);
        const auto* props = As<M::GS2U_ChangeProperty>(replies[0]);
        ASSERT_TRUE(props);
        EXPECT_EQ(Attribute(props->m_properties, 2), 600);
    }
    // A piece pending: the next box stays shut.
    SetBoxes(2);
    Open();
    replies = Open();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(BoxBalance(replies[0]), 1);
    EXPECT_EQ(player.ownerExp, 1);
    EXPECT_EQ(player.tempEquip->showId, 9);
}

TEST_F(LoopbackEquipment, WearingAddsTheValueToTheSlotsAttributeAndSellingDiscards) {
    SetBoxes(3);
    Open();  // row 9, helmet (Hp), 20
    auto replies = Change(true);
    ASSERT_EQ(replies.size(), 2u);
    ASSERT_TRUE(As<M::GS2U_ChangeEquip>(replies[0]));
    EXPECT_TRUE(As<M::GS2U_ChangeEquip>(replies[0])->m_change);
    const auto* props = As<M::GS2U_ChangeProperty>(replies[1]);
    ASSERT_TRUE(props);
    EXPECT_EQ(props->m_properties.size(), 12u);
    EXPECT_EQ(Attribute(props->m_properties, 2), 620);  // Hp 600 + 20
    EXPECT_EQ(Attribute(props->m_properties, 1), 60);   // Attack unchanged
    ASSERT_EQ(player.equipSlots.size(), 1u);
    EXPECT_EQ(player.equipSlots[0].type, 1);
    EXPECT_FALSE(player.tempEquip);

    // The next piece (row 4, pants) is sold: the slots stay as they were.
    player.equipSlots[0].strengthenLevel = 3;
    Open();
    EXPECT_EQ(player.tempEquip->showId, 4);
    replies = Change(false);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_FALSE(As<M::GS2U_ChangeEquip>(replies[0])->m_change);
    EXPECT_FALSE(player.tempEquip);
    EXPECT_EQ(player.equipSlots.size(), 1u);

    // A helmet worn over the helmet keeps the slot's strengthening.
    player.tempEquip = Loopback::Equip{1, 1, 2, 40};
    Change(true);
    ASSERT_EQ(player.equipSlots.size(), 1u);
    EXPECT_EQ(player.equipSlots[0].equip.showId, 1);
    EXPECT_EQ(player.equipSlots[0].strengthenLevel, 3);
    EXPECT_EQ(Attribute(Loopback::CuratorProperties(player), 2), 640);
}

TEST_F(LoopbackEquipment, TheLevelReachedOnTheBoxsExperienceSetsThePiecesLevel) {
    // Level 1 needs 10 (BoxLv): the tenth point takes the curator to level 2
    // at 0, and the piece (row 9, White) is level 2: 20 + 5 x 1.
    SetBoxes(1);
    player.ownerExp = 9;
    auto replies = Open();
    ASSERT_EQ(replies.size(), 3u);
    const auto* exp = As<M::GS2U_ChangeExp>(replies[1]);
    EXPECT_EQ(std::make_pair(int{exp->m_level}, exp->m_exp), std::make_pair(2, 0));
    EXPECT_EQ(As<M::GS2U_OpenBox>(replies[2])->m_equip.m_level, 2);
    EXPECT_EQ(As<M::GS2U_OpenBox>(replies[2])->m_equip.m_property, 25);
}

TEST_F(LoopbackEquipment, TheWorldFileSeedsTheEquipment) {
    auto world = Loopback::World::Parse(R"({"player": {"account": {"uid": "1", "nickName": "N", "timeZone": 0},
        "resources": [], "buildings": [], "coaches": [], "items": [],
        "equipSlots": [{"type": 2, "strengthenLevel": 4, "equip": {"showId": 2, "level": 3, "quality": 5, "property": 150}}],
        "tempEquip": {"showId": 11, "level": 3, "quality": 1, "property": 30},
        "box": {"level": 2, "stage": 1, "reward": 1}, "properties": [{"id": 1, "value": 70}], "equipDraw": 7}})");
    ASSERT_TRUE(world);
    const Loopback::PlayerState& p = world->player;
    ASSERT_EQ(p.equipSlots.size(), 1u);
    EXPECT_EQ(p.equipSlots[0].strengthenLevel, 4);
    EXPECT_EQ(p.equipSlots[0].equip.property, 150);
    ASSERT_TRUE(p.tempEquip);
    EXPECT_EQ(p.tempEquip->showId, 11);
    EXPECT_EQ(p.box.level, 2);
    EXPECT_EQ(p.equipDraw, 7u);
    EXPECT_EQ(Attribute(Loopback::CuratorProperties(p), 1), 220);  // 70 + the weapon's 150
    // Without them: the new curator's base list and an empty box ladder at level 1.
    auto fresh = Loopback::World::Load(ORVEL_LOOPBACK_WORLD);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(Attribute(Loopback::CuratorProperties(fresh->player), 1), 60);
    EXPECT_EQ(Attribute(Loopback::CuratorProperties(fresh->player), 4), 12);
    EXPECT_FALSE(fresh->player.tempEquip);
}

}  // namespace
