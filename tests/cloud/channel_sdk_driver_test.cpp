// The channel SDK driver: its requests as the SDK receives them (the order
// and role records field by field, function 105 before entering the game)
// and its callbacks as data nodes, preferences and events.
#include <string>
#include <vector>

#include "bridge_fixture.h"
#include "config/data_rows.h"
#include "config/state/setting_extension.h"

namespace {

using namespace CloudTest;
using Lines = std::vector<std::string>;

// Seeds the nodes that the driver fills its role record from, so one expectation serves both
// payments and role reports. Results are then read from the recorded SDK calls, nodes, settings
// and events.
class Channel : public BridgeFixture {
protected:
    Channel() {
        nodes.SetData<Framework::VarString>("player.nickName", "Kit");
        nodes.SetData<Framework::VarInt16>("owner.level", 12);
        nodes.SetData<Framework::VarInt64>("player.createTime", 1700000000123);
    }
    // The role id repeats the nickname, and the numeric level 12 becomes text. The report flag is
    // the one field that differs by caller: false with a payment, true with create, enter and
    // update.
    static void ExpectRole(const Sdk::ChannelRole& role, bool report) {
        EXPECT_EQ(role.serverName, "官服一");
        EXPECT_EQ(role.serverId, "1");
        EXPECT_EQ(role.roleName, "Kit");
        EXPECT_EQ(role.roleId, "Kit");
        EXPECT_EQ(role.balance, "0");
        EXPECT_EQ(role.vipLevel, "1");
        EXPECT_EQ(role.roleLevel, "12");
        EXPECT_EQ(role.partyName, "");
        EXPECT_EQ(role.roleCreateTime, "1700000000123");
        EXPECT_EQ(role.reportFields, report);
    }
};

TEST_F(Channel, PayGivesTheOrderAndRoleRecordsAndEveryResultNamesTheClientOrder) {
    OrvelKit::DRShop row;
    std::string error;
    // The leading tab leaves the first column empty, so 3 is the id, 6 the cost and gp.gem.60 the
    // product text; id and product text joined by an underscore give the client order id
    // 3_gp.gem.60.
    ASSERT_TRUE(row.ParseText("\t3\t1\t0\t2,60\t1\t6\tgp.gem.60\t0\t0", &error)) << error;
    channel.onPay(row);
    ASSERT_EQ(channelSdk->orders.size(), 1u);
    const Sdk::ChannelOrder& order = channelSdk->orders[0];
    EXPECT_EQ(order.goodsId, "3");
    EXPECT_EQ(order.goodsName, "宝石");
    EXPECT_EQ(order.goodsDesc, "宝石");
    EXPECT_EQ(order.quantifier, "个");
    EXPECT_EQ(order.count, 1);
    EXPECT_EQ(order.amount, 6.0);
    EXPECT_EQ(order.price, 6.0);
    EXPECT_EQ(order.clientOrderId, "3_gp.gem.60");
    EXPECT_EQ(order.callbackUrl, "");
    EXPECT_EQ(order.extraParams, "");
    ExpectRole(channelSdk->roles[0], false);

    // The result carries the order's own client id back, and the events name that id; CH-1 appears
    // in none of them. The first event argument tells the outcome: 0 paid, 1 cancelled, 2 failed.
    const Sdk::ChannelPayResult result{"CH-1", order.clientOrderId, "x"};
    channel.onPaySuccess(result);
    channel.onPayCancel(result);
    channel.onPayFailed(result);
    EXPECT_EQ(Heard(), (Lines{"Purchased(0,3_gp.gem.60,orderId)", "Purchased(1,3_gp.gem.60,orderId)",
                              "Purchased(2,3_gp.gem.60,orderId)"}));
}

TEST_F(Channel, RoleReportsAndRealNameRegistrationFirst) {
    channel.onCreatRole();
    channel.onEnterGame();
    channel.onUpdateRoleInfo();
    EXPECT_EQ(channelSdk->calls, (Lines{"CreateRole", "CallFunction 105", "EnterGame", "UpdateRole"}));
    // Four SDK calls but three roles: function 105 carries none.
    ASSERT_EQ(channelSdk->roles.size(), 3u);
    for (const auto& role : channelSdk->roles) ExpectRole(role, true);
    EXPECT_TRUE(Engine::Log::Contains("title: enterGame, message: enterGame 方法已被调用"));
}

TEST_F(Channel, LoginWritesTheAccountAndLogsNoToken) {
    channel.onLoginSuccess({"u-1", "Ann", "SECRET-1", ""});
    EXPECT_EQ(Node("player.accountID"), "u-1");
    EXPECT_EQ(Node("player.token"), "SECRET-1");
    EXPECT_EQ(settings.GetString("player"), "Ann");
    channel.onLoginFailed("no network");
    EXPECT_EQ(Node("player.accountID"), "u-1");
    // Finding the account id shows that the login was logged, so the token search below does not
    // pass on an empty log.
    EXPECT_TRUE(Engine::Log::Contains("u-1"));
    for (const auto& line : Engine::Log::Lines()) EXPECT_EQ(line.text.find("SECRET"), std::string::npos) << line.text;
}

TEST_F(Channel, SwitchAndLogoutReturnToLoginAsALogout) {
    settings.SetString("player", "Ann");
    // The new account reaches the nodes, yet the saved name is removed, where a plain login would
    // have stored Bo.
    channel.onSwitchAccountSuccess({"u-2", "Bo", "tok-2", ""});
    EXPECT_EQ(Node("player.accountID"), "u-2");
    EXPECT_EQ(Node("player.token"), "tok-2");
    EXPECT_FALSE(settings.HasSetting("player"));
    EXPECT_EQ(Heard(), Lines{"LoggedOut(0)"});  // not the switched-account event

    // Saved again because the switch removed it; without this the next check would hold even if
    // logout did nothing.
    settings.SetString("player", "Bo");
    channel.onLogoutSuccess();
    EXPECT_FALSE(settings.HasSetting("player"));
    EXPECT_TRUE(Engine::Log::Contains("主动断开与服务器的连接"));
    EXPECT_EQ(Heard(), Lines{"LoggedOut(0)"});
}

TEST_F(Channel, PrivacyAgreementConfirmsTheProtocol) {
    channel.onPrivaceAgree();
    EXPECT_TRUE(OrvelGame::SettingExtension::IsProtocolConfirmed(settings, false));
    EXPECT_EQ(channelSdk->calls, Lines{"InitImplementation"});
    EXPECT_EQ(Heard(), Lines{"ProtocolConfirm"});
}

TEST_F(Channel, ExitUsesTheChannelsDialogOnlyWhenItHasOne) {
    channel.onExit();  // no dialog: the game's own exit form (there is no UI here: logged)
    EXPECT_EQ(channelSdk->calls, Lines{});
    EXPECT_TRUE(Engine::Log::Contains(Engine::LogLevel::Error, "exit form"));
    // Switched on after the first exit, so the driver has to ask the SDK at each exit and not keep
    // an earlier answer.
    channelSdk->exitDialog = true;
    channel.onExit();
    EXPECT_EQ(channelSdk->calls, Lines{"Exit"});
}

TEST_F(Channel, TheGamesInterfaceReachesTheShellsDriver) {
    // The lookup is given no driver, yet its calls must arrive at the fixture's SDK in order.
    OrvelGame::ChannelSDKLookup lookup;
    lookup.onInit();
    lookup.onLogin();
    lookup.onUpdateRoleInfo();
    EXPECT_EQ(channelSdk->calls, (Lines{"Init", "Login", "UpdateRole"}));
}

}  // namespace
