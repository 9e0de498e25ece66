// The main screen's marquee as its buttons and the event panels see it
// (IMarqueeHost, implemented by MarqueeColumns, which the main screen carries
// and drives), a handle to it that can tell when it is gone, and what the
// marquee, the offers and the event panels need of the game
// (IMarqueeServices: income, ability, local spends and gains, flights, the
// rewarded advert, the boosts, the main screen). Tests stand in for the game
// by installing their own services.
#pragma once
#include <cstdint>

#include "kit/sdk_components.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace OrvelUI {

class ItemAdButton;
class ItemEventButton;
class RewardEventButton;

class IMarqueeHost {
public:
    virtual ~IMarqueeHost() = default;
    // Slides a registered ad button into its column (nothing for another one,
    // or for one already there).
    virtual void ShowMarqueeAdButton(ItemAdButton& button, bool animated) = 0;
    // Slides a button of the column out, unless its effect is running.
    virtual void HideMarqueeAdButton(ItemAdButton& button) = 0;
    virtual void ShowMarqueeEventButton(ItemEventButton& button, bool animated) = 0;
    virtual void HideMarqueeEventButton(ItemEventButton& button) = 0;
    // An event button is being shown.
    virtual bool EventShowing() const = 0;
    // The reward-event buttons of groups 1 and 2, or nullptr.
    virtual RewardEventButton* RewardEventButton1() const = 0;
    virtual RewardEventButton* RewardEventButton2() const = 0;
    // The scene object whose life bounds the host's.
    virtual Engine::Object& HostObject() = 0;
};

// A host that can tell when its object is gone.
class MarqueeHostHandle {
public:
    MarqueeHostHandle() = default;
    explicit MarqueeHostHandle(IMarqueeHost& host) : life_(&host.HostObject()), host_(&host) {}
    IMarqueeHost* Get() const { return life_ ? host_ : nullptr; }
    void Reset() {
        life_.Reset();
        host_ = nullptr;
    }

private:
    Engine::Ref<Engine::Object> life_;
    IMarqueeHost* host_ = nullptr;  // read only while life_ lives
};

class IMarqueeServices {
public:
    virtual ~IMarqueeServices() = default;
    // Coins per second of the whole venue.
    virtual double IncomePerSecond() const = 0;
    // The summed ability of the unlocked monsters.
    virtual int UnlockedDemonAbility() const = 0;
    // Local spends and gains (num signed); false when refused (nothing changed).
    virtual bool AddCoin(int num, bool playEffect) = 0;
    virtual bool AddJade(int num, bool playEffect) = 0;
    virtual void PlayUIEffectCoin(Engine::Vector3 start) = 0;
    virtual void PlayUIEffectJade(Engine::Vector3 start) = 0;
    virtual void ShowRewardAdVideo(OrvelKit::AdSourceHandle source, OrvelKit::AdType type) = 0;
    virtual void SetAdDoubleIncomeActived(bool active) = 0;
    virtual void SetAdTranningSpeedUpActived(bool active) = 0;
    // The speed-up is on and no tutorial step runs.
    virtual bool AdTranningSpeedUpActived() const = 0;
    // The venue map exists and a coach can be unlocked.
    virtual bool CanUnlockCoach() const = 0;
    virtual void UpdateDailyTaskInfo(int quality, int type, int progress) = 0;
    // The main screen's marquee while the main mode shows it, else nullptr.
    virtual IMarqueeHost* MainScreen() const = 0;
};

// The installed services, or the default over the player and the controller.
IMarqueeServices& MarqueeServices();
// nullptr puts the default back. The caller keeps services alive while installed.
void SetMarqueeServices(IMarqueeServices* services);

// A coin amount of an offer or an event, worked out in double precision and
// truncated: 0 for NaN and below, the 32-bit limit above it (what the add
// operations take).
int SaturatedCoins(double amount);

}  // namespace OrvelUI
