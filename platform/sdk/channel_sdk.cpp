/*
 * Plays the channel on a desktop by answering each request itself, and reports a paid order to the
 * game server. Init, Login, Logout and Pay work out their result at once and pass it to Answer as
 * a callback. Answer runs that through a routine one frame later, or directly when no world
 * exists. Settings supply the account id, the payment result and the notice address, and a missing
 * setting component leaves defaults in place.
 */
#include "platform/sdk/channel_sdk.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <functional>

#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/routine.h"
#include "platform/engine/world.h"
#include "platform/framework/component.h"
#include "platform/framework/setting_component.h"
#include "platform/framework/web_request_component.h"

namespace Sdk {

// Pending routines hold this only weakly. life_ is the lasting owner, so destroying the SDK
// expires their pointers before they can reach sdk.
struct DesktopChannelSdk::Life {
    DesktopChannelSdk* sdk;
};

namespace {

// A template because Life is a private nested type that a free function cannot name. Both
// parameters are taken by value, so the coroutine keeps its own copies while it is suspended.
template <typename Life>
Engine::Routine NextFrameThen(std::weak_ptr<Life> life, std::function<void(IChannelListener&)> answer) {
    co_await Engine::NextFrame{};
    auto alive = life.lock();
    if (!alive) co_return;
    // The listener is looked up after the wait, so one cleared or replaced in the meantime is
    // respected.
    if (IChannelListener* listener = alive->sdk->Listener()) answer(*listener);
}

Framework::SettingComponent* Settings() { return Framework::ComponentRegistry::Get<Framework::SettingComponent>(); }

std::string FormEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps bytes above 127 non-negative, as isalnum and the kHex index need.
    // For example, ':' is 0x3A and becomes "%3A".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// A channel's payment side tells the game server of the paid order, as the
// channel's server would; the game server then delivers the product.
void PostPayNotice(const ChannelOrder& order) {
    Framework::SettingComponent* settings = Settings();
    const std::string address = settings ? settings->GetString(DesktopChannelSdk::PayNoticeSetting) : std::string();
    auto* web = Framework::ComponentRegistry::Get<Framework::WebRequestComponent>();
    // Without an address or web component the order still counts as paid: Pay goes on to report
    // success.
    if (address.empty() || web == nullptr) {
        Engine::Log::Warning("Desktop channel: no payment notice address (setting {0}); order '{1}' is paid but the game "
                             "server is not told.", DesktopChannelSdk::PayNoticeSetting, order.clientOrderId);
        return;
    }
    const std::string body = "orderId=" + FormEncode(order.clientOrderId) + "&goodsId=" + FormEncode(order.goodsId) +
                             "&amount=" + FormEncode(fmt::format("{}", order.amount));
    web->AddWebRequest(address, std::vector<std::uint8_t>(body.begin(), body.end()));
}

}  // namespace

DesktopChannelSdk::DesktopChannelSdk() : life_(std::make_shared<Life>(Life{this})) {}
DesktopChannelSdk::~DesktopChannelSdk() = default;

std::string DesktopChannelSdk::RandomHex() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::byte bytes[16];
    Engine::OsRandom::Fill(bytes);
    std::string out;
    for (std::byte b : bytes) {
        // High digit first, and leading zeros stay: byte 0x0A gives "0a", so the length is fixed.
        out += kHex[static_cast<unsigned>(b) >> 4];
        out += kHex[static_cast<unsigned>(b) & 15];
    }
    return out;
}

// Callbacks wait for the next frame, as a real SDK answers later than the call;
// without a world running frames they come at once.
void DesktopChannelSdk::Answer(std::function<void(IChannelListener&)> answer) {
    if (Engine::World* world = Engine::World::Current())
        world->StartSharedRoutine(NextFrameThen(std::weak_ptr<Life>(life_), std::move(answer)));
    else if (IChannelListener* listener = Listener())
        answer(*listener);
}

void DesktopChannelSdk::Init() {
    Answer([](IChannelListener& l) { l.onInitSuccess(); });
}

void DesktopChannelSdk::Login() {
    Framework::SettingComponent* settings = Settings();
    std::string id = settings ? settings->GetString(AccountIdSetting) : std::string();
    // A new id is saved so that later logins find the same account. Without settings, each login
    // gets a different id.
    if (id.empty()) {
        id = RandomHex();
        if (settings) {
            settings->SetString(AccountIdSetting, id);
            settings->Save();
        }
    }
    ChannelUser user{id, id, RandomHex(), ""};
    Answer([user](IChannelListener& l) { l.onLoginSuccess(user); });
}

void DesktopChannelSdk::Logout() {
    Answer([](IChannelListener& l) { l.onLogoutSuccess(); });
}

void DesktopChannelSdk::Pay(const ChannelOrder& order, const ChannelRole&) {
    Framework::SettingComponent* settings = Settings();
    const int result = settings ? settings->GetInt(PayResultSetting, 0) : 0;
    ChannelPayResult pay{"desktop-" + RandomHex().substr(0, 12), order.clientOrderId, ""};
    if (result == 1) {
        Answer([pay](IChannelListener& l) { l.onPayCancel(pay); });
    } else if (result == 0) {
        // The notice is handed over before the success answer is queued, and its reply is not
        // awaited.
        PostPayNotice(order);
        Answer([pay](IChannelListener& l) { l.onPaySuccess(pay); });
    } else {
        // Any value other than 0 or 1 lands here.
        Answer([pay](IChannelListener& l) { l.onPayFailed(pay); });
    }
}

}  // namespace Sdk
