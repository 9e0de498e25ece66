// The city selection (form 74): the player picks a province, then optionally
// one of its cities, and start hands the chosen row's id to the confirmation
// form (76) as its user data (an int, read when that form opens). The province and city lists share one recycling list of ItemArea
// cells under m_ScrollRect (its child "Content" holds the rows, its child
// "m_ItemArea" is the cell template, one row high as its rect).
#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "game/game_events.h"
#include "kit/recycle_scroll_list.h"
#include "ui/frame/base_form.h"
#include "venue/item_area.h"

namespace OrvelUI {

class SelectForm final : public BaseForm {
public:
    static constexpr std::array<std::string_view, 2> ShopTitles = {"SelectArea", "SelectCity"};

    SelectForm() = default;
    SelectForm(const SelectForm& other) : BaseForm(other) {}

    int ClickIndex() const { return m_ClickIndex; }  // 0 none, 1 provinces, 2 cities
    const OrvelKit::DRRankCity* CurSelectArea() const;
    const OrvelKit::DRRankCity* CurSelectCity() const;

    void OnBtnSelectAreaClick();
    void OnBtnSelectCityClick();
    void OnBtnStartClick();
    void OnBtnBgCloseClick() { ShowPanel(false); }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    void OnCellDataSource(const Framework::AnyRef& sender, const OrvelGame::ItemAreaDataSourceArgs& e);
    void OnCellSelected(const Framework::AnyRef& sender, const OrvelGame::ItemAreaSelectedArgs& e);
    const std::vector<OrvelGame::ItemArea::ItemData*>& ShownList() const;
    void Refill(int clickIndex);
    void ShowPanel(bool visible);
    void RefreshTexts();
    static void Release(std::vector<OrvelGame::ItemArea::ItemData*>& list);

    Engine::Ref<Framework::Text> m_TXTSelectArea, m_TXTSelectCity;
    Engine::Ref<Framework::Button> m_BtnSelectArea, m_BtnSelectCity, m_BtnStart, m_BtnBgClose;
    Engine::Ref<Engine::SceneObject> m_SelectInfoPanel;
    Engine::Ref<OrvelKit::RecycleScrollList> m_ScrollRect;

    int m_ClickIndex = 0;
    OrvelGame::ItemArea::ItemData* m_CurSelectArea = nullptr;  // an entry of m_AreaItemDatas
    OrvelGame::ItemArea::ItemData* m_CurSelectCity = nullptr;  // an entry of m_CityItemDatas
    std::vector<OrvelGame::ItemArea::ItemData*> m_AreaItemDatas, m_CityItemDatas;
    int m_StartId = 0;  // the row id handed to form 76 (its user data points here)
};

}  // namespace OrvelUI
