// The record's equipment requests, boxes and random draws; the mail cache;
// the sync with the uninitialised backend; the server-time cache; EquipInfo's text.
#include <gmock/gmock.h>

#include <algorithm>
#include <limits>

#include "game/game_events.h"
#include "kit/subscriptions.h"
#include "platform/engine/random.h"
#include "record_fixture.h"

namespace {

using namespace OrvelGame;
namespace M = Network::Messages;
using ::testing::ElementsAre;

// The constructor runs Load, so each test body starts with a record already built from the
// fixture's initial state. A test that needs other data changes the record or the nodes
// afterwards.
class RecordOperations : public CloudTest::RecordFixture {
protected:
    RecordOperations() { Load(); }
};

TEST_F(RecordOperations, EquipmentRequestsCarryThePart) {
    // Slots count from 0 here and parts from 1 in the message: slot 5 is sent as type 6. Slots 6
    // and -1 fall outside the six and are refused before anything is sent.
    EXPECT_TRUE(info.UpgradeEquip(5));
    EXPECT_FALSE(info.UpgradeEquip(6));
    EXPECT_FALSE(info.UpgradeEquip(-1));
    EXPECT_TRUE(info.ExtractEquip(0, {1, 2}));
    EXPECT_TRUE(info.RemainAttri(2));
    EXPECT_TRUE(info.ReplaceAttri(3));
    EXPECT_TRUE(info.OpenBox(2));
    EXPECT_FALSE(info.OpenBox(3));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "box index 3"));
    // Eight calls were made and three refused, so five requests remain, in call order. The ASSERT
    // stops the test before the indexing below could run past the list.
    ASSERT_EQ(requests.sent.size(), 5u);
    EXPECT_EQ(requests.sent[0].id, static_cast<int>(M::U2GS_StrengthenEquip::ID));
    EXPECT_EQ(requests.sent[0].type, 6);
    EXPECT_EQ(requests.sent[1].id, static_cast<int>(M::U2GS_RefiningEquip::ID));
    EXPECT_EQ(requests.sent[1].type, 1);
    EXPECT_EQ(requests.sent[2].id, static_cast<int>(M::U2GS_ChangeRefining::ID));
    EXPECT_EQ(requests.sent[2].type, 3);
    // RemainAttri and ReplaceAttri both carry part = slot + 1; the flag tells them apart, false to
    // keep the attributes and true to replace them.
    EXPECT_FALSE(requests.sent[2].flag);
    EXPECT_EQ(requests.sent[3].type, 4);
    EXPECT_TRUE(requests.sent[3].flag);
    EXPECT_EQ(requests.sent[4].id, static_cast<int>(M::U2GS_OpenBox::ID));
}

TEST_F(RecordOperations, NewEquipmentNeedsAPendingPiece) {
    // Boxes 2 and 0 are valid indexes but hold no pending piece, so each call is refused with one
    // warning. Index 3 lies past the three boxes and is refused too.
    EXPECT_FALSE(info.SellNewEquip(2));
    EXPECT_FALSE(info.UseNewEquip(0));
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Warning), 2u);
    EXPECT_FALSE(info.SellNewEquip(3));
    EXPECT_TRUE(requests.sent.empty());

    // The change is made on a clone, and UpdateEquip then hands it to the record, which rereads
    // its pending pieces from it.
    auto equip = info.Equip()->CloneRecord();
    EquipInfo piece(3, 0);
    piece.Id = 200;
    piece.Type = 2;
    // Pieces are kept in the list as JSON text. The position in "unSelectEquips" is the box index
    // that SellNewEquip and UseNewEquip take, here 2.
    equip->MutableList("unSelectEquips")->at(2) = piece.ToJsonText();
    info.UpdateEquip(equip);
    int refreshed = -1;
    info.EquipBoxViewRefresh = [&](int box) { refreshed = box; };
    // Selling does not clear the pending piece locally, so UseNewEquip still finds it and succeeds
    // right after.
    EXPECT_TRUE(info.SellNewEquip(2));
    EXPECT_TRUE(info.UseNewEquip(2));
    // The callback captures the local variable by reference, while the record belongs to the
    // fixture and outlives this body, so it is unset before that variable goes away.
    info.EquipBoxViewRefresh = nullptr;
    EXPECT_EQ(refreshed, 2);
    ASSERT_EQ(requests.sent.size(), 2u);
    EXPECT_FALSE(requests.sent[0].flag);  // sell
    EXPECT_TRUE(requests.sent[1].flag);   // wear
}

TEST_F(RecordOperations, BoxCountsAndStages) {
    // AddBoxSync takes a box type from 1 to 3, and type 3 is index 2 in the list: the initial 4
    // plus 10 gives 14.
    info.AddBoxSync(3, 10, 0);
    EXPECT_EQ(info.BoxList()[2], 14);
    EXPECT_EQ(info.Equip()->Read<std::int64_t>("x", 0), 0);
    // The count is also written through to the record's own "boxes" list, as a 64-bit integer; a
    // reader asking for another integer type would not find it.
    const auto* boxes = info.Equip()->ReadList("boxes");
    EXPECT_EQ(std::get<std::int64_t>((*boxes)[2]), 14);
    info.AddBoxSync(3, 20000, 0);
    // 14 + 20000 would be 20014; the count is capped at 9999.
    EXPECT_EQ(info.BoxList()[2], 9999);
    info.AddBoxSync(4, 1, 0);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "BoxType Error:4,  should between 1 and 3"));

    // Stage 2: the stage goes up without looking at the rewards.
    info.UpdateBoxStage();
    info.UpdateBoxReward(1);
    // Only the stage and reward calls appear here: the three AddBoxSync calls before them sent
    // nothing. Reward index 1 goes out as type 2.
    ASSERT_EQ(requests.sent.size(), 2u);
    EXPECT_EQ(requests.sent[0].id, static_cast<int>(M::U2GS_UpBoxStage::ID));
    EXPECT_EQ(requests.sent[1].type, 2);
    // The initial state has rewards 0, 2 and 4 opened, so 2 can no longer be claimed and 1 still
    // can.
    EXPECT_FALSE(info.IsCanGetReward(2));
    EXPECT_TRUE(info.IsCanGetReward(1));

    // Stage 5 with three of five rewards: the tip, nothing sent.
    info.PlayerServerInfo()->Set("boxstage", std::int32_t{5});
    requests.sent.clear();
    info.UpdateBoxStage();
    // The fixture records the tip in the same list, under id -1, so one entry with that id means
    // that no message went out.
    ASSERT_EQ(requests.sent.size(), 1u);
    EXPECT_EQ(requests.sent[0].id, -1);
    // With all five indexes 0 to 4 opened, the stage request goes through. It is read with back()
    // because the tip's entry is still at the front.
    info.PlayerServerInfo()->Set("boxOpened", ToCloudList({0, 1, 2, 3, 4}));
    info.UpdateBoxStage();
    EXPECT_EQ(requests.sent.back().id, static_cast<int>(M::U2GS_UpBoxStage::ID));
}

TEST_F(RecordOperations, RandomWeightIndexNeverPicksAZeroWeight) {
    // A fixed seed makes the draws repeatable, so the tolerances below cannot fail by chance from
    // one run to the next.
    Engine::Random::InitState(7);
    std::array<int, 4> counts{};
    // The numbers act as running totals, not separate weights: index i gets the step from the
    // entry before it. {10, 30, 60} has steps 10, 20 and 30 out of 60. The fourth counter catches
    // an index one past the end.
    for (int i = 0; i < 3000; ++i) ++counts[PlayerInfo::RandomWeightIndex({10, 30, 60})];
    // Expected shares 1/6, 2/6, 3/6 of 3000 draws.
    EXPECT_NEAR(counts[0], 500, 80);
    EXPECT_NEAR(counts[1], 1000, 100);
    EXPECT_NEAR(counts[2], 1500, 100);
    EXPECT_EQ(counts[3], 0);

    std::array<int, 4> zero{};
    // The steps are 0, 10, 0 and 10. Index 2 repeats the total before it, so its step is zero and
    // it is never drawn, although its entry is 10.
    for (int i = 0; i < 2000; ++i) ++zero[PlayerInfo::RandomWeightIndex({0, 10, 10, 20})];
    EXPECT_EQ(zero[0], 0);
    EXPECT_EQ(zero[2], 0);
    EXPECT_GT(zero[1], 0);
    EXPECT_GT(zero[3], 0);
    // With no entries, or a final total of zero, there is nothing to draw from and the result
    // falls back to index 0.
    EXPECT_EQ(PlayerInfo::RandomWeightIndex({}), 0);
    EXPECT_EQ(PlayerInfo::RandomWeightIndex({0, 0}), 0);
}

TEST_F(RecordOperations, LocalDrawsTakeTheirCandidatesFromTheTables) {
    // Equip: Id, Icon, Name, Type, Set, Scale, Position. Slot 1 is worn, so
    // only pieces of the empty parts 2 to 6 are candidates.
    LoadTable<OrvelKit::DREquip>("\t101\ti\tn\t1\t0\t1,1\t0,0\n\t102\ti\tn\t2\t0\t1,1\t0,0\n"
                                 "\t107\ti\tn\t7\t0\t1,1\t0,0\n");
    // BoxQuality: Id, Level, Stage, Type, Cost, Reward, Num, then the eight weights;
    // stage 2 (the record's) weighs blue alone.
    LoadTable<OrvelKit::DRBoxQuality>("\t1\t1\t1\t0\t0\t0\t0\t9\t0\t0\t0\t0\t0\t0\t0\n"
                                      "\t2\t1\t2\t0\t0\t0\t0\t0\t0\t5\t0\t0\t0\t0\t0\n");
    // The draws are repeated because a wrong candidate might show up only now and then. Piece 101
    // has the worn type 1 and 107 a type above 6, which leaves 102. The stage 1 row would give
    // quality 0, so 2 shows that the stage picks the row.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(info.CreateRandomEquip(), 102);
        EXPECT_EQ(info.CreateQuality(), 2);
    }
}

TEST_F(RecordOperations, ChangeShowEquipNeedsACollectedPieceAndFailsWithoutTheBackend) {
    std::vector<bool> results;
    info.ChangeShowEquip(0, 101, [&](bool ok) { results.push_back(ok); });
    EXPECT_THAT(results, ElementsAre(false));  // not collected: at once
    auto equip = info.Equip()->CloneRecord();
    // "unLockedEquips" is the list that decides whether a piece counts as collected; with 101 in
    // it, the call gets past the local check.
    equip->Set("unLockedEquips", ToCloudList({101}));
    info.UpdateEquip(equip);
    info.ChangeShowEquip(0, 101, [&](bool ok) { results.push_back(ok); });
    // The second call has not answered yet: a backend failure is reported in a later frame, unlike
    // the local refusal, which calls back before returning.
    EXPECT_EQ(results.size(), 1u);
    world.RunFrames(2);
    EXPECT_THAT(results, ElementsAre(false, false));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "not initialised"));
}

// Counts the refresh events that reach a subscriber. Events are delivered while a frame runs, so a
// test has to run one before it reads the count.
struct MailEvents {
    int count = 0;
    void OnMailRefresh(const Framework::AnyRef&, const MailRefreshEventArgs&) { ++count; }
};

TEST_F(RecordOperations, MailReadRulesAndRefreshEvents) {
    auto mail = [](std::int64_t uid, const char* resources, std::int8_t status) {
        M::Mail m;
        m.m_uid = uid;
        m.m_sendTime = 1'700'000'000;
        m.m_title = "t";
        m.m_resources = resources;
        m.m_status = status;
        return m;
    };
    EXPECT_FALSE(info.HasUnreadMail());  // no mail list yet
    // Status 1 is enough for a mail without resources to count as read, but one with resources
    // needs status 2. Both mails here are therefore read.
    nodes.SetData("owner.mails", VarMailsInfo::Wrap({mail(1, "1,10", 2), mail(2, "", 1)}));
    EXPECT_FALSE(info.HasUnreadMail());
    MailEvents counter;
    // Declared after the counter, so it is destroyed first and the object its handler points to
    // outlives it.
    OrvelKit::Subscriptions subs;
    subs.Subscribe<&MailEvents::OnMailRefresh>(&counter);

    const auto& mails = info.CheckMails(false);
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(mails[0]->Type(), 1);
    EXPECT_TRUE(mails[0]->IsRead());
    EXPECT_EQ(mails[1]->Type(), 0);
    EXPECT_TRUE(mails[1]->IsRead());
    EXPECT_EQ(mails[0]->MailObjectId(), "1");
    EXPECT_EQ(mails[0]->CreatedAtTime(), std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000)));

    nodes.SetData("owner.mails", VarMailsInfo::Wrap({mail(1, "1,10", 1), mail(2, "", 1)}));
    // The mail with resources is back at status 1 and so unread. HasUnreadMail sees this before
    // CheckMails has rebuilt the cached list.
    EXPECT_TRUE(info.HasUnreadMail());
    EXPECT_FALSE(info.CheckMails(true)[0]->IsRead());
    EXPECT_EQ(info.Mails().size(), 2u);
    world.RunFrame();
    // One event for each of the two CheckMails calls, both delivered in this frame; asking
    // HasUnreadMail raises none.
    EXPECT_EQ(counter.count, 2);

    // An id that is not in the list changes nothing and raises no event, while reading mail "1"
    // below raises exactly one.
    info.ReadMail("404");
    world.RunFrame();
    EXPECT_EQ(counter.count, 2);
    info.ReadMail("1");
    world.RunFrame();
    EXPECT_EQ(counter.count, 3);
    EXPECT_TRUE(info.Mails()[0]->IsRead());

    // AddMail skips a mail the list already holds, but AddMails appends without that check, so the
    // two mails become four. It is given a copy, so the list is not read while it grows.
    info.AddMail(info.Mails()[0]);
    EXPECT_EQ(info.Mails().size(), 2u);
    info.AddMails(std::vector(info.Mails()));
    EXPECT_EQ(info.Mails().size(), 4u);
    // Two entries now have the id "1" and only one of them is removed: four become three.
    info.DeleteMail("1");
    EXPECT_EQ(info.Mails().size(), 3u);
    world.RunFrame();
    EXPECT_EQ(counter.count, 3);  // deleting fires nothing
    std::vector<bool> deleted;
    info.DeleteMailAsync({"2"}, [&](bool ok) { deleted.push_back(ok); });
    world.RunFrames(2);
    EXPECT_THAT(deleted, ElementsAre(false));  // the backend is not initialised
    // A failed backend delete leaves the cached list as it was.
    EXPECT_EQ(info.Mails().size(), 3u);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "Delete mails exception:"));
    info.ClearMails();
    EXPECT_TRUE(info.Mails().empty());

    // Send times the clock cannot hold read as 1970, logged once per mail for the process:
    // each run of this test takes mails of its own.
    static int run = 0;
    // The first run uses ids 1002 and 1003, the second 1004 and 1005. Reused ids would log nothing
    // in a repeated run, and the count of 2 below would fail.
    ++run;
    M::Mail late = mail(1000 + 2 * run, "", 1), early = mail(1001 + 2 * run, "", 1);
    late.m_sendTime = std::numeric_limits<std::int64_t>::max();
    early.m_sendTime = std::numeric_limits<std::int64_t>::min();
    nodes.SetData("owner.mails", VarMailsInfo::Wrap({late, early}));
    // Two passes over two mails read four bad times, yet only two lines may be logged.
    for (int i = 0; i < 2; ++i) {
        const auto& hostile = info.CheckMails(false);
        ASSERT_EQ(hostile.size(), 2u);
        EXPECT_EQ(hostile[0]->CreatedAtTime(), std::chrono::system_clock::time_point{});
        EXPECT_EQ(hostile[1]->CreatedAtTime(), std::chrono::system_clock::time_point{});
    }
    const auto lines = Engine::Log::Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const auto& l) { return l.text.find("the send time") != std::string::npos; }),
              2);
}

TEST_F(RecordOperations, SyncWithTheUninitialisedBackendWarnsOnceAndChangesNothing) {
    // The whole record is compared as encoded text, so a change to any encoded field would show
    // after the failed sync.
    const std::string before = info.PlayerServerInfo()->Encode().dump();
    Engine::Log::Clear();
    info.SyncRes();
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Warning), 0u);  // the failure comes next frame
    world.RunFrames(3);
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "SyncRes"));
    EXPECT_EQ(info.PlayerServerInfo()->Encode().dump(), before);

    const std::size_t saves = users.SaveCount();
    // PushRes saves the record once and adds no warning, so the count stays at the one left by
    // SyncRes.
    info.PushRes();
    world.RunFrames(2);
    EXPECT_EQ(users.SaveCount(), saves + 1);
    EXPECT_EQ(Engine::Log::Count(Engine::LogLevel::Warning), 1u);  // no backend call
}

TEST_F(RecordOperations, ServerTimeIsCachedFor61Seconds) {
    // The cache lives for the process: start each run a day past the last one
    // (and far past the system clock), so the first call always refreshes.
    static std::int64_t start = 4'000'000'000'000;  // ms since 1970
    start += 86'400'000;
    Engine::ManualWallClock wall(start);
    Engine::WallClock::Install(&wall);
    using Clock = std::chrono::system_clock;
    auto at = [](std::int64_t ms) { return Clock::time_point(std::chrono::milliseconds(ms)); };
    EXPECT_EQ(info.GetServerTimeNow(), at(start));
    // 60.9 s after the refresh the cached time is still returned unchanged, not moved on by the
    // time passed. The callback form shares the cache and answers before it returns, so the value
    // can be checked at once.
    wall.Advance(60'900);
    Clock::time_point seen{};
    info.GetServerTime([&](Clock::time_point t) { seen = t; });
    EXPECT_EQ(seen, at(start));
    wall.Advance(100);  // 61.0 s after the refresh
    EXPECT_EQ(info.GetServerTimeNow(), at(start + 61'000));
    // The installed clock is a local object and must be taken out before it goes out of scope.
    Engine::WallClock::Install(nullptr);
}

TEST_F(RecordOperations, EquipInfoTextReadsBack) {
    EquipInfo piece(12, 3);
    piece.Id = 104;
    piece.Type = 4;
    piece.Quality = 5;
    // Different values in different positions, one of them negative and one fractional, make a
    // swapped, dropped or rounded field show in the comparison.
    piece.Attribute.CommonAtti = {1, 2, 3, 4, 5, -6};
    piece.Attribute.SpecialAtti[2] = {77, 1.5f};
    piece.Attribute.ReplaceAtti[4] = {78, 0};
    piece.Attribute.IsLock[1] = true;
    const auto back = EquipInfo::FromJsonText(piece.ToJsonText());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, piece);
    // Valid JSON that lacks the other fields is refused as a whole instead of being filled with
    // defaults. Text that is not JSON gives an empty result too, not an exception.
    EXPECT_FALSE(EquipInfo::FromJsonText("{\"Id\":1}").has_value());
    EXPECT_FALSE(EquipInfo::FromJsonText("not json").has_value());
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "EquipInfo"));
}

TEST_F(RecordOperations, GamePassClaimsAreRefusedTwiceAndFailWithoutTheBackend) {
    info.PlayerServerInfo()->Set("gamePassClaimLvs", ToCloudList({3}));
    // The claimed levels are served from a list that UpdatePlayer refills, so the record is passed
    // back in after the direct Set.
    info.UpdatePlayer(*info.PlayerServerInfo());
    EXPECT_THAT(info.GamePassClaimLevels(), ElementsAre(3));
    std::vector<bool> results;
    info.ClaimGamePass(3, [&](bool ok) { results.push_back(ok); });
    EXPECT_THAT(results, ElementsAre(false));
    info.ClaimGamePass(4, [&](bool ok) { results.push_back(ok); });
    world.RunFrames(2);
    EXPECT_THAT(results, ElementsAre(false, false));
    // Level 4 is not added when the backend call fails, so it can be claimed again later.
    EXPECT_THAT(info.GamePassClaimLevels(), ElementsAre(3));
}

}  // namespace
