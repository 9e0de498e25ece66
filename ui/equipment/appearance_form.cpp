/*
 * Fills a paged wardrobe list and keeps the chosen row, the labels and the previewed figure in
 * step. A cell that the list binds raises a data-source event with its index, and the form answers
 * by handing it the row at that index of the current page. A press travels back as a selected
 * event that ends in Select. The current page and the selected index are the shared state, so the
 * page has to be set before the list refills. Wearing a piece goes through PlayerInfo, and the
 * widgets follow once its answer reports success.
 */
#include "ui/equipment/appearance_form.h"

#include <algorithm>

#include "cloud/player_info.h"
#include "config/state/setting_extension.h"
#include "game/data_node_access.h"
#include "game/game_events.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "platform/engine/log.h"

namespace OrvelUI {

using OrvelGame::PlayerInfo;

// ---- ItemEquip ----

void ItemEquip::OnInit() {
    m_ImgIcon = Engine::Ref<Framework::Image>(FindWidget<Framework::Image>(Owner(), "m_ImgIcon"));
    m_ImgChoose = Engine::Ref<Engine::SceneObject>(FindWidget<Engine::SceneObject>(Owner(), "m_ImgChoose"));
    m_ImgTip = Engine::Ref<Engine::SceneObject>(FindWidget<Engine::SceneObject>(Owner(), "m_ImgTip"));
    m_ImgTick = Engine::Ref<Engine::SceneObject>(FindWidget<Engine::SceneObject>(Owner(), "m_ImgTick"));
    m_ImgBlock = Engine::Ref<Engine::SceneObject>(FindWidget<Engine::SceneObject>(Owner(), "m_ImgBlock"));
    m_MainButton = Engine::Ref<Framework::Button>(Owner().GetComponent<Framework::Button>());
    if (!m_ImgIcon || !m_ImgChoose || !m_ImgTip || !m_ImgTick || !m_ImgBlock || !m_MainButton)
        Engine::Log::Error("ItemEquip '{0}' lacks a widget (icon, choose, tip, tick, block or its button).", Owner().Name());
    if (Engine::SceneObject* choose = m_ImgChoose.Get()) choose->SetActive(false);
    // Taken before OnShow first turns the icon, because a cell that showed a weapon may next get a
    // row of another type and must go back to this angle.
    if (Framework::Image* icon = m_ImgIcon.Get()) m_OriginalRotation = icon->Rect().LocalEulerAngles();
    if (Framework::Button* button = m_MainButton.Get()) button->OnClick().AddListener([this] { OnClick(); });
}

// The cell knows just its index at this point. The row arrives through the form's OnDataSource,
// which takes the cell from the event's sender and calls OnShow on it.
void ItemEquip::OnBind(int index) {
    m_Index = index;
    OrvelGame::RaiseEvent(this, OrvelGame::ItemEquipDataSourceEventArgs::Fill(index));
}

void ItemEquip::OnShow(Framework::AnyRef userData) {
    m_Data = userData.As<const OrvelKit::DREquip>();
    Framework::Image* icon = m_ImgIcon.Get();
    if (m_Data == nullptr || icon == nullptr) return;
    Engine::Vector2 scale = m_Data->Scale();
    // The fallback needs both axes at zero. A scale of (0.5, 0.5) gives an icon scale of 0.44, and
    // (0, 0) gives 0.88.
    if (scale.x == 0.0f && scale.y == 0.0f) scale = {1.0f, 1.0f};
    icon->Rect().SetAnchoredPosition(m_Data->Position() * kIconFactor);
    icon->Rect().SetLocalScale({scale.x * kIconFactor, scale.y * kIconFactor, 1.0f});
    icon->Rect().SetLocalEulerAngles(m_Data->Type() == 2 ? Engine::Vector3{0.0f, 0.0f, kWeaponRotation} : m_OriginalRotation);
    if (Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource())
        OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, kEquipSpriteCollection, m_Data->Icon(), *icon, true);
}

// Without a row OnClick ignores presses, and clearing the mark keeps it from coming up again with
// the next row.
void ItemEquip::OnRecycle() {
    Selected(false);
    m_Data = nullptr;
}

void ItemEquip::OnClick() {
    if (m_Data == nullptr) return;
    bool first = false;
    if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting())
        first = OrvelGame::SettingExtension::RemoveFirstCollectedEquipId(*setting, m_Data->Id());
    OrvelGame::RaiseEvent(this, OrvelGame::ItemEquipSelectedEventArgs::Fill(m_Index, m_Data, first));
}

void ItemEquip::Selected(bool value) {
    // Relies on m_Selected matching the object: it starts false and OnInit hides the object, so
    // the first Selected(true) gets through.
    if (value == m_Selected) return;
    m_Selected = value;
    if (Engine::SceneObject* choose = m_ImgChoose.Get()) choose->SetActive(value);
}

void ItemEquip::Equip(bool value) {
    if (Engine::SceneObject* tick = m_ImgTick.Get()) tick->SetActive(value);
}

void ItemEquip::Unlock(bool unlocked, bool isFirst) {
    if (Engine::SceneObject* block = m_ImgBlock.Get()) block->SetActive(!unlocked);
    if (Engine::SceneObject* tip = m_ImgTip.Get()) tip->SetActive(unlocked && isFirst);
}

// ---- AppearanceForm ----

void AppearanceForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TxtEquipTitle = Engine::Ref<Framework::Text>(RequireWidget<Framework::Text>(*this, "m_TxtEquipTitle"));
    m_GridView = Engine::Ref<OrvelKit::RecycleScrollList>(RequireWidget<OrvelKit::RecycleScrollList>(*this, "m_GridView"));
    m_BtnLeft = Engine::Ref<Framework::Button>(RequireWidget<Framework::Button>(*this, "m_BtnLeft"));
    m_BtnRight = Engine::Ref<Framework::Button>(RequireWidget<Framework::Button>(*this, "m_BtnRight"));
    m_BtnChange = Engine::Ref<Framework::Button>(RequireWidget<Framework::Button>(*this, "m_BtnChange"));
    m_TxtLock = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "m_TxtLock"));
    m_TxtWear = Engine::Ref<Engine::SceneObject>(RequireWidget<Engine::SceneObject>(*this, "m_TxtWear"));
    Engine::SceneObject* cell = RequireWidget<Engine::SceneObject>(*this, "m_TemplateItemEquip");
    // Past this check the required widgets are used without a null test, here and in ShowPage and
    // Select.
    if (InitFailed()) return;
    const Engine::RectTransform* rect = cell->GetRectTransform();
    m_GridView->SetCellTemplate(*cell, rect ? rect->SizeDelta().y : 0.0f);
    m_BtnLeft->OnClick().AddListener([this] { OnBtnLeftClicked(); });
    m_BtnRight->OnClick().AddListener([this] { OnBtnRightClicked(); });
    m_BtnChange->OnClick().AddListener([this] { OnBtnChangeClicked(); });
    m_Figure.Bind(Owner());
}

void AppearanceForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    // The form holds this pooled value until OnClose gives it back. Without one it closes before
    // it subscribes or touches the list.
    m_Data = RequireUserData<PooledVarInt32>(*this, userData);
    if (m_Data == nullptr) {
        CloseForMissingData();
        return;
    }
    // Both subscriptions come before ShowPage, since cells being bound ask for their rows through
    // OnDataSource.
    Subscribe<&AppearanceForm::OnDataSource>(this);
    Subscribe<&AppearanceForm::OnSelected>(this);
    m_Changing = false;
    m_AllEquips.clear();
    if (const auto* table = OrvelGame::NodeAccess::Table<OrvelKit::DREquip>()) {
        for (const auto& row : table->Rows()) {
            // The position of the type in EquipSlotOrders is the page number: type 1 goes to page
            // 0, type 6 to page 5. An unlisted type goes under -1, a key no page uses. The
            // pointers are borrowed, so the table must stay loaded while the form is open.
            const auto at = std::find(EquipSlotOrders.begin(), EquipSlotOrders.end(), row->Type());
            m_AllEquips[at == EquipSlotOrders.end() ? -1 : static_cast<int>(at - EquipSlotOrders.begin())].push_back(row.get());
        }
    }
    m_AllFirstCollectedEquipIds.clear();
    if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting())
        if (auto ids = OrvelGame::SettingExtension::GetFirstCollectedEquipIds(*setting); ids && !ids->empty())
            m_AllFirstCollectedEquipIds = std::move(*ids);
    const int page = m_Data->Value();
    // A page outside 0 to 5 opens page 0. ShowPage is called directly because ChangePageIndex
    // would return early on the page left from the last opening.
    ShowPage(page >= 0 && page < static_cast<int>(EquipSlotOrders.size()) ? page : 0);
    if (m_Figure.Ready()) {
        m_Figure.PlayIdle();
        StartRoutine(DressShownPieces(&m_Figure));
    }
}

void AppearanceForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    UnsubscribeAll();
    m_AllEquips.clear();
    m_AllFirstCollectedEquipIds.clear();
    if (OrvelKit::RecycleScrollList* grid = m_GridView.Get()) grid->ClearCells();
    if (m_Data) {
        Engine::ReferencePool::Release(m_Data);
        m_Data = nullptr;
    }
    // An answer that arrives while the form is closed finds the flag down and changes nothing.
    m_Changing = false;
    BaseForm::OnClose(isShutdown, userData);
}

// Wraps at both ends: left from page 0 gives -1 and so page 5, right from page 5 gives 6 and so
// page 0.
void AppearanceForm::ChangePageIndex(int page) {
    const int count = static_cast<int>(EquipSlotOrders.size());
    if (page < 0) page = count - 1;
    if (page >= count) page = 0;
    if (page == m_CurrentPageIndex) return;
    ShowPage(page);
}

void AppearanceForm::ShowPage(int page) {
    // Set first, because RowAt looks up this page when the refilled cells ask for their rows.
    m_CurrentPageIndex = page;
    const auto it = m_AllEquips.find(page);
    m_GridView->SetTotalCount(it == m_AllEquips.end() ? 0 : static_cast<int>(it->second.size()));
    m_GridView->RefillCells();
    // On an empty page Select finds no row and returns, so the index stays -1 and the change
    // button has nothing to act on. Turning a page passes false and leaves the figure as it is.
    m_SelectedEquipIndex = -1;
    Select(0, false);
    m_TxtEquipTitle->SetTerm(std::string(EquipSlotNames[static_cast<std::size_t>(page)]));
}

// Null means the index is outside the current page, the -1 of no selection included; callers use
// it as their range check.
const OrvelKit::DREquip* AppearanceForm::RowAt(int index) const {
    const auto it = m_AllEquips.find(m_CurrentPageIndex);
    if (it == m_AllEquips.end() || index < 0 || index >= static_cast<int>(it->second.size())) return nullptr;
    return it->second[static_cast<std::size_t>(index)];
}

std::vector<ItemEquip*> AppearanceForm::Cells() const {
    std::vector<ItemEquip*> cells;
    if (const OrvelKit::RecycleScrollList* grid = m_GridView.Get())
        for (OrvelKit::RecycleCell* cell : grid->BoundCells())
            if (auto* item = dynamic_cast<ItemEquip*>(cell)) cells.push_back(item);
    return cells;
}

void AppearanceForm::Select(int index, bool dress) {
    const OrvelKit::DREquip* row = RowAt(index);
    if (row == nullptr) return;
    m_SelectedEquipIndex = index;
    const PlayerInfo& info = PlayerInfo::Instance();
    // One of three states results: the lock text for an uncollected piece, the worn text for a
    // collected piece already shown, or the change button for a collected piece not shown.
    const bool collected = info.IsEquipCollected(row->Id());
    m_TxtLock->SetActive(!collected);
    const bool shown = collected && info.IsReskinned(row->Id());
    m_TxtWear->SetActive(shown);
    m_BtnChange->Owner().SetActive(collected && !shown);
    if (dress) m_Figure.ReSkin(*row);
    for (ItemEquip* cell : Cells()) {
        const bool chosen = cell->Index() == index;
        cell->Selected(chosen);
        if (chosen) cell->Unlock(collected, false);
    }
}

void AppearanceForm::OnDataSource(const Framework::AnyRef& sender, const OrvelGame::ItemEquipDataSourceEventArgs& e) {
    ItemEquip* cell = sender.As<ItemEquip>();
    const OrvelKit::DREquip* row = RowAt(e.Index);
    if (cell == nullptr || row == nullptr) return;
    cell->OnShow(Framework::AnyRef(row));
    const PlayerInfo& info = PlayerInfo::Instance();
    const bool first = std::find(m_AllFirstCollectedEquipIds.begin(), m_AllFirstCollectedEquipIds.end(), row->Id()) !=
                       m_AllFirstCollectedEquipIds.end();
    cell->Unlock(info.IsEquipCollected(row->Id()), first);
    cell->Equip(info.IsReskinned(row->Id()));
    cell->Selected(false);
}

void AppearanceForm::OnSelected(const Framework::AnyRef&, const OrvelGame::ItemEquipSelectedEventArgs& e) {
    if (e.Index != m_SelectedEquipIndex) Select(e.Index, true);
}

void AppearanceForm::OnBtnChangeClicked() {
    if (m_Changing) return;
    const OrvelKit::DREquip* row = RowAt(m_SelectedEquipIndex);
    if (row == nullptr) return;
    m_Changing = true;
    // The slot is sent counted from 0, so a type 1 piece goes as 0. The form may be gone when the
    // answer comes, hence the Ref. The row pointer is used then too, so the table must outlive the
    // request.
    PlayerInfo::Instance().ChangeShowEquip(row->Type() - 1, row->Id(), [form = Engine::Ref<AppearanceForm>(this), row](bool ok) {
        AppearanceForm* self = form.Get();
        if (self == nullptr || !self->m_Changing) return;  // closed meanwhile
        // Lowered before the result is looked at, so a failed change can be tried again.
        self->m_Changing = false;
        if (!ok) {
            Engine::Log::Warning("Change equip failed");
            return;
        }
        self->m_Figure.ReSkin(*row);
        self->m_TxtWear->SetActive(true);
        self->m_BtnChange->Owner().SetActive(false);
        for (ItemEquip* cell : self->Cells()) cell->Equip(cell->Index() == self->m_SelectedEquipIndex);
        OrvelGame::RaiseEvent(self, OrvelGame::ReskinEventArgs::Fill(row));
    });
}

}  // namespace OrvelUI
