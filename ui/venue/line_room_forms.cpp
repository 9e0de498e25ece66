/*
 * Drives both line-room forms with one form class and one line class that branch on a
 * LineRoomKind. On opening, the form hands the room's data row to its three lines; each reads its
 * level from the room on the map and its costs from the table, and only then can the form sum
 * their levels and efficiencies. A press goes from a line's button through its callback to the
 * room controller, and the next item update redraws that line and the totals. In between, a
 * per-frame poll keeps the queue occupancy current.
 */
#include "ui/venue/line_room_forms.h"

#include <algorithm>

#include "config/constant.h"
#include "config/data_rows.h"
#include "game/game_controller.h"
#include "game/main_mode.h"
#include "game/player.h"
#include "kit/asset_utility.h"
#include "kit/utilities.h"
#include "venue/building_map.h"
#include "venue/changing_area.h"
#include "venue/counter.h"
#include "venue/room_services.h"

namespace OrvelUI {
namespace {

using OrvelGame::GameController;
using Format = OrvelKit::Utilities::Format;

// Sent along with the line number, since both rooms number their lines from 1 and the number alone
// would not tell them apart.
int BuildTypeOf(LineRoomKind kind) { return kind == LineRoomKind::Reception ? 1 : 2; }

// Takes the queue index from 0, not the line number, and reports 0 while the current mode is not a
// MainMode.
int QueueState(LineRoomKind kind, int index) {
    const auto* mode = dynamic_cast<const OrvelGame::MainMode*>(OrvelGame::Player::Instance().CurrentMode());
    if (mode == nullptr) return 0;
    return kind == LineRoomKind::Reception ? mode->GetReceptionQueueState(index) : mode->GetFittingRoomQueueState(index);
}

// One decimal with group separators ("1,234.5").
std::string GroupedOneDecimal(double value) {
    // Commas go in from the decimal point leftwards: "1234567.8" becomes "1234,567.8", then
    // "1,234,567.8". Starting after a minus sign keeps "-123.4" from turning into "-,123.4".
    std::string text = fmt::format("{0:.1f}", value);
    const std::size_t start = text[0] == '-' ? 1 : 0;
    for (std::size_t i = text.find('.'); i > start + 3; i -= 3) text.insert(i - 3, ",");
    return text;
}

}  // namespace

// Returns the first matching building in the map's list, and searches the map's scene only when
// the list holds none. Callers must handle nullptr, which means no map is shown or neither place
// has the room.
OrvelGame::LineRoom* ShownLineRoom(LineRoomKind kind) {
    const OrvelGame::BuildingMap* map = ShownVenueMap();
    if (map == nullptr) return nullptr;
    for (const auto& building : map->BuildList) {
        if (kind == LineRoomKind::Reception) {
            if (auto* counter = dynamic_cast<OrvelGame::Counter*>(building.Get())) return counter;
        } else if (auto* area = dynamic_cast<OrvelGame::ChangingArea*>(building.Get())) {
            return area;
        }
    }
    // The venue's layout places the reception and the fitting room in the
    // map's scene without listing them among its buildings.
    if (kind == LineRoomKind::Reception) {
        auto rooms = map->Owner().GetComponentsInChildren<OrvelGame::Counter>(true);
        return rooms.empty() ? nullptr : rooms.front();
    }
    auto rooms = map->Owner().GetComponentsInChildren<OrvelGame::ChangingArea>(true);
    return rooms.empty() ? nullptr : rooms.front();
}

// ---- a line

void LineItem::OnInit() {
    BaseItem::OnInit();
    m_ImgIcon = FindWidget<Framework::Image>(Owner(), "m_ImgIcon");
    m_TxtLevel = FindWidget<Framework::Text>(Owner(), "m_TxtLevel");
    m_ImgFill = FindWidget<Framework::Image>(Owner(), "m_ImgFill");
    m_TxtCount = FindWidget<Framework::Text>(Owner(), "m_TxtCount");
    m_BtnUpgrade = FindWidget<UpgradeButton>(Owner(), "m_BtnUpgrade");
    m_TxtUpgradeMax = FindWidget<Engine::SceneObject>(Owner(), "m_TxtUpgradeMax");
    m_Track.Bind(m_BtnUpgrade.Get(), m_TxtUpgradeMax.Get());
    // The button calls this only for a step it judged affordable.
    if (m_BtnUpgrade) m_BtnUpgrade->SetOnUpgradeListener([this] { OnUpgradeClick(); });
    // -1 can't be a real count, so the first DrawOccupancy draws even an empty queue.
    m_Count = -1;
}

// m_Data has to be set before Draw, which takes the queue limit from it. The subscription made
// here is dropped in OnHide.
void LineItem::OnShow(const Framework::AnyRef& userData) {
    BaseItem::OnShow(userData);
    m_Data = userData.As<const OrvelKit::DRBuild>();
    Subscribe<&LineItem::OnResourceChanged>(this);
    Draw();
}

void LineItem::OnHide(bool isShutDown) {
    UnsubscribeAll();
    BaseItem::OnHide(isShutDown);
}

// Finds the line's current and next rows and its top level in one pass over the room's table. At
// level 3 with rows 1 to 5, current is row 3, next is row 4 and the top level is 5.
template <typename Row>
void LineItem::LoadRows() {
    const Row* current = nullptr;
    const Row* next = nullptr;
    m_MaxLevel = 0;
    if (const auto* rows = VenueTable<Row>(Row::kTableName.data())) {
        for (const auto& row : *rows) {
            if (row->Num() != m_Num) continue;
            m_MaxLevel = std::max(m_MaxLevel, row->Lv());
            if (row->Lv() == m_Level) current = row.get();
            if (row->Lv() == m_Level + 1) next = row.get();
        }
    }
    m_Efficiency = current && m_Level > 0 ? current->Efficiency() : 0.0f;
    // A locked line needs no current row and a line at the top needs no next one. With rows 1, 2
    // and 4, a line at level 2 has top level 4 but no row 3, so level 3 is logged and the line
    // disabled.
    if ((m_Level > 0 && current == nullptr) || (m_Level < m_MaxLevel && next == nullptr)) {
        Engine::Log::Error("{0} has no row for line {1} at level {2}; the line's row is disabled.", Row::kTableName, m_Num,
                           m_Level > 0 && current == nullptr ? m_Level : m_Level + 1);
        m_RowMissing = true;
        return;
    }
    // At the top level m_Next keeps its earlier value; Draw then passes the track a true maxed
    // flag along with it.
    if (next) m_Next = TrackStep{static_cast<double>(next->Cost()), next->Type(), next->Fame(), next->FameAdd()};
}

void LineItem::Draw() {
    const OrvelGame::LineRoom* room = ShownLineRoom(m_Kind);
    m_Level = room ? room->GetLevel(m_Index) : 0;
    // LoadRows only ever sets this flag, so it is cleared here to let a line recover on a later
    // draw.
    m_RowMissing = false;
    if (m_Kind == LineRoomKind::Reception) LoadRows<OrvelKit::DRCounter>();
    else LoadRows<OrvelKit::DRFittingRoom>();
    m_MaxQueue = m_Data ? m_Data->Queue() : 0;
    if (m_ImgIcon) {
        const OrvelKit::Color black = OrvelGame::Constant::Color::UnlockBlack;
        m_ImgIcon->SetColor(m_Level == 0 ? Engine::Color{black.r, black.g, black.b, black.a} : Engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    }
    if (m_TxtLevel) m_TxtLevel->SetParameter("Int", std::to_string(m_Level));
    // Switches the fill's parent, so everything under it disappears along with the fill while the
    // line is locked.
    if (m_ImgFill)
        if (Engine::Transform* block = m_ImgFill->Owner().GetTransform().Parent()) block->Owner().SetActive(m_Level > 0);
    // Forces DrawOccupancy past its unchanged-count check, because the queue limit may differ from
    // the last draw.
    m_Count = -1;
    DrawOccupancy();
    if (m_RowMissing) {
        m_Track.DrawDisabled();
        return;
    }
    // Level 0 makes the button read "Unlock".
    m_Track.Draw(m_Level >= m_MaxLevel, m_Next, m_Level);
}

void LineItem::DrawOccupancy() {
    const int count = QueueState(m_Kind, m_Index);
    if (count == m_Count) return;
    m_Count = count;
    if (m_ImgFill) {
        // A full queue already counts as red: with a limit of 5, 4 visitors give a green bar at
        // 0.8 and 5 a red one at 1.0. A limit of 0 gives red with no fill and avoids the division.
        m_ImgFill->SetSprite(count < m_MaxQueue ? m_SprGreenFill : m_SprRedFill);
        m_ImgFill->SetFillAmount(m_MaxQueue > 0 ? static_cast<float>(count) / static_cast<float>(m_MaxQueue) : 0.0f);
    }
    if (m_TxtCount) m_TxtCount->SetText(std::to_string(count));
}

// Runs every frame from the form's OnUpdate; it touches the widgets only when the count has
// changed.
void LineItem::OnUpdate(float, float) { DrawOccupancy(); }

// Redraws this line with its cost track, but not the form's totals.
void LineItem::OnResourceChanged(const Framework::AnyRef&, const OrvelGame::Event::ResourceChangedEventArgs&) { Draw(); }

void LineItem::OnUpgradeClick() {
    if (m_RowMissing || m_Level >= m_MaxLevel) return;
    if (m_OnOperate) m_OnOperate(m_Num);
}

// ---- the forms

void LineRoomForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_ImgIcon = RequireWidget<Framework::Image>(*this, "m_ImgIcon");
    m_TxtDes = RequireWidget<Framework::Text>(*this, "m_TxtDes");
    m_TxtIncome = RequireWidget<Framework::Text>(*this, "m_TxtIncome");
    m_ImgIncomeIcon = RequireWidget<Framework::Image>(*this, "m_ImgIncomeIcon");
    m_TxtRate = RequireWidget<Framework::Text>(*this, "m_TxtRate");
    m_TxtLevelNow = RequireWidget<Framework::Text>(*this, "m_TxtLevelNow");
    m_TxtLevelMax = RequireWidget<Framework::Text>(*this, "m_TxtLevelMax");
    m_ImgLevelFill = RequireWidget<Framework::Image>(*this, "m_ImgLevelFill");
    // Both kinds look up these same names, so the reception's template has to use them too.
    m_Item_1 = RequireWidget<LineItem>(*this, "m_ItemFittingRoom_1");
    m_Item_2 = RequireWidget<LineItem>(*this, "m_ItemFittingRoom_2");
    m_Item_3 = RequireWidget<LineItem>(*this, "m_ItemFittingRoom_3");
    if (InitFailed()) return;
    for (LineItem* row : {m_Item_1.Get(), m_Item_2.Get(), m_Item_3.Get()}) {
        row->OnInit();
        row->SetOnOperate([this](int num) { Operate(num); });
    }
}

void LineRoomForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    // With no data row m_BuildData stays null, which also keeps OnUpdate idle and OnClose from
    // raising the closed event.
    m_BuildData = RequireUserData<const OrvelKit::DRBuild>(*this, userData);
    if (m_BuildData == nullptr) {
        CloseForMissingData();
        return;
    }
    Subscribe<&LineRoomForm::OnItemsUpdate>(this);
    // Each OnShow draws its line and so fills the level, top level and efficiency that
    // DrawLevelBlock sums below.
    for (LineItem* row : {m_Item_1.Get(), m_Item_2.Get(), m_Item_3.Get()}) row->OnShow(Framework::AnyRef(m_BuildData));
    LoadSpriteInto(m_ImgIcon.Get(), "UI/UIForms", m_BuildData->Icon(), false);
    m_TxtDes->SetTerm(m_BuildData->Des());
    DrawLevelBlock();

    const OrvelGame::Player& player = OrvelGame::Player::Instance();
    const int goTo = m_Kind == LineRoomKind::Reception ? kGoToUpgradeCounter : kGoToUpgradeFitting;
    LineItem* pointed = nullptr;
    if (player.GotoMainTaskType() == goTo) {
        const int param = player.GotoTaskParam();
        if (param >= 1 && param <= 3) pointed = Row(param);
    }
    // The hand is hidden only when the task concerns something else; a matching task with an
    // unusable line number leaves it as it is.
    if (pointed && pointed->GetUpgradeButton()) GameController::Instance().ShowUIGuideHand(pointed->GetUpgradeButton()->Owner());
    else if (player.GotoMainTaskType() != goTo) GameController::Instance().HideUIGuideHand();
}

// Sums what the lines last loaded, so they must be drawn first. Levels 3, 2 and 0 with a top of 10
// each show 5 of 30 and fill the bar to about 0.17. The current-level text is hidden once every
// line is at its top.
void LineRoomForm::DrawLevelBlock() {
    const OrvelGame::LineRoom* room = ShownLineRoom(m_Kind);
    m_TxtIncome->SetText(Format::FormatFloatValue(room ? room->GetMonsterIncoming() : 0.0));
    LoadSpriteInto(m_ImgIncomeIcon.Get(), "UI/UICommon", OrvelKit::AssetUtility::GetCostSpriteName(m_BuildData->OutputID()), false);
    float rate = 0.0f;
    int level = 0;
    int top = 0;
    for (LineItem* row : {m_Item_1.Get(), m_Item_2.Get(), m_Item_3.Get()}) {
        rate += row->Efficiency();
        level += row->Level();
        top += row->MaxLevel();
    }
    m_TxtRate->SetParameter("String", GroupedOneDecimal(rate));
    m_TxtLevelNow->Owner().SetActive(level < top);
    m_TxtLevelNow->SetParameter("Int", std::to_string(level));
    m_TxtLevelMax->SetParameter("Int", std::to_string(top));
    m_ImgLevelFill->SetFillAmount(top > 0 ? static_cast<float>(level) / static_cast<float>(top) : 0.0f);
}

void LineRoomForm::Operate(int num) {
    // Remembered before the request goes out, so that OnItemsUpdate knows which line to redraw.
    m_operateIndex = num;
    if (OrvelGame::IRoomController* controller = OrvelGame::RoomServices::Controller())
        controller->AddBuildingItem(num, BuildTypeOf(m_Kind));
}

void LineRoomForm::OnItemsUpdate(const Framework::AnyRef&, const OrvelGame::Event::ItemsUpdateEventArgs&) {
    if (m_Kind == LineRoomKind::FittingRoom)
        if (OrvelGame::IPlayer* player = OrvelGame::RoomServices::Player()) player->UpdateMainTask();
    // 0 means no line has been pressed yet, as line numbers start at 1. The number is kept after
    // the redraw, so later item updates redraw the same line again.
    if (m_operateIndex == 0 || m_BuildData == nullptr) return;
    if (LineItem* row = Row(m_operateIndex)) row->Draw();
    DrawLevelBlock();
}

void LineRoomForm::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    BaseForm::OnUpdate(elapseSeconds, realElapseSeconds);
    if (m_BuildData == nullptr) return;
    for (LineItem* row : {m_Item_1.Get(), m_Item_2.Get(), m_Item_3.Get()})
        if (row) row->OnUpdate(elapseSeconds, realElapseSeconds);
}

void LineRoomForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    BaseForm::OnClose(isShutdown, userData);
    // Only a form that opened with data announces its closing, so m_BuildData must not be cleared
    // until the end.
    if (m_BuildData != nullptr) {
        if (m_Kind == LineRoomKind::Reception) OrvelGame::RaiseEvent(Framework::AnyRef(this), OrvelGame::ReceptionFormClosedArgs::Acquire());
        else OrvelGame::RaiseEvent(Framework::AnyRef(this), OrvelGame::FittingRoomFormClosedArgs::Acquire());
    }
    for (LineItem* row : {m_Item_1.Get(), m_Item_2.Get(), m_Item_3.Get()})
        if (row && row->IsAvailable()) row->OnHide(isShutdown);
    m_BuildData = nullptr;
}

}  // namespace OrvelUI
