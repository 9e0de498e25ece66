/*
 * Drives the window of one exercise room: a room tab with level, seat and time tracks plus
 * function cards, and a coach tab. OnOpen takes the room's build row from its user data, the Load
 * methods copy levels and config rows into members, and the Fresh methods draw from those members
 * and the live room object, so a load must come before its draw. Upgrade clicks act on the room
 * and leave the loaded levels alone; the update event and the coach packet reload and redraw the
 * part concerned. m_last_operate_type ties an update to the track last clicked, and
 * m_CurrentBuildData is null while no room is shown, which the handlers test first.
 */
#include "ui/venue/room_form.h"

#include <algorithm>
#include <cmath>

#include "config/coach_tables.h"
#include "config/constant.h"
#include "config/data_rows.h"
#include "config/room_tables.h"
#include "game/game_controller.h"
#include "game/guide.h"
#include "game/player.h"
#include "kit/asset_utility.h"
#include "kit/game_instance.h"
#include "kit/sound_type.h"
#include "kit/text_localization_extensions.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "platform/engine/transform.h"
#include "platform/framework/ui_component.h"
#include "protocol/messages.h"
#include "ui/frame/frame_services.h"
#include "ui/frame/resource_bar_form.h"
#include "ui/venue/decorate_info_form.h"
#include "ui/venue/trainning_info_form.h"
#include "venue/building_map.h"
#include "venue/exercise_room.h"
#include "venue/map_timer_services.h"
#include "venue/room_services.h"

namespace OrvelUI {

using Tx = OrvelKit::TextLocalizationExtensions;
using OrvelGame::GameController;

namespace {

// Main and daily tasks the form points the tutorial hand for.
constexpr int kMainUpgradeRoom = 5, kMainUpgradeTime = 6, kMainUpgradeSeat = 7, kMainUpgradeCoach = 14;
// Daily numbers form their own series and must not be mixed with the main ones: seat comes before
// time here (2, 3), while the main tasks put time before seat (6, 7).
constexpr int kDailyLevel = 1, kDailySeat = 2, kDailyTime = 3, kDailyCoach = 4;
constexpr int kSevenDaysCoachType = 6;  // a "7Days" row of this Type gives the coach named by SubType

// The result is empty when there is no UI component or the form could not be opened. Callers that
// pass pooled data rely on this to give it back themselves.
std::optional<int> OpenForm(int formId, Framework::AnyRef data) {
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    return ui ? OrvelKit::UIExtension::OpenUIForm(*ui, formId, std::move(data)) : std::nullopt;
}

// A scene object is switched directly and a widget through the object that owns it; an unset
// reference is skipped.
template <typename T>
void Show(const Engine::Ref<T>& widget, bool shown) {
    if (T* w = widget.Get()) {
        if constexpr (std::is_same_v<T, Engine::SceneObject>) w->SetActive(shown);
        else w->Owner().SetActive(shown);
    }
}

// A track's step row: Cost, Type2 (currency), Fame, FameAdd.
TrackStep StepOf(const OrvelKit::DRExercise& row) {
    return TrackStep{static_cast<double>(row.Cost()), row.Type2(), row.Fame(), row.FameAdd()};
}

}  // namespace

// ---- set-up ----

RoomForm::FormData* RoomForm::FormData::Create(const OrvelKit::DRBuild* buildData, bool defaultTogleCaochBoard) {
    // The object comes from a pool, so every field is assigned here. PlayUnlockEffect starts
    // false, and a caller that wants the effect sets it before opening the form; OnOpen releases
    // the object.
    auto* data = Engine::ReferencePool::Acquire<FormData>();
    data->BuildData = buildData;
    data->DefaultTogleCaochBoard = defaultTogleCaochBoard;
    data->PlayUnlockEffect = false;
    return data;
}

// Drops the row pointer and both flags so that a reused object carries nothing over from an
// earlier opening.
void RoomForm::FormData::Clear() {
    BuildData = nullptr;
    DefaultTogleCaochBoard = false;
    PlayUnlockEffect = false;
}

void RoomForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TxtTitle = RequireWidget<Framework::Text>(*this, "m_TxtTitle");
    m_TogRoom = RequireWidget<Framework::Toggle>(*this, "m_TogRoom");
    m_TxtRoom = RequireWidget<Framework::Text>(*this, "m_TxtRoom");
    m_TogCoach = RequireWidget<Framework::Toggle>(*this, "m_TogCoach");
    m_TxtCoach = RequireWidget<Framework::Text>(*this, "m_TxtCoach");
    m_CoachLock = RequireWidget<Engine::SceneObject>(*this, "m_CoachLock");
    m_RoomBoard = RequireWidget<Engine::SceneObject>(*this, "m_RoomBoard");
    m_CoachBoard = RequireWidget<Engine::SceneObject>(*this, "m_CoachBoard");
    m_BtnSwitchLeft = RequireWidget<Framework::Button>(*this, "m_BtnSwitchLeft");
    m_BtnSwitchRight = RequireWidget<Framework::Button>(*this, "m_BtnSwitchRight");
    m_TxtRoomIncome = RequireWidget<Framework::Text>(*this, "m_TxtRoomIncome");
    m_ImgIncomeIcon = RequireWidget<Framework::Image>(*this, "m_ImgIncomeIcon");
    m_TxtRoomGainPowerSuccessRate = RequireWidget<Framework::Text>(*this, "m_TxtRoomGainPowerSuccessRate");
    m_LevelBlock.Bind(*this);
    m_BtnPositionUpgrade = RequireWidget<UpgradeButton>(*this, "m_BtnPositionUpgrade");
    m_TextPositionLevelMax = RequireWidget<Engine::SceneObject>(*this, "m_TextPositionLevelMax");
    m_ImgTimeFill = RequireWidget<Framework::Image>(*this, "m_ImgTimeFill");
    m_TextTime = RequireWidget<Framework::Text>(*this, "m_TextTime");
    m_BtnTimeUpgrade = RequireWidget<UpgradeButton>(*this, "m_BtnTimeUpgrade");
    m_TextTimeLevelMax = RequireWidget<Engine::SceneObject>(*this, "m_TextTimeLevelMax");
    m_CardGRoup = RequireWidget<Engine::SceneObject>(*this, "m_CardGRoup");
    m_TxtAdditionPowerCount = RequireWidget<Framework::Text>(*this, "m_TxtAdditionPowerCount");
    m_BtnTranningInfo = RequireWidget<Framework::Button>(*this, "m_BtnTranningInfo");
    m_ImgCoachIcon = RequireWidget<Framework::Image>(*this, "m_ImgCoachIcon");
    // This lookup goes by tween id instead of widget name and does not report a miss itself, which
    // is why the pointer is tested separately below.
    m_CoachIconUnlockAnim = TweenAnimation::FindById(Owner(), "CoachUnlock");
    m_TxtCoachLevel = RequireWidget<Framework::Text>(*this, "m_TxtCoachLevel");
    m_TxtCoachName = RequireWidget<Framework::Text>(*this, "m_TxtCoachName");
    m_TxtCoachDes = RequireWidget<Framework::Text>(*this, "m_TxtCoachDes");
    m_ItemCoachAttributeIncomeRate = RequireWidget<ItemCoachAttribute>(*this, "m_ItemCoachAttributeIncomeRate");
    m_ItemCoachAttributeSuccessRate = RequireWidget<ItemCoachAttribute>(*this, "m_ItemCoachAttributeSuccessRate");
    m_ItemCoachAttributePowerAdd = RequireWidget<ItemCoachAttribute>(*this, "m_ItemCoachAttributePowerAdd");
    m_ItemCoachAttributeSpeedupRate = RequireWidget<ItemCoachAttribute>(*this, "m_ItemCoachAttributeSpeedupRate");
    m_BtnCoachUpgrade = RequireWidget<UpgradeButton>(*this, "m_BtnCoachUpgrade");
    m_TxtCoachLoginGet = RequireWidget<Engine::SceneObject>(*this, "m_TxtCoachLoginGet");
    m_TxtCoachLevelMax = RequireWidget<Engine::SceneObject>(*this, "m_TxtCoachLevelMax");
    m_TemplateItemCard = RequireWidget<Engine::SceneObject>(*this, "m_TemplateItemCard");
    m_TemplateItemPosition = RequireWidget<Engine::SceneObject>(*this, "m_TemplateItemPosition");
    FunCardGuideObject = RequireWidget<Engine::SceneObject>(*this, "FunCardGuideObject");
    CoachGuideObject = RequireWidget<Engine::SceneObject>(*this, "CoachGuideObject");
    if (!m_CoachIconUnlockAnim) FailInit(fmt::format("'{0}' has no \"CoachUnlock\" tween.", Owner().Name()));
    // Everything below dereferences the references bound above without testing them, so a failed
    // binding has to stop here. OnOpen checks the same flag and closes the form.
    if (InitFailed()) return;

    m_SeatTrack.Bind(m_BtnPositionUpgrade.Get(), m_TextPositionLevelMax.Get());
    m_TimeTrack.Bind(m_BtnTimeUpgrade.Get(), m_TextTimeLevelMax.Get(), m_ImgTimeFill.Get());
    m_CoachTrack.Bind(m_BtnCoachUpgrade.Get(), m_TxtCoachLevelMax.Get());
    m_Seats.Bind(FindWidget<Framework::GridLayoutGroup>(Owner(), "m_PositionGroup"), m_TemplateItemPosition.Get());
    // The templates are only sources for copies; hidden, they do not appear beside the cards and
    // seats made from them.
    m_TemplateItemCard->SetActive(false);
    m_TemplateItemPosition->SetActive(false);

    // Both toggles report on and off changes. The handlers act on the on change only, and SetIsOn
    // from code reaches them too, which OnOpen and OnCoachToggle use.
    m_TogRoom->OnValueChanged().AddListener([this](bool on) { OnRoomToggle(on); });
    m_TogCoach->OnValueChanged().AddListener([this](bool on) { OnCoachToggle(on); });
    m_LevelBlock.DecorateInfoButton()->OnClick().AddListener([this] { OnBtnDecorateInfoClick(); });
    m_BtnTranningInfo->OnClick().AddListener([this] { OnBtnTranningInfoClick(); });
    m_BtnSwitchLeft->OnClick().AddListener([this] { OnBtnSwitchLeftClick(); });
    m_BtnSwitchRight->OnClick().AddListener([this] { OnBtnSwitchRightClick(); });
    m_LevelBlock.Button()->SetOnUpgradeListener([this] { OnBtnRoomUpgradeClick(); });
    m_BtnPositionUpgrade->SetOnUpgradeListener([this] { OnBtnPositionUpgradeClick(); });
    m_BtnTimeUpgrade->SetOnUpgradeListener([this] { OnBtnTimeUpgradeClick(); });
    m_BtnCoachUpgrade->SetOnUpgradeListener([this] { OnBtnCoachUpgradeClick(); });
}

bool RoomForm::CanUnlockCoach() const {
    const OrvelGame::BuildingMap* map = ShownVenueMap();
    return map && map->CanUnlockCoach();
}

// Returns 0 when no room is shown, so code that needs the id during closing must read it before
// m_CurrentBuildData is cleared.
int RoomForm::BuildId() const { return m_CurrentBuildData ? m_CurrentBuildData->Id() : 0; }

// Offset 0 means the current room; FreshUI uses the same lookup with -1 and 1 for its neighbours.
// The result can be null, and callers test it.
OrvelGame::ExerciseRoom* RoomForm::ShownRoom() const { return UnlockedExerciseRoomAt(m_CurrentBuildIndex, 0); }

// Null until FreshCardUI has made the first card, which happens when the room tab is drawn.
Engine::SceneObject* RoomForm::GetCard1Object() const {
    return !m_ItemCards.empty() && m_ItemCards.front() ? &m_ItemCards.front()->Owner() : nullptr;
}

// The index is a position among this building's "Decorate" rows, not a row id. A position outside
// the list is logged and gives nullptr, so callers must expect null.
const OrvelKit::DRDecorate* RoomForm::DecorateAt(int index) const {
    const std::vector<const OrvelKit::DRDecorate*> rows = RoomRows<OrvelKit::DRDecorate>("Decorate", BuildId());
    if (index >= 0 && index < static_cast<int>(rows.size())) return rows[static_cast<std::size_t>(index)];
    Engine::Log::Error("Room form: building {0} has no \"Decorate\" row {1}.", BuildId(), index);
    return nullptr;
}

// ---- opening and closing ----

void RoomForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    // The map's click hands the room's build row itself; the go-to routine a FormData.
    if (FormData* data = userData.As<FormData>()) {
        // The values are copied before the release, because the pooled object may be reset or
        // reused afterwards.
        m_FormData = Shown{data->BuildData, data->DefaultTogleCaochBoard, data->PlayUnlockEffect};
        Engine::ReferencePool::Release(data);
    } else if (auto* goTo = userData.As<OrvelGame::RoomFormData>()) {  // the venue map's go-to routines
        // This route chooses the tab through ShowCoach and never asks for the unlock effect.
        m_FormData = Shown{goTo->BuildData, goTo->ShowCoach, false};
        Engine::ReferencePool::Release(goTo);
    } else {
        // User data of any other type yields a null row here and ends in the error branch below.
        m_FormData = Shown{userData.As<const OrvelKit::DRBuild>(), false, false};
    }
    if (m_FormData.BuildData == nullptr) Engine::Log::Error("UI form '{0}' was opened without its data.", Owner().Name());
    // Returning before m_CurrentBuildData is set keeps it null, so OnClose raises no
    // RoomFormClosedArgs for a room that was never shown.
    if (m_FormData.BuildData == nullptr || InitFailed()) {
        CloseForMissingData();
        return;
    }
    Subscribe<&RoomForm::OnUpdateForm>(this);
    Subscribe<&RoomForm::OnServerPacket>(this);
    Subscribe<&RoomForm::OnNewLockFormClosed>(this);
    m_CurrentBuildData = m_FormData.BuildData;
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI()) {
        // The resource bar is asked to show the currency this room produces; without an open bar
        // the step is skipped.
        if (auto* bar = OrvelKit::UIExtension::GetUIFormByType<ResourceBarForm>(*ui, OrvelKit::UIFormType::U_ResourceBar))
            bar->ShowItem(static_cast<OrvelGame::CostType>(m_CurrentBuildData->OutputID()));
    }
    const OrvelGame::BuildingMap* map = ShownVenueMap();
    // The index is needed for finding the live room and its neighbours; it is -1 when no venue map
    // is shown.
    m_CurrentBuildIndex = map ? map->FindExerciseRoomIndex(BuildId()) : -1;
    // Both markers belong to one visit: no card unlock is waiting to be played and no coach reply
    // is expected yet.
    m_UnlockedNewFunctionCardIndex = -1;
    m_CoachUnlockPending = false;
    LoadAll();

    Framework::Toggle& tab = m_FormData.DefaultTogleCaochBoard ? *m_TogCoach : *m_TogRoom;
    // Switching a toggle on raises its change event, whose handler draws the form. A toggle that
    // is already on would raise nothing, so that case draws directly. LoadAll and
    // m_CurrentBuildData must be in place before this, since the handlers return early without a
    // build row.
    if (tab.IsOn()) FreshUI(true);
    else tab.SetIsOn(true);
    PointGuideHand();
    // The tab has already been drawn in its still state; this second draw of the coach part adds
    // the sound and the tween.
    if (m_FormData.PlayUnlockEffect) FreshCoachLevelUI(true);
    // FreshUI does not touch the income text, so each full redraw is followed by this call.
    FreshIncomeText();
}

// The main and the daily task are looked at independently. If both name an upgrade of this form,
// the daily one is pointed at last; a type not listed leaves the hand alone.
void RoomForm::PointGuideHand() {
    const OrvelGame::Player& player = OrvelGame::Player::Instance();
    auto point = [](UpgradeButton* button) {
        if (button) GameController::Instance().ShowUIGuideHand(button->Owner());
    };
    switch (player.GotoMainTaskType()) {
        case kMainUpgradeRoom: point(m_LevelBlock.Button()); break;
        case kMainUpgradeTime: point(m_BtnTimeUpgrade.Get()); break;
        case kMainUpgradeSeat: point(m_BtnPositionUpgrade.Get()); break;
        case kMainUpgradeCoach: point(m_BtnCoachUpgrade.Get()); break;
        default: break;
    }
    switch (player.GotoDailyTaskType()) {
        case kDailyLevel: point(m_LevelBlock.Button()); break;
        case kDailySeat: point(m_BtnPositionUpgrade.Get()); break;
        case kDailyTime: point(m_BtnTimeUpgrade.Get()); break;
        case kDailyCoach: point(m_BtnCoachUpgrade.Get()); break;
        default: break;
    }
}

void RoomForm::OnBtnCloseClick() {
    const int level = GameController::Instance().GetBuildingLevel(BuildId());
    // While the guide runs, the close click is ignored at building levels 20 and 60. At level 40,
    // or without the guide, the form closes as usual.
    if (OrvelGame::Guide::Instance().Guiding() && (level == 20 || level == 60)) return;
    BaseForm::OnBtnCloseClick();
}

void RoomForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    // Read before the pointers are cleared below, after which BuildId would return 0.
    const int shown = BuildId();
    BaseForm::OnClose(isShutdown, userData);
    m_Seats.HideAll(isShutdown);
    // Cells are only hidden on closing and are used again at the next opening; OnDestroy is where
    // they are destroyed.
    HideCellsFrom(m_ItemCards, 0, isShutdown);
    // An opening that failed for missing data never set this pointer, so listeners get a closed
    // event only for a room that was shown.
    if (m_CurrentBuildData != nullptr) {
        auto* closed = OrvelGame::RoomFormClosedArgs::Acquire();
        closed->BuildId = shown;
        OrvelGame::RaiseEvent(this, closed);
    }
    // Puts the unlock tween back to its start, so the next opening does not begin in the middle or
    // at the end of it.
    if (TweenAnimation* anim = m_CoachIconUnlockAnim.Get()) anim->Rewind();
    // With the build row cleared, the toggle handlers, info clicks, track upgrades and server
    // replies all return at their first test.
    m_CurrentBuildData = m_LastBuildData = m_NextBuildData = nullptr;
    m_DecorateData = m_NextDecorateData = nullptr;
    m_CurrentCoachUpgradeData = m_NextCoachUpgradeData = nullptr;
    m_FormData = {};
}

void RoomForm::OnDestroy() {
    m_Seats.DestroyAll();
    DestroyCells(m_ItemCards);
    BaseForm::OnDestroy();
}

// ---- loading ----

void RoomForm::LoadAll() {
    // Passing false leaves m_UnlockedNewFunctionCardIndex at the -1 set by OnOpen and SwitchTo, so
    // showing a room that already stands at level 20 does not replay a card unlock.
    LoadRoomLevelData(false);
    LoadRoomPositionLevelData();
    LoadRoomTimeLevelData();
    LoadCoachLevelData();
}

void RoomForm::LoadRoomLevelData(bool findNewCard) {
    const int id = BuildId();
    m_RoomLevel = GameController::Instance().GetBuildingLevel(id);
    // A card unlocks at each multiple of 20 and the index counts from 0: level 40 gives 40 / 20 -
    // 1 = 1, the second card, while level 45 gives -1, meaning no new card.
    if (findNewCard) m_UnlockedNewFunctionCardIndex = m_RoomLevel > 0 && m_RoomLevel % 20 == 0 ? m_RoomLevel / 20 - 1 : -1;
    const auto* rows = VenueTable<OrvelKit::DRExercise>("Exercise");
    // Without the table the maximum is 0, so a level of 0 or more counts as the top and the code
    // below never dereferences the null rows. The seat and time loaders rely on the same rule.
    m_MaxRoomLevel = rows ? OrvelKit::MaxExerciseLevel(*rows, id, OrvelKit::kTrackLevel) : 0;
    m_RoomLevelRowMissing = false;
    if (m_RoomLevel < m_MaxRoomLevel) {
        const OrvelKit::DRExercise* next = OrvelKit::FindExerciseStep(*rows, id, OrvelKit::kTrackLevel, m_RoomLevel + 1);
        if (next) {
            m_NextRoomLevel = StepOf(*next);
        } else {
            Engine::Log::Error("Room form: building {0} has no \"Exercise\" level row {1}.", id, m_RoomLevel + 1);
            // m_NextRoomLevel keeps its old content in this case, so this flag has to travel with
            // it to the level block.
            m_RoomLevelRowMissing = true;
        }
    }
    m_RoomPositionLevel = GameController::Instance().GetExerciseBuildingHoleLevel(id);
    m_RoomTimeLevel = GameController::Instance().GetExerciseBuildingTimeLevel(id);
    const int stage = m_RoomLevel / OrvelKit::kLevelsPerDecoration;
    // Below the top level the row being worked towards is taken; at the top there is no later one,
    // so the reached stage is used. With N levels per decoration, level 2N + 3 is stage 2 and
    // selects row 3.
    m_DecorateData = DecorateAt(m_RoomLevel < m_MaxRoomLevel ? stage + 1 : stage);
    m_MaxCard = static_cast<int>(RoomRows<OrvelKit::DRFunctionCard>("FunctionCard", id).size());
}

void RoomForm::LoadRoomPositionLevelData() {
    const int id = BuildId();
    m_RoomPositionLevel = GameController::Instance().GetExerciseBuildingHoleLevel(id);
    const auto* rows = VenueTable<OrvelKit::DRExercise>("Exercise");
    m_MaxRoomPositionLevel = rows ? OrvelKit::MaxExerciseLevel(*rows, id, OrvelKit::kTrackSeats) : 0;
    m_PositionRowMissing = false;
    if (m_RoomPositionLevel < m_MaxRoomPositionLevel) {
        const OrvelKit::DRExercise* next = OrvelKit::FindExerciseStep(*rows, id, OrvelKit::kTrackSeats, m_RoomPositionLevel + 1);
        // Only a row missing below the maximum counts as an error. At the maximum no next row is
        // looked for and the flag stays false.
        m_PositionRowMissing = next == nullptr;
        if (next) m_NextRoomPositionLevel = StepOf(*next);
        else Engine::Log::Error("Room form: building {0} has no \"Exercise\" seat row {1}.", id, m_RoomPositionLevel + 1);
    }
}

void RoomForm::LoadRoomTimeLevelData() {
    const int id = BuildId();
    m_RoomTimeLevel = GameController::Instance().GetExerciseBuildingTimeLevel(id);
    const auto* rows = VenueTable<OrvelKit::DRExercise>("Exercise");
    m_MaxRoomTimeLevel = rows ? OrvelKit::MaxExerciseLevel(*rows, id, OrvelKit::kTrackTime) : 0;
    // Unlike the seat track, the time track also needs the row of its current level, because that
    // row's Effect is the time shown to the player.
    const OrvelKit::DRExercise* now = rows ? OrvelKit::FindExerciseStep(*rows, id, OrvelKit::kTrackTime, m_RoomTimeLevel) : nullptr;
    m_TimeRowMissing = now == nullptr;
    m_RoomTime = now ? now->Effect() : 0.0f;
    if (!now) Engine::Log::Error("Room form: building {0} has no \"Exercise\" time row {1}.", id, m_RoomTimeLevel);
    if (m_RoomTimeLevel < m_MaxRoomTimeLevel) {
        const OrvelKit::DRExercise* next = OrvelKit::FindExerciseStep(*rows, id, OrvelKit::kTrackTime, m_RoomTimeLevel + 1);
        if (next) m_NextRoomTimeLevel = StepOf(*next);
        else Engine::Log::Error("Room form: building {0} has no \"Exercise\" time row {1}.", id, m_RoomTimeLevel + 1);
        // The earlier result is kept in the condition, so a missing current row still disables the
        // track when the next row exists.
        m_TimeRowMissing = m_TimeRowMissing || next == nullptr;
    }
}

void RoomForm::LoadCoachLevelData() {
    const int id = BuildId();
    m_CoachLevel = GameController::Instance().GetExerciseBuildingCoachLevel(id);
    // Everything about the coach is reset before the lookup, so the early return below cannot
    // leave the previous room's coach on screen. The maximum of 0 then makes the upgrade click
    // return at once.
    m_CoachId = 0;
    m_MaxCoachLevel = 0;
    m_CoachName.clear();
    m_CoachDes.clear();
    m_CoachIcon.clear();
    m_CurrentCoachUpgradeData = m_NextCoachUpgradeData = nullptr;
    m_CoachLoginGet = false;
    const auto* coaches = VenueTable<OrvelKit::DRCoach>("Coach");
    const OrvelKit::DRCoach* coach = coaches ? OrvelKit::FindCoachOfRoom(*coaches, id) : nullptr;
    if (coach == nullptr) {
        Engine::Log::Error("Room form: building {0} has no \"Coach\" row.", id);
        return;
    }
    m_CoachId = coach->Id();
    m_CoachName = coach->Name();
    m_CoachDes = coach->Des();
    m_CoachIcon = coach->Icon();
    if (const auto* ups = VenueTable<OrvelKit::DRCoachUpgrade>("CoachUpgrade")) {
        // The top level is the number of this coach's rows, so 5 rows mean level 5. That holds
        // only while the table has exactly one row per level, counted from 1 without gaps.
        m_MaxCoachLevel = static_cast<int>(std::count_if(ups->begin(), ups->end(), [&](const auto& r) { return r->CoachID() == m_CoachId; }));
        // At the top level the next row stays null, and FreshCoachLevelUI tells this apart from a
        // missing row by comparing the levels.
        if (m_CoachLevel < m_MaxCoachLevel) m_NextCoachUpgradeData = OrvelKit::FindCoachStep(*ups, m_CoachId, m_CoachLevel + 1);
        m_CurrentCoachUpgradeData = OrvelKit::FindCoachStep(*ups, m_CoachId, m_CoachLevel);
    }
    // The seven-day table is optional: without it no coach comes with those rewards.
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    if (const auto* days = tables ? tables->GetDataTable<OrvelKit::DR7Days>() : nullptr)
        for (const auto& row : days->Rows())
            if (row->Type() == kSevenDaysCoachType && row->SubType() == m_CoachId) m_CoachLoginGet = true;
}

// ---- drawing ----

void RoomForm::FreshIncomeText() {
    // The income comes from the live room, not from the loaded members. If the room cannot be
    // found, the old text stays.
    if (const OrvelGame::ExerciseRoom* room = ShownRoom())
        m_TxtRoomIncome->SetText(OrvelKit::Utilities::Format::FormatFloatValue(room->GetMonsterIncoming()));
}

// With refresh set, the parts that change only with the room are drawn too, such as title, coach
// name and icon. Only the board of the active tab is drawn; the other one is drawn when its toggle
// goes on.
void RoomForm::FreshUI(bool refresh) {
    if (m_CurrentBuildData == nullptr) return;
    if (refresh) m_TxtTitle->SetTerm(m_CurrentBuildData->Name());
    // Neighbours are looked up again at each draw, so a room unlocked meanwhile gets its arrow. A
    // side without one has a null row, which hides the arrow and makes SwitchTo do nothing.
    const OrvelGame::ExerciseRoom* last = UnlockedExerciseRoomAt(m_CurrentBuildIndex, -1);
    const OrvelGame::ExerciseRoom* next = UnlockedExerciseRoomAt(m_CurrentBuildIndex, 1);
    m_LastBuildData = last ? last->BuildData() : nullptr;
    m_NextBuildData = next ? next->BuildData() : nullptr;
    Show(m_BtnSwitchLeft, m_LastBuildData != nullptr);
    Show(m_BtnSwitchRight, m_NextBuildData != nullptr);
    const bool roomTab = m_TogRoom->IsOn();
    m_TxtRoom->SetColor(roomTab ? TabOnColor : TabOffColor);
    m_TxtCoach->SetColor(roomTab ? TabOffColor : TabOnColor);
    m_RoomBoard->SetActive(roomTab);
    m_CoachBoard->SetActive(!roomTab);
    if (roomTab) {
        FreshRoomLevelUI(refresh, false);
        FreshPositionUI();
        FreshTimeUI();
        return;
    }
    if (refresh) {
        m_TxtCoachName->SetTerm(m_CoachName);
        m_TxtCoachDes->SetTerm(m_CoachDes);
        LoadSpriteInto(m_ImgCoachIcon.Get(), "UI/UIForms", m_CoachIcon, true);
    }
    FreshCoachLevelUI(false);
}

void RoomForm::FreshRoomLevelUI(bool refresh, bool upgradeEffect) {
    m_CoachLock->SetActive(!CanUnlockCoach());
    if (const OrvelGame::ExerciseRoom* room = ShownRoom())
        m_TxtRoomGainPowerSuccessRate->SetText(fmt::format("{0}%", FloorPercent(room->GetSuccessfulRate())));
    LoadSpriteInto(m_ImgIncomeIcon.Get(), "UI/UICommon", OrvelKit::AssetUtility::GetCostSpriteName(m_CurrentBuildData->OutputID()), false);
    // The block receives the loaded values together with the missing-row flag, and looks up
    // further decorations through the callback, so it needs no knowledge of the building.
    m_NextDecorateData = m_LevelBlock.Draw({m_RoomLevel, m_MaxRoomLevel, m_NextRoomLevel, m_RoomLevelRowMissing},
                                           m_CurrentBuildData->DecorateCollectionName(), m_DecorateData,
                                           [this](int index) { return DecorateAt(index); }, refresh, upgradeEffect);
    // On an upgrade reply refresh is false and OnUpdateForm draws the cards itself.
    if (refresh) FreshCardUI(true);
}

void RoomForm::FreshPositionUI() {
    m_Seats.Draw(m_MaxRoomPositionLevel, m_RoomPositionLevel);
    // A copy is changed, so the loaded step keeps the fame value from its row.
    TrackStep step = m_NextRoomPositionLevel;
    step.Fame = 0;  // the seat track names no fame requirement
    if (m_PositionRowMissing) m_SeatTrack.DrawDisabled();
    else m_SeatTrack.Draw(m_RoomPositionLevel >= m_MaxRoomPositionLevel, step, 1);
}

void RoomForm::FreshTimeUI() {
    TrackStep step = m_NextRoomTimeLevel;
    step.Fame = 0;
    if (m_TimeRowMissing) m_TimeTrack.DrawDisabled();
    else m_TimeTrack.Draw(m_RoomTimeLevel >= m_MaxRoomTimeLevel, step, 1);
    // Level 3 of 12 fills 0.25 of the bar. The test avoids a division by zero when the table is
    // missing.
    m_TimeTrack.SetFill(m_MaxRoomTimeLevel > 0 ? static_cast<float>(m_RoomTimeLevel) / static_cast<float>(m_MaxRoomTimeLevel) : 0.0f);
    Tx::SetParameterValueFloat(*m_TextTime, m_RoomTime);
}

void RoomForm::FreshCardUI(bool refresh) {
    const std::vector<const OrvelKit::DRFunctionCard*> rows = RoomRows<OrvelKit::DRFunctionCard>("FunctionCard", BuildId());
    // A negative count would turn into a huge number when cast to size_t, hence the clamp to 0;
    // the minimum keeps rows[i] inside the list.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max(m_MaxCard, 0)), rows.size());
    FillCells(m_ItemCards, count, *m_TemplateItemCard, *m_CardGRoup, [&](ItemCard& card, std::size_t i, bool made) {
        const int index = static_cast<int>(i);
        // A cell just created goes through OnShow with pooled data, while an existing one only has
        // its state updated. Both get the same level, new-card index and row.
        if (made) card.OnShow(Framework::AnyRef(ItemCard::ItemData::Create(index, m_RoomLevel, m_UnlockedNewFunctionCardIndex, rows[i])));
        else card.FreshState(index, m_RoomLevel, m_UnlockedNewFunctionCardIndex, rows[i], refresh);
    });
    // The bonus is worked out from the loaded level, so LoadRoomLevelData has to run before this
    // method.
    const int power = OrvelGame::Player::Instance().CalculateExerciseRoomAdditionPower(BuildId(), m_RoomLevel);
    m_TxtAdditionPowerCount->SetText(fmt::format("+{0}", power));
}

void RoomForm::FreshCoachLevelUI(bool unlockAnim) {
    m_CoachLock->SetActive(!CanUnlockCoach());
    if (unlockAnim) {
        FrameServices().PlaySound(OrvelKit::SoundType::Sound_MasterUnlock);
        if (TweenAnimation* anim = m_CoachIconUnlockAnim.Get()) anim->Restart();
        // The icon gets its full colour without a look at the level, since the tween is about to
        // reveal it. In the still state below, a coach at level 0 is drawn in UnlockBlack.
        m_ImgCoachIcon->SetColor(Engine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    } else {
        const OrvelKit::Color black = OrvelGame::Constant::Color::UnlockBlack;
        m_ImgCoachIcon->SetColor(m_CoachLevel > 0 ? Engine::Color{1.0f, 1.0f, 1.0f, 1.0f} : Engine::Color{black.r, black.g, black.b, black.a});
    }
    Tx::SetParameterValueInt(*m_TxtCoachLevel, m_CoachLevel);
    for (ItemCoachAttribute* row : {m_ItemCoachAttributeIncomeRate.Get(), m_ItemCoachAttributeSuccessRate.Get(),
                                    m_ItemCoachAttributePowerAdd.Get(), m_ItemCoachAttributeSpeedupRate.Get()})
        if (row) row->FreshState(m_CoachId, m_CoachLevel, m_MaxCoachLevel, m_CurrentCoachUpgradeData, m_NextCoachUpgradeData);
    // The hint is shown only before the coach is owned; from level 1 on, a seven-day coach is
    // drawn and upgraded like the others.
    m_TxtCoachLoginGet->SetActive(m_CoachLoginGet && m_CoachLevel == 0);
    const bool atTop = m_CoachLevel >= m_MaxCoachLevel;
    TrackStep step;
    // The coach row supplies cost and required fame. The currency is the fixed kCoachCostType, and
    // no fame gain is shown.
    if (m_NextCoachUpgradeData) step = TrackStep{static_cast<double>(m_NextCoachUpgradeData->Cost()), kCoachCostType, m_NextCoachUpgradeData->Fame(), 0};
    // A missing next row disables the button only below the top; at the top it is expected. The
    // hiding of a seven-day coach's button has to come after this, because the track draws that
    // same button.
    if (!atTop && m_NextCoachUpgradeData == nullptr) m_CoachTrack.DrawDisabled();
    else m_CoachTrack.Draw(atTop, step, m_CoachLevel);
    // A seven-day coach is not unlocked here: its button waits for the reward.
    if (m_CoachLoginGet && m_CoachLevel == 0) Show(m_BtnCoachUpgrade, false);
}

// ---- clicks ----

void RoomForm::OnTrackUpgradeClick(int kind) {
    // Kind 1 is the room level, 2 the seats and 3 the time; the same numbers go to Upgrade and
    // OperateBuilding and come back in OnUpdateForm.
    const bool atTop = kind == 1 ? m_RoomLevel >= m_MaxRoomLevel
                       : kind == 2 ? m_RoomPositionLevel >= m_MaxRoomPositionLevel
                                   : m_RoomTimeLevel >= m_MaxRoomTimeLevel;
    // m_Upgrading is set for the duration of the calls below, so a click raised from inside them
    // cannot start a second upgrade.
    if (atTop || m_Upgrading || m_CurrentBuildData == nullptr) return;
    m_Upgrading = true;
    if (OrvelGame::ExerciseRoom* room = ShownRoom()) {
        // The request goes to the controller only after the room itself has accepted the upgrade.
        if (room->Upgrade(kind).Successful) {
            if (OrvelGame::IRoomController* controller = OrvelGame::RoomServices::Controller())
                controller->OperateBuilding(BuildId(), kind);
            else
                Engine::Log::Warning("Room form: no room controller; the upgrade of building {0} is not sent.", BuildId());
        }
    } else {
        Engine::Log::Error("Room form: building {0} is not an unlocked exercise room of the shown map.", BuildId());
    }
    // BuildingUpdateArgs is matched by building id alone, so OnUpdateForm uses this value to
    // choose which track to reload.
    m_last_operate_type = kind;
    m_Upgrading = false;
}

void RoomForm::OnBtnCoachUpgradeClick() {
    if (m_CoachLevel >= m_MaxCoachLevel || m_Upgrading) return;
    m_Upgrading = true;
    if (OrvelGame::ExerciseRoom* room = ShownRoom()) {
        // An owned coach gets sound and button effect at once. At level 0 the click is an unlock,
        // whose effect waits for the coach packet.
        if (m_CoachLevel > 0) {
            if (room->UpgradeCoach()) {
                FrameServices().PlaySound(OrvelKit::SoundType::Sound_Upgrade);
                m_BtnCoachUpgrade->PlayUpgradeEffect();
            }
        } else if (room->UnlockCoach()) {
            m_CoachUnlockPending = true;  // the server's coach reply plays it
        }
    }
    const OrvelGame::Player& player = OrvelGame::Player::Instance();
    // The hand goes away once the button has been clicked, whether or not the upgrade went
    // through.
    if (player.GotoMainTaskType() == kMainUpgradeCoach) GameController::Instance().HideUIGuideHand();
    if (player.GotoDailyTaskType() == kDailyCoach) GameController::Instance().HideUIGuideHand();
    m_Upgrading = false;
}

void RoomForm::OnRoomToggle(bool on) {
    // The tab that goes off is ignored because the one going on does the drawing. The build row is
    // also tested, since a toggle can change while no room is loaded.
    if (!on || m_CurrentBuildData == nullptr) return;
    FrameServices().PlaySound(OrvelKit::SoundType::Sound_UIButtonSwitch);
    FreshUI(true);
}

void RoomForm::OnCoachToggle(bool on) {
    if (!on || m_CurrentBuildData == nullptr) return;
    if (!CanUnlockCoach()) {
        // Turning the room toggle on runs OnRoomToggle, which redraws the room tab, so this
        // handler only adds the tip and returns.
        m_TogRoom->SetIsOn(true);
        if (OrvelGame::IRoomController* controller = OrvelGame::RoomServices::Controller())
            controller->ShowTip("String_FunctionNotOpenTip");
        return;
    }
    FrameServices().PlaySound(OrvelKit::SoundType::Sound_UIButtonSwitch);
    FreshUI(true);
}

void RoomForm::SwitchTo(const OrvelKit::DRBuild* row) {
    if (row == nullptr) return;
    FrameServices().PlaySound(OrvelKit::SoundType::Sound_UIButtonSwitch);
    // The row must be replaced first, as BuildId and all loaders depend on it. Index, data and
    // drawing follow in that order, and the active tab stays as it is.
    m_CurrentBuildData = row;
    const OrvelGame::BuildingMap* map = ShownVenueMap();
    m_CurrentBuildIndex = map ? map->FindExerciseRoomIndex(row->Id()) : -1;
    // A card unlock still waiting belongs to the room being left and must not play on the new
    // room's cards.
    m_UnlockedNewFunctionCardIndex = -1;
    LoadAll();
    FreshUI(true);
    FreshIncomeText();
}

void RoomForm::OnBtnDecorateInfoClick() {
    if (m_CurrentBuildData == nullptr) return;
    const OrvelGame::ExerciseRoom* room = ShownRoom();
    const OrvelGame::Coach* coach = room ? room->Coach.Get() : nullptr;
    // The coach's two rates are taken from the live room and are 0 when the room or its coach is
    // absent.
    auto* data = DecorateInfoForm::FormData::Create(BuildId(), m_RoomLevel, m_RoomPositionLevel, m_RoomTimeLevel,
                                                    coach ? coach->GetIncomingRate() : 0.0f, coach ? coach->GetSuccessRateEffect() : 0.0f);
    // If the form did not open, nobody will take the data over, so it goes back to the pool here.
    // The training info click follows the same rule.
    if (!OpenForm(OrvelKit::UIFormType::U_DecorateInfo, Framework::AnyRef(data))) Engine::ReferencePool::Release(data);
}

void RoomForm::OnBtnTranningInfoClick() {
    if (m_CurrentBuildData == nullptr) return;
    auto* data = TrainningInfoForm::FormData::Create(m_CurrentBuildIndex, BuildId(), m_RoomLevel);
    if (!OpenForm(OrvelKit::UIFormType::U_TrainningInfo, Framework::AnyRef(data))) Engine::ReferencePool::Release(data);
}

// ---- server replies ----

void RoomForm::OnUpdateForm(const Framework::AnyRef&, const OrvelGame::Event::BuildingUpdateArgs& e) {
    if (m_CurrentBuildData == nullptr) return;
    // One event can list several buildings; those that do not include the shown room are ignored.
    if (std::find(e.id_arr.begin(), e.id_arr.end(), BuildId()) == e.id_arr.end()) return;
    switch (m_last_operate_type) {
        case 3:
            LoadRoomTimeLevelData();
            FreshTimeUI();
            break;
        case 2:
            LoadRoomPositionLevelData();
            FreshPositionUI();
            break;
        case 1: {
            const int before = m_RoomLevel;
            // The level is compared before reloading: from 19, 20 % 20 is 0 and the loader looks
            // for a new card, giving index 0 at level 20. A further update at level 20 tests 21
            // and leaves the index alone.
            LoadRoomLevelData(before >= 1 && (before + 1) % 20 == 0);
            // The effect is played but the full refresh is not, so the cards are updated
            // separately on the next line, with the new-card index just loaded.
            FreshRoomLevelUI(false, true);
            FreshCardUI(false);
            // The stage popup opens at levels 10, 20, 30 and so on. At 20 it coincides with a card
            // unlock.
            if (m_RoomLevel > 0 && m_RoomLevel % 10 == 0) OpenNewStage();
            break;
        }
        default: break;
    }
    FreshIncomeText();
    if (OrvelGame::IPlayer* player = OrvelGame::RoomServices::Player()) player->UpdateMainTask();
}

void RoomForm::OpenNewStage() {
    // The reached stage is looked up again because m_DecorateData already points at the following
    // one while the room is below its top level.
    const OrvelKit::DRDecorate* row = DecorateAt(m_RoomLevel / OrvelKit::kLevelsPerDecoration);
    if (row == nullptr) return;
    // The level button's position is handed to the popup along with the decoration row.
    const Engine::Vector3 at = m_LevelBlock.Button()->GetTransform().Position();
    OpenNewStagePopup(NewStageOf(static_cast<OrvelGame::BuildType>(m_CurrentBuildData->Type()), *row,
                                 m_CurrentBuildData->DecorateCollectionName(), {at.x, at.y}, m_CurrentBuildData->OutputID()));
}

void RoomForm::OnNewLockFormClosed(const Framework::AnyRef&, const OrvelGame::NewLockFormClosedArgs&) {
    // The cards have played the unlock of this index; a later popup must not replay it.
    m_UnlockedNewFunctionCardIndex = -1;
}

void RoomForm::OnServerPacket(const Framework::AnyRef&, const OrvelGame::Event::ReciveServerPacket::ReciveServerPacketArgs& e) {
    // Every server packet arrives here, so anything but the coach list is dropped before work is
    // done.
    if (e.MsgID != Network::Messages::MSG_GS2U_Coaches || m_CurrentBuildData == nullptr) return;
    LoadCoachLevelData();
    // When the coach board is hidden nothing is drawn, because opening that tab draws it from the
    // data just loaded.
    if (m_CoachBoard->ActiveSelf()) FreshCoachLevelUI(m_CoachUnlockPending);
    // Cleared whether or not the board was visible, so one unlock click can animate at most one
    // reply.
    m_CoachUnlockPending = false;
    // This also recomputes the added-power text, which FreshCardUI asks the player for.
    FreshCardUI(false);
}

}  // namespace OrvelUI
