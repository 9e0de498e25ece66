// The loopback server's venue rules over the sample tables, worked by hand
// from data/DataTables: Build, Exercise, Show, ShowDecorate, Recruit, FittingRoom.
#include "tools/loopback_server/loopback_rules.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "protocol/message_factory.h"
#include "tests/tools/loopback_server/decode_frames.h"
#include "tests/tools/loopback_server/sample_world.h"

namespace {

namespace M = Network::Messages;
using Loopback::Bytes;

using LoopbackTest::Balance;
using LoopbackTest::Decode;

class LoopbackRules : public LoopbackTest::SampleWorld {
protected:
    // The sample world: coins (1) 1000, fame (4) 5; buildings 1 to 4 at level 1; lines 1 at level 1.
    std::vector<std::unique_ptr<M::BaseMessage>> Up(int building, int type) {
        M::U2GS_UpBuilding r;
        r.m_id = static_cast<std::int8_t>(building);
        r.m_type = static_cast<std::int8_t>(type);
        return Decode(Loopback::ApplyVenueRequest(player, &tables, r, 1000));
    }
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
    // The step goes forward within 1 to 11; anything else is answered with the stored step.
    player.guide = 0;
    struct Case {
        std::int16_t sent, stored;
    };
    for (const Case c : {Case{1, 1}, Case{3, 3}, Case{3, 3}, Case{2, 3}, Case{0, 3}, Case{12, 3}, Case{-1, 3}, Case{11, 11}}) {
        M::U2GS_UpdateGuide guide;
        guide.m_step = c.sent;
        auto replies = Decode(Loopback::ApplyVenueRequest(player, &tables, guide, 0));
        ASSERT_EQ(replies.size(), 1u) << c.sent;
        EXPECT_EQ(static_cast<const M::GS2U_Guide&>(*replies[0]).m_step, c.stored) << c.sent;
        EXPECT_EQ(player.guide, c.stored) << c.sent;
    }
    EXPECT_TRUE(Engine::Log::Contains("tutorial step 2 refused (stored 3)"));

    // A rename costs 100 jade (Param "ReviseName"); the world holds 10.
    const std::string before = player.account.nickName;
    M::U2GS_ChangeNickname rename;
    rename.m_newNickname = "Mira";
    auto replies = Decode(Loopback::ApplyVenueRequest(player, &tables, rename, 0));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(static_cast<const M::GS2U_ChangeNickname&>(*replies[0]).m_status, -4);
    EXPECT_EQ(player.account.nickName, before);
    EXPECT_EQ(Balance(player, 2), 10);

    player.resources[1].balance = 150;  // jade
    replies = Decode(Loopback::ApplyVenueRequest(player, &tables, rename, 0));
    ASSERT_EQ(replies.size(), 2u);
    const auto& res = static_cast<const M::GS2U_Resources&>(*replies[0]);
    ASSERT_EQ(res.m_resources.size(), 1u);
    EXPECT_EQ(res.m_resources[0].m_id, 2);
    EXPECT_EQ(res.m_resources[0].m_balance, 50);
    EXPECT_EQ(static_cast<const M::GS2U_ChangeNickname&>(*replies[1]).m_status, 0);
    EXPECT_EQ(player.account.nickName, "Mira");
    EXPECT_EQ(Balance(player, 2), 50);

    // 50 left: the next rename is refused, and so is an empty name.
    rename.m_newNickname = "Oona";
    replies = Decode(Loopback::ApplyVenueRequest(player, &tables, rename, 0));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(static_cast<const M::GS2U_ChangeNickname&>(*replies[0]).m_status, -4);
    // Blank names are refused with -2, names over Param "namelong" (12, ideographs 2) with -1.
    const std::pair<const char*, int> refusals[] = {{"", -2}, {"  \t", -2}, {"一二三四五六a", -1}, {"abcdefghijklm", -1}};
    for (const auto& [name, status] : refusals) {
        rename.m_newNickname = name;
        replies = Decode(Loopback::ApplyVenueRequest(player, &tables, rename, 0));
        ASSERT_EQ(replies.size(), 1u) << name;
        EXPECT_EQ(static_cast<const M::GS2U_ChangeNickname&>(*replies[0]).m_status, status) << name;
    }
    EXPECT_EQ(player.account.nickName, "Mira");
    EXPECT_EQ(Balance(player, 2), 50);

    // The first naming is free: 50 jade are enough for no price at all.
    player.account.nickName.clear();
    rename.m_newNickname = "一二三四五六";  // weighted 12
    replies = Decode(Loopback::ApplyVenueRequest(player, &tables, rename, 0));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(static_cast<const M::GS2U_ChangeNickname&>(*replies[0]).m_status, 0);
    EXPECT_EQ(player.account.nickName, "一二三四五六");
    EXPECT_EQ(Balance(player, 2), 50);
}

// Booth items (kind 3) are priced by "Idle": booth item 1 to level 1 costs 200
// coins (Item1 1), needs fame 20 and adds 1; the leisure "Item" row would ask 300.
TEST_F(LoopbackRules, BoothItemsArePricedByTheIdleTable) {
    player.resources[3].balance = 30;  // fame
    M::U2GS_UpItem item;
    item.m_type = 3;
    item.m_id = 1;
    auto replies = Decode(Loopback::ApplyVenueRequest(player, &tables, item, 1000));
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(Balance(player, 1), 800);
    EXPECT_EQ(Balance(player, 4), 31);
    EXPECT_EQ(static_cast<const M::GS2U_Items&>(*replies[1]).m_items.at(0).m_level, 1);
    // Level 2 needs fame 22 and costs 240: 560 coins left.
    replies = Decode(Loopback::ApplyVenueRequest(player, &tables, item, 1000));
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(Balance(player, 1), 560);
}

// A refusal is answered with the unchanged state: every balance, and what it named.
TEST_F(LoopbackRules, RefusalsAreAnsweredWithTheUnchangedState) {
    player.resources[0].balance = 100;  // coins
    M::U2GS_UpBuilding up;
    up.m_id = 4;
    up.m_type = 2;  // costs 600
    ASSERT_TRUE(Loopback::ApplyVenueRequest(player, &tables, up, 1000).empty());
    auto replies = Decode(Loopback::UnchangedAnswer(player, up));
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(static_cast<const M::GS2U_Resources&>(*replies[0]).m_resources.size(), player.resources.size());
    const auto& buildings = static_cast<const M::GS2U_Buildings&>(*replies[1]);
    ASSERT_EQ(buildings.m_buildings.size(), 1u);
    EXPECT_EQ(buildings.m_buildings[0].m_id, 4);
    EXPECT_EQ(buildings.m_buildings[0].m_holeLevel, 1);
    M::U2GS_UpItem item;
    item.m_type = 1;
    item.m_id = 1;
    EXPECT_EQ(Decode(Loopback::UnchangedAnswer(player, item)).size(), 2u);  // line 1 is held
    item.m_id = 5;
    EXPECT_EQ(Decode(Loopback::UnchangedAnswer(player, item)).size(), 1u);
    EXPECT_TRUE(Loopback::UnchangedAnswer(player, M::U2GS_Lotus{}).empty());
}

Loopback::Building& Owned(Loopback::PlayerState& p, int id) {
    for (auto& b : p.buildings)
        if (b.id == id) return b;
    p.buildings.push_back({static_cast<std::int8_t>(id), 1, 1, 1, 0});
    return p.buildings.back();
}

TEST_F(LoopbackRules, ShowRoomStepsReadTheShowTableAtTheOneBuildingLevel) {
    // Show room 22 pays in coins (its "Build" Resources 1); every kind reads the building level.
    struct Case {
        const char* what;
        std::int16_t level;
        int kind;
        std::int64_t coins, fame;
        std::int16_t levelAfter;  // 0: refused
        std::int64_t coinsAfter, fameAfter;
        const char* log;
    } cases[] = {
        // Row 10 of kind 1: 8870 coins, fame 409, +3; level 10 gains decoration 1 (row 2201): +8 more.
        {"level 9 to 10", 9, 1, 10000, 409, 10, 1130, 420, nullptr},
        // Row 2 of kind 2: 40000 coins, fame 410, +5.
        {"seats at level 1", 1, 2, 50000, 410, 2, 10000, 415, nullptr},
        // Row 4 of kind 3: 10980 coins, fame 409, +2.
        {"time at level 3", 3, 3, 20000, 409, 4, 9020, 411, nullptr},
        // Row 2 of kind 1: 2360 coins.
        {"a coin short", 1, 1, 2359, 401, 0, 2359, 401, "costs 2360 of resource 1"},
        {"fame short", 1, 1, 2360, 400, 0, 2360, 400, "needs fame 401"},
        {"level at the top", 30, 1, 1000000, 1000, 0, 1000000, 1000, "level 30 is the highest"},
        // Four seat rows: a building level of 5 is past them.
        {"seats past their top", 5, 2, 1000000, 1000, 0, 1000000, 1000, "level 5 is the highest"},
        {"time at its top", 10, 3, 1000000, 1000, 0, 1000000, 1000, "level 10 is the highest"},
    };
    for (const Case& c : cases) {
        Engine::ScopedLogCapture caseLog;
        Loopback::PlayerState p = player;
        Loopback::Building& room = Owned(p, 22);
        room.level = c.level;
        room.holeLevel = room.timeLevel = static_cast<std::int8_t>(c.level);
        p.resources[0].balance = c.coins;
        p.resources[3].balance = c.fame;
        M::U2GS_UpBuilding r;
        r.m_id = 22;
        r.m_type = static_cast<std::int8_t>(c.kind);
        auto replies = Decode(Loopback::ApplyVenueRequest(p, &tables, r, 1000));
        EXPECT_EQ(Balance(p, 1), c.coinsAfter) << c.what;
        EXPECT_EQ(Balance(p, 4), c.fameAfter) << c.what;
        if (c.levelAfter == 0) {
            EXPECT_TRUE(replies.empty()) << c.what;
            EXPECT_TRUE(Engine::Log::Contains(c.log)) << c.what;
            EXPECT_EQ(Owned(p, 22).level, c.level) << c.what;
            continue;
        }
        ASSERT_EQ(replies.size(), 2u) << c.what;
        const auto& res = static_cast<const M::GS2U_Resources&>(*replies[0]);
        ASSERT_EQ(res.m_resources.size(), 2u) << c.what;
        EXPECT_EQ(res.m_resources[0].m_balance, c.coinsAfter) << c.what;
        EXPECT_EQ(res.m_resources[1].m_balance, c.fameAfter) << c.what;
        const auto& built = static_cast<const M::GS2U_Buildings&>(*replies[1]);
        ASSERT_EQ(built.m_buildings.size(), 1u) << c.what;
        EXPECT_EQ(built.m_buildings[0].m_id, 22) << c.what;
        EXPECT_EQ(built.m_buildings[0].m_level, c.levelAfter) << c.what;
        EXPECT_EQ(built.m_buildings[0].m_holeLevel, c.levelAfter) << c.what;
        EXPECT_EQ(built.m_buildings[0].m_timeLevel, c.levelAfter) << c.what;
    }
}

TEST_F(LoopbackRules, OtherBuildingTypesUpgradeFromTheirOwnTablesOrNotAtAll) {
    // The recruit place (building 3, level 1) to level 2: "Recruit" row 2, 190 coins.
    auto replies = Up(3, 1);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(static_cast<const M::GS2U_Buildings&>(*replies[1]).m_buildings[0].m_level, 2);
    EXPECT_EQ(Balance(player, 1), 810);
    Owned(player, 12);
    Owned(player, 23);
    const Loopback::PlayerState before = player;
    struct Case {
        int building, type;
        const char* why;
    } cases[] = {
        {3, 2, "type 3 have no such operation"},   // the recruit place has a level only
        {1, 1, "type 1 have no such operation"},   // reception lines are items
        {2, 3, "type 2 have no such operation"},   // so are fitting-room lines
        {12, 1, "type 5 have no such operation"},  // a leisure room's level is its items'
        {23, 1, "type 8 have no such operation"},  // booth items
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Up(c.building, c.type).empty()) << c.why;
        EXPECT_TRUE(Engine::Log::Contains(c.why)) << c.why;
    }
    EXPECT_EQ(Balance(player, 1), 810);
    for (std::size_t i = 0; i < before.buildings.size(); ++i) EXPECT_EQ(player.buildings[i].level, before.buildings[i].level);
}

TEST_F(LoopbackRules, CoachUpgradesPayJadeAndAnswerTheCoachAndTheBalances) {
    auto up = [&](int coach) {
        M::U2GS_UpCoach r;
        r.m_id = static_cast<std::int8_t>(coach);
        return Decode(Loopback::ApplyVenueRequest(player, &tables, r, 1000));
    };
    // Coach 1 (room 4) to level 2: fame 6 needed, 20 jade. The world has fame 5 and jade 10.
    EXPECT_TRUE(up(1).empty());
    EXPECT_TRUE(Engine::Log::Contains("needs fame 6"));
    player.resources[3].balance = 6;  // fame
    EXPECT_TRUE(up(1).empty());
    EXPECT_TRUE(Engine::Log::Contains("costs 20 of resource 2"));
    EXPECT_TRUE(up(2).empty());  // its room, building 5, is locked
    EXPECT_TRUE(Engine::Log::Contains("room 5 is locked"));
    EXPECT_TRUE(up(99).empty());
    EXPECT_EQ(player.coaches[0].level, 1);

    player.resources[1].balance = 30;  // jade
    auto replies = up(1);
    ASSERT_EQ(replies.size(), 2u);
    const auto& res = static_cast<const M::GS2U_Resources&>(*replies[0]);
    ASSERT_EQ(res.m_resources.size(), 1u);
    EXPECT_EQ(res.m_resources[0].m_id, 2);
    EXPECT_EQ(res.m_resources[0].m_balance, 10);
    const auto& coaches = static_cast<const M::GS2U_Coaches&>(*replies[1]);
    ASSERT_EQ(coaches.m_coaches.size(), 1u);
    EXPECT_EQ(coaches.m_coaches[0].m_id, 1);
    EXPECT_EQ(coaches.m_coaches[0].m_level, 2);
}

TEST_F(LoopbackRules, CollectionPaysTheRoomsOutputSinceTheLastOne) {
    // Exercise room 4 at 1/1/1: income 5 + 2 (tracks 1 and 2) + 0 (decoration 0) per 10 s visit
    // = 42 coins a minute; exam room 20 at 1/1/1: 23 per 12 s = 115 a minute; Build_LimitTime 120 min.
    struct Case {
        const char* what;
        int building;
        std::int8_t timeLevel;
        std::int64_t since;  // seconds before now
        std::int64_t coins;
    } cases[] = {
        {"three hours, capped at 120 minutes", 4, 1, 3 * 3600, 42 * 120},
        {"30 seconds: no whole minute", 4, 1, 30, 0},
        {"time level 2: 9.5 s counts 9 s, 420 / 9 = 46 a minute", 4, 2, 600, 46 * 10},
        {"exam room, 10 minutes", 20, 1, 600, 1150},
    };
    const std::int64_t now = 100000;
    for (const Case& c : cases) {
        Loopback::PlayerState p = player;
        Loopback::Building& b = Owned(p, c.building);
        b.timeLevel = c.timeLevel;
        b.lastOutputTime = now - c.since;
        M::U2GS_ReceiptBuilding r;
        r.m_ids = {static_cast<std::int8_t>(c.building)};
        auto replies = Decode(Loopback::ApplyVenueRequest(p, &tables, r, now));
        ASSERT_EQ(replies.size(), c.coins > 0 ? 2u : 1u) << c.what;
        if (c.coins > 0) {
            const auto& res = static_cast<const M::GS2U_Resources&>(*replies[0]);
            ASSERT_EQ(res.m_resources.size(), 1u) << c.what;
            EXPECT_EQ(res.m_resources[0].m_balance, 1000 + c.coins) << c.what;
        }
        const auto& built = static_cast<const M::GS2U_Buildings&>(*replies.back());
        ASSERT_EQ(built.m_buildings.size(), 1u) << c.what;
        EXPECT_EQ(built.m_buildings[0].m_id, c.building) << c.what;
        EXPECT_EQ(built.m_buildings[0].m_lastOutputTime, now) << c.what;
    }
    // A locked room is not collected; a room never collected (last output 0) yields nothing.
    M::U2GS_ReceiptBuilding locked;
    locked.m_ids = {9};
    EXPECT_TRUE(Loopback::ApplyVenueRequest(player, &tables, locked, now).empty());
    M::U2GS_ReceiptBuilding fresh;
    fresh.m_ids = {4};
    EXPECT_EQ(Decode(Loopback::ApplyVenueRequest(player, &tables, fresh, now)).size(), 1u);
    EXPECT_EQ(Balance(player, 1), 1000);
}

TEST_F(LoopbackRules, LeisureAndBoothCollectionsPayByTheirItems) {
    // Leisure room 12: item 1 at level 3 (Income 6) and item 2 at 1 (5), item 3 unbought: 11 a visit;
    // time level 1 is 8 s (660 / 8 = 82 a minute), level 3 is 7.2 s, counted 7 (94 a minute).
    // Booth 23: item 1 at level 2 (Income 20) and item 2 at 1 (20), plus the base 30 of its exercise row: 70 a minute.
    struct Case {
        const char* what;
        int building;
        std::int8_t timeLevel;
        std::int64_t coins;  // for 10 minutes
    } cases[] = {
        {"leisure, time level 1", 12, 1, 820},
        {"leisure, time level 3", 12, 3, 940},
        {"booth", 23, 1, 700},
    };
    const std::int64_t now = 100000;
    for (const Case& c : cases) {
        Loopback::PlayerState p = player;
        std::erase_if(p.items, [](const Loopback::Item& i) { return i.type == 0 || i.type == 3; });
        p.items.push_back({0, 1, 3});
        p.items.push_back({0, 2, 1});
        p.items.push_back({3, 1, 2});
        p.items.push_back({3, 2, 1});
        Loopback::Building& b = Owned(p, c.building);
        b.timeLevel = c.timeLevel;
        b.lastOutputTime = now - 600;
        M::U2GS_ReceiptBuilding r;
        r.m_ids = {static_cast<std::int8_t>(c.building)};
        auto replies = Decode(Loopback::ApplyVenueRequest(p, &tables, r, now));
        ASSERT_EQ(replies.size(), 2u) << c.what;
        const auto& res = static_cast<const M::GS2U_Resources&>(*replies[0]);
        ASSERT_EQ(res.m_resources.size(), 1u) << c.what;
        EXPECT_EQ(res.m_resources[0].m_balance, 1000 + c.coins) << c.what;
        EXPECT_EQ(static_cast<const M::GS2U_Buildings&>(*replies[1]).m_buildings.at(0).m_lastOutputTime, now) << c.what;
    }
}

TEST_F(LoopbackRules, TheMainTaskIsClaimedOnlyWhenDone) {
    // Task 1: the recruit place (building 3) to level 2, reward 200 coins; the world has it at 1.
    M::U2GS_Task ask;
    auto replies = Decode(Loopback::ApplyVenueRequest(player, &tables, ask, 0));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(static_cast<const M::GS2U_Task&>(*replies[0]).m_id, 1);
    EXPECT_EQ(static_cast<const M::GS2U_Task&>(*replies[0]).m_curValue, 1);
    M::U2GS_SubmitTask submit;
    // Refused: answered with the task where it was.
    replies = Decode(Loopback::ApplyVenueRequest(player, &tables, submit, 0));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(static_cast<const M::GS2U_SubmitTask&>(*replies[0]).m_id, 1);
    EXPECT_EQ(static_cast<const M::GS2U_SubmitTask&>(*replies[0]).m_curValue, 1);
    EXPECT_TRUE(Engine::Log::Contains("it is not done"));

    Owned(player, 3).level = 2;
    replies = Decode(Loopback::ApplyVenueRequest(player, &tables, submit, 0));
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(static_cast<const M::GS2U_Resources&>(*replies[0]).m_resources[0].m_balance, 1200);
    // Task 2: reception line 1 to level 2; the line is at 1.
    const auto& next = static_cast<const M::GS2U_SubmitTask&>(*replies[1]);
    EXPECT_EQ(next.m_id, 2);
    EXPECT_EQ(next.m_curValue, 1);
    EXPECT_EQ(player.mainTask, 2);
}

TEST_F(LoopbackRules, LotusGamesKeepTheCooldownAndTheDailyCount) {
    // LotusCD 60 minutes, LotusNum 3 a day, rewards 100, 200, 300 coins.
    auto run = [&](const M::BaseMessage& r, std::int64_t now) { return Decode(Loopback::ApplyVenueRequest(player, &tables, r, now)); };
    M::U2GS_Lotus ask;
    M::U2GS_LotusStart start;
    M::U2GS_LotusEnd end;
    std::int64_t now = 1000;
    auto replies = run(ask, now);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(static_cast<const M::GS2U_Lotus&>(*replies[0]).m_count, 0);
    EXPECT_TRUE(run(end, now).empty());  // no game runs

    const std::int64_t rewards[] = {100, 200, 300};
    std::int64_t coins = 1000;
    for (int game = 0; game < 3; ++game) {
        replies = run(start, now);
        ASSERT_EQ(replies.size(), 1u) << game;
        const int index = static_cast<const M::GS2U_LotusStart&>(*replies[0]).m_index;
        ASSERT_GE(index, 0);
        ASSERT_LE(index, 2);
        EXPECT_TRUE(run(start, now).empty()) << "one game at a time";
        end.m_all = game == 1;  // the ad ending takes all three
        replies = run(end, now);
        ASSERT_EQ(replies.size(), 2u);
        coins += end.m_all ? 600 : rewards[index];
        EXPECT_EQ(static_cast<const M::GS2U_Resources&>(*replies[0]).m_resources[0].m_balance, coins);
        EXPECT_EQ(static_cast<const M::GS2U_LotusEnd&>(*replies[1]).m_all, end.m_all);
        replies = run(ask, now);
        EXPECT_EQ(static_cast<const M::GS2U_Lotus&>(*replies[0]).m_count, game + 1);
        EXPECT_EQ(static_cast<const M::GS2U_Lotus&>(*replies[0]).m_nextTime, (now + 3600) * 1000);
        EXPECT_TRUE(run(start, now + 3599).empty()) << "cooling down";
        now += 3600;  // the cooldown's end starts the next
    }
    EXPECT_TRUE(run(start, now).empty());
    EXPECT_TRUE(Engine::Log::Contains("today's 3 games are played"));
    // A new day in the account's time zone (UTC+8) allows three more.
    now = ((now + 28800) / 86400 + 1) * 86400 - 28800;
    EXPECT_EQ(run(start, now).size(), 1u);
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
    EXPECT_EQ(t->Text(t->rows[0], "B"), "word");
    const auto d = Loopback::SampleTables::Parse("#\tX\n#\tId\tA\tB\n\t1\t9.5\tx\n");
    ASSERT_TRUE(d);
    EXPECT_DOUBLE_EQ(d->Real(d->rows[0], "A"), 9.5);
    EXPECT_DOUBLE_EQ(d->Real(d->rows[0], "B"), 0.0);
}

}  // namespace

namespace {

TEST_F(LoopbackRules, ALeisureRoomOpensWithItsSeatAtLevelOne) {
    for (auto& r : player.resources)
        if (r.id == 1 || r.id == 4) r.balance = r.id == 1 ? 100000 : 50;  // coins, fame
    auto replies = Up(12, 0);
    ASSERT_EQ(replies.size(), 3u);
    const auto& items = static_cast<const M::GS2U_Items&>(*replies[2]);
    ASSERT_EQ(items.m_items.size(), 1u);
    EXPECT_EQ(items.m_items[0].m_type, 0);
    EXPECT_EQ(items.m_items[0].m_id, 1);  // "Item" 101: room 12's seat
    EXPECT_EQ(items.m_items[0].m_level, 1);
    // Its next step is level 2 (380 coins), not level 1 again.
    const std::int64_t coins = Balance(player, 1);
    M::U2GS_UpItem item;
    item.m_type = 0;
    item.m_id = 1;
    replies = Decode(Loopback::ApplyVenueRequest(player, &tables, item, 1000));
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(static_cast<const M::GS2U_Items&>(*replies[1]).m_items[0].m_level, 2);
    EXPECT_EQ(Balance(player, 1), coins - 380);
}

}  // namespace
