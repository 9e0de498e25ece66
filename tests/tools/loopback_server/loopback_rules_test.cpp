// The loopback server's venue rules over the sample tables, worked by hand
// from data/DataTables: Build, Exercise, FittingRoom.
#include "tools/loopback_server/loopback_rules.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "protocol/message_factory.h"

namespace {

namespace M = Network::Messages;
using Loopback::Bytes;

// The replies decoded as the game decodes them.
std::vector<std::unique_ptr<M::BaseMessage>> Decode(const std::vector<Bytes>& frames) {
    std::vector<std::unique_ptr<M::BaseMessage>> out;
    for (const Bytes& f : frames) {
        Common::FastBinaryReader header(f);
        header.ReadInt32();
        const std::uint16_t id = header.ReadUInt16();
        Common::FastBinaryReader body(std::span<const std::uint8_t>(f).subspan(6));
        out.push_back(M::MessageFactory::Create(id, body));
        EXPECT_NE(out.back(), nullptr) << id;
    }
    return out;
}

std::int64_t Balance(const Loopback::PlayerState& p, int id) {
    for (const auto& r : p.resources)
        if (r.id == id) return r.balance;
    return 0;
}

class LoopbackRules : public ::testing::Test {
protected:
    LoopbackRules() {
        M::MessageFactory::Initialize();
        auto world = Loopback::World::Load(ORVEL_LOOPBACK_WORLD);
        EXPECT_TRUE(world);
        player = world->player;  // coins (1) 1000, fame (4) 5; buildings 1 to 4 at level 1; lines 1 at level 1
        auto loaded = Loopback::SampleTables::Load(ORVEL_LOOPBACK_TABLES);
        EXPECT_TRUE(loaded);
        tables = std::move(*loaded);
    }
    std::vector<std::unique_ptr<M::BaseMessage>> Up(int building, int type) {
        M::U2GS_UpBuilding r;
        r.m_id = static_cast<std::int8_t>(building);
        r.m_type = static_cast<std::int8_t>(type);
        return Decode(Loopback::ApplyVenueRequest(player, &tables, r, 1000));
    }
    Engine::ScopedLogCapture log;
    Loopback::PlayerState player;
    Loopback::SampleTables tables;
};

TEST_F(LoopbackRules, UpgradesPayFromTheBalancesAndAnswerWhatChanged) {
    // Unlock building 5: fame 5 needed, 600 coins, fame +10.
    auto replies = Up(5, 0);
    ASSERT_EQ(replies.size(), 2u);
    const auto& res = static_cast<const M::GS2U_Resources&>(*replies[0]);
    ASSERT_EQ(res.m_resources.size(), 2u);
    EXPECT_EQ(res.m_resources[0].m_id, 1);
    EXPECT_EQ(res.m_resources[0].m_balance, 400);
    EXPECT_EQ(res.m_resources[1].m_id, 4);
    EXPECT_EQ(res.m_resources[1].m_balance, 15);
    const auto& built = static_cast<const M::GS2U_Buildings&>(*replies[1]);
    ASSERT_EQ(built.m_buildings.size(), 1u);
    EXPECT_EQ(built.m_buildings[0].m_id, 5);
    EXPECT_EQ(built.m_buildings[0].m_level, 1);
    EXPECT_EQ(built.m_buildings[0].m_lastOutputTime, 1000);

    // Building 4 to level 2: 60 coins, fame 1 needed, fame +1.
    replies = Up(4, 1);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(static_cast<const M::GS2U_Buildings&>(*replies[1]).m_buildings[0].m_level, 2);
    EXPECT_EQ(Balance(player, 1), 340);
    EXPECT_EQ(Balance(player, 4), 16);

    // Fitting-room line 1 to level 2: 120 coins, fame 2, fame +1; only the item and the balances.
    M::U2GS_UpItem item;
    item.m_type = 2;
    item.m_id = 1;
    replies = Decode(Loopback::ApplyVenueRequest(player, &tables, item, 1000));
    ASSERT_EQ(replies.size(), 2u);
    const auto& items = static_cast<const M::GS2U_Items&>(*replies[1]);
    ASSERT_EQ(items.m_items.size(), 1u);
    EXPECT_EQ(items.m_items[0].m_level, 2);
    EXPECT_EQ(Balance(player, 1), 220);
    EXPECT_EQ(Balance(player, 4), 17);
}

TEST_F(LoopbackRules, WhatThePlayerCannotPayOrThatNamesNoRowChangesNothing) {
    const Loopback::PlayerState before = player;
    struct Case {
        int building, type;
        const char* why;
    } cases[] = {
        {6, 0, "needs fame 15"},       // fame 5
        {4, 2, "costs 600"},           // seats of building 4, row 62 asks fame 3: fame holds, then coins
        {4, 0, "unlocked already"},
        {99, 0, "no such building"},
        {7, 1, "locked"},
        {4, 9, "no such operation"},
    };
    player.resources[0].balance = 100;  // coins
    for (const Case& c : cases) {
        EXPECT_TRUE(Up(c.building, c.type).empty()) << c.why;
        EXPECT_TRUE(Engine::Log::Contains(c.why)) << c.why;
    }
    EXPECT_EQ(player.buildings.size(), before.buildings.size());
    EXPECT_EQ(Balance(player, 1), 100);
    EXPECT_EQ(Balance(player, 4), 5);
}

TEST_F(LoopbackRules, GuideStepAndNickname) {
    M::U2GS_UpdateGuide guide;
    guide.m_step = 3;
    auto replies = Decode(Loopback::ApplyVenueRequest(player, &tables, guide, 0));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(static_cast<const M::GS2U_Guide&>(*replies[0]).m_step, 3);
    EXPECT_EQ(player.guide, 3);

    M::U2GS_ChangeNickname rename;
    rename.m_newNickname = "Mira";
    replies = Decode(Loopback::ApplyVenueRequest(player, &tables, rename, 0));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(static_cast<const M::GS2U_ChangeNickname&>(*replies[0]).m_status, 0);
    EXPECT_EQ(player.account.nickName, "Mira");
    rename.m_newNickname.clear();
    replies = Decode(Loopback::ApplyVenueRequest(player, &tables, rename, 0));
    EXPECT_EQ(static_cast<const M::GS2U_ChangeNickname&>(*replies[0]).m_status, 1);
    EXPECT_EQ(player.account.nickName, "Mira");
}

TEST(LoopbackTables, TextTablesAreReadByColumnName) {
    const auto t = Loopback::SampleTables::Parse("#\tX\tcomment\n#\tId\tA\tB\n\t1\t7\tword\n\t2\t-3\t4\n");
    ASSERT_TRUE(t);
    ASSERT_EQ(t->rows.size(), 2u);
    EXPECT_EQ(t->rows[0].at("A"), 7);
    EXPECT_FALSE(t->rows[0].contains("B"));
    EXPECT_EQ(t->Find({{"A", -3}})->at("B"), 4);
    EXPECT_EQ(t->Find({{"A", 5}}), nullptr);
    EXPECT_FALSE(Loopback::SampleTables::Parse("\t1\t2\n"));
}

}  // namespace
