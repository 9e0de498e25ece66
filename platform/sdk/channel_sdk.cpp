#include "platform/sdk/channel_sdk.h"

#include <cstddef>
#include <functional>

#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/routine.h"
#include "platform/engine/world.h"
#include "platform/framework/component.h"
#include "platform/framework/setting_component.h"

namespace Sdk {

struct DesktopChannelSdk::Life {
    DesktopChannelSdk* sdk;
};

namespace {

template <typename Life>
Engine::Routine NextFrameThen(std::weak_ptr<Life> life, std::function<void(IChannelListener&)> answer) {
    co_await Engine::NextFrame{};
    auto alive = life.lock();
    if (!alive) co_return;
    if (IChannelListener* listener = alive->sdk->Listener()) answer(*listener);
}

Framework::SettingComponent* Settings() { return Framework::ComponentRegistry::Get<Framework::SettingComponent>(); }

}  // namespace

DesktopChannelSdk::DesktopChannelSdk() : life_(std::make_shared<Life>(Life{this})) {}
DesktopChannelSdk::~DesktopChannelSdk() = default;

std::string DesktopChannelSdk::RandomHex() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::byte bytes[16];
    Engine::OsRandom::Fill(bytes);
    std::string out;
    for (std::byte b : bytes) {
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
        Answer([pay](IChannelListener& l) { l.onPaySuccess(pay); });
    } else {
        Answer([pay](IChannelListener& l) { l.onPayFailed(pay); });
    }
}

}  // namespace Sdk
