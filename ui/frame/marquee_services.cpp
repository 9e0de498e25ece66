/*
 * Connects the marquee to the running game by forwarding each request to the player, the
 * controller or the mobile SDK. Callers reach it through MarqueeServices, which hands out the
 * installed object if there is one and the stateless default otherwise. SaturatedCoins stands
 * apart: it turns an amount computed as a double into an int that AddCoin can take.
 */
#include <cmath>
#include <limits>

#include "game/game_controller.h"
#include "game/player.h"
#include "kit/game_instance.h"
#include "ui/frame/marquee_columns.h"
#include "ui/frame/marquee_host.h"

namespace OrvelUI {
namespace {

class DefaultMarqueeServices final : public IMarqueeServices {
public:
    double IncomePerSecond() const override { return OrvelGame::Player::Instance().CalculateTotalIncomeRatePerSecond(); }
    int UnlockedDemonAbility() const override { return OrvelGame::Player::Instance().CalculateUnlockedDemonAbility(); }
    bool AddCoin(int num, bool playEffect) override { return OrvelGame::Player::Instance().AddCoin(num, playEffect); }
    bool AddJade(int num, bool playEffect) override { return OrvelGame::Player::Instance().AddJade(num, playEffect); }
    void PlayUIEffectCoin(Engine::Vector3 start) override { OrvelGame::GameController::Instance().PlayUIEffectCoin(start); }
    void PlayUIEffectJade(Engine::Vector3 start) override { OrvelGame::GameController::Instance().PlayUIEffectJade(start); }
    void ShowRewardAdVideo(OrvelKit::AdSourceHandle source, OrvelKit::AdType type) override {
        // Without an SDK component the request is dropped, and the caller gets no sign of it.
        if (OrvelKit::MobileSDKComponent* sdk = OrvelKit::GameInstance::MobileSDK()) sdk->ShowRewardAdVideo(source, type);
    }
    void SetAdDoubleIncomeActived(bool active) override { OrvelGame::Player::Instance().SetAdDoubleIncomeActived(active); }
    void SetAdTranningSpeedUpActived(bool active) override {
        OrvelGame::Player::Instance().SetAdTranningSpeedUpActived(active);
    }
    bool AdTranningSpeedUpActived() const override { return OrvelGame::Player::Instance().AdTranningSpeedUpActived(); }
    // The venue map answers false in every state: no coach can be unlocked.
    bool CanUnlockCoach() const override { return false; }
    void UpdateDailyTaskInfo(int quality, int type, int progress) override {
        OrvelGame::Player::Instance().UpdateDailyTaskInfo(quality, type, progress);
    }
    // The marquee carried by the main screen's template.
    IMarqueeHost* MainScreen() const override {
        // The cast gives null both when there is no form and when the form is no Behaviour, so one
        // test covers both.
        auto* form = dynamic_cast<Engine::Behaviour*>(OrvelGame::GameController::Instance().GameForm());
        if (!form) return nullptr;
        // A form that is itself a host wins over a MarqueeColumns found below it.
        if (auto* host = dynamic_cast<IMarqueeHost*>(form)) return host;
        return form->Owner().GetComponentInChildren<MarqueeColumns>(true);
    }
};

DefaultMarqueeServices g_Default;
IMarqueeServices* g_Installed = nullptr;

}  // namespace

// The choice is made at each call, so a reference kept across SetMarqueeServices still names the
// earlier object.
IMarqueeServices& MarqueeServices() { return g_Installed ? *g_Installed : g_Default; }
void SetMarqueeServices(IMarqueeServices* services) { g_Installed = services; }

int SaturatedCoins(double amount) {
    const double whole = std::trunc(amount);
    // Written as a negated test because every comparison with NaN is false. It also catches
    // fractions: 0.9 truncates to 0.
    if (!(whole > 0.0)) return 0;
    constexpr double kMax = static_cast<double>(std::numeric_limits<int>::max());
    // The limit is tested before the cast, since casting an out-of-range double to int is
    // undefined. 12.9 gives 12, and 3e9 gives 2147483647.
    return whole >= kMax ? std::numeric_limits<int>::max() : static_cast<int>(whole);
}

}  // namespace OrvelUI
