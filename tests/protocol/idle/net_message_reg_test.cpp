/*
 * Exercises handlers whose registration in the shared Networker lasts as long as a NetMessageReg
 * object, and the helpers that build identifier and handler pairs for it. HandleNetMessage serves
 * as the probe: true while a handler is in place, false once it is gone. The Networker and the log
 * outlive a single test, so SetUp clears the log and the tests let go of their registrations
 * before they end.
 */
#include "protocol/idle/net_message_reg.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "protocol/messages.h"

namespace {

using namespace Network;
using namespace Network::Messages;

bool LogHas(Engine::LogLevel level, std::string_view text) {
    return std::any_of(Engine::Log::Memory().begin(), Engine::Log::Memory().end(),
                       [&](const Engine::LogLine& l) { return l.level == level && l.text.find(text) != std::string::npos; });
}

class NetMessageRegTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::Memory().clear();
        MessageFactory::Initialize();
    }
    Networker& net = Networker::sharedInstance();
};

TEST_F(NetMessageRegTest, RegistersUntilDisposedOrDestroyed) {
    std::vector<std::int64_t> times;
    GS2U_HeartBeat beat;
    beat.m_serverTime = 99;
    {
        NetMessageReg reg(NetMessageReg::Create([&times](const GS2U_HeartBeat& m) { times.push_back(m.m_serverTime); }));
        EXPECT_TRUE(net.HandleNetMessage(beat));
        EXPECT_EQ(times, std::vector<std::int64_t>{99});
    }
    EXPECT_FALSE(net.HandleNetMessage(beat));  // the destroyed registration is gone

    // This handler records m_serverTime + 1, so a last value of 100 instead of 99 proves that the
    // new registration ran. Only the skipped id 0 handler could push -1, which the final count
    // looks for.
    auto reg = std::make_unique<NetMessageReg>(std::vector<NetMessageReg::MessagePair>{
        NetMessageReg::Create([&times](GS2U_HeartBeat& m) { times.push_back(m.m_serverTime + 1); }),
        NetMessageReg::MakePair(MSG_GS2U_HeartBeat, {}),                               // no handler: skipped
        NetMessageReg::MakePair(MSG_Undefined, [&times](BaseMessage&) { times.push_back(-1); }),  // id 0: skipped
    });
    EXPECT_TRUE(net.HandleNetMessage(beat));
    EXPECT_EQ(times.back(), 100);
    reg->Dispose();
    // A second Dispose has to be harmless, and so does Destroy on an already disposed object;
    // Destroy also sets the caller's pointer to null.
    reg->Dispose();
    EXPECT_FALSE(net.HandleNetMessage(beat));
    NetMessageReg::Destroy(reg);
    EXPECT_EQ(reg, nullptr);
    EXPECT_EQ(std::count(times.begin(), times.end(), -1), 0);
}

TEST_F(NetMessageRegTest, UnregisteredClassesAreLoggedAndSkipped) {
    // Without an identifier the pair still comes back, carrying MSG_Undefined, which a
    // registration skips as the test above shows.
    const auto pair = NetMessageReg::Create([](const U2GS_HeartBeat&) {});
    EXPECT_EQ(pair.first, MSG_Undefined);
    EXPECT_TRUE(LogHas(Engine::LogLevel::Error, "NetMessage no define: Network::Messages::U2GS_HeartBeat"));
    const auto dummy = NetMessageReg::BindDummy<U2GS_Login>();
    EXPECT_EQ(dummy.first, MSG_Undefined);
    EXPECT_TRUE(LogHas(Engine::LogLevel::Error, "NetMessage not define: Network::Messages::U2GS_Login"));
}

TEST_F(NetMessageRegTest, BindPassesNullForAnotherClassAndDummyLogs) {
    std::vector<const GS2U_HeartBeat*> seen;
    const auto pair = NetMessageReg::Bind<GS2U_HeartBeat>([&seen](GS2U_HeartBeat* m) { seen.push_back(m); });
    EXPECT_EQ(pair.first, MSG_GS2U_HeartBeat);
    GS2U_HeartBeat beat;
    GS2U_Login login;
    pair.second(beat);
    // A login is no GS2U_HeartBeat, so a handler given to Bind has to expect a null pointer.
    pair.second(login);
    EXPECT_EQ(seen, (std::vector<const GS2U_HeartBeat*>{&beat, nullptr}));

    const auto dummy = NetMessageReg::BindDummy<GS2U_Login>();
    EXPECT_EQ(dummy.first, MSG_GS2U_Login);
    NetMessageReg reg(dummy);
    EXPECT_TRUE(net.HandleNetMessage(login));
    EXPECT_TRUE(LogHas(Engine::LogLevel::Error, "MSG_GS2U_Login"));
}

}  // namespace
