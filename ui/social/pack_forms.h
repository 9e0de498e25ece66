// The packs: the discount pack (PackForm, form 36, open for 48 hours after the
// tutorial's task step), the shop's gift pack cells (PackGiftItem: month card,
// no-ads, box card, plain gift) and the level packs (PlayerLvPackForm, form
// 58, one pack per ten curator levels in a recycling table of ItemLvPack).
// No screen opens 36 or 58: the main screen's level-pack button stays hidden
// and nothing opens the discount pack.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "cloud/mail_shop_records.h"
#include "kit/ui_table_view.h"
#include "ui/social/charge_base.h"

namespace OrvelKit {
class DRShop;
}

namespace OrvelUI {

class PackForm final : public ChargeBaseForm {
public:
    static constexpr std::int64_t kOpenSeconds = 48 * 3600;

    PackForm() = default;
    PackForm(const PackForm& other) : ChargeBaseForm(other) {}

    void OnPurchaseResult(bool succeed) override;
    void OnBtnBuyClick() { BeginPurchase(ShopData); }
    void OnShopBuy(const Framework::AnyRef& sender, const OrvelGame::Event::ShopBuyEventArgs& e);

    const OrvelKit::DRShop* ShopData = nullptr;  // the "pack3discount" row
    double Remaining() const { return m_Remaining; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    void ShowPurchased();

    Engine::Ref<Engine::SceneObject> m_Purchased;
    Engine::Ref<Framework::Text> m_TxtCost, m_TxtFullCost, m_TxtDiscount, m_TxtCountdown;
    Engine::Ref<Framework::Button> m_BtnBuy;
    std::vector<Engine::Ref<Framework::Text>> m_TxtEffects;
    double m_Remaining = 0.0;  // seconds, unscaled: the advert speed-up must not shorten the offer
};

class PackGiftItem final : public ChargeBaseItem {
public:
    static constexpr std::int64_t kCardMs = 2'592'000'000;  // 30 days

    PackGiftItem() = default;
    PackGiftItem(const PackGiftItem& other) : ChargeBaseItem(other) {}

    void OnInit() override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutDown) override;

    void OnBtnBuyClick() { BeginPurchase(m_Data); }
    void OnShopBuy(const Framework::AnyRef& sender, const OrvelGame::Event::ShopBuyEventArgs& e);

    const OrvelKit::DRShop* Data() const { return m_Data; }
    // Whole days from server now to a card end (ms), rounded down; negative once ended.
    static std::int64_t DaysLeft(std::int64_t endMs, std::int64_t nowSeconds);

private:
    void Draw();

    Engine::Ref<Engine::SceneObject> m_Purchased, m_Discount;
    Engine::Ref<Framework::Text> m_TxtCost, m_TxtFullCost, m_TxtDiscount, m_TxtCost2, m_TxtExpiration;
    std::array<Engine::Ref<Framework::Text>, 2> m_TxtEffects;
    Engine::Ref<Framework::Button> m_BtnBuy;
    const OrvelKit::DRShop* m_Data = nullptr;
};

class ItemLvPack final : public UIKit::UITableViewCell {
public:
    ItemLvPack() = default;
    ItemLvPack(const ItemLvPack& other) : UITableViewCell(other) {}

    ItemLvPack& SetProductId(int productId);
    ItemLvPack& SetLevel(int level);
    ItemLvPack& SetBoxCount1(int count);
    ItemLvPack& SetBoxCount2(int count);
    ItemLvPack& SetBoxCount3(int count);
    ItemLvPack& SetPrice(float price);
    ItemLvPack& SetPurchased(bool purchased);
    int Level() const { return m_Level; }
    int ProductId() const { return m_ProductId; }
    void OnBtnPurchaseClick();

private:
    void Bind();

    bool m_Bound = false;
    Engine::Ref<Framework::Text> m_TxtTitle, m_TxtPrice;
    std::array<Engine::Ref<Framework::Text>, 3> m_TxtBoxes;
    Engine::Ref<Framework::Button> m_BtnPurchase;
    Engine::Ref<Engine::SceneObject> m_Purchased;
    int m_Level = 0;
    int m_ProductId = 0;
};

class PlayerLvPackForm final : public ChargeBaseForm,
                               public UIKit::IUITableViewDataSource,
                               public UIKit::IUITableViewDelegate,
                               public UIKit::IUITableViewMargin,
                               public UIKit::IUITableViewReachable {
public:
    static constexpr int PackLevelInterval = 10;
    static constexpr const char* PlayerLvPackTaskGroupName = "PlayerLvPackTaskGroup";
    static constexpr float kCellSize = 220.0f, kMargin = 10.0f;

    PlayerLvPackForm() = default;
    PlayerLvPackForm(const PlayerLvPackForm& other) : ChargeBaseForm(other) {}

    void OnPurchaseResult(bool succeed) override;
    void OnLevelPurchasing(const Framework::AnyRef& sender, const OrvelGame::LevelPurchasingEventArgs& e);

    // The entries' levels, in order.
    std::vector<int> Levels() const;
    UIKit::UITableView* Table() const { return m_Table.Get(); }
    int CurrentProductId() const { return m_CurrentProductId; }

    UIKit::UITableViewCell* CellAtIndexInTableView(UIKit::UITableView& table, int index) override;
    int NumberOfCellsInTableView(UIKit::UITableView& table) override;
    float ScalarForCellInTableView(UIKit::UITableView&, int) override { return kCellSize; }
    void CellAtIndexInTableViewWillAppear(UIKit::UITableView& table, int index) override;
    void CellAtIndexInTableViewDidDisappear(UIKit::UITableView&, int) override {}
    float ScalarForUpperMarginInTableView(UIKit::UITableView&, int) override { return kMargin; }
    float ScalarForLowerMarginInTableView(UIKit::UITableView&, int) override { return kMargin; }
    void TableViewReachedTopmostOrRightmost(UIKit::UITableView& table) override;
    void TableViewReachedBottommostOrLeftmost(UIKit::UITableView&) override {}
    void TableViewLeftTopmostOrRightmost(UIKit::UITableView&) override {}
    void TableViewLeftBottommostOrLeftmost(UIKit::UITableView&) override {}
    float TableViewReachableEdgeTolerance(UIKit::UITableView&) override { return UIKit::UITableView::DEFAULT_REACHABLE_EDGE_TOLERANCE; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    // Up to ten entries below the first one (or below level when empty); how many were added.
    int FillDown(int level);
    void ReleaseInfos();

    Engine::Ref<UIKit::UITableView> m_Table;
    Engine::Ref<ItemLvPack> m_CellTemplate;
    std::vector<OrvelGame::PlayerLvPackInfo*> m_Infos;  // pooled, ascending level
    const OrvelKit::DRShop* m_ShopItemData = nullptr;
    int m_BoxCount1 = 0, m_BoxCount2 = 0, m_BoxCount3 = 0;
    int m_CurrentProductId = 0;
};

}  // namespace OrvelUI
