/*
 * Shows one show room and sells the next step of its level, seat and time tracks. OnOpen takes the
 * building row, the three Load methods turn table rows and the building's level into the form's
 * state, and the Fresh methods draw from that state alone, so loading must come before drawing. A
 * press asks the room to upgrade and passes the operation to the room controller; the levels held
 * here are reloaded only when the building update event arrives. All three tracks read the same
 * building level, though each has its own rows and top level.
 */
#include "ui/venue/show_form.h"

#include <algorithm>

#include "config/data_rows.h"
#include "config/room_tables.h"
#include "game/game_controller.h"
#include "game/player.h"
#include "kit/asset_utility.h"
#include "kit/game_instance.h"
#include "kit/text_localization_extensions.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "platform/engine/transform.h"
#include "platform/framework/ui_component.h"
#include "ui/venue/decorate_info_form.h"
#include "venue/building_map.h"
#include "venue/room_services.h"
#include "venue/show_room.h"

namespace OrvelUI {

using Tx = OrvelKit::TextLocalizationExtensions;
using OrvelGame::GameController;

namespace {

// Compared with the player's GotoMainTaskType: OnOpen uses them to choose the button that gets the
// guide hand, and OnTrackUpgradeClick to put the hand away.
constexpr int kMainUpgradeRoom = 5, kMainUpgradeTime = 6, kMainUpgradeSeat = 7;

// The show room's level of a track: the settings facade's show-room level,
// which is the building level whatever the kind (as the room's own upgrade
// step reads it).
int ShowLevel(int buildId, int /*kind*/) { return GameController::Instance().GetBuildingLevel(buildId); }

// A step as the server takes it: paid in the building's own resource, with
// the row's fame required on every track.
TrackStep StepOf(const OrvelKit::DRShow& row, const OrvelKit::DRBuild& build) {
    // The initialiser is positional, so it must follow the field order of TrackStep: cost, cost
    // type, required fame, added fame.
    return TrackStep{static_cast<double>(row.Cost()), build.Resources(), row.Fame(), row.FameAdd()};
}

// Searches by the Lv column, not by position, so the order of the rows does not matter. The first
// match wins, and nullptr means the level has no row.
const OrvelKit::DRShow* FindShowRow(const std::vector<const OrvelKit::DRShow*>& rows, int lv) {
    const auto it = std::find_if(rows.begin(), rows.end(), [lv](const OrvelKit::DRShow* row) { return row->Lv() == lv; });
    return it == rows.end() ? nullptr : *it;
}

}  // namespace

// ---- set-up ----

void ShowForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TxtTitle = RequireWidget<Framework::Text>(*this, "m_TxtTitle");
    m_TxtRoomIncome = RequireWidget<Framework::Text>(*this, "m_TxtRoomIncome");
    m_ImgRoomIncomeIcon = RequireWidget<Framework::Image>(*this, "m_ImgRoomIncomeIcon");
    m_LevelBlock.Bind(*this);
    m_TemplateItemPosition = RequireWidget<Engine::SceneObject>(*this, "m_TemplateItemPosition");
    m_BtnPositionUpgrade = RequireWidget<UpgradeButton>(*this, "m_BtnPositionUpgrade");
    m_TextPositionLevelMax = RequireWidget<Engine::SceneObject>(*this, "m_TextPositionLevelMax");
    m_BtnTimeUpgrade = RequireWidget<UpgradeButton>(*this, "m_BtnTimeUpgrade");
    m_TextTimeLevelMax = RequireWidget<Engine::SceneObject>(*this, "m_TextTimeLevelMax");
    m_ImgTimeFill = RequireWidget<Framework::Image>(*this, "m_ImgTimeFill");
    m_TextTime = RequireWidget<Framework::Text>(*this, "m_TextTime");
    Framework::GridLayoutGroup* seatGrid = RequireWidget<Framework::GridLayoutGroup>(*this, "m_PositionGroup");
    // Past this point the widgets, the level block's buttons included, are used without null
    // checks, so a failed lookup has to stop here.
    if (InitFailed()) return;

    // No bar is passed for the seats; the seat grid shows that track's progress instead.
    m_SeatTrack.Bind(m_BtnPositionUpgrade.Get(), m_TextPositionLevelMax.Get());
    m_TimeTrack.Bind(m_BtnTimeUpgrade.Get(), m_TextTimeLevelMax.Get(), m_ImgTimeFill.Get());
    m_Seats.Bind(seatGrid, m_TemplateItemPosition.Get());
    // The template itself stays hidden; CellAt activates each copy it makes of it.
    m_TemplateItemPosition->SetActive(false);
    m_LevelBlock.DecorateInfoButton()->OnClick().AddListener([this] { OnBtnDecorateInfoClick(); });
    m_LevelBlock.Button()->SetOnUpgradeListener([this] { OnBtnRoomUpgradeClick(); });
    m_BtnPositionUpgrade->SetOnUpgradeListener([this] { OnBtnPositionUpgradeClick(); });
    m_BtnTimeUpgrade->SetOnUpgradeListener([this] { OnBtnTimeUpgradeClick(); });
}

// 0 while no building is shown, which is also the state before OnOpen has accepted a row and after
// OnClose.
int ShowForm::BuildId() const { return m_CurrentBuildData ? m_CurrentBuildData->Id() : 0; }

// Looked up afresh on each call instead of being kept, so it follows the map now shown. The result
// is nullptr when there is no map or its show is not a ShowRoom, and callers must handle that.
OrvelGame::ShowRoom* ShowForm::ShownRoom() const {
    const OrvelGame::BuildingMap* map = ShownVenueMap();
    return map ? dynamic_cast<OrvelGame::ShowRoom*>(map->Show.Get()) : nullptr;
}

// Narrows the building's rows to one track, keeping file order. The pointers belong to the loaded
// table; only the vector is the caller's. A table that is not loaded gives an empty vector, which
// the Load methods read as a top level of 0.
std::vector<const OrvelKit::DRShow*> ShowForm::Rows(int kind) const {
    std::vector<const OrvelKit::DRShow*> rows = RoomRows<OrvelKit::DRShow>("Show", BuildId());
    std::erase_if(rows, [kind](const OrvelKit::DRShow* row) { return row->Type() != kind; });
    return rows;
}

// The index is a position among this building's rows in file order, not a level, so reordering the
// table changes which decoration a stage gets.
const OrvelKit::DRShowDecorate* ShowForm::DecorateAt(int index) const {
    const std::vector<const OrvelKit::DRShowDecorate*> rows = RoomRows<OrvelKit::DRShowDecorate>("ShowDecorate", BuildId());
    if (index >= 0 && index < static_cast<int>(rows.size())) return rows[static_cast<std::size_t>(index)];
    Engine::Log::Error("Show form: building {0} has no \"ShowDecorate\" row {1}.", BuildId(), index);
    return nullptr;
}

// ---- opening and closing ----

void ShowForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    const auto* row = RequireUserData<const OrvelKit::DRBuild>(*this, userData);
    // Leaves before m_CurrentBuildData is set, so OnClose can tell that nothing was shown and
    // raises no closed event.
    if (row == nullptr || InitFailed()) {
        CloseForMissingData();
        return;
    }
    Subscribe<&ShowForm::OnResourceChanged>(this);
    Subscribe<&ShowForm::OnBuildingUpdate>(this);
    m_CurrentBuildData = row;
    m_Upgrading = false;
    LoadRoomLevelData();
    LoadRoomPositionLevelData();
    LoadRoomTimeLevelData();
    m_TxtTitle->SetTerm(row->Name());
    // A full refresh draws the decoration at whatever level the room has; without it, the block
    // redraws the decoration only at a stage's first level.
    FreshRoomLevelUI(true, false);
    FreshPositionUI();
    FreshTimeUI();

    // Stays null for other tasks, and then a hand left from elsewhere is hidden.
    UpgradeButton* target = nullptr;
    switch (OrvelGame::Player::Instance().GotoMainTaskType()) {
        case kMainUpgradeRoom: target = m_LevelBlock.Button(); break;
        case kMainUpgradeTime: target = m_BtnTimeUpgrade.Get(); break;
        case kMainUpgradeSeat: target = m_BtnPositionUpgrade.Get(); break;
        default: break;
    }
    m_GuideHandTarget = Engine::Ref<Engine::SceneObject>(target ? &target->Owner() : nullptr);
    if (target) GameController::Instance().ShowUIGuideHand(target->Owner());
    else GameController::Instance().HideUIGuideHand();
}

void ShowForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    // Read before the building is cleared below, so that the closed event is raised only for a
    // form that really showed a room.
    const bool wasShown = m_CurrentBuildData != nullptr;
    BaseForm::OnClose(isShutdown, userData);
    if (wasShown) OrvelGame::RaiseEvent(this, OrvelGame::ShowFormClosedArgs::Acquire());
    // The seat cells are only hidden, to be reused at the next opening; OnDestroy destroys them.
    m_Seats.HideAll(isShutdown);
    m_CurrentBuildData = nullptr;
    m_DecorateData = m_NextDecorateData = nullptr;
    m_GuideHandTarget = {};
    m_Upgrading = false;
}

void ShowForm::OnDestroy() {
    m_Seats.DestroyAll();
    BaseForm::OnDestroy();
}

// ---- loading ----

void ShowForm::LoadRoomLevelData() {
    // The number of rows serves as the top level, which relies on the rows being numbered from 1
    // without gaps. A gap shows up as a missing next row, and the track is then disabled.
    const std::vector<const OrvelKit::DRShow*> rows = Rows(OrvelKit::kTrackLevel);
    m_RoomLevel = ShowLevel(BuildId(), OrvelKit::kTrackLevel);
    m_MaxRoomLevel = static_cast<int>(rows.size());
    m_RoomLevelRowMissing = false;
    // At the top there is no next step; m_NextRoomLevel keeps its former value, and the track
    // shows its top-level text instead of a price.
    if (m_RoomLevel < m_MaxRoomLevel) {
        if (const OrvelKit::DRShow* next = FindShowRow(rows, m_RoomLevel + 1)) {
            m_NextRoomLevel = StepOf(*next, *m_CurrentBuildData);
        } else {
            Engine::Log::Error("Show form: building {0} has no \"Show\" level row {1}.", BuildId(), m_RoomLevel + 1);
            m_RoomLevelRowMissing = true;
        }
    }
    // Integer division gives the stage. Taking 10 levels per decoration and a top of 50, level 23
    // is stage 2 and uses decoration row 3, the one being worked towards. Level 49 uses row 5, and
    // so does level 50, because at the top nothing is added; otherwise it would ask for row 6.
    const int stage = m_RoomLevel / OrvelKit::kLevelsPerDecoration;
    m_DecorateData = DecorateAt(m_RoomLevel < m_MaxRoomLevel ? stage + 1 : stage);
    // Without the decoration of the stage the track cannot say what a step earns.
    if (m_DecorateData == nullptr) m_RoomLevelRowMissing = true;
}

void ShowForm::LoadRoomPositionLevelData() {
    const std::vector<const OrvelKit::DRShow*> rows = Rows(OrvelKit::kTrackSeats);
    m_RoomPositionLevel = ShowLevel(BuildId(), OrvelKit::kTrackSeats);
    m_MaxRoomPositionLevel = static_cast<int>(rows.size());
    m_PositionRowMissing = false;
    if (m_RoomPositionLevel < m_MaxRoomPositionLevel) {
        const OrvelKit::DRShow* next = FindShowRow(rows, m_RoomPositionLevel + 1);
        if (next) m_NextRoomPositionLevel = StepOf(*next, *m_CurrentBuildData);
        else Engine::Log::Error("Show form: building {0} has no \"Show\" seat row {1}.", BuildId(), m_RoomPositionLevel + 1);
        // Only matters below the top; at the top the flag stays false and the top-level text is
        // drawn.
        m_PositionRowMissing = next == nullptr;
    }
}

void ShowForm::LoadRoomTimeLevelData() {
    const std::vector<const OrvelKit::DRShow*> rows = Rows(OrvelKit::kTrackTime);
    m_RoomTimeLevel = ShowLevel(BuildId(), OrvelKit::kTrackTime);
    m_MaxRoomTimeLevel = static_cast<int>(rows.size());
    m_TimeRowMissing = false;
    // Unlike the other tracks, this one also needs the row of the current level, because its
    // Effect is the time shown. If it is missing, the time reads 0 and the track is disabled even
    // when the next step's row exists.
    const OrvelKit::DRShow* current = FindShowRow(rows, m_RoomTimeLevel);
    m_RoomTime = current ? current->Effect() : 0.0f;
    if (current == nullptr) {
        Engine::Log::Error("Show form: building {0} has no \"Show\" time row {1}.", BuildId(), m_RoomTimeLevel);
        m_TimeRowMissing = true;
    }
    if (m_RoomTimeLevel < m_MaxRoomTimeLevel) {
        const OrvelKit::DRShow* next = FindShowRow(rows, m_RoomTimeLevel + 1);
        if (next) m_NextRoomTimeLevel = StepOf(*next, *m_CurrentBuildData);
        else Engine::Log::Error("Show form: building {0} has no \"Show\" time row {1}.", BuildId(), m_RoomTimeLevel + 1);
        // Combined with the earlier result, so that finding the next row does not wipe out a
        // missing current one.
        m_TimeRowMissing = m_TimeRowMissing || next == nullptr;
    }
}

// ---- drawing ----

void ShowForm::FreshRoomLevelUI(bool refresh, bool upgradeEffect) {
    // Without a shown room, the income text keeps what it last said.
    if (const OrvelGame::ShowRoom* room = ShownRoom())
        m_TxtRoomIncome->SetText(OrvelKit::Utilities::Format::FormatFloatValue(room->GetMonsterIncoming()));
    LoadSpriteInto(m_ImgRoomIncomeIcon.Get(), "UI/UICommon", OrvelKit::AssetUtility::GetCostSpriteName(m_CurrentBuildData->OutputID()),
                   false);
    // The braces fill LevelTrackState by position: level, top level, next step, row missing. The
    // block calls the lambda only when its bar shows a next decoration, and the row it got is kept
    // in m_NextDecorateData.
    m_NextDecorateData = m_LevelBlock.Draw({m_RoomLevel, m_MaxRoomLevel, m_NextRoomLevel, m_RoomLevelRowMissing},
                                           m_CurrentBuildData->DecorateCollectionName(), m_DecorateData,
                                           [this](int index) { return DecorateAt(index); }, refresh, upgradeEffect);
}

void ShowForm::FreshPositionUI() {
    m_Seats.Draw(m_MaxRoomPositionLevel, m_RoomPositionLevel);
    if (m_PositionRowMissing) m_SeatTrack.DrawDisabled();
    else m_SeatTrack.Draw(m_RoomPositionLevel >= m_MaxRoomPositionLevel, m_NextRoomPositionLevel, 1);
}

void ShowForm::FreshTimeUI() {
    if (m_TimeRowMissing) m_TimeTrack.DrawDisabled();
    else m_TimeTrack.Draw(m_RoomTimeLevel >= m_MaxRoomTimeLevel, m_NextRoomTimeLevel, 1);
    // The bar shows the level's share of the top level: 15 of 20 gives 0.75. The test for 0 avoids
    // dividing by zero when the building has no time rows.
    m_TimeTrack.SetFill(m_MaxRoomTimeLevel > 0 ? static_cast<float>(m_RoomTimeLevel) / static_cast<float>(m_MaxRoomTimeLevel) : 0.0f);
    Tx::SetParameterValueFloat(*m_TextTime, m_RoomTime);
}

// ---- presses ----

void ShowForm::OnTrackUpgradeClick(int kind) {
    // A kind that is neither level nor seats is treated as time, here and in the choices below.
    const bool atTop = kind == OrvelKit::kTrackLevel   ? m_RoomLevel >= m_MaxRoomLevel
                       : kind == OrvelKit::kTrackSeats ? m_RoomPositionLevel >= m_MaxRoomPositionLevel
                                                       : m_RoomTimeLevel >= m_MaxRoomTimeLevel;
    const bool missing = kind == OrvelKit::kTrackLevel   ? m_RoomLevelRowMissing
                         : kind == OrvelKit::kTrackSeats ? m_PositionRowMissing
                                                         : m_TimeRowMissing;
    // m_Upgrading turns away a second press that arrives while this one is still being handled,
    // for instance from a call made below. It is set back on the last line, so a new return in
    // between would block the buttons until the form is reopened.
    if (atTop || missing || m_Upgrading || m_CurrentBuildData == nullptr) return;
    m_Upgrading = true;
    if (OrvelGame::ShowRoom* room = ShownRoom()) {
        // The operation goes to the controller only when the room accepts the upgrade. The form
        // does not raise its own level here; it waits for OnBuildingUpdate.
        if (room->Upgrade(kind).Successful) {
            if (OrvelGame::IRoomController* controller = OrvelGame::RoomServices::Controller())
                controller->OperateBuilding(BuildId(), kind);
            else
                Engine::Log::Warning("Show form: no room controller; the upgrade of building {0} is not sent.", BuildId());
            m_last_operate_type = kind;
            // The level track has no effect here, because the level block plays its own along the
            // bar when OnBuildingUpdate redraws it.
            if (kind == OrvelKit::kTrackSeats) m_BtnPositionUpgrade->PlayUpgradeEffect();
            if (kind == OrvelKit::kTrackTime) m_BtnTimeUpgrade->PlayUpgradeEffect();
        }
    } else {
        Engine::Log::Error("Show form: the shown map has no show room for building {0}.", BuildId());
    }
    const int own = kind == OrvelKit::kTrackLevel ? kMainUpgradeRoom : kind == OrvelKit::kTrackSeats ? kMainUpgradeSeat : kMainUpgradeTime;
    if (OrvelGame::Player::Instance().GotoMainTaskType() == own) {
        GameController::Instance().HideUIGuideHand();
        m_GuideHandTarget = {};
    }
    m_Upgrading = false;
}

void ShowForm::OnBtnDecorateInfoClick() {
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    if (m_CurrentBuildData == nullptr || ui == nullptr) return;
    auto* data = DecorateInfoForm::FormData::Create(BuildId(), m_RoomLevel, m_RoomPositionLevel, m_RoomTimeLevel, 0.0f, 0.0f);
    // When no form opens, nobody else takes the data, so it is returned to the pool here.
    if (!OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_DecorateInfo, Framework::AnyRef(data)))
        Engine::ReferencePool::Release(data);
}

// ---- events ----

void ShowForm::OnResourceChanged(const Framework::AnyRef&, const OrvelGame::Event::ResourceChangedEventArgs&) {
    // The levels held are still valid, so nothing is reloaded, and no progress effect is played.
    if (m_CurrentBuildData) FreshRoomLevelUI(false, false);
}

void ShowForm::OnBuildingUpdate(const Framework::AnyRef&, const OrvelGame::Event::BuildingUpdateArgs& e) {
    if (m_CurrentBuildData == nullptr) return;
    // The event names the buildings that changed; one that does not include this building is
    // ignored.
    if (std::find(e.id_arr.begin(), e.id_arr.end(), BuildId()) == e.id_arr.end()) return;
    // One level moves every track: each redraws, whichever was pressed.
    LoadRoomLevelData();
    LoadRoomPositionLevelData();
    LoadRoomTimeLevelData();
    // The effect and the popup belong to a level press, so an update after a seat or time press
    // redraws the same tracks without them.
    const bool levelPressed = m_last_operate_type == OrvelKit::kTrackLevel;
    FreshRoomLevelUI(false, levelPressed);
    FreshPositionUI();
    FreshTimeUI();
    // Level 0 also divides evenly, so it is ruled out separately. Taking 10 levels per decoration,
    // reaching 20 opens the popup and reaching 21 does not.
    if (levelPressed && m_RoomLevel > 0 && m_RoomLevel % OrvelKit::kLevelsPerDecoration == 0) OpenNewStage();
}

void ShowForm::OpenNewStage() {
    // Uses the stage just reached, not m_DecorateData, which below the top is already one row
    // further. Taking 10 levels per decoration, level 20 announces row 2 while m_DecorateData
    // holds row 3.
    const OrvelKit::DRShowDecorate* row = DecorateAt(m_RoomLevel / OrvelKit::kLevelsPerDecoration);
    if (row == nullptr) return;
    // The popup's effect position is taken from the level upgrade button; only x and y are passed
    // on.
    const Engine::Vector3 at = m_LevelBlock.Button()->GetTransform().Position();
    OpenNewStagePopup(NewStageOf(static_cast<OrvelGame::BuildType>(m_CurrentBuildData->Type()), *row,
                                 m_CurrentBuildData->DecorateCollectionName(), {at.x, at.y}, m_CurrentBuildData->OutputID()));
}

}  // namespace OrvelUI
