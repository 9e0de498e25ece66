// The game-server channel against the loopback server over real loopback
// sockets: frames both ways, faults in the stream, the heartbeat on the
// manual clock, and web requests.
#include <algorithm>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "channel_fixture.h"
#include "messages/wire.h"  // tests/protocol: Hex, ToHex

namespace LoopbackTest {
namespace {

using Loopback::Bytes;
using Loopback::LoopbackServer;
using MessageTests::ToHex;

M::GS2U_Guide Guide(std::int16_t step) {
    M::GS2U_Guide g;
    g.m_step = step;
    return g;
}

TEST_F(ChannelTest, RequestFramesArriveByteForByte) {
    server->SetServerTime(1700000000);  // seconds since 1970
    ConnectToServer();
    M::U2GS_UpBuilding up;
    up.m_id = 3;
    up.m_type = 1;
    EXPECT_TRUE(channel->Send(up));
    EXPECT_TRUE(channel->Send(M::U2GS_HeartBeat::sharedInstance()));
    ASSERT_TRUE(RunUntil([&] { return server->ReceivedCount() == 2; }));

    const auto frames = server->ReceivedFrames();
    EXPECT_EQ(ToHex(frames[0].bytes), "09 00 00 00 A5 DB 04 03 01");
    EXPECT_EQ(ToHex(frames[1].bytes), "07 00 00 00 4A 99 00");
    EXPECT_TRUE(frames[0].checksumOk);
    EXPECT_EQ(frames[0].id, M::MSG_U2GS_UpBuilding);
    // The recruiting upgrade is answered with the balance and the building, the heartbeat with the server time.
    ASSERT_TRUE(RunUntil([&] { return dispatched.size() == 3; }));
    EXPECT_EQ(dispatched, (std::vector<std::string>{"MSG_GS2U_Resources", "MSG_GS2U_Buildings", "beat1700000000"}));
}

TEST_F(ChannelTest, BodyLimitAndSerializeError) {
    ConnectToServer();
    M::U2GS_GM gm;  // body: uint16 length + the text; logged by the server, never run
    gm.m_command = std::string(4094, 'x');
    EXPECT_TRUE(channel->Send(gm));
    ASSERT_TRUE(RunUntil([&] { return server->ReceivedCount() == 1; }));
    EXPECT_EQ(server->ReceivedFrames()[0].totalLength, 4103);
    EXPECT_TRUE(server->ReceivedFrames()[0].checksumOk);
    ASSERT_TRUE(RunUntil([&] { return server->DeveloperCommands().size() == 1; }));

    gm.m_command.push_back('x');  // 4097 bytes
    EXPECT_FALSE(channel->Send(gm));
    const std::string serializeError = "error" + std::to_string(static_cast<int>(Framework::NetworkErrorCode::SerializeError));
    ASSERT_TRUE(RunUntil([&] { return Heard(serializeError); }));
    // Nothing of it went out; the channel still works.
    channel->Send(M::U2GS_HeartBeat::sharedInstance());
    ASSERT_TRUE(RunUntil([&] { return server->ReceivedCount() == 2; }));
    EXPECT_EQ(server->ReceivedFrames()[1].id, M::MSG_U2GS_HeartBeat);
}

// Two sends of one shared request before the next update carry both values.
TEST_F(ChannelTest, RequestIsCapturedWhenSent) {
    ConnectToServer();
    auto& up = M::U2GS_UpBuilding::sharedInstance();
    up.m_id = 1;
    up.m_type = 0;
    channel->Send(up);
    up.m_id = 2;
    up.m_type = 5;
    channel->Send(up);
    ASSERT_TRUE(RunUntil([&] { return server->ReceivedCount() == 2; }));
    const auto frames = server->ReceivedFrames();
    EXPECT_EQ(ToHex(frames[0].Body()), "01 00");
    EXPECT_EQ(ToHex(frames[1].Body()), "02 05");
}

TEST_F(ChannelTest, SplitAndMergedFramesDecodeInOrder) {
    ConnectToServer();
    server->SetWriteMode(Loopback::WriteMode::ByteByByte);
    server->Send(Guide(1));
    server->Send(Guide(2));
    ASSERT_TRUE(RunUntil([&] { return dispatched.size() == 2; }));

    server->SetWriteMode(Loopback::WriteMode::Whole);
    std::vector<Bytes> frames;
    for (std::int16_t i = 3; i <= 8; ++i) frames.push_back(LoopbackServer::Frame(Guide(i)));
    // An unknown id in the middle is skipped.
    frames.insert(frames.begin() + 2, LoopbackServer::RawFrame(4321, Bytes{1, 2, 3}));
    server->SendMerged(frames);
    ASSERT_TRUE(RunUntil([&] { return dispatched.size() == 8; }));
    EXPECT_EQ(dispatched, (std::vector<std::string>{"guide1", "guide2", "guide3", "guide4", "guide5", "guide6",
                                                    "guide7", "guide8"}));
    EXPECT_TRUE(channel->Connected());
    EXPECT_TRUE(mainThreadEvents);
}

TEST_F(ChannelTest, BadFrameLengthsRaiseTheCustomErrorAndClose) {
    struct Case {
        std::int32_t totalLength;
        const char* what;
    };
    for (const Case c : {Case{5, "below the header"}, Case{0, "zero"}, Case{4 * 1024 * 1024 + 1, "above the cap"}}) {
        SCOPED_TRACE(c.what);
        heard.clear();
        dispatched.clear();
        ConnectToServer();
        server->SendMerged({LoopbackServer::Frame(Guide(1)), LoopbackServer::RawFrame(1, {}, c.totalLength),
                            LoopbackServer::Frame(Guide(2))});
        ASSERT_TRUE(RunUntil([&] { return !channel->Connected() && heard.size() >= 2; }));
        EXPECT_EQ(dispatched, std::vector<std::string>{"guide1"});
        ASSERT_EQ(heard.size(), 2u);
        EXPECT_EQ(heard[1].rfind("custom:Frame length", 0), 0u) << heard[1];
        ASSERT_TRUE(LoopbackServer::WaitUntil([&] { return server->OpenConnectionCount() == 0; }));
    }
}

TEST_F(ChannelTest, TruncatedBodyIsADeserializeError) {
    ConnectToServer();
    // A heartbeat whose body stops short: the length is honest, the decoder runs out.
    server->SendRaw(LoopbackServer::RawFrame(M::MSG_GS2U_HeartBeat, Bytes{1, 2, 3}));
    const std::string expected =
        "error" + std::to_string(static_cast<int>(Framework::NetworkErrorCode::DeserializePacketError));
    ASSERT_TRUE(RunUntil([&] { return Heard(expected); }));
    EXPECT_FALSE(channel->Connected());
    EXPECT_TRUE(dispatched.empty());
}

TEST_F(ChannelTest, KickOutAndPeerCloseRaiseClosedOnce) {
    ConnectToServer();
    server->KickOut(3);
    ASSERT_TRUE(RunUntil([&] { return Heard("closed"); }));
    EXPECT_EQ(dispatched, std::vector<std::string>{"MSG_GS2U_KickOut"});
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "closed"), 1);
    // The same channel connects again; a local close raises closed once more.
    heard.clear();
    ConnectToServer();
    channel->Close();
    channel->Close();  // nothing left to close
    ASSERT_TRUE(RunUntil([&] { return Heard("closed"); }));
    world.RunFrames(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"connected", "closed"}));
}

TEST_F(ChannelTest, ConnectFailureAndBadAddressAreErrors) {
    // A port nobody listens on: bind one, close it, connect to it.
    // A named empty world: GCC 12 at -O3 takes a temporary one's strings for uninitialised.
    Loopback::World emptyWorld{};
    auto probe = std::make_unique<LoopbackServer>(emptyWorld);
    ASSERT_TRUE(probe->Start());
    const auto deadPort = probe->GamePort();
    probe->Stop();
    channel->Connect("127.0.0.1", deadPort);
    const std::string connectError = "error" + std::to_string(static_cast<int>(Framework::NetworkErrorCode::ConnectError));
    ASSERT_TRUE(RunUntil([&] { return Heard(connectError); }));
    EXPECT_FALSE(channel->Connected());

    channel->Connect("not an address", 1);
    const std::string addressError =
        "error" + std::to_string(static_cast<int>(Framework::NetworkErrorCode::AddressFamilyError));
    ASSERT_TRUE(RunUntil([&] { return Heard(addressError); }));
    EXPECT_FALSE(channel->Send(M::U2GS_HeartBeat::sharedInstance()));  // no connection
}

// The heartbeat runs on the frame clock's unscaled time (20 s frames here,
// milliseconds of real time): answered heartbeats never miss; the first one
// due with nothing received since the one before raises the event, count 1.
TEST_F(ChannelTest, MissedHeartBeatOnTheManualClock) {
    ConnectToServer();
    EXPECT_EQ(channel->HeartBeatInterval(), 20.0f);
    const auto step = [&] {
        clock.SetStep(20.0);  // seconds, unscaled
        world.RunFrame();
        clock.SetStep(0.0);
    };
    for (std::size_t beats = 1; beats <= 3; ++beats) {
        step();  // due: queued, sent next frame
        ASSERT_TRUE(RunUntil([&] { return dispatched.size() == beats; }));
        EXPECT_EQ(server->ReceivedCount(), beats);
    }
    world.RunFrames(2);
    EXPECT_FALSE(std::any_of(heard.begin(), heard.end(), [](const std::string& h) { return h.rfind("miss", 0) == 0; }));

    server->SetSilent(true);
    step();  // due: the last one was answered, so no miss yet
    ASSERT_TRUE(RunUntil([&] { return server->ReceivedCount() == 4; }));
    world.RunFrames(2);
    EXPECT_FALSE(Heard("miss1"));
    step();  // due with no packet since the heartbeat before
    ASSERT_TRUE(RunUntil([&] { return Heard("miss1"); }));
    step();
    ASSERT_TRUE(RunUntil([&] { return Heard("miss2"); }));
    EXPECT_TRUE(channel->Connected());  // what to do about it is the game's
}

TEST_F(ChannelTest, WebRequestsArriveAsMainThreadEvents) {
    const int notice = web.AddWebRequest(server->HttpBase() + "/notice");
    const std::string form = "uid=account-7";
    const int list = web.AddWebRequest(server->HttpBase() + "/server", Bytes(form.begin(), form.end()));
    const int missing = web.AddWebRequest(server->HttpBase() + "/nothing-here");
    EXPECT_EQ(web.PendingCount(), 3u);
    ASSERT_TRUE(RunUntil([&] { return heard.size() == 3; }));
    EXPECT_EQ(web.PendingCount(), 0u);
    const std::string gameAddress = "127.0.0.1:" + std::to_string(server->GamePort());
    EXPECT_TRUE(Heard("web" + std::to_string(list) + ":" + gameAddress));
    EXPECT_TRUE(Heard("webfail" + std::to_string(missing)));
    const auto noticeReply = std::find_if(heard.begin(), heard.end(), [&](const std::string& h) {
        return h.rfind("web" + std::to_string(notice) + ":", 0) == 0;
    });
    ASSERT_NE(noticeReply, heard.end());
    EXPECT_NE(noticeReply->find("\"title\":\"Welcome\""), std::string::npos);
    EXPECT_EQ(server->ServerListRequests(), std::vector<std::string>{"account-7"});
    EXPECT_TRUE(mainThreadEvents);
}

TEST_F(ChannelTest, WebRequestTimesOut) {
    server->SetHttpDelay(std::chrono::milliseconds(600));  // the server's scripted slowness
    web.SetTimeout(0.2f);  // seconds, real time
    const int id = web.AddWebRequest(server->HttpBase() + "/notice");
    ASSERT_TRUE(RunUntil([&] { return Heard("webfail" + std::to_string(id)); }));
}

}  // namespace
}  // namespace LoopbackTest

namespace LoopbackTest {
namespace {

// The server logs the login and developer commands; never the token, not even in part.
TEST_F(ChannelTest, LoginIsLoggedWithoutTheToken) {
    ConnectToServer();
    auto& login = M::U2GS_Login::sharedInstance();
    login.DoReset();
    login.m_uid = "account-7";
    login.m_token = "tok-0123456789abcdef";
    login.m_protocolVersion = 1;
    channel->Send(login);
    ASSERT_TRUE(RunUntil([&] { return Engine::Log::Contains("login of 'account-7'"); }));
    EXPECT_FALSE(Engine::Log::Contains("tok-"));
    EXPECT_FALSE(Engine::Log::Contains("cdef"));
    EXPECT_TRUE(Engine::Log::Contains("a token of 20 bytes"));
    EXPECT_EQ(Network::Messages::MaskSecret("short"), "…(5 chars)");
}

TEST_F(ChannelTest, TheVenuesRequestsAreAnsweredOverTheWire) {
    ConnectToServer();
    // Sent one at a time, each waiting for what it is answered with (nothing for a refusal).
    auto send = [&](M::BaseMessage& request, std::size_t replies) {
        const std::size_t before = dispatched.size();
        const std::size_t received = server->ReceivedCount();
        channel->Send(request);
        EXPECT_TRUE(RunUntil([&] { return server->ReceivedCount() > received && dispatched.size() >= before + replies; }));
        return std::vector<std::string>(dispatched.begin() + static_cast<std::ptrdiff_t>(before), dispatched.end());
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(send(M::U2GS_Lotus::sharedInstance(), 1), (V{"MSG_GS2U_Lotus"}));
    EXPECT_EQ(send(M::U2GS_LotusStart::sharedInstance(), 1), (V{"MSG_GS2U_LotusStart"}));
    M::U2GS_LotusEnd::sharedInstance().m_all = false;
    EXPECT_EQ(send(M::U2GS_LotusEnd::sharedInstance(), 2), (V{"MSG_GS2U_Resources", "MSG_GS2U_LotusEnd"}));
    EXPECT_EQ(send(M::U2GS_Task::sharedInstance(), 1), (V{"MSG_GS2U_Task"}));
    // The reception yields no output here: answered unchanged, so the game's collection lock opens.
    M::U2GS_ReceiptBuilding::sharedInstance().m_ids = {1};
    EXPECT_EQ(send(M::U2GS_ReceiptBuilding::sharedInstance(), 1), (V{"MSG_GS2U_Buildings"}));
    // Refused: the main task is not done, answered with the task unchanged; the coach needs
    // fame 6 (the world has 5), answered with the unchanged balances so that the coach's form
    // does not wait.
    EXPECT_EQ(send(M::U2GS_SubmitTask::sharedInstance(), 1), (V{"MSG_GS2U_SubmitTask"}));
    M::U2GS_UpCoach::sharedInstance().m_id = 1;
    EXPECT_EQ(send(M::U2GS_UpCoach::sharedInstance(), 1), (V{"MSG_GS2U_Resources"}));
    // A heartbeat after the refusals still comes back first: nothing was queued for them.
    EXPECT_EQ(send(M::U2GS_HeartBeat::sharedInstance(), 1).front().rfind("beat", 0), 0u);
}

// Developer commands change balances only on a server started for developers,
// and never below 0.
TEST_F(ChannelTest, AddResourceRunsOnlyForDevelopers) {
    ConnectToServer();
    auto gm = [&](const std::string& command) {
        const std::size_t received = server->ReceivedCount();
        M::U2GS_GM::sharedInstance().m_command = command;
        channel->Send(M::U2GS_GM::sharedInstance());
        EXPECT_TRUE(RunUntil([&] { return server->ReceivedCount() > received; }));
        // A heartbeat after it comes back after any answer to it.
        const std::size_t beats = dispatched.size();
        channel->Send(M::U2GS_HeartBeat::sharedInstance());
        EXPECT_TRUE(RunUntil([&] {
            return std::any_of(dispatched.begin() + static_cast<std::ptrdiff_t>(beats), dispatched.end(),
                               [](const std::string& d) { return d.rfind("beat", 0) == 0; });
        }));
    };
    gm("addResource 2 500");
    EXPECT_FALSE(balances.contains(2)) << "logged only";
    EXPECT_TRUE(Engine::Log::Contains("developer command 'addResource 2 500' is logged and not run"));

    server->SetDeveloperCommands(true);
    gm("addResource 2 500");
    ASSERT_TRUE(balances.contains(2));
    const std::int64_t jade = balances[2];
    EXPECT_GE(jade, 500);
    gm("addResource 2 -" + std::to_string(jade + 1));  // below 0: refused
    EXPECT_EQ(balances[2], jade);
    gm("addResource 2 -" + std::to_string(jade));  // exactly 0
    EXPECT_EQ(balances[2], 0);
    for (const char* bad : {"addResource 2", "addResource x 5", "addResource 2 5 6", "addResource 2 +5", "rm -rf 2 5"}) {
        gm(bad);
        EXPECT_EQ(balances[2], 0) << bad;
    }
    // Sums past the 64-bit range are refused, at both ends.
    gm("addResource 2 9223372036854775807");
    EXPECT_EQ(balances[2], std::numeric_limits<std::int64_t>::max());
    gm("addResource 2 1");
    EXPECT_EQ(balances[2], std::numeric_limits<std::int64_t>::max());
    gm("addResource 2 -9223372036854775807");
    EXPECT_EQ(balances[2], 0);
    gm("addResource 2 -9223372036854775808");
    EXPECT_EQ(balances[2], 0);
}

}  // namespace
}  // namespace LoopbackTest
