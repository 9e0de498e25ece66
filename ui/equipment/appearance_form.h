// AppearanceForm (form 56): the curator's wardrobe. Every equipment row, one
// page per slot, in a recycling list of ItemEquip cells; a selected piece is
// previewed on the figure (nothing is kept), and a collected one can become
// the slot's shown piece through the player record's cloud change, after
// which ReskinEventArgs redresses the equipment screen. Opened with a pooled
// int holding the equipment index of the first page.
//
// ItemEquip: the wardrobe's cell of one equipment row: icon at 0.88 of the
// row's scale and offset (a zero scale falls back to 1), a weapon turned by
// 315 degrees; selection, worn tick, lock cover and new-piece dot.
#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "game/events/all_events.h"
#include "kit/recycle_scroll_list.h"
#include "kit/subscriptions.h"
#include "ui/equipment/equip_vocabulary.h"
#include "ui/frame/base_form.h"

namespace OrvelUI {

class ItemEquip final : public OrvelKit::RecycleCell {
public:
    static constexpr float kIconFactor = 0.88f;
    static constexpr float kWeaponRotation = 315.0f;  // degrees about the view axis

    ItemEquip() = default;
    ItemEquip(const ItemEquip& other) : RecycleCell(other) {}

    void OnInit() override;
    void OnBind(int index) override;
    void OnShow(Framework::AnyRef userData) override;
    void OnRecycle() override;
    void OnClick();

    void Selected(bool value);
    void Equip(bool value);
    void Unlock(bool unlocked, bool isFirst);
    int Index() const { return m_Index; }
    bool IsSelected() const { return m_Selected; }
    const OrvelKit::DREquip* Data() const { return m_Data; }

private:
    Engine::Ref<Framework::Image> m_ImgIcon;
    Engine::Ref<Engine::SceneObject> m_ImgChoose, m_ImgTip, m_ImgTick, m_ImgBlock;
    Engine::Ref<Framework::Button> m_MainButton;
    Engine::Vector3 m_OriginalRotation{0.0f, 0.0f, 0.0f};  // degrees
    int m_Index = -1;
    bool m_Selected = false;
    const OrvelKit::DREquip* m_Data = nullptr;
};

class AppearanceForm final : public BaseForm {
public:
    static constexpr std::array<int, 6> EquipSlotOrders = {1, 2, 3, 4, 5, 6};
    static constexpr std::array<std::string_view, 6> EquipSlotNames = {"Hat_Name",      "Weapon_Name", "Cloth_Name",
                                                                       "Trousers_Name", "Shoes_Name",  "Belt_Name"};

    AppearanceForm() = default;
    AppearanceForm(const AppearanceForm& other) : BaseForm(other) {}

    void ChangePageIndex(int page);
    void SelectEquip(int index) { Select(index, true); }
    void Reskin(const OrvelKit::DREquip& row) { m_Figure.ReSkin(row); }
    void Apply(const OrvelKit::DREquip& row) { m_Figure.Apply(row); }
    void OnBtnLeftClicked() { ChangePageIndex(m_CurrentPageIndex - 1); }
    void OnBtnRightClicked() { ChangePageIndex(m_CurrentPageIndex + 1); }
    void OnBtnChangeClicked();

    int CurrentPageIndex() const { return m_CurrentPageIndex; }
    int SelectedEquipIndex() const { return m_SelectedEquipIndex; }
    bool Changing() const { return m_Changing; }
    const EquipFigure& Figure() const { return m_Figure; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    void ShowPage(int page);
    void Select(int index, bool dress);
    const OrvelKit::DREquip* RowAt(int index) const;
    std::vector<ItemEquip*> Cells() const;
    void OnDataSource(const Framework::AnyRef& sender, const OrvelGame::ItemEquipDataSourceEventArgs& e);
    void OnSelected(const Framework::AnyRef& sender, const OrvelGame::ItemEquipSelectedEventArgs& e);

    Engine::Ref<Framework::Text> m_TxtEquipTitle;
    Engine::Ref<OrvelKit::RecycleScrollList> m_GridView;
    Engine::Ref<Framework::Button> m_BtnLeft, m_BtnRight, m_BtnChange;
    Engine::Ref<Engine::SceneObject> m_TxtLock, m_TxtWear;
    EquipFigure m_Figure;
    std::map<int, std::vector<const OrvelKit::DREquip*>> m_AllEquips;
    std::vector<int> m_AllFirstCollectedEquipIds;
    int m_CurrentPageIndex = 0;
    int m_SelectedEquipIndex = -1;
    PooledVarInt32* m_Data = nullptr;
    bool m_Changing = false;  // a change is in flight: further presses wait for it
};

}  // namespace OrvelUI
