// The loopback server's chapter battles over the sample tables and the new
// curator (Attack 60, Hp 600, Defence 30, Agile 12): level 1's enemy has
// Attack 60, Agile 12, Defence 25, Hp 360 (the hero deals 60 x 12 / 25 = 28,
// takes 60 x 12 / 30 = 24), level 3's Attack 80, Agile 16, Defence 35, Hp 480
// (the hero deals 20, takes 42, so it falls at the enemy's 15th attack).
#include "tools/loopback_server/loopback_battle.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "protocol/message_factory.h"
#include "tests/tools/loopback_server/decode_frames.h"
#include "tests/tools/loopback_server/sample_world.h"

namespace {

namespace M = Network::Messages;
using LoopbackTest::Decode;

// Fight calls the fight routine directly with a draw the test chooses. Challenge goes through the
// request handler, which uses and advances the player's own battleDraw, applies the outcome to
// player and gives back the decoded replies.
class LoopbackBattle : public LoopbackTest::SampleWorld {
protected:
    M::BattleReport Fight(int draw) {
        // Each roll gets the same number, so the report is repeatable. A missing fight is recorded
        // as a failure and yields an empty report.
        auto fight = Loopback::FightCurrentLevel(player, tables, [draw] { return draw; });
        EXPECT_TRUE(fight);
        return fight ? fight->report : M::BattleReport{};
    }
    std::vector<std::unique_ptr<M::BaseMessage>> Challenge() {
        return Decode(*Loopback::ApplyBattleRequest(player, &tables, M::U2GS_ChallengeChapter{}));
    }
    std::int64_t Balance(int id) const {
        for (const auto& r : player.resources)
            if (r.id == id) return r.balance;
        // Here -1 marks a missing resource, so it can't be mistaken for a balance of 0.
        return -1;
    }
};

// Damage is cut to a whole number and the blows alternate, hero first. Level 1: 360 / 28 needs 13
// hero blows, with 12 enemy blows between them, so 25 results. Level 3: 600 / 42 needs 15 enemy
// blows, after 15 by the hero, so 30 results; the hero would have needed 480 / 20 = 24.
TEST_F(LoopbackBattle, TheFightsOfLevelsOneAndThreeWorkedByHand) {
    struct Case {
        std::int8_t part;
        std::size_t results;
        int lastRound;
        bool win;
        bool lastByHero;
    };
    for (const Case& c : {Case{1, 25, 13, true, true}, Case{3, 30, 15, false, false}}) {
        SCOPED_TRACE(int{c.part});
        player.chapterPart = c.part;
        // A draw this high gives plain hits, state 1, so the damage is the bare formula; a draw of
        // 0 is used further down for the dodge.
        const M::BattleReport report = Fight(9999);
        ASSERT_EQ(report.m_results.size(), c.results);
        EXPECT_EQ(report.m_win, c.win);
        const M::AttackResult& first = report.m_results[0];
        EXPECT_EQ(first.m_assailantUid, player.account.uid);  // the hero strikes first on equal speeds
        EXPECT_EQ(first.m_state, 1);
        EXPECT_EQ(first.m_round, 1);
        const M::AttackResult& second = report.m_results[1];
        // An empty uid marks a blow by the enemy.
        EXPECT_TRUE(second.m_assailantUid.empty());
        EXPECT_EQ(second.m_round, 1);
        const M::AttackResult& last = report.m_results.back();
        EXPECT_EQ(last.m_round, c.lastRound);
        EXPECT_EQ(last.m_assailantUid.empty(), !c.lastByHero);
        // Whoever is struck last is the loser, so the final blow leaves 0 percent in both cases.
        EXPECT_EQ(last.m_attackedHpPer, 0);
        if (c.part == 1) {
            EXPECT_EQ(first.m_damage, 28);
            EXPECT_EQ(first.m_attackedHpPer, 92);  // 332 / 360
            EXPECT_EQ(second.m_damage, 24);
            EXPECT_EQ(second.m_attackedHpPer, 96);  // 576 / 600
        } else {
            EXPECT_EQ(first.m_damage, 20);
            EXPECT_EQ(second.m_damage, 42);
        }
    }
}

TEST_F(LoopbackBattle, AWinPaysMovesOnAndCountsThePassALossChangesNothing) {
    auto replies = Challenge();
    ASSERT_EQ(replies.size(), 2u);
    const auto* answer = dynamic_cast<const M::GS2U_ChallengeChapter*>(replies[0].get());
    ASSERT_TRUE(answer);
    EXPECT_EQ(std::make_pair(int{answer->m_chapter}, int{answer->m_part}), std::make_pair(1, 1));
    EXPECT_TRUE(answer->m_report.m_win);
    const auto* paid = dynamic_cast<const M::GS2U_Resources*>(replies[1].get());
    ASSERT_TRUE(paid);
    // Just the two resources the win paid are listed, with their new balances and not the amounts
    // added.
    ASSERT_EQ(paid->m_resources.size(), 2u);
    EXPECT_EQ(paid->m_resources[0].m_balance, 1100);  // coins 1000 + 100
    EXPECT_EQ(paid->m_resources[1].m_balance, 15);    // jade 10 + 5
    EXPECT_EQ(std::make_pair(int{player.chapter}, int{player.chapterPart}), std::make_pair(1, 2));
    EXPECT_EQ(Loopback::ChapterPasses(player, &tables, 1, 1), 1);
    EXPECT_EQ(Loopback::ChapterPasses(player, &tables, 1, 2), 0);

    player.chapterPart = 3;
    // Copied after the part is forced to 3, so the comparisons below see what the fight changed
    // and not the setup.
    const Loopback::PlayerState before = player;
    replies = Challenge();
    // A loss pays nothing, so no balance message follows the answer.
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_FALSE(dynamic_cast<const M::GS2U_ChallengeChapter*>(replies[0].get())->m_report.m_win);
    EXPECT_EQ(Balance(1), 1100);
    EXPECT_EQ(player.chapterPart, 3);
    EXPECT_EQ(player.chapterPasses, before.chapterPasses);
    EXPECT_NE(player.battleDraw, before.battleDraw);  // the draw goes on
}

TEST_F(LoopbackBattle, WinsCountForAPassBattleCountTaskFromWhenItBecameCurrent) {
    // Three fights follow and the progress ends at 2: the loss in the middle neither counts nor
    // resets the wins before it.
    player.mainTask = 14;  // type 17, target 10
    EXPECT_EQ(Loopback::MainTaskProgress(player, tables, 14), 0);
    Challenge();                       // level 1: won
    // The part is set by hand before each further fight, because a win moves the player on to part
    // 2 and a loss leaves the part as it was.
    player.chapterPart = 3;
    Challenge();                       // level 3: lost
    player.chapterPart = 1;
    Challenge();                       // won again
    EXPECT_EQ(Loopback::MainTaskProgress(player, tables, 14), 2);
    // Claimed once its ten wins are in, the next task counts from 0.
    player.mainTaskWins = 10;
    EXPECT_FALSE(Loopback::ApplyVenueRequest(player, &tables, M::U2GS_SubmitTask{}, 0).empty());
    EXPECT_EQ(player.mainTask, 15);
    EXPECT_EQ(player.mainTaskWins, 0);
}

TEST_F(LoopbackBattle, ADrawOfZeroAgainstHitTargetMakesADodge) {
    // Changes the property where the player already has it; the loop adds none.
    for (auto& p : player.properties)
        if (p.id == 109) p.value = 100;
    const M::BattleReport report = Fight(0);
    ASSERT_FALSE(report.m_results.empty());
    // The dodge still takes a place in the report, as state 4 with no damage and the target left
    // at 100 percent.
    EXPECT_EQ(report.m_results[0].m_state, 4);
    EXPECT_EQ(report.m_results[0].m_damage, 0);
    EXPECT_EQ(report.m_results[0].m_attackedHpPer, 100);
}

TEST_F(LoopbackBattle, OneSeedOneReport) {
    player.battleDraw = 4242;
    // Copied after the seed is set, so both players start equal. Comparing the frames and then the
    // players covers what is sent as well as what is stored.
    Loopback::PlayerState twin = player;
    const auto a = Loopback::ApplyBattleRequest(player, &tables, M::U2GS_ChallengeChapter{});
    const auto b = Loopback::ApplyBattleRequest(twin, &tables, M::U2GS_ChallengeChapter{});
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(player, twin);
}

TEST_F(LoopbackBattle, APartWithoutALevelRowIsNotAnswered) {
    player.chapter = 9;
    player.chapterPart = 9;
    const Loopback::PlayerState before = player;
    const auto frames = Loopback::ApplyBattleRequest(player, &tables, M::U2GS_ChallengeChapter{});
    // The result must be present but hold no frames: the request is handled, nothing is sent and
    // the player stays as before.
    ASSERT_TRUE(frames);
    EXPECT_TRUE(frames->empty());
    EXPECT_EQ(player, before);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "no \"Level\" row for chapter 9, part 9"));
}

}  // namespace
