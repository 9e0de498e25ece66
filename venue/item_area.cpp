/*
 * A list cell that gets its data by asking for it: OnBind raises an event with the row index, and
 * OnShow receives the ItemData and sets the label. A click raises a second event with the row's
 * id. Cells without data ignore both steps.
 */
#include "venue/item_area.h"

#include "game/game_events.h"

namespace OrvelGame {

ItemArea::ItemData* ItemArea::ItemData::Create(const OrvelKit::DRRankCity* data, int dataType) {
    auto* d = Engine::ReferencePool::Acquire<ItemData>();
    d->Data = data;
    d->DataType = dataType;
    return d;
}

void ItemArea::OnInit() {
    auto find = [this](const char* name) { return Owner().FindDeep(name); };
    if (auto* o = find("m_TxtName")) m_TxtName = Engine::Ref<Framework::Text>(o->GetComponent<Framework::Text>());
    if (auto* o = find("m_BtnSelect")) m_BtnSelect = Engine::Ref<Framework::Button>(o->GetComponent<Framework::Button>());
    if (m_BtnSelect) m_SelectClick = m_BtnSelect->OnClick().AddListener([this] { OnClickBtnSelect(); });
}

void ItemArea::OnBind(int index) {
    m_Index = index;
    auto* e = ItemAreaDataSourceArgs::Acquire();
    e->Index = index;
    RaiseEvent(this, e);
}

void ItemArea::OnShow(Framework::AnyRef userData) {
    m_ItemData = userData.As<ItemData>();
    if (!m_ItemData || !m_ItemData->Data || !m_TxtName) return;
    // DataType 1 shows the province name and every other value the city name, so one row type
    // serves both lists.
    m_TxtName->SetTerm(m_ItemData->DataType == 1 ? m_ItemData->Data->Province() : m_ItemData->Data->City());
}

void ItemArea::OnClickBtnSelect() {
    if (!m_ItemData || !m_ItemData->Data) return;
    auto* e = ItemAreaSelectedArgs::Acquire();
    e->BuildId = m_ItemData->Data->Id();
    RaiseEvent(this, e);
}

}  // namespace OrvelGame
