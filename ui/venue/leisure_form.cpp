/*
 * Runs the form of one leisure room, with its item cards, its seats and its time track. Opening it
 * stores the room's row, loads the table rows that match the server's levels and draws everything
 * from them. A press only sends a request to the room controller; the shown levels move on when an
 * update event arrives and the rows are read again. The three upgrade buttons share m_Upgrading,
 * so further upgrade presses are ignored until an update clears it. Drawing reads row pointers
 * cached beforehand, so loading has to come first.
 */
#include "ui/venue/leisure_form.h"

#include <algorithm>

#include "config/data_rows.h"
#include "config/room_tables.h"
#include "config/state/dr_buff2.h"
#include "game/account_interfaces.h"
#include "game/game_controller.h"
#include "game/player.h"
#include "kit/asset_utility.h"
#include "kit/text_localization_extensions.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "platform/framework/ui_component.h"
#include "ui/frame/frame_services.h"
#include "ui/frame/resource_bar_form.h"
#include "venue/room_services.h"

namespace OrvelUI {

using Tx = OrvelKit::TextLocalizationExtensions;
using OrvelGame::GameController;

namespace {

// Main and daily tasks the form points the guide hand for.
constexpr int kMainUpgradeTime = 6, kMainUpgradeSeat = 7, kMainUpgradeLeisureItem = 11;
constexpr int kDailySeat = 2, kDailyTime = 3;
constexpr float kLargeIconScale = 1.2f;

TrackStep SeatOrTimeStep(const OrvelKit::DRExercise& next) {
    // The server asks the row's fame: a press below it shows the tip rather than waiting for a refusal.
    return TrackStep{static_cast<double>(next.Cost()), next.Type2(), next.Fame(), next.FameAdd()};
}

// The resource bar, when open, brings the room's output forward.
void ShowMainResource(const OrvelKit::DRBuild& row) {
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    if (ui == nullptr) return;
    if (auto* bar = OrvelKit::UIExtension::GetUIFormByType<ResourceBarForm>(*ui, OrvelKit::UIFormType::U_ResourceBar))
        bar->ShowItem(static_cast<OrvelGame::CostType>(row.OutputID()));
}

}  // namespace

// ---- set-up ----

void LeisureForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TxtTitle = RequireWidget<Framework::Text>(*this, "m_TxtTitle");
    m_TxtAdditionIncome = RequireWidget<Framework::Text>(*this, "m_TxtAdditionIncome");
    m_ImgAdditionIncomecon = RequireWidget<Framework::Image>(*this, "m_ImgAdditionIncomecon");
    m_ItemGroup = RequireWidget<Engine::SceneObject>(*this, "m_ItemGroup");
    m_TemplateItemCard = RequireWidget<Engine::SceneObject>(*this, "m_TemplateItemCard");
    m_ImgItemIconNow = RequireWidget<Framework::Image>(*this, "m_ImgItemIconNow");
    m_TxtItemLevelNow = RequireWidget<Framework::Text>(*this, "m_TxtItemLevelNow");
    m_TxtItemNameNow = RequireWidget<Framework::Text>(*this, "m_TxtItemNameNow");
    m_TxtItemDesNow = RequireWidget<Framework::Text>(*this, "m_TxtItemDesNow");
    m_TxtItemIncomeNow = RequireWidget<Framework::Text>(*this, "m_TxtItemIncomeNow");
    m_BtnItemUpgradeNow = RequireWidget<UpgradeButton>(*this, "m_BtnItemUpgradeNow");
    m_TxtItemUpgradeMaxNow = RequireWidget<Engine::SceneObject>(*this, "m_TxtItemUpgradeMaxNow");
    m_TemplateItemPosition = RequireWidget<Engine::SceneObject>(*this, "m_TemplateItemPosition");
    m_BtnPositionUpgrade = RequireWidget<UpgradeButton>(*this, "m_BtnPositionUpgrade");
    m_TxtPositionUpgradeMax = RequireWidget<Engine::SceneObject>(*this, "m_TxtPositionUpgradeMax");
    m_BtnTimeUpgrade = RequireWidget<UpgradeButton>(*this, "m_BtnTimeUpgrade");
    m_TxtTimeUpgradeMax = RequireWidget<Engine::SceneObject>(*this, "m_TxtTimeUpgradeMax");
    m_ImgTimeFill = RequireWidget<Framework::Image>(*this, "m_ImgTimeFill");
    m_TxtTime = RequireWidget<Framework::Text>(*this, "m_TxtTime");
    Framework::GridLayoutGroup* seatGrid = RequireWidget<Framework::GridLayoutGroup>(*this, "m_PositionGroup");
    // Everything below dereferences the widgets without a check, so a missing one has to end the
    // set-up here. OnOpen tests InitFailed again and closes the form.
    if (InitFailed()) return;

    m_ItemTrack.Bind(m_BtnItemUpgradeNow.Get(), m_TxtItemUpgradeMaxNow.Get());
    m_SeatTrack.Bind(m_BtnPositionUpgrade.Get(), m_TxtPositionUpgradeMax.Get());
    m_TimeTrack.Bind(m_BtnTimeUpgrade.Get(), m_TxtTimeUpgradeMax.Get(), m_ImgTimeFill.Get());
    m_Seats.Bind(seatGrid, m_TemplateItemPosition.Get());
    // The templates serve only as the source of the cells and must not appear beside them.
    m_TemplateItemCard->SetActive(false);
    m_TemplateItemPosition->SetActive(false);
    m_BtnItemUpgradeNow->SetOnUpgradeListener([this] { OnBtnItemUpgradeClick(); });
    m_BtnPositionUpgrade->SetOnUpgradeListener([this] { OnBtnPositionUpgradeClick(); });
    m_BtnTimeUpgrade->SetOnUpgradeListener([this] { OnBtnTimeUpgradeClick(); });
}

// 0 stands for no open room.
int LeisureForm::BuildId() const { return m_CurrentBuildData ? m_CurrentBuildData->Id() : 0; }

int LeisureForm::ItemLevel(int index) const {
    if (index < 0 || index >= static_cast<int>(m_CachedItemInfos.size())) return 0;
    // The "Leisure" row of an item keeps the item's id in its Effect column, hence the cast.
    const int itemId = static_cast<int>(m_CachedItemInfos[static_cast<std::size_t>(index)]->Effect());
    return GameController::Instance().GetLeisureBuildingItemLevel(BuildId(), itemId);
}

// ---- opening and closing ----

void LeisureForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    const auto* row = RequireUserData<const OrvelKit::DRBuild>(*this, userData);
    if (row == nullptr || InitFailed()) {
        CloseForMissingData();
        return;
    }
    Subscribe<&LeisureForm::OnBuildingUpdate>(this);
    Subscribe<&LeisureForm::OnItemsUpdate>(this);
    m_CurrentBuildData = row;
    m_Upgrading = false;
    ShowRoom();
    ShowMainResource(*row);
    m_GuideHandTarget = {};
    // The hand is not placed yet: OnUpdate waits until OpenCompleted reports true, then clears
    // this flag so that the hand is pointed once per opening.
    m_GuidePending = true;
}

void LeisureForm::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    BaseForm::OnUpdate(elapseSeconds, realElapseSeconds);
    if (m_GuidePending && OpenCompleted()) {
        m_GuidePending = false;
        PointGuideHand();
    }
}

void LeisureForm::PointAt(Engine::SceneObject* target) {
    if (target == nullptr) return;
    m_GuideHandTarget = Engine::Ref<Engine::SceneObject>(target);
    GameController::Instance().ShowUIGuideHand(*target);
}

// The main task is handled before the daily one. When both match a case, PointAt runs twice and
// m_GuideHandTarget ends up on the daily task's button.
void LeisureForm::PointGuideHand() {
    const OrvelGame::Player& player = OrvelGame::Player::Instance();
    switch (player.GotoMainTaskType()) {
        case kMainUpgradeTime: PointAt(&m_BtnTimeUpgrade->Owner()); break;
        case kMainUpgradeSeat: PointAt(&m_BtnPositionUpgrade->Owner()); break;
        case kMainUpgradeLeisureItem: {
            const std::size_t count = std::min(m_CachedItemInfos.size(), m_CachedCardItems.size());
            // The first card is the fallback when no card carries the task's item id. With items
            // 101, 102 and 103, a task parameter of 102 picks the second card and 999 leaves the
            // first.
            ItemCardItem* target = count > 0 ? m_CachedCardItems.front().Get() : nullptr;
            for (std::size_t i = 0; i < count; ++i)
                if (m_CachedCardItems[i] && m_CachedCardItems[i]->ItemId() == player.GotoTaskParam()) {
                    target = m_CachedCardItems[i].Get();
                    break;
                }
            if (target && target->Icon()) PointAt(&target->Icon()->Owner());
            break;
        }
        default: break;
    }
    switch (player.GotoDailyTaskType()) {
        case kDailyTime: PointAt(&m_BtnTimeUpgrade->Owner()); break;
        case kDailySeat: PointAt(&m_BtnPositionUpgrade->Owner()); break;
        default: break;
    }
}

void LeisureForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    // Both values are taken before m_CurrentBuildData is reset below, since BuildId would return 0
    // afterwards. An opening that failed for lack of data never set the row, so it raises no
    // closed event.
    const int shown = BuildId();
    const bool wasShown = m_CurrentBuildData != nullptr;
    BaseForm::OnClose(isShutdown, userData);
    GameController::Instance().HideUIGuideHand();
    m_GuideHandTarget = {};
    m_GuidePending = false;
    if (wasShown) {
        auto* closed = OrvelGame::LeisureFormClosedArgs::Acquire();
        closed->BuildId = shown;
        OrvelGame::RaiseEvent(this, closed);
    }
    // Cells are hidden here, not destroyed, so the next opening can fill them again; OnDestroy is
    // what destroys them.
    HideCellsFrom(m_CachedCardItems, 0, isShutdown);
    m_Seats.HideAll(isShutdown);
    m_SelectedItemIndex = -1;
    // From here on the click and update handlers return early, because each of them tests this
    // pointer first.
    m_CurrentBuildData = nullptr;
    m_CachedItemInfos.clear();
    m_CachedPositionInfos.clear();
    m_CachedTimeInfos.clear();
    m_CurrentPosition = m_NextPosition = m_CurrentTime = m_NextTime = nullptr;
    m_Upgrading = false;
}

void LeisureForm::OnDestroy() {
    // The cells go before the base class takes the form down.
    DestroyCells(m_CachedCardItems);
    m_Seats.DestroyAll();
    BaseForm::OnDestroy();
}

// ---- loading and drawing ----

void LeisureForm::LoadTracks() {
    const int id = BuildId();
    const int s = GameController::Instance().GetLeisureBuildingHoleLevel(id);
    const int t = GameController::Instance().GetLeisureBuildingTimeLevel(id);
    m_CachedPositionInfos.clear();
    m_CachedTimeInfos.clear();
    // Cleared first because the loop only sets a pointer when it meets a matching row; a stale
    // next row would otherwise survive at the top level. With five seat rows and seat level 3, row
    // 3 becomes the current one and row 4 the next. At level 5 there is no row 6, so the next
    // pointer stays null, which the drawing code takes as the maximum.
    m_CurrentPosition = m_NextPosition = m_CurrentTime = m_NextTime = nullptr;
    for (const OrvelKit::DRExercise* row : RoomRows<OrvelKit::DRExercise>("Exercise", id)) {
        if (row->Type() == OrvelKit::kTrackTime) {
            m_CachedTimeInfos.push_back(row);
            if (row->Lv() == t) m_CurrentTime = row;
            else if (row->Lv() == t + 1) m_NextTime = row;
        } else if (row->Type() == OrvelKit::kTrackSeats) {
            m_CachedPositionInfos.push_back(row);
            if (row->Lv() == s) m_CurrentPosition = row;
            else if (row->Lv() == s + 1) m_NextPosition = row;
        }
    }
    // A missing current row is only logged; FreshSeats and FreshTime then draw that track
    // disabled.
    if (m_CurrentPosition == nullptr) Engine::Log::Error("Leisure form: building {0} has no \"Exercise\" seat row {1}.", id, s);
    if (m_CurrentTime == nullptr) Engine::Log::Error("Leisure form: building {0} has no \"Exercise\" time row {1}.", id, t);
}

void LeisureForm::ShowRoom() {
    const int id = BuildId();
    m_CachedItemInfos.clear();
    for (const OrvelKit::DRLeisure* row : RoomRows<OrvelKit::DRLeisure>("Leisure", id))
        if (row->Type() == kItemRowType) m_CachedItemInfos.push_back(row);
    // Has to precede FreshHeader, FreshSeats and FreshTime, which read the current and next rows
    // it finds.
    LoadTracks();
    m_TxtTitle->SetTerm(m_CurrentBuildData->Name());
    FreshHeader();
    LoadSpriteInto(m_ImgAdditionIncomecon.Get(), "UI/UICommon", OrvelKit::AssetUtility::GetCostSpriteName(m_CurrentBuildData->OutputID()),
                   false);
    FreshItemCards();
    // Forgets the previous room's selection. If this room has no items, SelectItem returns without
    // setting an index, and -1 makes the item upgrade button do nothing.
    m_SelectedItemIndex = -1;
    SelectItem(0);
    FreshSeats();
    FreshTime();
}

// Adds up the income of the owned items, multiplies it by the three rates, then adds the seats'
// income, which is not multiplied. Items earning 10 and 20 at a combined rate of 1.5, with seats
// earning 5, show 30 * 1.5 + 5 = 50. A missing player or player info service counts as a rate of
// 1, and a missing seat row as 0.
void LeisureForm::FreshHeader() {
    double items = 0.0;
    for (std::size_t i = 0; i < m_CachedItemInfos.size(); ++i) {
        const int level = ItemLevel(static_cast<int>(i));
        if (level <= 0) continue;
        if (const OrvelKit::DRItem* row = FindItemRow(static_cast<int>(m_CachedItemInfos[i]->Effect()), level)) items += row->Income();
    }
    const OrvelGame::IPlayer* player = OrvelGame::RoomServices::Player();
    const OrvelGame::IPlayerInfo* info = OrvelGame::AccountServices::PlayerInfo();
    const double rate = static_cast<double>(player ? player->CurrentAdIncomeMultiple() : 1.0f) *
                        static_cast<double>(OrvelGame::DRBuff2::LeisureIncomeRate) * static_cast<double>(info ? info->IncomeRate() : 1.0f);
    const double seats = m_CurrentPosition ? m_CurrentPosition->Income() : 0.0;
    m_TxtAdditionIncome->SetText(OrvelKit::Utilities::Format::FormatFloatValue(items * rate + seats));
}

void LeisureForm::FreshItemCards() {
    const std::size_t count = m_CachedItemInfos.size();
    FillCells(m_CachedCardItems, count, *m_TemplateItemCard, *m_ItemGroup, [&](ItemCardItem& card, std::size_t i, bool made) {
        const int index = static_cast<int>(i);
        // Cards are reused between refreshes, so the listener is added only when a card is made;
        // adding it each time would run OnCardClick several times per press. The captured index
        // stays right because card i is always filled from item i.
        if (made) card.OnClick().AddListener([this, index] { OnCardClick(index); });
        // An item opens up once the one before it has reached kUnlockNextLevel. The first item has
        // none before it and gets false.
        const bool unlockable = i > 0 && ItemLevel(index - 1) >= kUnlockNextLevel;
        const int itemId = static_cast<int>(m_CachedItemInfos[i]->Effect());
        card.OnShow(Framework::AnyRef(
            ItemCardItem::ItemData::Create(BuildId(), itemId, m_CurrentBuildData->DecorateCollectionName(), unlockable)));
    });
}

// Lights the chosen card and fills the detail panel from the rows that card holds, so
// FreshItemCards must have run before. An index out of range disables the upgrade button and
// leaves the selection as it was.
void LeisureForm::SelectItem(int index) {
    if (index < 0 || index >= static_cast<int>(std::min(m_CachedItemInfos.size(), m_CachedCardItems.size()))) {
        m_ItemTrack.DrawDisabled();
        return;
    }
    m_SelectedItemIndex = index;
    // Every card is told, not just the new one, so that the card selected before loses its frame.
    for (std::size_t i = 0; i < m_CachedCardItems.size(); ++i)
        if (ItemCardItem* card = m_CachedCardItems[i].Get()) card->SetSelected(static_cast<int>(i) == index);
    const ItemCardItem& card = *m_CachedCardItems[static_cast<std::size_t>(index)];
    const OrvelKit::DRItem* current = card.Current();
    const OrvelKit::DRItem* next = card.Next();
    // The index is already stored by now; OnBtnItemUpgradeClick tests Current again, so a press on
    // such a card sends nothing.
    if (current == nullptr) {
        Engine::Log::Error("Leisure form: item card {0} of building {1} is neither owned nor buyable.", index, BuildId());
        m_ItemTrack.DrawDisabled();
        return;
    }
    const OrvelKit::Vector2 scale = OrvelKit::UConvert::ParseV2(current->Scale());
    const OrvelKit::Vector2 position = OrvelKit::UConvert::ParseV2(current->Position());
    // The row's scale and offset are enlarged by the same factor, which keeps the icon's placement
    // in proportion. A scale of 0.5 becomes 0.6, and an offset of (10, -20) becomes (12, -24).
    m_ImgItemIconNow->Rect().SetLocalScale({scale.x * kLargeIconScale, scale.y * kLargeIconScale, 1.0f});
    m_ImgItemIconNow->Rect().SetAnchoredPosition({position.x * kLargeIconScale, position.y * kLargeIconScale});
    LoadSpriteInto(m_ImgItemIconNow.Get(), m_CurrentBuildData->DecorateCollectionName(), current->Icon(), true);
    Tx::SetParameterValueInt(*m_TxtItemLevelNow, current->Lv());
    m_TxtItemNameNow->SetTerm(current->Name());
    m_TxtItemDesNow->SetTerm(current->Des());
    m_TxtItemIncomeNow->SetText(OrvelKit::Utilities::Format::FormatFloatValue(current->Income()));
    // The price comes from the next level's row while the level passed along is the current one.
    // No next row means the item is at its top level.
    if (next) m_ItemTrack.Draw(false, TrackStep{static_cast<double>(next->Cost()), ItemCardItem::kCostType, next->Fame(), next->FameAdd()}, current->Lv());
    else m_ItemTrack.Draw(true, TrackStep{});
}

void LeisureForm::FreshSeats() {
    // The number of seat rows is passed with the current level: five rows at level 3 give 5 and 3.
    // Without a current row the level is 0.
    m_Seats.Draw(static_cast<int>(m_CachedPositionInfos.size()), m_CurrentPosition ? m_CurrentPosition->Lv() : 0);
    if (m_CurrentPosition == nullptr) m_SeatTrack.DrawDisabled();
    else if (m_NextPosition) m_SeatTrack.Draw(false, SeatOrTimeStep(*m_NextPosition), 1);
    else m_SeatTrack.Draw(true, TrackStep{});
}

void LeisureForm::FreshTime() {
    const std::size_t count = m_CachedTimeInfos.size();
    // The bar fills by level over the number of time rows, so level 3 of 12 gives 0.25. The casts
    // keep this from being an integer division, which would give 0 for every level below the last.
    m_TimeTrack.SetFill(m_CurrentTime && count > 0 ? static_cast<float>(m_CurrentTime->Lv()) / static_cast<float>(count) : 0.0f);
    Tx::SetParameterValueFloat(*m_TxtTime, m_CurrentTime ? m_CurrentTime->Effect() : 0.0f);
    if (m_CurrentTime == nullptr) m_TimeTrack.DrawDisabled();
    else if (m_NextTime) m_TimeTrack.Draw(false, SeatOrTimeStep(*m_NextTime), 1);
    else m_TimeTrack.Draw(true, TrackStep{});
}

// ---- presses ----

void LeisureForm::OnCardClick(int index) {
    if (m_CurrentBuildData == nullptr || index < 0 || index >= static_cast<int>(m_CachedCardItems.size())) return;
    const ItemCardItem* card = m_CachedCardItems[static_cast<std::size_t>(index)].Get();
    if (card == nullptr) return;
    // A card that is neither owned nor next in line cannot be selected; the press gives a sound
    // and a tip, and the detail panel stays on the former item.
    if (card->Locked() && !card->Unlockable()) {
        FrameServices().PlaySound(Sounds::ResourceNotEnough);
        if (OrvelGame::IRoomController* controller = OrvelGame::RoomServices::Controller()) controller->ShowTip("Tips_UnlockPrevious");
        return;
    }
    // Pressing the selected card again changes nothing, so the panel is not redrawn.
    if (index != m_SelectedItemIndex) SelectItem(index);
}

void LeisureForm::OnBtnItemUpgradeClick() {
    if (m_CurrentBuildData == nullptr || m_Upgrading) return;
    if (m_SelectedItemIndex < 0 || m_SelectedItemIndex >= static_cast<int>(m_CachedCardItems.size())) return;
    const ItemCardItem* card = m_CachedCardItems[static_cast<std::size_t>(m_SelectedItemIndex)].Get();
    // The next row is null at the top level, where there is nothing left to buy.
    if (card == nullptr || card->Current() == nullptr || card->Next() == nullptr) return;
    OrvelGame::IRoomController* controller = OrvelGame::RoomServices::Controller();
    if (controller == nullptr) {
        Engine::Log::Warning("Leisure form: no room controller; the item upgrade is not sent.");
        return;
    }
    // Set before the request goes out. If the reply were handled within the call, setting the flag
    // afterwards would undo its reset and block the buttons. The checks above return before this
    // point, so an unsent request never leaves it set.
    m_Upgrading = true;
    controller->AddBuildingItem(card->Current()->ItemID(), kItemRequestType);
}

// Shared by the seat and time buttons. A kind other than kTrackSeats is checked against the next
// time row.
void LeisureForm::OnTrackUpgradeClick(int kind) {
    if (m_CurrentBuildData == nullptr || m_Upgrading) return;
    if ((kind == OrvelKit::kTrackSeats ? m_NextPosition : m_NextTime) == nullptr) return;
    OrvelGame::IRoomController* controller = OrvelGame::RoomServices::Controller();
    if (controller == nullptr) {
        Engine::Log::Warning("Leisure form: no room controller; the upgrade of building {0} is not sent.", BuildId());
        return;
    }
    m_Upgrading = true;
    m_last_operate_type = kind;
    controller->OperateBuilding(BuildId(), kind);
}

// ---- server replies ----

void LeisureForm::OnItemsUpdate(const Framework::AnyRef&, const OrvelGame::Event::ItemsUpdateEventArgs&) {
    // Reset before the check for an open room, so that an early return cannot leave the buttons
    // blocked.
    m_Upgrading = false;
    if (m_CurrentBuildData == nullptr) return;
    // Keeps the player's card selected across the redraw; -1, meaning none, turns into the first
    // card.
    const int selected = std::max(m_SelectedItemIndex, 0);
    FreshItemCards();
    // Needed even though the index is unchanged: the cards have just been given new rows, and the
    // detail panel still shows the old ones.
    SelectItem(selected);
    FreshHeader();
    const ItemCardItem* card =
        selected < static_cast<int>(m_CachedCardItems.size()) ? m_CachedCardItems[static_cast<std::size_t>(selected)].Get() : nullptr;
    // Sent after the redraw, so the event carries the item's rows as they stand at its new level.
    OrvelGame::RaiseEvent(this, OrvelGame::LeisureItemUpgradeEventArgs::Fill(m_CurrentBuildData, card ? card->Current() : nullptr,
                                                                              card ? card->Next() : nullptr));
}

void LeisureForm::OnBuildingUpdate(const Framework::AnyRef&, const OrvelGame::Event::BuildingUpdateArgs& e) {
    m_Upgrading = false;
    if (m_CurrentBuildData == nullptr) return;
    // An update may name several buildings; without this room among them nothing shown has
    // changed.
    if (std::find(e.id_arr.begin(), e.id_arr.end(), BuildId()) == e.id_arr.end()) return;
    // The levels are the server's: read them again rather than stepping the shown rows on.
    LoadTracks();
    FreshSeats();
    FreshTime();
    FreshHeader();
    // Comes last, when the form already shows the new levels.
    if (OrvelGame::IPlayer* player = OrvelGame::RoomServices::Player()) player->UpdateMainTask();
}

}  // namespace OrvelUI
