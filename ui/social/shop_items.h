// The shop's cells. ShopItem sells one Exchange row by its payment kind
// (CostType 1 money, 2 free, 3 jade, 4 rewarded advert): money through the
// pending order, the others by asking the game server (U2GS_ShopBuy), the
// advert after an advert of purpose ShopADItem. ShopLimitItem sells one daily
// or weekly gift for money. Both follow the game server's buy reply.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "cloud/mail_shop_records.h"
#include "config/offer_state.h"
#include "kit/sdk_components.h"
#include "platform/framework/widgets.h"
#include "ui/social/charge_base.h"

namespace OrvelKit {
class DRShop;
}

namespace OrvelUI {

// What the shop cells read of the game: the rows and the buy counts.
namespace ShopData {
// The "Shop" row of that id, or nullptr.
const OrvelKit::DRShop* Row(int id);
// Every row in table order (none without the table).
std::vector<const OrvelKit::DRShop*> Rows();
// "owner.ShopCount"; empty without the node.
std::vector<OrvelKit::ShopCountEntry> Counts();
int CountOf(int id);
// PurchasedNum 0, or fewer purchases than PurchasedNum in the period.
bool CanBuy(const OrvelKit::DRShop& row);
}  // namespace ShopData

class ShopItem final : public ChargeBaseItem, public OrvelKit::IAdSource {
public:
    static constexpr int kMoney = 1, kFree = 2, kJade = 3, kAdvert = 4;  // payment kinds

    ShopItem() = default;
    ShopItem(const ShopItem& other) : ChargeBaseItem(other) {}

    void OnInit() override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutDown) override;
    void AdEvent(bool played, OrvelKit::AdType adType) override;

    void OnBtnBuyClick();
    void OnShopBuy(const Framework::AnyRef& sender, const OrvelGame::Event::ShopBuyEventArgs& e);

    const OrvelGame::ShopItemData* Data() const { return m_Data; }
    // Run when the game server confirms the buy; dropped when the cell hides.
    std::function<void()> SucceedCallBack;

private:
    void Draw();
    void DrawFree();
    void RefreshAd();
    Engine::Vector3 IconPosition() const;
    void ReleaseData();

    Engine::Ref<Framework::Text> m_TxtValue, m_TxtCost, m_TxtMoney;
    Engine::Ref<Framework::Button> m_BtnBuy;
    Engine::Ref<Framework::Image> m_ImgBuy;
    Engine::Ref<Engine::Transform> m_Icon;
    Engine::Ref<Engine::SceneObject> m_Ad, m_Tip;
    OrvelGame::ShopItemData* m_Data = nullptr;  // pooled, released on hide
};

class ShopLimitItem final : public ChargeBaseItem {
public:
    ShopLimitItem() = default;
    ShopLimitItem(const ShopLimitItem& other) : ChargeBaseItem(other) {}

    void OnInit() override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutDown) override;

    void OnBtnPurchaseClick();
    void OnShopBuy(const Framework::AnyRef& sender, const OrvelGame::Event::ShopBuyEventArgs& e);

    const OrvelGame::ShopLimitItemData* Data() const { return m_Data; }
    bool CanBuy() const { return m_ItemCanBuy; }

private:
    void DrawBuyable(bool buyable);

    Engine::Ref<Framework::Image> m_ImgGem, m_ImgPurchase;
    Engine::Ref<Framework::Text> m_TxtGemCount, m_TxtBoxCount, m_TxtPrice;
    Engine::Ref<Framework::Button> m_BtnPurchase;
    OrvelGame::ShopLimitItemData* m_Data = nullptr;  // pooled, released on hide
    bool m_ItemCanBuy = false;
};

// The sprite of "UI/UICommon" on an image (nothing for none).
void SetCommonSprite(Framework::Image* image, const std::string& sprite);

}  // namespace OrvelUI
