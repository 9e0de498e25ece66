/*
 * Lets the player narrow a choice from province to city in one shared panel and passes the
 * resulting row id to the confirmation form. A list button fills its vector of entries, and Refill
 * makes that vector the shown one and sizes the recycling list. The cells then ask for their data
 * through one event, and a pick comes back through another, which stores the choice, rewrites the
 * two texts and hides the panel. The chosen area and city point into those vectors, so a choice
 * must be cleared or moved before its entries are released.
 */
#include "ui/venue/select_form.h"

#include "config/battle_rules.h"
#include "kit/game_instance.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/engine/reference_pool.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/ui_component.h"
#include "platform/framework/widget_scroll_view.h"
#include "ui/frame/game_form.h"

namespace OrvelUI {

using OrvelGame::ItemArea;

namespace {

// Logs and gives nullptr when the table is not there; the callers then add no entries.
const Framework::DataTable<OrvelKit::DRRankCity>* RankCities() {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const auto* table = tables ? tables->GetDataTable<OrvelKit::DRRankCity>() : nullptr;
    if (!table) Engine::Log::Error("The city selection has no \"RankCity\" table.");
    return table;
}

}  // namespace

void SelectForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TXTSelectArea = Engine::Ref<Framework::Text>(RequireWidget<Framework::Text>(*this, "m_TXTSelectArea"));
    m_TXTSelectCity = Engine::Ref<Framework::Text>(RequireWidget<Framework::Text>(*this, "m_TXTSelectCity"));
    m_BtnSelectArea = Engine::Ref<Framework::Button>(RequireWidget<Framework::Button>(*this, "m_BtnSelectArea"));
    m_BtnSelectCity = Engine::Ref<Framework::Button>(RequireWidget<Framework::Button>(*this, "m_BtnSelectCity"));
    m_BtnStart = Engine::Ref<Framework::Button>(RequireWidget<Framework::Button>(*this, "m_BtnStart"));
    m_BtnBgClose = Engine::Ref<Framework::Button>(RequireWidget<Framework::Button>(*this, "m_BtnBgClose"));
    m_SelectInfoPanel = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "m_SelectInfoPanel"));
    Engine::SceneObject* scroll = RequireWidget<Engine::SceneObject>(*this, "m_ScrollRect");
    Engine::SceneObject* content = scroll ? scroll->Find("Content") : nullptr;
    Engine::SceneObject* cell = scroll ? scroll->FindDeep("m_ItemArea") : nullptr;
    // The template must carry an ItemArea, since the cell handlers below ignore a sender of
    // another type.
    if (scroll && content && cell && cell->GetComponent<ItemArea>()) {
        auto& view = scroll->GetOrAddComponent<Framework::ScrollView>();
        view.SetContent(content);
        view.SetHorizontal(false);
        view.SetMovementType(Framework::ScrollView::MovementType::Clamped);
        auto& list = scroll->GetOrAddComponent<OrvelKit::RecycleScrollList>();
        cell->SetActive(false);
        const Engine::RectTransform* rect = cell->GetRectTransform();
        // The row height comes from the template's own rect, or is 100 when it has none.
        list.SetCellTemplate(*cell, rect ? rect->SizeDelta().y : 100.0f);
        m_ScrollRect = Engine::Ref<OrvelKit::RecycleScrollList>(&list);
    } else if (scroll) {
        FailInit("'m_ScrollRect' needs a child 'Content' and an ItemArea cell 'm_ItemArea'.");
    }
    // Skips a button that was not found, so a failed lookup above does not become a null call
    // here.
    auto bind = [this](const Engine::Ref<Framework::Button>& button, void (SelectForm::*handler)()) {
        if (Framework::Button* b = button.Get()) b->OnClick().AddListener([this, handler] { (this->*handler)(); });
    };
    bind(m_BtnSelectArea, &SelectForm::OnBtnSelectAreaClick);
    bind(m_BtnSelectCity, &SelectForm::OnBtnSelectCityClick);
    bind(m_BtnStart, &SelectForm::OnBtnStartClick);
    bind(m_BtnBgClose, &SelectForm::OnBtnBgCloseClick);
}

// The panel starts hidden; Refill shows it once a list button has settled which entries it holds.
void SelectForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    Subscribe<&SelectForm::OnCellDataSource>(this);
    Subscribe<&SelectForm::OnCellSelected>(this);
    ShowPanel(false);
}

// The two choices are cleared first because they point at entries released further down and
// RefreshTexts reads them. The cells are cleared before the release too, since OnCellDataSource
// handed them the same entries. With no choice left, the texts go back to the ShopTitles terms.
void SelectForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    m_ClickIndex = 0;
    m_CurSelectArea = nullptr;
    m_CurSelectCity = nullptr;
    RefreshTexts();
    ShowPanel(false);
    if (OrvelKit::RecycleScrollList* list = m_ScrollRect.Get()) list->ClearCells();
    Release(m_AreaItemDatas);
    Release(m_CityItemDatas);
    BaseForm::OnClose(isShutdown, userData);
}

// Hands the entries back to the reference pool, after which their pointers must not be used.
// Clearing the vector also lets OnBtnSelectAreaClick find it empty and build it again.
void SelectForm::Release(std::vector<ItemArea::ItemData*>& list) {
    for (ItemArea::ItemData* entry : list) Engine::ReferencePool::Release(entry);
    list.clear();
}

const OrvelKit::DRRankCity* SelectForm::CurSelectArea() const { return m_CurSelectArea ? m_CurSelectArea->Data : nullptr; }
const OrvelKit::DRRankCity* SelectForm::CurSelectCity() const { return m_CurSelectCity ? m_CurSelectCity->Data : nullptr; }

void SelectForm::OnBtnSelectAreaClick() {
    // The provinces are built on the first press and kept until OnClose: m_CurSelectArea points
    // into this vector, so rebuilding it on each press would leave the choice dangling.
    if (m_AreaItemDatas.empty())
        if (const auto* table = RankCities())
            for (const OrvelKit::DRRankCity* row : OrvelKit::RankProvinces(*table))
                m_AreaItemDatas.push_back(ItemArea::ItemData::Create(row, 1));
    Refill(1);
}

void SelectForm::OnBtnSelectCityClick() {
    if (!CurSelectArea()) {
        GameFormServices().ShowNotSelectAreaTip();
        return;
    }
    // The chosen city points into this list: it is rebuilt only while no city
    // of it is chosen, or the choice is kept by row.
    const OrvelKit::DRRankCity* keep = CurSelectCity();
    // Cleared before the release so that it does not point at an entry already handed back. keep
    // is a table row, not an entry, so it survives the release and can be matched in the loop.
    m_CurSelectCity = nullptr;
    Release(m_CityItemDatas);
    if (const auto* table = RankCities())
        for (const OrvelKit::DRRankCity* row : OrvelKit::RankCitiesOf(*table, CurSelectArea()->Type())) {
            m_CityItemDatas.push_back(ItemArea::ItemData::Create(row, 2));
            if (row == keep) m_CurSelectCity = m_CityItemDatas.back();
        }
    Refill(2);
}

void SelectForm::OnBtnStartClick() {
    if (!CurSelectArea()) {
        GameFormServices().ShowNotSelectAreaTip();
        return;
    }
    // A chosen city wins over the province's own row. The id sits in a member because the
    // confirmation form gets its address, and a local would be gone once this method returns.
    m_StartId = CurSelectCity() ? CurSelectCity()->Id() : CurSelectArea()->Id();
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
        OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_TipConfirm, Framework::AnyRef(&m_StartId));
}

// Indexes coming from cells refer to this list. A click index other than 1 gives the cities, so
// m_ClickIndex must be set before this is called.
const std::vector<ItemArea::ItemData*>& SelectForm::ShownList() const {
    return m_ClickIndex == 1 ? m_AreaItemDatas : m_CityItemDatas;
}

void SelectForm::Refill(int clickIndex) {
    m_ClickIndex = clickIndex;
    if (OrvelKit::RecycleScrollList* list = m_ScrollRect.Get()) {
        // ShownList already follows the new click index here, so the count matches the entries the
        // cells will ask for.
        list->SetTotalCount(static_cast<int>(ShownList().size()));
        list->RefillCells();
    }
    ShowPanel(true);
}

void SelectForm::ShowPanel(bool visible) {
    if (Engine::SceneObject* panel = m_SelectInfoPanel.Get()) panel->SetActive(visible);
}

// Answers a cell's request for its data. Cells outside this form's scroll object are ignored, and
// so is an index past the list: with 5 entries, 0 to 4 are answered and 5 is not.
void SelectForm::OnCellDataSource(const Framework::AnyRef& sender, const OrvelGame::ItemAreaDataSourceArgs& e) {
    ItemArea* cell = sender.As<ItemArea>();
    if (!cell || !m_ScrollRect || !cell->Owner().IsChildOf(m_ScrollRect->Owner())) return;
    const auto& list = ShownList();
    if (e.Index < 0 || e.Index >= static_cast<int>(list.size())) return;
    cell->OnShow(Framework::AnyRef(list[static_cast<std::size_t>(e.Index)]));
}

void SelectForm::OnCellSelected(const Framework::AnyRef& sender, const OrvelGame::ItemAreaSelectedArgs&) {
    ItemArea* cell = sender.As<ItemArea>();
    if (!cell || !m_ScrollRect || !cell->Owner().IsChildOf(m_ScrollRect->Owner())) return;
    const auto& list = ShownList();
    const int index = cell->Index();
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    // Picking the same province again keeps the city chosen in it; only a different row drops the
    // city.
    if (m_ClickIndex == 1) {
        ItemArea::ItemData* area = list[static_cast<std::size_t>(index)];
        // Another province drops a city chosen in the earlier one.
        if (!m_CurSelectArea || m_CurSelectArea->Data != area->Data) m_CurSelectCity = nullptr;
        m_CurSelectArea = area;
    } else if (m_ClickIndex == 2) {
        m_CurSelectCity = list[static_cast<std::size_t>(index)];
    }
    RefreshTexts();
    ShowPanel(false);
}

// With a province but no city, the city text shows the province row's own City term, matching the
// row whose id OnBtnStartClick would send. Neither text is written unless both widgets exist.
void SelectForm::RefreshTexts() {
    Framework::Text* area = m_TXTSelectArea.Get();
    Framework::Text* city = m_TXTSelectCity.Get();
    if (!area || !city) return;
    const OrvelKit::DRRankCity* province = CurSelectArea();
    area->SetTerm(province ? province->Province() : std::string(ShopTitles[0]));
    if (const OrvelKit::DRRankCity* chosen = CurSelectCity())
        city->SetTerm(chosen->City());
    else
        city->SetTerm(province ? province->City() : std::string(ShopTitles[1]));
}

}  // namespace OrvelUI
