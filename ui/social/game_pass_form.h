// GamePassForm (form 54): the game pass, a one-time money purchase, and a
// jade reward at each "GamePass" row's level that the curator has reached.
// A row of level cells (GamePassLvItem, template "Item_Lv") above a row of
// reward cells (GamePassRewardItem, template "Item_Reward"), both made once
// and kept across openings, and a progress fill at the curator's level.
//
// The pass completes on the game server's buy reply for the first Type 1
// shop row: the record's pass flag is set (kept with its client state; no
// login message tells it). Claims are the cloud functions "ClaimGamePass"
// and "ClaimAllGamePass": a reward is marked and its jade credited only once
// the cloud has answered with a record; a failure leaves the cells open.
// Presses while a claim is awaited are ignored. No screen opens 54: the main
// screen keeps its game-pass button hidden.
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/reference_pool.h"
#include "ui/social/charge_base.h"

namespace OrvelKit {
class DRShop;
class DRGamePass;
}  // namespace OrvelKit

namespace Framework {
class TemplateAsset;
}

namespace OrvelUI {

struct GamePassRewardData final : Engine::IReference {
    bool Locked = false;
    int Count = 0;
    bool Claimed = false;
    static GamePassRewardData* Create(bool locked, int count, bool claimed);
    void Clear() override { *this = GamePassRewardData(); }
    GamePassRewardData() = default;
    GamePassRewardData(const GamePassRewardData&) = default;
    GamePassRewardData& operator=(const GamePassRewardData& other) {
        Locked = other.Locked;
        Count = other.Count;
        Claimed = other.Claimed;
        return *this;
    }
};

class GamePassLvItem final : public Engine::Behaviour {
public:
    GamePassLvItem() = default;
    GamePassLvItem(const GamePassLvItem& other) : Behaviour(other) {}
    void SetLevel(int level);
    void SetBackgroundImage(std::string_view collection, std::string_view sprite);
};

class GamePassRewardItem final : public BaseItem {
public:
    GamePassRewardItem() = default;
    GamePassRewardItem(const GamePassRewardItem& other) : BaseItem(other) {}

    void OnInit() override;
    // userData: a pooled GamePassRewardData, released when the cell hides.
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutDown) override;
    void MarkClaimed();

    const GamePassRewardData* Data() const { return m_Data; }
    Framework::Button* MainButton() const { return m_BtnMain.Get(); }

private:
    void Redraw();

    Engine::Ref<Framework::Image> m_ImgLight, m_ImgTick, m_ImgIcon;
    Engine::Ref<Framework::Text> m_TxtCount;
    Engine::Ref<Engine::SceneObject> m_LockPanel;
    Engine::Ref<Framework::Button> m_BtnMain;
    GamePassRewardData* m_Data = nullptr;
};

class GamePassForm final : public ChargeBaseForm {
public:
    static constexpr const char* ItemLvTemplate = "Item_Lv";
    static constexpr const char* ItemRewardTemplate = "Item_Reward";
    static constexpr const char* SpriteName_ItemLvUnlock = "U_GamePassBoard";
    static constexpr const char* SpriteName_ItemLvLock = "U_GamePassBoardGrey";
    static constexpr const char* Tips_GamePass = "Tips_GamePass";
    static constexpr const char* Tips_GamePass2 = "Tips_GamePass2";

    GamePassForm() = default;
    GamePassForm(const GamePassForm& other) : ChargeBaseForm(other) {}

    void OnPurchaseResult(bool succeed) override;
    void OnShopBuy(const Framework::AnyRef& sender, const OrvelGame::Event::ShopBuyEventArgs& e);
    void OnBtnPurchaseClick() { BeginPurchase(mShopItem); }
    void OnBtnClaimAllClick();
    void OnRewardClick(int index);

    const std::vector<Engine::Ref<GamePassLvItem>>& LvItems() const { return m_LvItems; }
    const std::vector<Engine::Ref<GamePassRewardItem>>& RewardItems() const { return m_RewardItems; }
    // Whether the cells of this opening are made and shown.
    bool CellsReady() const { return m_CellsReady; }
    bool Claiming() const { return m_Claiming; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    Engine::Routine ShowCells(int level, std::vector<int> claimed);
    void ShowPurchased(bool owned);
    void JadeFlight(int index);

    Engine::Ref<Framework::Text> m_TxtTitle, m_TxtPrice;
    Engine::Ref<Framework::Button> m_BtnPurchase, m_BtnClaimAll;
    Engine::Ref<Engine::SceneObject> m_Purchased, m_LvContent, m_RewardContent;
    Engine::Ref<Framework::Image> m_ImgProgress;
    std::vector<Engine::Ref<GamePassLvItem>> m_LvItems;
    std::vector<Engine::Ref<GamePassRewardItem>> m_RewardItems;
    std::vector<int> m_AbleToClaim;
    std::vector<const OrvelKit::DRGamePass*> m_Rows;
    std::shared_ptr<const Framework::TemplateAsset> m_LvTemplate, m_RewardTemplate;
    const OrvelKit::DRShop* mShopItem = nullptr;
    bool m_CellsReady = false;
    bool m_Claiming = false;
};

}  // namespace OrvelUI
