// The channel (distributor) SDK as the game reaches it: its calls, its
// records and its listener. The channel driver (cloud/ChannelSDKDriver) is the
// only caller and the listener; callbacks come on the main thread.
//
//   DesktopChannelSdk   this desktop's stand-in, a working account: init
//                       succeeds; login answers on the next frame with the
//                       local account id (setting "Desktop.ChannelAccountId",
//                       made once from the OS random source) and a fresh random
//                       session token; logout answers on the next frame; pay
//                       answers on the next frame with the result the setting
//                       "Desktop.PayResult" names (0 success, the default,
//                       1 cancelled, 2 failed); a successful payment first
//                       posts the order (orderId, goodsId, amount) to the
//                       game server's payment notice address, the setting
//                       "Desktop.PayNoticeAddress", as a channel's payment
//                       server would; there is no exit dialog.
//   RecordingChannelSdk records every call (tests); the test calls the listener.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Sdk {

struct ChannelUser {
    std::string userId, userName, token, error;
};

struct ChannelPayResult {
    std::string orderNo;        // the channel's order number
    std::string clientOrderId;  // the order id the game sent
    std::string extra;
};

struct ChannelOrder {
    std::string goodsId, goodsName, goodsDesc, quantifier;
    int count = 0;
    double amount = 0.0, price = 0.0;
    std::string clientOrderId, callbackUrl, extraParams;
};

struct ChannelRole {
    std::string serverName, serverId, roleName, roleId, balance, vipLevel, roleLevel, partyName, roleCreateTime;
    // Set ("" each) in role reports, left unset in a payment's role record.
    bool reportFields = false;
    std::string profession, gender, power, partyId, professionId, partyRoleId, partyRoleName, friendList;
};

// The SDK's callbacks, in the SDK's order.
class IChannelListener {
public:
    virtual ~IChannelListener() = default;
    virtual void onInitSuccess() = 0;
    virtual void onInitFailed(const std::string& error) = 0;
    virtual void onLoginSuccess(const ChannelUser& user) = 0;
    virtual void onSwitchAccountSuccess(const ChannelUser& user) = 0;
    virtual void onLoginFailed(const std::string& error) = 0;
    virtual void onLogoutSuccess() = 0;
    virtual void onSucceed(const std::string& infos) = 0;
    virtual void onFailed(const std::string& message) = 0;
    virtual void onPaySuccess(const ChannelPayResult& result) = 0;
    virtual void onPayFailed(const ChannelPayResult& result) = 0;
    virtual void onPayCancel(const ChannelPayResult& result) = 0;
    virtual void onExitSuccess() = 0;
    virtual void onPrivaceAgree() = 0;
    virtual void onPrivaceRefuse() = 0;
};

class IChannelSdk {
public:
    virtual ~IChannelSdk() = default;
    // Borrowed; nullptr stops the callbacks.
    void SetListener(IChannelListener* listener) { listener_ = listener; }
    IChannelListener* Listener() const { return listener_; }

    virtual void Init() = 0;
    virtual void Login() = 0;
    virtual void Logout() = 0;
    virtual void Pay(const ChannelOrder& order, const ChannelRole& role) = 0;
    virtual void CreateRole(const ChannelRole& role) = 0;
    virtual void EnterGame(const ChannelRole& role) = 0;
    virtual void UpdateRole(const ChannelRole& role) = 0;
    // Channel functions: 101 notice board, 102 user centre, 105 real-name
    // registration, 107 paused game, 108 customer centre, 109 goods query.
    virtual void CallFunction(int function) = 0;
    virtual bool HasExitDialog() const = 0;
    virtual void Exit() = 0;  // the channel's own exit dialog
    virtual void ExitGame() = 0;  // ends the game after a confirmed exit
    virtual void InitImplementation() = 0;  // after the privacy agreement

private:
    IChannelListener* listener_ = nullptr;
};

class DesktopChannelSdk final : public IChannelSdk {
public:
    static constexpr const char* AccountIdSetting = "Desktop.ChannelAccountId";  // text
    static constexpr const char* PayResultSetting = "Desktop.PayResult";         // int
    static constexpr const char* PayNoticeSetting = "Desktop.PayNoticeAddress";  // text, "http://host:port/pay"

    DesktopChannelSdk();
    ~DesktopChannelSdk() override;
    void Init() override;
    void Login() override;
    void Logout() override;
    void Pay(const ChannelOrder& order, const ChannelRole& role) override;
    void CreateRole(const ChannelRole&) override {}
    void EnterGame(const ChannelRole&) override {}
    void UpdateRole(const ChannelRole&) override {}
    void CallFunction(int) override {}
    bool HasExitDialog() const override { return false; }
    void Exit() override {}
    void ExitGame() override {}
    void InitImplementation() override {}

    // 32 hex digits from the OS random source.
    static std::string RandomHex();

private:
    struct Life;
    void Answer(std::function<void(IChannelListener&)> answer);
    std::shared_ptr<Life> life_;  // answers pending in routines stop when the SDK goes
};

class RecordingChannelSdk final : public IChannelSdk {
public:
    void Init() override { calls.push_back("Init"); }
    void Login() override { calls.push_back("Login"); }
    void Logout() override { calls.push_back("Logout"); }
    void Pay(const ChannelOrder& order, const ChannelRole& role) override {
        calls.push_back("Pay");
        orders.push_back(order);
        roles.push_back(role);
    }
    void CreateRole(const ChannelRole& role) override { Role("CreateRole", role); }
    void EnterGame(const ChannelRole& role) override { Role("EnterGame", role); }
    void UpdateRole(const ChannelRole& role) override { Role("UpdateRole", role); }
    void CallFunction(int function) override { calls.push_back("CallFunction " + std::to_string(function)); }
    bool HasExitDialog() const override { return exitDialog; }
    void Exit() override { calls.push_back("Exit"); }
    void ExitGame() override { calls.push_back("ExitGame"); }
    void InitImplementation() override { calls.push_back("InitImplementation"); }

    bool exitDialog = false;
    std::vector<std::string> calls;
    std::vector<ChannelOrder> orders;
    std::vector<ChannelRole> roles;

private:
    void Role(const char* call, const ChannelRole& role) {
        calls.push_back(call);
        roles.push_back(role);
    }
};

}  // namespace Sdk
