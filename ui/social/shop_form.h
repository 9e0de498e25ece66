// ShopForm (form 33): three tabs of fixed cells from its template. Tab 0, 1
// and 2 carry the title terms "Shop_Title1" to "Shop_Title3", the board
// colours #8B5D39, #85412E and #4A6374 and the column and roof sprites of
// ShopFormSprites; the sections fill in the order jade, coin, box, ore,
// advert, daily and weekly gifts, gift packs. While open, only the free-gift
// dot and the cells follow the buy replies; closing goes back to tab 0.
#pragma once
#include <array>
#include <vector>

#include "platform/framework/widgets.h"
#include "ui/frame/base_form.h"
#include "ui/social/pack_forms.h"
#include "ui/social/shop_items.h"

namespace OrvelUI {

// The template's per-tab sprites of "UI/UICommon" (on the form's root).
class ShopFormSprites final : public Engine::Behaviour {
public:
    ShopFormSprites() = default;
    ShopFormSprites(const ShopFormSprites&) = default;
    std::array<std::string, 3> columns, roofs;
};

class ShopForm final : public BaseForm {
public:
    static constexpr int kTabs = 3;
    static constexpr const char* kTitleSelected = "#FFE63D";
    static constexpr const char* kTitleUnselected = "#B28D3E";

    ShopForm() = default;
    ShopForm(const ShopForm& other) : BaseForm(other) {}

    int SelectedTab() const { return m_SelectedToggleIndex; }
    void OnToggle(int index, bool on);
    void OnShopBuy(const Framework::AnyRef& sender, const OrvelGame::Event::ShopBuyEventArgs& e);

    const std::vector<Engine::Ref<ShopItem>>& JadeItems() const { return m_JadeItems; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    void ShowTab(int index);
    void HideTab(int index);
    void FillExchange(std::vector<Engine::Ref<ShopItem>>& cells, OrvelGame::ShopSubType section, bool boxes);
    void FillLimits(std::vector<Engine::Ref<ShopLimitItem>>& cells, int subType);
    void RefreshFreeTip();
    void HideCells(bool isShutdown);

    std::array<Engine::Ref<Framework::Toggle>, kTabs> m_Toggles;
    std::array<Engine::Ref<Framework::Text>, kTabs> m_TabTitles;
    std::array<Engine::Ref<Engine::SceneObject>, kTabs> m_Panels;
    Engine::Ref<Framework::Image> m_ImgBoard, m_ImgColumnLeft, m_ImgColumnRight, m_ImgRoofLeft, m_ImgRoofRight;
    Engine::Ref<Framework::Text> m_TxtTitle;
    Engine::Ref<ShopFormSprites> m_Sprites;
    std::vector<Engine::Ref<ShopItem>> m_JadeItems, m_CoinItems, m_OreItems, m_AdItems, m_ItemBoxes;
    std::vector<Engine::Ref<ShopLimitItem>> m_ItemDailyLimits, m_ItemWeekLimits;
    std::vector<Engine::Ref<PackGiftItem>> m_PackItems;
    Engine::Ref<Engine::SceneObject> m_FreeTip;
    int m_SelectedToggleIndex = 0;
    std::vector<OrvelKit::ShopCountEntry> m_Counts;
    bool m_BarPending = false;  // the resource bar shows jade and ore one frame after the opening
};

// The shop's forms, cells and template values.
void RegisterSocialComponents();

}  // namespace OrvelUI
