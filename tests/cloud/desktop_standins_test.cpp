// This desktop's stand-ins for the channel SDK and the Android layer, driven
// through the real drivers on a manual clock (0.25 s a frame, unscaled).
#include <string>
#include <vector>

#include "bridge_fixture.h"
#include "config/data_rows.h"
#include "platform/engine/behaviour.h"

namespace {

using namespace CloudTest;
using Lines = std::vector<std::string>;

// Upper-case digits fail too, so this pins the exact form of the ids and tokens and not just their
// length.
bool IsHex32(const std::string& text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Members are built in the order they are declared: the world first, then the shell object, the
// shared components, and last the two drivers that are added to the same shell.
class Desktop : public ::testing::Test {
protected:
    // Runs after all members exist. One frame lets the shell start up, and the log is then cleared
    // so that a test sees just the lines it causes itself.
    Desktop() {
        shell.AddComponent<OrvelKit::GameInstance>();
        world.RunFrame();
        Engine::Log::Clear();
    }
    std::string Node(const char* path) const {
        const auto* v = nodes.GetData<Framework::VarString>(path);
        return v ? v->Value() : "<none>";
    }

    Engine::ScopedLogCapture log;
    Engine::World world;
    Engine::ManualClock& clock = world.UseManualClock(0.25);  // seconds per frame, unscaled
    Engine::SceneObject& shell = world.CreateObject("Shell");
    Framework::DataNodeComponent& nodes = shell.AddComponent<Framework::DataNodeComponent>();
    Framework::EventComponent& events = shell.AddComponent<Framework::EventComponent>();
    Framework::SettingComponent& settings = shell.AddComponent<Framework::SettingComponent>();
    OrvelGame::MobileSDKDriver& bridge =
        OrvelGame::AddMobileSDKDriver(shell, std::make_unique<Sdk::DesktopNativeHost>());
    OrvelGame::ChannelSDKDriver& channel =
        OrvelGame::AddChannelSDKDriver(shell, std::make_unique<Sdk::DesktopChannelSdk>());
};

TEST_F(Desktop, LoginAnswersNextFrameWithTheLocalAccountAndAFreshToken) {
    // The answer comes a frame later, so the account node must still be missing right after the
    // call.
    channel.onLogin();
    EXPECT_EQ(Node("player.accountID"), "<none>");
    world.RunFrame();
    const std::string id = Node("player.accountID"), token = Node("player.token");
    EXPECT_TRUE(IsHex32(id)) << id;
    EXPECT_TRUE(IsHex32(token));
    EXPECT_NE(id, token);
    // The id made at the first login is saved in the settings, which is where the second login
    // finds it again.
    EXPECT_EQ(settings.GetString(Sdk::DesktopChannelSdk::AccountIdSetting), id);

    channel.onLogin();
    world.RunFrame();
    EXPECT_EQ(Node("player.accountID"), id);  // made once
    EXPECT_NE(Node("player.token"), token);   // fresh every login
    // Both tokens are searched for: the local variable holds the first one, the node by now the
    // second.
    for (const auto& line : Engine::Log::Lines()) {
        EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(Node("player.token")), std::string::npos) << line.text;
    }
}

TEST_F(Desktop, AStoredAccountIdIsKept) {
    // Stored before onInit and onLogin, so the login has to take this id and make none of its own.
    settings.SetString(Sdk::DesktopChannelSdk::AccountIdSetting, "desk-1");
    channel.onInit();
    channel.onLogin();
    world.RunFrame();
    EXPECT_EQ(Node("player.accountID"), "desk-1");
    EXPECT_TRUE(Engine::Log::Contains("title: onInitSuccess"));
}

class DesktopPay : public Desktop {
protected:
    // Makes one purchase and returns each purchase event heard as "state:orderId". The
    // subscription and the list are local, so repeated calls in one test do not mix their answers.
    std::vector<std::string> Pay() {
        OrvelKit::DRShop row;
        std::string error;
        // The fields are split by tabs and the line starts with an empty one. The row gets id 3
        // and product gp.gem.60, which together make the order id 3_gp.gem.60.
        EXPECT_TRUE(row.ParseText("\t3\t1\t0\t2,60\t1\t6\tgp.gem.60\t0\t0", &error)) << error;
        std::vector<std::string> states;
        Framework::EventSubscriptions subscription;
        subscription.Add(events, OrvelGame::ChannelPurchasedEventArgs::EventId(),
                         Framework::EventHandler::WithToken(this, [&](const Framework::AnyRef&, const Framework::GameEventArgs& e) {
                             const auto& p = static_cast<const OrvelGame::ChannelPurchasedEventArgs&>(e);
                             states.push_back(std::to_string(p.State) + ":" + p.OrderId);
                         }));
        channel.onPay(row);
        world.RunFrame();  // the SDK answers
        world.RunFrame();  // the event is dispatched
        return states;
    }
};

// The setting is read again for each payment, so changing it between two calls changes the next
// answer: 0, 1 and 2 come back as the event's state.
TEST_F(DesktopPay, TheResultSettingChoosesTheAnswer) {
    EXPECT_EQ(Pay(), Lines{"0:3_gp.gem.60"});  // default success
    settings.SetInt(Sdk::DesktopChannelSdk::PayResultSetting, 1);
    EXPECT_EQ(Pay(), Lines{"1:3_gp.gem.60"});
    settings.SetInt(Sdk::DesktopChannelSdk::PayResultSetting, 2);
    EXPECT_EQ(Pay(), Lines{"2:3_gp.gem.60"});
}

class Asker final : public Engine::Behaviour, public OrvelKit::IAdSource {
public:
    // Keeps the answers in order, so a test can see both what came and how often.
    void AdEvent(bool played, OrvelKit::AdType) override { heard.push_back(played ? "watched" : "cancelled"); }
    Lines heard;
};

TEST_F(Desktop, AnAdvertIsWatchedAfterTheDelayOrCancelledWhenSet) {
    Asker& asker = world.CreateObject("Form").AddComponent<Asker>();
    bridge.ShowRewardAdVideo(&asker, OrvelKit::DoubleIncome);
    // Three frames of 0.25 s end short of the default delay of one second; the fourth reaches it.
    for (int i = 0; i < 3; ++i) world.RunFrame();  // 0.75 s
    EXPECT_TRUE(asker.heard.empty());
    world.RunFrame();  // 1 s
    EXPECT_EQ(asker.heard, Lines{"watched"});

    // With a delay of 2 s the answer is due on the eighth frame, so after seven the list still
    // holds just the first advert.
    settings.SetFloat(Sdk::DesktopNativeHost::AdDelaySetting, 2.0f);
    settings.SetBool(Sdk::DesktopNativeHost::AdCancelledSetting, true);
    bridge.ShowRewardAdVideo(&asker, OrvelKit::DoubleIncome);
    for (int i = 0; i < 7; ++i) world.RunFrame();  // 1.75 s
    EXPECT_EQ(asker.heard, Lines{"watched"});
    world.RunFrame();  // 2 s
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(asker.heard, (Lines{"watched", "cancelled"}));

    bridge.ADSDKInit();
    bridge.ChannelLogin();
    // Twelve frames are 3 s, longer than the 2 s delay still set, so an answer to either call
    // would have shown up by now.
    for (int i = 0; i < 12; ++i) world.RunFrame();
    EXPECT_EQ(asker.heard.size(), 2u);  // other actions are not answered
}

}  // namespace
