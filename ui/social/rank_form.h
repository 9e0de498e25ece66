// RankForm (form 75, from the main screen's rank button past taskOpen4): the
// power rankings of the provinces, of the cities of the player's province and
// of the players, one tab each (ranking types 1 to 3), on a recycling list of
// ItemRankPower cells, with the player's own entry and the countdown to the
// weekly reset (Monday 00:00, local time, of server now). A tab asks the
// server again with the seed of its last reply (-1 for none); replies
// rebuild the selected tab. Provinces 1 to 34 and the province's cities are
// templates the server's entries are merged into.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "game/data_node_vars.h"
#include "game/game_events.h"
#include "kit/recycle_scroll_list.h"
#include "platform/engine/reference_pool.h"
#include "ui/frame/base_form.h"

namespace Framework {
class Toggle;
}

namespace OrvelUI {

class ItemRankPower final : public OrvelKit::RecycleCell {
public:
    struct ItemData final : Engine::IReference {
        int Type = 0;  // the tab index
        int Pos = 0;   // the player's region ("RankCity" Id)
        Network::Messages::CityRank Data;
        static ItemData* Create(const Network::Messages::CityRank& data, int type, int pos);
        void Clear() override { *this = ItemData(); }
        ItemData() = default;
        ItemData(const ItemData&) = default;
        ItemData& operator=(const ItemData& o) {
            Type = o.Type;
            Pos = o.Pos;
            Data = o.Data;
            return *this;
        }
    };

    ItemRankPower() = default;
    ItemRankPower(const ItemRankPower& other) : RecycleCell(other) {}

    void OnInit() override;
    void OnBind(int index) override;
    void OnShow(Framework::AnyRef userData) override;
    void OnRecycle() override { m_ItemData = nullptr; }
    int Index() const { return m_Index; }

private:
    void Redraw();

    Engine::Ref<Framework::Image> m_ImgIcon;
    Engine::Ref<Framework::Text> m_TxtRank, m_TxtName, m_TxtPower;
    const ItemData* m_ItemData = nullptr;
    int m_Index = -1;
};

class RankForm final : public BaseForm {
public:
    static constexpr int kTabs = 3;
    static constexpr int kProvinces = 34;
    static constexpr float kRowHeight = 120.0f;
    static constexpr std::array<const char*, kTabs> ShopTitles = {"Item_Province", "Item_City", "Item_Player"};
    static constexpr const char* UnrankedTerm = "Rank_Unranked";
    static constexpr const char* CountdownTerm = "Rank_Reset";

    RankForm() = default;
    RankForm(const RankForm& other) : BaseForm(other) {}

    void OnToggle(int index, bool on);
    void OnRankDataSource(const Framework::AnyRef& sender, const OrvelGame::ItemRankPowerDataSourceArgs& e);
    void OnRankSelected(const Framework::AnyRef&, const OrvelGame::ItemRankPowerSelectedArgs&) {}
    void OnCityRank(const Framework::AnyRef& sender, const OrvelGame::Event::CityRankEventArgs& e);

    int SelectedTab() const { return m_SelectedToggleIndex; }
    const std::vector<ItemRankPower::ItemData*>& RankItemDatas() const { return m_RankItemDatas; }
    // Whole days and hours to the next Monday 00:00 from a local time (s since 1970 on the local clock).
    static std::pair<int, int> Countdown(std::int64_t localSeconds);

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    void ShowTab(int index);
    void HideTab(int index);
    void BuildData();
    void Refresh();
    void ReleaseData();
    void SetRank(int myTop);

    Engine::Ref<Framework::Text> m_TxtPlayer, m_TxtTip, m_TxtRank, m_TxtName, m_TxtPower, m_TxtProgress;
    std::array<Engine::Ref<Framework::Toggle>, kTabs> m_Toggles;
    std::array<Engine::Ref<Framework::Text>, kTabs> m_TxtToggleTitles;
    Engine::Ref<OrvelKit::RecycleScrollList> m_ScrollRect;
    std::vector<ItemRankPower::ItemData*> m_RankItemDatas;
    std::vector<Network::Messages::CityRank> m_AreaList, m_CityList;
    int m_SelectedToggleIndex = 0;
    std::string m_ColorToggleSelected = "#FFE63D", m_ColorToggleUnselected = "#B28D3E";
    std::string m_ColorPanel1 = "#8B5D39", m_ColorPanel2 = "#85412E", m_ColorPanel3 = "#4A6374";
};

}  // namespace OrvelUI
