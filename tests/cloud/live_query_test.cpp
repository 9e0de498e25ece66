/*
 * Drives the game controller's live query for a player's notifications against a fake backend. The
 * fixture names the player, installs the account services and listens for the notify event. A test
 * then subscribes, pushes records through the fake, lets the world settle, and looks at the events
 * heard, the log and the fake's list of calls. Controller, player info and services are
 * process-wide, so the fixture's destructor has to undo what its constructor and the test changed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud/cloud_notify.h"
#include "cloud/player_info.h"
#include "cloud_fixture.h"
#include "game/account_interfaces.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "kit/subscriptions.h"

namespace {

using OrvelGame::AccountServices;
using OrvelGame::CloudNotify;
using OrvelGame::ENotifyType;
using OrvelGame::GameController;
using OrvelGame::PlayerInfo;
namespace Event = OrvelGame::Event;

// Keeps the notices of the raised events as shared pointers, so they can still be examined after
// the event is over.
struct Heard {
    std::vector<std::shared_ptr<const OrvelGame::ICloudNotify>> notices;
    void On(const Framework::AnyRef&, const Event::LiveQueryNotifyEventArgs& e) { notices.push_back(e.Data); }
};

class LiveQueryTest : public CloudTest::CloudFixture {
protected:
    // The nickname set here is the value the query later compares with a notice's playerId, so
    // "p1" makes this player the receiver.
    LiveQueryTest() {
        PlayerInfo::Instance().SetNickNameField("p1");
        AccountServices::Install(nullptr, &PlayerInfo::Instance(), nullptr, nullptr,
                                 &OrvelGame::CloudNotifies::Instance());
        subs.Subscribe<&Heard::On>(&heard);
    }
    // The controller outlives the fixture, so its query is ended before the services are taken
    // away; a query left open would count as already subscribed in the next test.
    ~LiveQueryTest() override {
        controller.UnsubscribeLiveQuery();
        AccountServices::Uninstall();
        PlayerInfo::Instance().SetNickNameField(oldName);
    }
    // Subscribes and waits for the service's answer.
    std::optional<bool> Subscribe() {
        // Empty means that no answer came within ten frames. It equals neither true nor false, so
        // a silent controller fails both kinds of check.
        std::optional<bool> answer;
        controller.CheckAndSubscribeLiveQuery([&answer](bool subscribed) { answer = subscribed; });
        for (int i = 0; i < 10 && !answer; ++i) world.RunFrame();
        return answer;
    }
    // Counts the requests that reached the fake, whatever their outcome. Two callers served by one
    // request therefore count once.
    int Subscriptions() const {
        int n = 0;
        for (const auto& call : fake.Calls()) n += call.op == "SubscribeLiveQuery";
        return n;
    }
    static std::shared_ptr<CloudNotify> Notice(std::string id, std::string playerId, ENotifyType type) {
        auto notice = CloudNotify::CreateAndInit(playerId);
        notice->SetObjectId(std::move(id));
        notice->SetNotifyType(type);
        return notice;
    }

    // The default initialiser runs before the constructor's body, so this holds the name from
    // before it became "p1".
    const std::string oldName = PlayerInfo::Instance().NickName();
    GameController& controller = GameController::Instance();
    Heard heard;
    OrvelKit::Subscriptions subs;
};

TEST_F(LiveQueryTest, SubscribesOnceToThePlayersNotifications) {
    ASSERT_EQ(Subscribe(), true);
    EXPECT_TRUE(controller.LiveQuerySubscribed());
    ASSERT_EQ(Subscriptions(), 1);
    // Refers into the fake's list of calls, so it is used before the next subscription adds to
    // that list.
    const Sdk::BackendQuery& query = *fake.Calls().back().query;
    EXPECT_EQ(query.ClassName(), CloudNotify::CClassName);
    ASSERT_EQ(query.Conditions().size(), 1u);
    EXPECT_EQ(query.Conditions()[0].first, "playerId");
    EXPECT_TRUE(query.Matches(*CloudNotify::CreateAndInit("p1")));
    EXPECT_FALSE(query.Matches(*CloudNotify::CreateAndInit("p2")));

    EXPECT_EQ(Subscribe(), true);  // already there: nothing new
    EXPECT_EQ(Subscriptions(), 1);

    // A second call while the first waits for its answer makes no second one either.
    controller.UnsubscribeLiveQuery();
    // No frame runs between the two calls, so the second finds the first still waiting. Both
    // callers hear true from one request; the total of 2 is the earlier request plus this one.
    bool first = false;
    controller.CheckAndSubscribeLiveQuery([&first](bool subscribed) { first = subscribed; });
    EXPECT_EQ(Subscribe(), true);
    EXPECT_TRUE(first);
    EXPECT_EQ(Subscriptions(), 2);
}

TEST_F(LiveQueryTest, APushedNotificationIsLoggedAndRaised) {
    ASSERT_EQ(Subscribe(), true);
    // Both records are pushed, but the query's playerId condition lets n1 through and holds n2
    // back, so n2 reaches neither the log nor the event.
    fake.Push(Notice("n1", "p1", ENotifyType::OrderChange));
    fake.Push(Notice("n2", "p2", ENotifyType::Mail));  // another player's
    Settle();
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Info, "OnLiveQuery Create: n1"));
    EXPECT_FALSE(Engine::Log::Contains("OnLiveQuery Create: n2"));
    ASSERT_EQ(heard.notices.size(), 1u);
    EXPECT_EQ(heard.notices[0]->NotifyType(), ENotifyType::OrderChange);

    // A record of another class is logged but raises nothing; no record at all is an error.
    auto other = std::make_shared<Sdk::BackendObject>("Mail");
    other->SetObjectId("m1");
    // Called directly, past the query's filter, to reach the handler with a record that is no
    // notice and then with null.
    controller.OnCreateLiveQuery(other);
    controller.OnCreateLiveQuery(nullptr);
    Settle();
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Info, "OnLiveQuery Create: m1"));
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "pushed no record"));
    EXPECT_EQ(heard.notices.size(), 1u);
}

TEST_F(LiveQueryTest, UnsubscribingDropsItAndLatePushes) {
    ASSERT_EQ(Subscribe(), true);
    // The push is made while the query is live but has not been delivered yet. Ending the query
    // must drop it as well as n2, which is pushed afterwards.
    fake.Push(Notice("n1", "p1", ENotifyType::Logout));  // on its way when the query ends
    controller.UnsubscribeLiveQuery();
    EXPECT_FALSE(controller.LiveQuerySubscribed());
    fake.Push(Notice("n2", "p1", ENotifyType::Logout));
    Settle();
    EXPECT_TRUE(heard.notices.empty());
    EXPECT_FALSE(Engine::Log::Contains("OnLiveQuery Create"));

    ASSERT_EQ(Subscribe(), true);  // a new one can be made
    EXPECT_EQ(Subscriptions(), 2);

    // Ended before the service answers: the caller hears false, the late answer nothing.
    controller.UnsubscribeLiveQuery();
    std::optional<bool> answer;
    controller.CheckAndSubscribeLiveQuery([&answer](bool subscribed) { answer = subscribed; });
    controller.UnsubscribeLiveQuery();
    // Checked before any frame runs: unsubscribing itself answers the waiting caller. After Settle
    // the late answer must neither change this nor turn the subscription on.
    EXPECT_EQ(answer, false);
    Settle();
    EXPECT_EQ(answer, false);
    EXPECT_FALSE(controller.LiveQuerySubscribed());
}

TEST_F(LiveQueryTest, NothingIsSubscribedWithoutThePlayersId) {
    // An empty id and missing account services both end in false before a request is made, which
    // the count of 0 confirms.
    PlayerInfo::Instance().SetNickNameField("");
    EXPECT_EQ(Subscribe(), false);
    AccountServices::Uninstall();
    EXPECT_EQ(Subscribe(), false);
    EXPECT_EQ(Subscriptions(), 0);
    EXPECT_FALSE(controller.LiveQuerySubscribed());
}

// The caller gets false and not silence, and the controller does not stay marked as subscribed.
TEST_F(LiveQueryTest, AFailedSubscriptionIsLoggedAndDropped) {
    Sdk::IBackendClient::Install(nullptr);  // the uninitialised client
    EXPECT_EQ(Subscribe(), false);
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Warning, "not initialised"));
    EXPECT_FALSE(controller.LiveQuerySubscribed());
}

}  // namespace
