// The loopback server's first-clear rankings over the sample "LevelFirst"
// table (level 5: Sort 1, 50 jade; 10: Sort 2, 100; 15: Sort 3, 150), for a
// player in season group 1 (the loopback server opens with the account).
#include "tools/loopback_server/loopback_season.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "protocol/message_factory.h"
#include "tests/tools/loopback_server/decode_frames.h"
#include "tools/loopback_server/loopback_battle.h"

namespace {

namespace M = Network::Messages;
using LoopbackTest::Decode;

// In seconds; the ranking reply gives the same moment in milliseconds, so the entry's time is
// checked against kNow * 1000.
constexpr std::int64_t kNow = 1'700'000'000;

// GoogleTest builds a new fixture for each test, so the player starts again from the world file
// and no claim or recorded clear carries over to the next test.
class LoopbackSeason : public ::testing::Test {
protected:
    LoopbackSeason() {
        M::MessageFactory::Initialize();
        auto world = Loopback::World::Load(ORVEL_LOOPBACK_WORLD);
        EXPECT_TRUE(world);
        player = world->player;
        auto loaded = Loopback::SampleTables::Load(ORVEL_LOOPBACK_TABLES);
        EXPECT_TRUE(loaded);
        tables = std::move(*loaded);
    }
    // Runs the request against the fixture's own player, so a claim changes the state that later
    // calls see. An absent result fails the test but comes back as an empty list, which the
    // callers check for before reading a frame.
    std::vector<std::unique_ptr<M::BaseMessage>> Ask(const M::BaseMessage& request) {
        auto frames = Loopback::ApplySeasonRequest(player, &tables, request);
        EXPECT_TRUE(frames);
        return frames ? Decode(*frames) : std::vector<std::unique_ptr<M::BaseMessage>>{};
    }
    std::vector<std::unique_ptr<M::BaseMessage>> Claim(std::int16_t levelId, bool all) {
        M::U2GS_GetSeasonChapterRankReward ask;
        ask.m_levelId = levelId;
        ask.m_all = all;
        return Ask(ask);
    }
    // Expects exactly one frame, of the ranking type. The reply is copied out because the decoded
    // frames die with this call.
    M::GS2U_SeasonChapterRank Ranking(std::int16_t season) {
        M::U2GS_SeasonChapterRank ask;
        ask.m_season = season;
        ask.m_seed = -1;
        auto frames = Ask(ask);
        const auto* reply = frames.size() == 1 ? dynamic_cast<const M::GS2U_SeasonChapterRank*>(frames[0].get()) : nullptr;
        EXPECT_TRUE(reply);
        return reply ? *reply : M::GS2U_SeasonChapterRank{};
    }
    std::int64_t Balance(int id) const {
        for (const auto& r : player.resources)
            if (r.id == id) return r.balance;
        return 0;
    }
    // The kept bits, and the jade paid, as the last frames of a claim tell them.
    static std::vector<std::int8_t> Bits(const std::vector<std::unique_ptr<M::BaseMessage>>& frames) {
        // The bits come last: a paying claim sends the balance before them, while a refused one
        // sends the bits alone.
        const auto* reply = frames.empty() ? nullptr : dynamic_cast<const M::GS2U_SeasonChapterRankReward*>(frames.back().get());
        EXPECT_TRUE(reply);
        return reply ? reply->m_reward : std::vector<std::int8_t>{};
    }
    // Writes a season 1 list straight into the player, bypassing RecordFirstClear, so the seed
    // stays 0. Ranks count up from 1 in the order of the names. Call it once per level, since a
    // second call would append another list for that level.
    void Cleared(std::int16_t levelId, std::vector<const char*> names) {
        Loopback::SeasonFirstClears* season = nullptr;
        for (auto& s : player.seasonRanks)
            if (s.season == 1) season = &s;
        if (!season) season = &player.seasonRanks.emplace_back(Loopback::SeasonFirstClears{1, 0, {}});
        Loopback::FirstClearList list{levelId, {}};
        for (const char* n : names) list.ranks.push_back({static_cast<std::int8_t>(list.ranks.size() + 1), n, 1});
        season->lists.push_back(list);
    }
    Engine::ScopedLogCapture log;
    Loopback::PlayerState player;
    Loopback::SampleTables tables;
};

TEST_F(LoopbackSeason, TheFirstWinOfAFirstClearLevelEntersThePlayerOnceAndMovesTheSeedOn) {
    EXPECT_EQ(Loopback::PlayerSeason(player, &tables), 1);
    EXPECT_EQ(Ranking(1).m_seed, 0);
    EXPECT_TRUE(Ranking(1).m_seasonRank.m_rank.empty());

    // Level 5 (chapter 1, part 5) with an attack that wins it, twice.
    player.chapterPart = 5;
    for (auto& p : player.properties)
        if (p.id == 1) p.value = 100'000;
    // The part is set back to 5 after each fight, so that the second win is again at level 5 and
    // tests the repeat.
    for (int fight = 0; fight < 2; ++fight) {
        ASSERT_TRUE(Loopback::ApplyBattleRequest(player, &tables, M::U2GS_ChallengeChapter{}, kNow));
        player.chapterPart = 5;
    }
    const M::GS2U_SeasonChapterRank reply = Ranking(1);
    // Two wins but one entry: the seed moves from 0 to 1 with the entry, not with each win.
    EXPECT_EQ(reply.m_seed, 1);
    EXPECT_EQ(reply.m_seasonRank.m_season, 1);
    ASSERT_EQ(reply.m_seasonRank.m_rank.size(), 1u);
    EXPECT_EQ(reply.m_seasonRank.m_rank[0].m_levelId, 5);
    ASSERT_EQ(reply.m_seasonRank.m_rank[0].m_ranks.size(), 1u);
    const M::ChapterRank& entry = reply.m_seasonRank.m_rank[0].m_ranks[0];
    EXPECT_EQ(entry.m_rank, 1);
    EXPECT_EQ(entry.m_nickName, player.account.nickName);
    EXPECT_EQ(entry.m_time, kNow * 1000);
    // Another season group knows nothing of it.
    EXPECT_TRUE(Ranking(2).m_seasonRank.m_rank.empty());
}

TEST_F(LoopbackSeason, ALevelOutsideTheTableOrAFullListIsNotEntered) {
    Loopback::RecordFirstClear(player, tables, 4, kNow);  // level 4 has no first-clear row
    // Not even an empty season record is left behind.
    EXPECT_TRUE(player.seasonRanks.empty());
    Cleared(5, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
    Loopback::RecordFirstClear(player, tables, 5, kNow);
    // Ten names already fill the list, so the player is not added as an eleventh and the seed
    // stays put.
    EXPECT_EQ(player.seasonRanks[0].lists[0].ranks.size(), 10u);
    EXPECT_EQ(player.seasonRanks[0].seed, 0);
}

TEST_F(LoopbackSeason, AClaimPaysOnceForAClearedLevelAndAllClaimsEveryClaimableOne) {
    Cleared(5, {"Ann"});
    Cleared(10, {"Bo"});
    Cleared(15, {});  // nobody yet: not claimable
    const std::int64_t jade = Balance(2);

    auto first = Claim(5, false);
    // Bit Sort - 1 marks a claimed level: level 5 (Sort 1) gives 1, level 10 (Sort 2) adds 2.
    EXPECT_EQ(Bits(first), std::vector<std::int8_t>{1});
    EXPECT_EQ(Balance(2), jade + 50);
    EXPECT_EQ(first.size(), 2u);  // the balance, then the bits

    auto again = Claim(5, false);
    EXPECT_EQ(again.size(), 1u);
    EXPECT_EQ(Bits(again), std::vector<std::int8_t>{1});
    EXPECT_EQ(Balance(2), jade + 50);

    EXPECT_EQ(Bits(Claim(15, false)), std::vector<std::int8_t>{1});
    // Claiming all pays just level 10 here: level 5 is already taken and level 15 has an empty
    // list. The bits become 1 + 2 = 3 and the jade gained 50 + 100 = 150.
    EXPECT_EQ(Bits(Claim(0, true)), std::vector<std::int8_t>{3});
    EXPECT_EQ(Balance(2), jade + 150);

    // The login's query answers the kept bits.
    EXPECT_EQ(Bits(Ask(M::U2GS_SeasonChapterRankReward{})), std::vector<std::int8_t>{3});
}

}  // namespace
