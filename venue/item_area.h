// One row of the city-selection form's province and city lists: a cell of
// the recycling list that names its province or city and raises the choice.
// (The form frame's list-item base sits above the venue, so the cell takes
// the list's own cell steps.)
#pragma once
#include "config/data_rows.h"
#include "kit/recycle_scroll_list.h"
#include "platform/engine/reference_pool.h"
#include "platform/framework/widget_graphic.h"
#include "platform/framework/widget_selectable.h"
#include "platform/framework/widget_signal.h"

namespace OrvelGame {

class ItemArea final : public OrvelKit::RecycleCell {
public:
    // Pooled by the owning form.
    class ItemData final : public Engine::IReference {
    public:
        const OrvelKit::DRRankCity* Data = nullptr;  // borrowed from its table
        int DataType = 0;                            // 1 the province list, 2 the city list
        static ItemData* Create(const OrvelKit::DRRankCity* data, int dataType);
        void Clear() override { Data = nullptr; }
    };

    ItemArea() = default;
    ItemArea(const ItemArea& o) : RecycleCell(o) {}

    int Index() const { return m_Index; }
    ItemData* ItemData1() const { return m_ItemData; }

    void OnInit() override;
    void OnBind(int index) override;
    void OnShow(Framework::AnyRef userData) override;
    void OnRecycle() override { m_ItemData = nullptr; }
    void OnClickBtnSelect();

private:
    Engine::Ref<Framework::Text> m_TxtName;
    Engine::Ref<Framework::Button> m_BtnSelect;
    Framework::Connection m_SelectClick;
    ItemData* m_ItemData = nullptr;
    int m_Index = 0;
};

}  // namespace OrvelGame
