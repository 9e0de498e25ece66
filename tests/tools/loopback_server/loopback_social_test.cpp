// The loopback server's invitations, gift codes and city rankings over the
// sample tables (RecruitFriend.txt, Exchange.txt, RankCity.txt).
#include "tools/loopback_server/loopback_social.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "tests/tools/loopback_server/decode_frames.h"
#include "tools/loopback_server/loopback_rules.h"

namespace {

namespace M = Network::Messages;
using LoopbackTest::Balance;
using LoopbackTest::Decode;

constexpr std::int64_t kNow = 1'800'000'000;  // 2027-01-15 08:00 UTC, s since 1970

class LoopbackSocial : public ::testing::Test {
protected:
    LoopbackSocial() {
        M::MessageFactory::Initialize();
        tables = Loopback::SampleTables::Load(ORVEL_LOOPBACK_TABLES);
        EXPECT_TRUE(tables);
        player.account.uid = "A1";
        player.account.nickName = "Keeper";
        player.resources = {{1, 1000}, {2, 100}, {3, 700}, {11, 0}};
    }
    // The frames of one request, decoded; the last is the answer itself.
    std::vector<std::unique_ptr<M::BaseMessage>> Ask(const M::BaseMessage& request, std::int64_t now = kNow) {
        auto frames = Loopback::ApplySocialRequest(player, &*tables, request, now);
        EXPECT_TRUE(frames);
        return frames ? Decode(*frames) : std::vector<std::unique_ptr<M::BaseMessage>>{};
    }
    template <typename T>
    const T& Last(const std::vector<std::unique_ptr<M::BaseMessage>>& replies) {
        const T* reply = replies.empty() ? nullptr : dynamic_cast<const T*>(replies.back().get());
        EXPECT_TRUE(reply);
        static const T none{};
        return reply ? *reply : none;
    }
    std::int8_t ActiveCode(const std::string& code, std::int64_t now = kNow) {
        M::U2GS_ActiveCode request;
        request.m_code = code;
        return Last<M::GS2U_ActiveCode>(Ask(request, now)).m_result;
    }
    std::int64_t Claim(int id) {
        M::U2GS_InviteReward request;
        request.m_id = static_cast<std::int8_t>(id);
        return Last<M::GS2U_InviteReward>(Ask(request)).m_reward;
    }
    bool EnterCode(const std::string& code) {
        M::U2GS_InviteCode request;
        request.m_code = code;
        return Last<M::GS2U_InviteCode>(Ask(request)).m_suc;
    }
    M::GS2U_CityRank Rank(int type) {
        M::U2GS_CityRank request;
        request.m_type = static_cast<std::int8_t>(type);
        request.m_seed = -1;
        return Last<M::GS2U_CityRank>(Ask(request));
    }

    Engine::ScopedLogCapture log;
    std::optional<Loopback::SampleTables> tables;
    Loopback::PlayerState player;
};

TEST_F(LoopbackSocial, AGiftCodeIsRedeemedOnceBeforeItsDeadline) {
    // "WELCOME": 1000 coins and 50 jade, with the balances before the result.
    M::U2GS_ActiveCode welcome;
    welcome.m_code = "WELCOME";
    const auto replies = Ask(welcome);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_TRUE(dynamic_cast<const M::GS2U_Resources*>(replies[0].get()));
    EXPECT_EQ(Last<M::GS2U_ActiveCode>(replies).m_result, 0);
    EXPECT_EQ(Balance(player, 1), 2000);
    EXPECT_EQ(Balance(player, 2), 150);
    EXPECT_EQ(ActiveCode("WELCOME"), -2);
    EXPECT_EQ(ActiveCode("welcome"), -1);  // codes are matched as typed
    EXPECT_EQ(ActiveCode(""), -1);
    // "BOXES" ends on 2030-06-30 00:00:00 UTC: 4 boxes until then, refused a second later.
    EXPECT_EQ(ActiveCode("BOXES", 1'909'008'001), -3);
    EXPECT_EQ(ActiveCode("BOXES"), 0);
    EXPECT_EQ(Balance(player, 11), 4);
    EXPECT_EQ(player.social.giftCodes, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(Balance(player, 2), 150);
}

TEST_F(LoopbackSocial, InvitationCodesAndRewardsFollowTheWorld) {
    player.social.codes = {"B2", "C3"};
    player.social.friends = {{10, "Ann", true, 0}, {9, "Bo", false, 5}};
    // The player's own code and unknown ones are refused; a listed one succeeds once.
    EXPECT_FALSE(EnterCode("A1"));
    EXPECT_FALSE(EnterCode("Z9"));
    EXPECT_TRUE(EnterCode("B2"));
    EXPECT_FALSE(EnterCode("C3"));
    M::U2GS_Invite invite;
    const auto replies = Ask(invite);
    const auto& state = Last<M::GS2U_Invite>(replies);
    EXPECT_EQ(state.m_code, "A1");
    EXPECT_TRUE(state.m_invited);
    ASSERT_EQ(state.m_invite.size(), 2u);
    EXPECT_EQ(state.m_invite[0].m_nickname, "Ann");
    // Row 1 (one friend, any level) pays 500 coins and 10 jade; row 2 needs three friends.
    EXPECT_EQ(Claim(1), 1);
    EXPECT_EQ(Balance(player, 1), 1500);
    EXPECT_EQ(Balance(player, 2), 110);
    EXPECT_EQ(Claim(1), 1);  // claimed: the unchanged mask
    EXPECT_EQ(Claim(2), 1);
    // Row 4 needs one friend at level 10: Ann, exactly at it.
    EXPECT_EQ(Claim(4), 9);
    EXPECT_EQ(Claim(7), 9);  // level 20: nobody
    EXPECT_EQ(Claim(99), 9);
    EXPECT_EQ(Balance(player, 1), 2000);
}

TEST_F(LoopbackSocial, CityRankingsNeedAChosenCityAndRankTheWorldWithThePlayer) {
    M::U2GS_CityRank ask;
    ask.m_type = 1;
    ask.m_seed = -1;
    auto first = Ask(ask);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(dynamic_cast<const M::GS2U_SelectCity*>(first[0].get()));
    M::U2GS_SelectCity select;
    select.m_cityId = 999;  // no such RankCity row: nothing kept
    Ask(select);
    EXPECT_EQ(player.social.rankCity, 0);
    select.m_cityId = 2;  // province 1, its city 2
    EXPECT_TRUE(dynamic_cast<const M::GS2U_SelectCity*>(Ask(select).back().get()));
    EXPECT_EQ(player.social.rankCity, 2);
    player.social.ranks = {{1, "2", 5000}, {1, "1", 100}, {2, "1", 900}, {3, "Rival", 800}};
    // Provinces: 2 (5000) first, then the player's 1 (100 + its 700).
    const M::GS2U_CityRank provinces = Rank(1);
    ASSERT_EQ(provinces.m_ranks.size(), 2u);
    EXPECT_EQ(provinces.m_ranks[0].m_nickName, "2");
    EXPECT_EQ(provinces.m_ranks[1].m_value, 800);
    EXPECT_EQ(provinces.m_myTop, 2);
    EXPECT_EQ(provinces.m_pos, 2);
    // Cities of province 1 by their Subtype: city 1 (900) before the player's 2 (700).
    const M::GS2U_CityRank cities = Rank(2);
    ASSERT_EQ(cities.m_ranks.size(), 2u);
    EXPECT_EQ(cities.m_ranks[0].m_nickName, "1");
    EXPECT_EQ(cities.m_ranks[1].m_nickName, "2");
    EXPECT_EQ(cities.m_myTop, 2);
    // Players: Rival (800) before the player (700).
    const M::GS2U_CityRank players = Rank(3);
    ASSERT_EQ(players.m_ranks.size(), 2u);
    EXPECT_EQ(players.m_ranks[1].m_nickName, "Keeper");
    EXPECT_EQ(players.m_myTop, 2);
    // The seed is the week: the same until Monday 00:00 in the account's zone.
    const std::int64_t monday = 1'800'230'400;  // 2027-01-18 00:00 UTC
    EXPECT_EQ(Loopback::RankSeed(monday - 1, 0), provinces.m_seed);
    EXPECT_EQ(Loopback::RankSeed(monday, 0), provinces.m_seed + 1);
}

}  // namespace
