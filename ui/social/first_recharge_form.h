// FirstRechargeForm (form 55): the one-time first-recharge pack, bought
// through the purchase base, and its three day cells (FirstRechargeItem).
// The reward of day N can be claimed once N - 1 UTC calendar days have
// passed between the purchase ("player.firstRecharge", ms) and server now;
// the claimed days are the bits of "player.firstRechargeReward" (7: all,
// which closes the form and hides the main screen's novice button).
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "ui/social/charge_base.h"

namespace OrvelKit {
class DRShop;
class DRFirstRecharge;
}  // namespace OrvelKit

namespace OrvelUI {

class FirstRechargeItem final : public BaseItem, public OrvelKit::Subscriber {
public:
    static constexpr int kAllClaimed = 7;

    FirstRechargeItem() = default;
    FirstRechargeItem(const FirstRechargeItem& other) : BaseItem(other), OrvelKit::Subscriber(other) {}

    void OnInit() override;
    // userData: the day number (an int, from 1).
    void OnShow(const Framework::AnyRef& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnHide(bool isShutDown) override;

    void OnBtnClaimClick();
    void OnRewardUpdate(const Framework::AnyRef& sender, const OrvelGame::Event::UpdateFirstRechargeRewardEventArgs& e);

    int Day() const { return m_Day; }
    // Whole days between the UTC calendar dates of two times in ms since 1970.
    static std::int64_t DaysBetween(std::int64_t fromMs, std::int64_t toMs);

protected:
    void OnDestroy() override;

private:
    void RefreshClaim();
    void HideClaim();

    std::array<Engine::Ref<Framework::Image>, 3> m_ImgIcons;
    std::array<Engine::Ref<Framework::Text>, 3> m_TxtCounts;
    Engine::Ref<Framework::Text> m_TxtTitle, m_TxtClaimed;
    Engine::Ref<Framework::Button> m_BtnClaim;
    const OrvelKit::DRFirstRecharge* m_Data = nullptr;
    int m_Day = 0;
};

class FirstRechargeForm final : public ChargeBaseForm {
public:
    FirstRechargeForm() = default;
    FirstRechargeForm(const FirstRechargeForm& other) : ChargeBaseForm(other) {}

    void OnShopBuy(const Framework::AnyRef& sender, const OrvelGame::Event::ShopBuyEventArgs& e);
    void OnBtnPurchaseClick() { BeginPurchase(m_Data); }

    const OrvelKit::DRShop* Data() const { return m_Data; }
    const std::vector<Engine::Ref<FirstRechargeItem>>& Items() const { return m_Items; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    void ShowBought(bool bought);

    std::vector<Engine::Ref<FirstRechargeItem>> m_Items;
    Engine::Ref<Framework::Button> m_BtnPurchase;
    Engine::Ref<Framework::Text> m_TxtPrice, m_TxtBought;
    const OrvelKit::DRShop* m_Data = nullptr;
};

}  // namespace OrvelUI
