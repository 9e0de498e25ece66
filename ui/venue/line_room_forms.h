// ReceptionForm (16) and FittingRoomForm (15): the twin forms of the two
// line rooms. Each shows the room's picture, its income per visitor, the
// summed efficiency of its three lines, their combined level as a bar, and a
// row per line (level, live queue occupancy, the cost button that opens or
// raises the line). A press sends U2GS_UpItem {line, 1 or 2}; the row of the
// last request redraws when the server's item update arrives.
#pragma once
#include <functional>

#include "game/game_events.h"
#include "kit/subscriptions.h"
#include "platform/framework/widgets.h"
#include "ui/frame/base_form.h"
#include "ui/frame/upgrade_button.h"
#include "ui/venue/room_tracks.h"

namespace OrvelKit {
class DRBuild;
}
namespace OrvelGame {
class LineRoom;
}

namespace OrvelUI {

// Which of the two line rooms a form or row belongs to.
enum class LineRoomKind { Reception, FittingRoom };

// One line of a line room.
class LineItem : public BaseItem, public OrvelKit::Subscriber {
public:
    int m_Index = 0;  // the line's queue index, from 0 (template value)
    int m_Num = 1;    // the line's number in the table and requests, from 1 (template value)

    void OnInit() override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutDown) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void Draw();
    void OnResourceChanged(const Framework::AnyRef& sender, const OrvelGame::Event::ResourceChangedEventArgs& e);
    void SetOnOperate(std::function<void(int)> callback) { m_OnOperate = std::move(callback); }

    bool Unlocked() const { return m_Level > 0; }
    int Level() const { return m_Level; }
    int MaxLevel() const { return m_MaxLevel; }
    float Efficiency() const { return m_Efficiency; }
    UpgradeButton* GetUpgradeButton() const { return m_BtnUpgrade.Get(); }
    int Count() const { return m_Count; }
    int MaxQueue() const { return m_MaxQueue; }

protected:
    explicit LineItem(LineRoomKind kind) : m_Kind(kind) {}
    LineItem(const LineItem& other)
        : BaseItem(other), OrvelKit::Subscriber(other), m_Index(other.m_Index), m_Num(other.m_Num),
          m_SprGreenFill(other.m_SprGreenFill), m_SprRedFill(other.m_SprRedFill), m_Kind(other.m_Kind) {}

public:
    Framework::SpriteRef m_SprGreenFill;  // template values
    Framework::SpriteRef m_SprRedFill;

private:
    template <typename Row>
    void LoadRows();
    void DrawOccupancy();
    void OnUpgradeClick();

    LineRoomKind m_Kind;
    Engine::Ref<Framework::Image> m_ImgIcon, m_ImgFill;
    Engine::Ref<Framework::Text> m_TxtLevel, m_TxtCount;
    Engine::Ref<UpgradeButton> m_BtnUpgrade;
    Engine::Ref<Engine::SceneObject> m_TxtUpgradeMax;
    UpgradeTrack m_Track;
    const OrvelKit::DRBuild* m_Data = nullptr;
    int m_Level = 0;
    int m_MaxLevel = 0;
    float m_Efficiency = 0.0f;
    int m_MaxQueue = 0;
    TrackStep m_Next;
    bool m_RowMissing = false;
    int m_Count = -1;
    std::function<void(int)> m_OnOperate;
};

class ItemReception final : public LineItem {
public:
    ItemReception() : LineItem(LineRoomKind::Reception) {}
    ItemReception(const ItemReception& other) : LineItem(other) {}
};

class ItemFittingRoom final : public LineItem {
public:
    ItemFittingRoom() : LineItem(LineRoomKind::FittingRoom) {}
    ItemFittingRoom(const ItemFittingRoom& other) : LineItem(other) {}
};

class LineRoomForm : public BaseForm {
public:
    static constexpr int kGoToUpgradeCounter = 2;
    static constexpr int kGoToUpgradeFitting = 3;

    LineItem* Row(int i) const { return (i == 1 ? m_Item_1 : i == 2 ? m_Item_2 : m_Item_3).Get(); }
    int OperateIndex() const { return m_operateIndex; }
    Framework::Button* GetCloseButton() const { return CloseButton(); }
    void OnItemsUpdate(const Framework::AnyRef& sender, const OrvelGame::Event::ItemsUpdateEventArgs& e);

protected:
    explicit LineRoomForm(LineRoomKind kind) : m_Kind(kind) {}
    LineRoomForm(const LineRoomForm& other) : BaseForm(other), m_Kind(other.m_Kind) {}

    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    void DrawLevelBlock();
    void Operate(int num);

    LineRoomKind m_Kind;
    Engine::Ref<Framework::Image> m_ImgIcon, m_ImgIncomeIcon, m_ImgLevelFill;
    Engine::Ref<Framework::Text> m_TxtDes, m_TxtIncome, m_TxtRate, m_TxtLevelNow, m_TxtLevelMax;
    Engine::Ref<LineItem> m_Item_1, m_Item_2, m_Item_3;
    const OrvelKit::DRBuild* m_BuildData = nullptr;
    int m_operateIndex = 0;
};

class ReceptionForm final : public LineRoomForm {
public:
    ReceptionForm() : LineRoomForm(LineRoomKind::Reception) {}
    ReceptionForm(const ReceptionForm& other) : LineRoomForm(other) {}
    // The tutorial's early steps point at line 1's button.
    UpgradeButton* GetFirstUpgradeButton() const { return Row(1) ? Row(1)->GetUpgradeButton() : nullptr; }
};

class FittingRoomForm final : public LineRoomForm {
public:
    FittingRoomForm() : LineRoomForm(LineRoomKind::FittingRoom) {}
    FittingRoomForm(const FittingRoomForm& other) : LineRoomForm(other) {}
};

// The line room of that kind on the shown venue map, or nullptr.
OrvelGame::LineRoom* ShownLineRoom(LineRoomKind kind);

}  // namespace OrvelUI
