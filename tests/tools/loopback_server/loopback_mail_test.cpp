// The loopback server's mailbox over the sample world's mails: 1 a plain
// welcome mail, 2 a reward mail of 100 coins (1) and 5 jade (2), both new; the
// player holds 1000 coins and 10 jade.
#include "tools/loopback_server/loopback_mail.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "tests/tools/loopback_server/decode_frames.h"

namespace {

namespace M = Network::Messages;
using LoopbackTest::Balance;
using LoopbackTest::Decode;
using Statuses = std::vector<std::pair<std::int64_t, int>>;

class LoopbackMail : public ::testing::Test {
protected:
    // A constructor cannot use ASSERT, so a world that fails to load is reported and then skipped
    // instead of dereferenced.
    LoopbackMail() {
        M::MessageFactory::Initialize();
        auto world = Loopback::World::Load(ORVEL_LOOPBACK_WORLD);
        EXPECT_TRUE(world);
        if (world) player = world->player;
    }
    // The statuses of the answer's GS2U_UpdateMail (its last frame).
    template <typename Request>
    Statuses Ask(std::int64_t uid) {
        // Works for any request with an m_mailUid field; uid 0 in a delete means every mail that
        // may go.
        Request r;
        r.m_mailUid = uid;
        auto frames = Loopback::ApplyMailRequest(player, r);
        EXPECT_TRUE(frames);
        if (!frames || frames->empty()) return {};
        const auto decoded = Decode(*frames);
        Statuses out;
        // The cast is unchecked and relies on the status frame coming last, as a paid reward puts
        // other frames before it.
        for (const M::MailStatus& s : static_cast<const M::GS2U_UpdateMail&>(*decoded.back()).m_statuses)
            out.emplace_back(s.m_uid, s.m_status);
        return out;
    }
    std::vector<std::int64_t> Listed() {
        const auto frames = Loopback::ApplyMailRequest(player, M::U2GS_Mail{});
        std::vector<std::int64_t> out;
        if (!frames) return out;
        const auto decoded = Decode(*frames);
        for (const M::Mail& m : static_cast<const M::GS2U_Mail&>(*decoded.front()).m_mails) out.push_back(m.m_uid);
        return out;
    }
    Loopback::PlayerState player;
};

// Statuses run 0 new, 1 read, 2 rewards taken, 3 gone. The order of the requests matters, since
// each one starts from the status the last one left.
TEST_F(LoopbackMail, ARewardMailPaysOnceAndIsDeletedOnlyOnceTaken) {
    EXPECT_EQ(Listed(), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(Ask<M::U2GS_DeleteMail>(2), (Statuses{{2, 0}}));  // untaken: refused, unchanged
    EXPECT_TRUE(Engine::Log::Contains("its rewards were not taken"));
    EXPECT_EQ(Ask<M::U2GS_ReadMail>(2), (Statuses{{2, 1}}));
    EXPECT_EQ(Ask<M::U2GS_ReceiveMail>(2), (Statuses{{2, 2}}));
    EXPECT_EQ(Balance(player, 1), 1100);
    EXPECT_EQ(Balance(player, 2), 15);
    EXPECT_EQ(Ask<M::U2GS_ReceiveMail>(2), (Statuses{{2, 2}}));  // a second receive is refused
    EXPECT_EQ(Balance(player, 1), 1100);
    // Mail 2 is hidden from the list but still held by the player until the delete below.
    EXPECT_EQ(Listed(), (std::vector<std::int64_t>{1}));  // taken rewards leave the list
    EXPECT_EQ(Ask<M::U2GS_ReceiveMail>(1), (Statuses{{1, 0}}));  // a plain mail carries none
    EXPECT_EQ(Ask<M::U2GS_DeleteMail>(2), (Statuses{{2, 3}}));
    EXPECT_EQ(Ask<M::U2GS_ReadMail>(2), (Statuses{{2, 3}}));  // no such mail any more
    EXPECT_EQ(player.mails.size(), 1u);
}

TEST_F(LoopbackMail, DeleteAllTakesReadPlainMailsAndTakenRewardMails) {
    // The last two values are the rewards text and the status; an empty text makes a plain mail.
    player.mails.push_back({3, 0, "Read", "", "", 1});
    player.mails.push_back({4, 0, "Taken", "", "1,5", 2});
    player.mails.push_back({5, 0, "Read, untaken", "", "1,5", 1});
    // Mails 1 and 2 are new and 5 still has rewards to take, so only 3 and 4 go.
    EXPECT_EQ(Ask<M::U2GS_DeleteMail>(0), (Statuses{{3, 3}, {4, 3}}));
    std::vector<std::int64_t> left;
    for (const auto& m : player.mails) left.push_back(m.uid);
    EXPECT_EQ(left, (std::vector<std::int64_t>{1, 2, 5}));
    // With nothing left to delete the answer still comes, with an empty status list.
    EXPECT_EQ(Ask<M::U2GS_DeleteMail>(0), Statuses{});
    EXPECT_EQ(Ask<M::U2GS_DeleteMail>(1), (Statuses{{1, 3}}));  // a plain mail, even unread
}

TEST(LoopbackMailRewards, PairsParseAndMalformedTextsAreRefused) {
    using Pairs = std::vector<std::pair<std::int8_t, std::int64_t>>;
    EXPECT_EQ(Loopback::MailRewards("1,100;2,5"), (Pairs{{1, 100}, {2, 5}}));
    EXPECT_EQ(Loopback::MailRewards("109,3"), (Pairs{{109, 3}}));
    // Ids must lie in 1 to 127 to fit int8, and amounts must be above 0. One bad pair refuses the
    // whole text: "1,5;2" does not yield its good first pair, and a trailing semicolon counts as
    // an empty pair.
    for (const char* bad : {"", "1", "1,", ",5", "1,0", "0,5", "128,1", "1,5;", "1,x", "1,5;2"})
        EXPECT_FALSE(Loopback::MailRewards(bad)) << bad;
}

}  // namespace
