/*
 * Answers one kind of request, the rewarded ad, with a JSON reply sent after a delay. SendMessage
 * picks the delay and text, a routine waits, and Life passes the text to the receiver. The host
 * holds the lasting strong reference to Life, so a reply still waiting when the host is destroyed
 * is dropped.
 */
#include "platform/sdk/native_host.h"

#include <memory>

#include "platform/engine/log.h"
#include "platform/engine/routine.h"
#include "platform/engine/world.h"
#include "platform/framework/component.h"
#include "platform/framework/setting_component.h"

namespace Sdk {

struct DesktopNativeHost::Life {
    DesktopNativeHost* host;
    void Answer(const std::string& message) const { host->Deliver(message); }
};

namespace {

// A template because Life is a private nested type that cannot be named out here; the argument
// deduces it.
template <typename Life>
Engine::Routine AnswerLater(std::weak_ptr<Life> life, float delay, std::string message) {
    co_await Engine::WaitRealSeconds{delay};  // seconds, unscaled
    if (auto alive = life.lock()) alive->Answer(message);
}

}  // namespace

DesktopNativeHost::DesktopNativeHost() : life_(std::make_shared<Life>(Life{this})) {}
DesktopNativeHost::~DesktopNativeHost() = default;

void DesktopNativeHost::SendMessage(int action, const std::optional<std::string>&) {
    if (action != ActionAdReward) return;
    float delay = DefaultAdDelay;
    bool cancelled = false;
    if (auto* settings = Framework::ComponentRegistry::Get<Framework::SettingComponent>()) {
        delay = settings->GetFloat(AdDelaySetting, DefaultAdDelay);
        cancelled = settings->GetBool(AdCancelledSetting, false);
    }
    // Negated so that NaN, which fails every comparison, becomes 0 just as -2 does.
    if (!(delay >= 0.0f)) delay = 0.0f;
    const std::string answer = cancelled ? R"({"action":3001,"state":1})" : R"({"action":3001,"state":0})";
    Engine::Log::Info("Desktop advert: {0} in {1} s.", cancelled ? "cancelled" : "watched", delay);
    Engine::World* world = Engine::World::Current();
    // Without a world to run the routine, the receiver is called before SendMessage returns.
    if (world == nullptr) {
        Deliver(answer);
        return;
    }
    world->StartSharedRoutine(AnswerLater(std::weak_ptr<Life>(life_), delay, answer));
}

}  // namespace Sdk
