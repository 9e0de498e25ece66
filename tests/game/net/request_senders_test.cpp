// The request senders and the mirror's answers through the real game-server
// channel to the loopback server: the bytes each sender puts on the wire, the
// collection guard, capture at send, and the kick-out closing the connection.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "event_recorder.h"
#include "game_fixture.h"
#include "protocol/messages.h"
#include "protocol/network_channel_helper.h"
#include "tests/protocol/hex.h"
#include "tools/loopback_server/loopback_server.h"

namespace {

namespace M = Network::Messages;
using namespace OrvelGame;
using Lines = std::vector<std::string>;

// Gives each test a connected channel with the server at its other end. A test calls a sender or
// makes the server send, runs frames until the traffic has arrived, then compares the server's
// record of frames with the expected text.
class Senders : public GameTest::GameFixture {
protected:
    // The order matters: the message factory and the listening server come first, then the channel
    // is created, handed to the network component and connected. A failed ASSERT here stops the
    // test before its body runs.
    void SetUp() override {
        M::MessageFactory::Initialize();
        auto loaded = Loopback::World::Load(ORVEL_LOOPBACK_WORLD);
        ASSERT_TRUE(loaded);
        server = std::make_unique<Loopback::LoopbackServer>(std::move(*loaded));
        ASSERT_TRUE(server->Start());
        // Incoming messages go to AllMsgProc, so whatever the server sends in a test reaches the
        // same controller whose senders are being checked.
        channel = &network.CreateNetworkChannel(
            "GameServer", Framework::ServiceType::Tcp,
            std::make_unique<OrvelKit::NetworkChannelHelper>([this](M::BaseMessage& m) { controller.AllMsgProc(m); }));
        // The senders look the channel up through the network component; with none set they log
        // and drop the request, as a later test shows.
        network.SetNetChannel(channel);
        channel->Connect("127.0.0.1", server->GamePort());
        // Waits for both ends, since the client can see itself connected before the server has
        // counted the connection.
        ASSERT_TRUE(RunUntil([&] { return channel->Connected() && server->AcceptedCount() == 1; }));
    }

    // Frames until holds() or the deadline (real time); true when it held.
    bool RunUntil(const std::function<bool()>& holds, std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
        // The deadline uses the steady clock because the world's manual clock advances a fixed
        // 0.25 s per frame, however little real time the socket traffic has had.
        const auto end = std::chrono::steady_clock::now() + deadline;
        // The condition is tested before the deadline and before any frame, so one that already
        // holds returns true without advancing the world.
        while (!holds()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            world.RunFrame();
            std::this_thread::yield();
        }
        return true;
    }

    // The requests the server received, heartbeats left out: "id: body".
    Lines Requests() const {
        // Rebuilt on every call from all frames the server has recorded, so the list grows through
        // a test and earlier requests stay in it.
        Lines out;
        for (const auto& f : server->ReceivedFrames()) {
            // Heartbeats depend on timing and would make the exact list comparisons unstable.
            if (f.id == M::MSG_U2GS_HeartBeat) continue;
            EXPECT_TRUE(f.checksumOk) << f.id;
            // A request without fields becomes "17743:" with no space after the colon, which is
            // the form the expected lines use.
            const std::string body = ToHex(f.Body());
            out.push_back(std::to_string(f.id) + ":" + (body.empty() ? "" : " " + body));
        }
        return out;
    }
    // Waits for at least n requests, not exactly n. The tests compare the whole list afterwards,
    // which also catches surplus requests that have arrived by then.
    bool Received(std::size_t n) {
        return RunUntil([&] { return Requests().size() >= n; });
    }

    std::unique_ptr<Loopback::LoopbackServer> server;
    // Not owned here: it points to the channel that CreateNetworkChannel returned by reference.
    Framework::NetworkChannel* channel = nullptr;
};

TEST_F(Senders, EverySenderWritesItsFieldsAtTheirWidths) {
    struct Case {
        std::function<void(GameController&)> send;
        // An empty string means that no request is expected at all, unlike "59495:", which is a
        // request with an empty body.
        std::string wire;  // "id: body"
    };
    // Integers go out low byte first and negatives in two's complement: 300 is 0x012C, so "2C 01",
    // and -1 in 16 bits is "FF FF". Text is a 16-bit byte count followed by its bytes, so one
    // accented letter of two UTF-8 bytes gives "02 00 C3 A9". The collection list {1, 2, -3} is a
    // 16-bit count, then one byte for each id: "03 00 01 02 FD".
    const std::vector<Case> cases = {
        {[](auto& c) { c.ClaimFirstRecgargeReward(3); }, "19004: 03"},
        {[](auto& c) { c.AddBuildingItem(5, 2); }, "1764: 02 05"},  // type, then id
        {[](auto& c) { c.SeasonChapterRank(3, -1); }, "40152: 03 00 FF FF"},
        {[](auto& c) { c.SeasonChapterRank(200, 300); }, "40152: C8 00 2C 01"},
        {[](auto& c) { c.ChapterPass(2, 4); }, "10980: 02 04"},
        {[](auto& c) { c.AddGuideStep(258); }, "63473: 02 01"},
        {[](auto& c) { c.OpenBox(); }, "59495:"},
        {[](auto& c) { c.ChangeEquip(); }, "16274: 01"},
        {[](auto& c) { c.RemoveBoxEquip(); }, "16274: 00"},
        {[](auto& c) { c.OperateBuilding(7, 2); }, "56229: 07 02"},
        {[](auto& c) { EXPECT_TRUE(c.GetBuildingResource({1, 2, -3})); }, "46582: 03 00 01 02 FD"},
        {[](auto& c) { c.UpCoach(9); }, "30209: 09"},
        {[](auto& c) { c.SubmitMainTask(); }, "6152:"},
        {[](auto& c) { c.GetMainTask(); }, "17743:"},
        {[](auto& c) { c.SubmitDailyTask(300); }, "36212: 2C 01"},
        {[](auto& c) { c.GetDailyTask(); }, "53324:"},
        {[](auto& c) { c.OpenDailyActivityReward(); }, "54798:"},
        {[](auto& c) { c.Get7DaysTask(); }, "46757:"},
        {[](auto& c) { c.Submit7DaysTask(-2); }, "29645: FE FF"},
        {[](auto& c) { c.Open7DaysTaskReward(3); }, "51535: 03"},
        {[](auto& c) { c.WatchAd(); }, "64805:"},
        {[](auto& c) { c.EquipStrengthen(4); }, "2964: 04"},
        {[](auto& c) { c.EquipRefining(5); }, "52908: 05"},
        {[](auto& c) { c.EquipRefiningLock(1, 2, true); }, "57752: 01 02 01"},
        {[](auto& c) { c.EquipRefiningSaveAttribute(3); }, "50320: 03 01"},
        {[](auto& c) { c.EquipRefiningGiveUpAttribute(3); }, "50320: 03 00"},
        {[](auto& c) { c.UpBoxStage(); }, "3592:"},
        {[](auto& c) { c.GetBoxStageReward(2); }, "64236: 02"},
        {[](auto& c) { c.Get7DayData(); }, "57267:"},
        {[](auto& c) { c.Get7DayGift(6); }, "41162: 06"},
        {[](auto& c) { c.GetLotusNextTime(); }, "15161:"},
        {[](auto& c) { c.StartLotus(); }, "28373:"},
        {[](auto& c) { c.EndLotus(true); }, "58642: 01"},
        {[](auto& c) { c.GetChapterInfo(); }, "27587:"},
        {[](auto& c) { c.GetDrawInfo(); }, "26786:"},
        {[](auto& c) { c.StartDrawActivity(true); }, "30320: 01"},
        {[](auto& c) { c.EndDrawActivity(3, false); }, "18997: 03 00"},
        {[](auto& c) { c.ChallengeChapter(); }, "39388:"},
        {[](auto& c) { c.SelectCity(0x01020304); }, "43313: 04 03 02 01"},
        {[](auto& c) { c.CityRank(2, -1); }, "12425: 02 FF FF"},
        {[](auto& c) { c.SeasonChapterRankReward(); }, "6151:"},
        {[](auto& c) { c.GetSeasonChapterRankReward(513, true); }, "25761: 01 02 01"},
        {[](auto& c) { c.Invite(); }, "62467:"},
        {[](auto& c) { c.InviteCode("ab"); }, "48088: 02 00 61 62"},
        {[](auto& c) { c.InviteReward(1); }, "50842: 01"},
        {[](auto& c) { c.ChangeName("\xC3\xA9"); }, "39156: 02 00 C3 A9"},
        {[](auto& c) { c.ShopCount(); }, "59935:"},
        {[](auto& c) { c.ShopBuy(7); }, "18490: 07"},
        {[](auto& c) { c.LookAd(); }, ""},  // sends nothing
        {[](auto& c) { c.ActiveCode("X1"); }, "33825: 02 00 58 31"},
        {[](auto& c) { c.GetAllMail(); }, "62573:"},
        {[](auto& c) { c.ReadMail(0x0102030405060708); }, "24463: 08 07 06 05 04 03 02 01"},
        {[](auto& c) { c.ReciveMail(-1); }, "40888: FF FF FF FF FF FF FF FF"},
        {[](auto& c) { c.DeleteMail(5); }, "46884: 05 00 00 00 00 00 00 00"},
    };
    // All in one frame: each request is captured with its own values.
    Lines expected;
    // Expected lines are gathered in sending order, so the comparison checks the order as well as
    // the bytes. The case that sends nothing adds no line; if it did send, the extra request would
    // shift those after it and fail the test.
    for (const Case& c : cases) {
        c.send(controller);
        if (!c.wire.empty()) expected.push_back(c.wire);
    }
    ASSERT_TRUE(Received(expected.size()));
    EXPECT_EQ(Requests(), expected);
}

// No frame runs between the four calls. If the values were read only when the frame is processed,
// from a message shared by type, the first pair would both show "02 05" and the second pair would
// both show the later 0.
TEST_F(Senders, TwoSendsOfOneTypeInOneFrameCarryTheirOwnValues) {
    controller.OperateBuilding(1, 0);
    controller.OperateBuilding(2, 5);
    controller.ChangeEquip();
    controller.RemoveBoxEquip();
    ASSERT_TRUE(Received(4));
    EXPECT_EQ(Requests(), (Lines{"56229: 01 00", "56229: 02 05", "16274: 01", "16274: 00"}));
}

TEST_F(Senders, CollectionIsNotSentForAnEmptyListOrWithoutAConnection) {
    EXPECT_FALSE(controller.GetBuildingResource({}));
    controller.GetMainTask();  // a marker: everything before it has arrived
    ASSERT_TRUE(Received(1));
    EXPECT_EQ(Requests(), (Lines{"17743:"}));

    // First the channel is still set but closed, then there is none at all; the collection request
    // must return false in both states.
    channel->Close();
    EXPECT_FALSE(controller.GetBuildingResource({4}));
    network.SetNetChannel(nullptr);
    EXPECT_FALSE(controller.GetBuildingResource({4}));
    controller.GetMainTask();  // without a channel: logged, dropped
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "no game-server channel"));
    // Gives a wrongly sent request twenty frames to reach the server before the list is compared
    // again.
    for (int i = 0; i < 20; ++i) world.RunFrame();
    EXPECT_EQ(Requests(), (Lines{"17743:"}));
}

TEST_F(Senders, TheMirrorAnswersLoginChapterAndTokenMessages) {
    // Set before the login is sent, because the season is worked out when the message is handled:
    // 15 days hold two whole seasons of 7, so the account is in the third.
    OrvelGame::ParamUtility::ChapterRankSeasonTime = 7;  // days
    M::GS2U_Login login;
    login.m_openTime = 1'600'000'000'000;                  // ms
    login.m_createTime = login.m_openTime + 15 * 86'400'000;  // 15 days later: season 3
    server->Send(login);
    M::GS2U_Chapter chapter;
    chapter.m_chapter = 2;
    chapter.m_part = 4;
    server->Send(chapter);
    M::GS2U_ReconnectToken token;
    token.m_token = "t0k";
    server->Send(token);
    ASSERT_TRUE(Received(3));
    // One answer for each message, in the order sent: the rank request for season 3 with -1, the
    // chapter and part returned as they came, and a request without a body for the token.
    EXPECT_EQ(Requests(), (Lines{"40152: 03 00 FF FF", "10980: 02 04", "1317:"}));
}

TEST_F(Senders, KickOutAndAFailedReconnectionCloseTheChannelAndLogOut) {
    // Must exist before the kick-out, or the logout event could pass unrecorded.
    GameTest::EventRecorder recorder(events);
    server->KickOut(3);
    ASSERT_TRUE(RunUntil([&] { return !channel->Connected(); }));
    // A separate wait, because the logout event may be delivered in a later frame than the one
    // that closes the channel.
    ASSERT_TRUE(RunUntil([&] {
        return std::find(recorder.lines.begin(), recorder.lines.end(), "ChannelLoggedOutEventArgs(0)") !=
               recorder.lines.end();
    }));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "收到服务器kickout消息3"));

    // A result of 0 changes nothing; any other closes and logs out once.
    channel->Connect("127.0.0.1", server->GamePort());
    // Counts open connections, not accepted ones: exactly one means the kicked connection is gone
    // and the new one is in place.
    ASSERT_TRUE(RunUntil([&] { return channel->Connected() && server->OpenConnectionCount() == 1; }));
    // Drops the logout recorded for the kick-out, so the checks below see only what the two
    // results cause.
    recorder.Clear();
    M::GS2U_ReconnectResult result;
    result.m_code = 0;
    // Handed straight to the handler without the server; the frame that follows lets any raised
    // event reach the recorder.
    controller.AllMsgProc(result);
    world.RunFrame();
    EXPECT_TRUE(channel->Connected());
    EXPECT_EQ(recorder.Game(), Lines{});
    result.m_code = 2;
    controller.AllMsgProc(result);
    world.RunFrame();
    EXPECT_FALSE(channel->Connected());
    EXPECT_EQ(recorder.Game(), (Lines{"ChannelLoggedOutEventArgs(0)"}));
}

}  // namespace

namespace {

TEST_F(Senders, TheDeveloperCommandGoesOutAsItsText) {
    // Instance() is the object the fixture's controller refers to, so the request uses the channel
    // made in SetUp.
    GameController::Instance().GM("addTask 7");
    ASSERT_TRUE(Received(1));
    // int16 length 9, then the UTF-8 bytes of "addTask 7"
    EXPECT_EQ(Requests(), (Lines{"39556: 09 00 61 64 64 54 61 73 6B 20 37"}));
}

}  // namespace
