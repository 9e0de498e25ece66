// The loopback server's lamp draw over the sample tables: "DrawChance" 10 runs
// a day, "DrawCD" 30 s; level L of "Draw" hides money 250 L and 500 L
// (indices 0 and 1), jade 5 L (2) and ore 10 L (3), and its FailRate is L / 10.
#include "tools/loopback_server/loopback_draw.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "protocol/message_factory.h"
#include "tests/tools/loopback_server/decode_frames.h"
#include "tools/loopback_server/loopback_rules.h"
#include "tools/loopback_server/loopback_tasks.h"

namespace {

namespace M = Network::Messages;
using LoopbackTest::Balance;
using LoopbackTest::Decode;
// Ids that Balance looks up. It gives 0 for a resource the player lacks, so the tests read
// balances beforehand and compare the difference.
constexpr int kMoney = 5, kJade = 2, kOre = 109;

// Each test gets its own player, tables and time. Requests go through Run, which applies them to
// player at the current now and decodes the replies; tests that check payouts replace the drawn
// run through SetRun, so that the amounts can be worked out by hand.
class LoopbackDraw : public ::testing::Test {
protected:
    LoopbackDraw() {
        M::MessageFactory::Initialize();
        auto world = Loopback::World::Load(ORVEL_LOOPBACK_WORLD);
        EXPECT_TRUE(world);
        player = world->player;
        auto loaded = Loopback::SampleTables::Load(ORVEL_LOOPBACK_TABLES);
        EXPECT_TRUE(loaded);
        tables = std::move(*loaded);
    }
    std::vector<std::unique_ptr<M::BaseMessage>> Run(const M::BaseMessage& r) {
        // Reads now at the time of the call, so a test moves time simply by changing it between
        // requests.
        auto frames = Loopback::ApplyDrawRequest(player, &tables, r, now);
        EXPECT_TRUE(frames);
        return frames ? Decode(*frames) : std::vector<std::unique_ptr<M::BaseMessage>>{};
    }
    static M::U2GS_DrawStart Start(bool quick) {
        M::U2GS_DrawStart r;
        r.m_quick = quick;
        return r;
    }
    // Rounds count from 1, so round 3 is entry 2 of drawRun. The flag ad says that the bomb of
    // that round was passed through an advert.
    static M::U2GS_DrawEnd End(int round, bool ad) {
        M::U2GS_DrawEnd r;
        r.m_round = static_cast<std::int8_t>(round);
        r.m_ad = ad;
        return r;
    }
    // A refusal answers the unchanged count and next time.
    void ExpectRefused(const std::vector<std::unique_ptr<M::BaseMessage>>& replies) {
        // Exactly one reply means no start or end message came with it. The values are held
        // against the player as it stands after the request.
        ASSERT_EQ(replies.size(), 1u);
        const auto* info = dynamic_cast<const M::GS2U_Draw*>(replies[0].get());
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->m_count, player.drawCount);
        EXPECT_EQ(info->m_nextTime, player.drawNextTime);
    }
    // Takes one {index, bomb} pair per level, level 1 first.
    void SetRun(std::vector<Loopback::DrawLevelState> levels) { player.drawRun = std::move(levels); }

    Engine::ScopedLogCapture log;
    Loopback::PlayerState player;
    Loopback::SampleTables tables;
    // In seconds, while the next time sent to the game is in milliseconds.
    std::int64_t now = 1'000'000;
};

TEST_F(LoopbackDraw, ARunIsDecidedAtItsStartAndCountedWithTheCooldown) {
    auto replies = Run(M::U2GS_Draw{});
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(static_cast<const M::GS2U_Draw&>(*replies[0]).m_count, 0);
    EXPECT_EQ(static_cast<const M::GS2U_Draw&>(*replies[0]).m_nextTime, 0);

    replies = Run(Start(false));
    ASSERT_EQ(replies.size(), 2u);
    const auto& levels = static_cast<const M::GS2U_DrawStart&>(*replies[0]).m_data;
    ASSERT_EQ(levels.size(), 10u);
    for (const M::DrawData& level : levels) {
        // Each level of the sample table has four prizes, so the valid indices are 0 to 3.
        EXPECT_GE(level.m_index, 0);
        EXPECT_LE(level.m_index, 3);
    }
    EXPECT_TRUE(levels[9].m_boom) << "level 10 fails at the rate 1";
    const auto& info = static_cast<const M::GS2U_Draw&>(*replies[1]);
    EXPECT_EQ(info.m_count, 1);
    // The cooldown ends at 1,000,030 s, sent as 1,000,030,000.
    EXPECT_EQ(info.m_nextTime, (now + 30) * 1000);
    ASSERT_EQ(player.drawRun.size(), 10u);
    // The server keeps the run it announced, and the payout at the end is read from this copy.
    EXPECT_EQ(player.drawRun[3].index, levels[3].m_index);
}

TEST_F(LoopbackDraw, RefusalsAnswerTheUnchangedStateAndKeepTheRun) {
    ExpectRefused(Run(End(1, false)));  // no run
    ASSERT_EQ(Run(Start(false)).size(), 2u);
    // One second short of the 30 s cooldown.
    now += 29;
    ExpectRefused(Run(Start(false)));  // cooling down
    // Just outside the rounds 1 to 10 on either side; the advert flag does not help.
    for (int round : {0, 11}) ExpectRefused(Run(End(round, true)));
    EXPECT_EQ(player.drawRun.size(), 10u) << "a refused end leaves the run open";
    // An advert skips the wait but not the day's limit.
    EXPECT_EQ(Run(Start(true)).size(), 2u);
    // Puts the count at the limit directly in place of starting ten runs.
    player.drawCount = 10;
    ExpectRefused(Run(Start(true)));
    EXPECT_TRUE(Engine::Log::Contains("today's 10 runs are used"));
    // A new day in the account's zone (UTC+8) allows runs again.
    now = ((now + 28800) / 86400 + 1) * 86400 - 28800;
    // The line above moves to the next midnight in UTC+8: (1,000,029 + 28,800) / 86,400 is 11, so
    // now becomes 12 x 86,400 - 28,800 = 1,008,000. That is also past the cooldown, so an ordinary
    // start is accepted, and the count restarts at 1.
    EXPECT_EQ(Run(Start(false)).size(), 2u);
    EXPECT_EQ(player.drawCount, 1);
}

TEST_F(LoopbackDraw, ACashOutPaysItsLevelsAtTheServersIndices) {
    const std::int64_t money = Balance(player, kMoney), jade = Balance(player, kJade), ore = Balance(player, kOre);
    // Cashing out at round 3 pays levels 1 to 3: money 250 x 1, money 500 x 2 and jade 5 x 3.
    // Level 4 would pay ore, so an unchanged ore balance shows that the payout stops at the round
    // given.
    SetRun({{0, false}, {1, true}, {2, false}, {3, true}, {0, false}, {0, false}, {0, false}, {0, false}, {0, false}, {0, true}});
    // Level 2's bomb was passed through an advert; round 3 is no bomb level.
    auto replies = Run(End(3, false));
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_NE(dynamic_cast<const M::GS2U_DrawEnd*>(replies[1].get()), nullptr);
    EXPECT_EQ(Balance(player, kMoney), money + 250 + 1000);
    EXPECT_EQ(Balance(player, kJade), jade + 15);
    EXPECT_EQ(Balance(player, kOre), ore);
    EXPECT_TRUE(player.drawRun.empty());
    // The payout emptied the run, so the same request now finds none and is refused.
    ExpectRefused(Run(End(3, false)));  // paid once
}

TEST_F(LoopbackDraw, ALossOnABombLevelPaysNothingButAContinuedOneDoes) {
    // Levels 1 to 3 hide money 500, 1000 and 1500; level 4 hides 40 ore and is a bomb level.
    // Ending at round 4 is therefore a loss without the advert and a full payout with it.
    const std::vector<Loopback::DrawLevelState> run{{1, false}, {1, false}, {1, false}, {3, true}, {0, false},
                                                     {0, false}, {0, false}, {0, false}, {0, false}, {0, true}};
    const std::int64_t money = Balance(player, kMoney), ore = Balance(player, kOre);
    SetRun(run);
    auto replies = Run(End(4, false));
    // A loss is still answered with the end message, but no balances come before it.
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_NE(dynamic_cast<const M::GS2U_DrawEnd*>(replies[0].get()), nullptr);
    EXPECT_EQ(Balance(player, kMoney), money);
    EXPECT_TRUE(player.drawRun.empty());
    // The same level continued after an advert and cashed out pays all four.
    SetRun(run);
    ASSERT_EQ(Run(End(4, true)).size(), 2u);
    EXPECT_EQ(Balance(player, kMoney), money + 500 + 1000 + 1500);
    EXPECT_EQ(Balance(player, kOre), ore + 40);
}

TEST_F(LoopbackDraw, TheDailyDrawTaskCountsARunEndedNotARefusedEnd) {
    // Stamped with the account's day at now, the same day the requests below are made on.
    player.dailyTasks = {Loopback::AccountDay(player, now), {{11, 0, false}}, 0, false, 1};  // task 11: DrawBlessing
    const auto end = [&](int round) {
        // The copy must come before the request, which changes player: CountTaskProgress gets the
        // state before and after. A refused end goes through the same steps and must leave the
        // count at 0.
        const Loopback::PlayerState before = player;
        const M::U2GS_DrawEnd r = End(round, false);
        ASSERT_TRUE(Loopback::ApplyDrawRequest(player, &tables, r, now));
        Loopback::CountTaskProgress(before, player, tables, r, now);
    };
    end(1);  // no run
    EXPECT_EQ(player.dailyTasks.tasks[0].curValue, 0);
    // No level is a bomb, so ending at round 2 is a plain cash-out.
    SetRun(std::vector<Loopback::DrawLevelState>(10, {0, false}));
    end(2);
    EXPECT_EQ(player.dailyTasks.tasks[0].curValue, 1);
}

}  // namespace
