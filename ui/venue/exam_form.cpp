/*
 * Draws one exam place and passes on upgrade requests for its three level tracks. Opening the form
 * hands the place's config row to the three track rows; each finds the place's slot on the shown
 * map, reads its level there and picks the config rows of that level and the next. A tap goes from
 * the row's button through a callback to the form, which remembers the track and asks the room
 * controller, with no redraw yet. The building update event later refreshes the row of the
 * remembered track. The form answers resource changes by drawing its power texts again.
 */
#include "ui/venue/exam_form.h"

#include <algorithm>

#include "config/data_rows.h"
#include "config/param_utility.h"
#include "game/data_node_paths.h"
#include "game/data_node_vars.h"
#include "game/game_controller.h"
#include "game/player.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "platform/framework/ui_component.h"
#include "ui/frame/resource_bar_form.h"
#include "platform/framework/data_node_component.h"
#include "ui/frame/frame_services.h"
#include "venue/building_map.h"
#include "venue/room_services.h"
#include "venue/test_room.h"

namespace OrvelUI {
namespace {

using OrvelGame::GameController;
using Format = OrvelKit::Utilities::Format;

// Without the data node component or a stored invite list the count is 0, so DrawPower needs no
// null test of its own.
int InvitedFriends() {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    const auto* invite = nodes ? nodes->GetData<OrvelGame::VarInviteInfo>(OrvelGame::DataNodePath::OwnerInvite::Pattern_) : nullptr;
    return invite ? static_cast<int>(invite->Value().size()) : 0;
}

}  // namespace

// ---- a row

void ItemExam::OnInit() {
    BaseItem::OnInit();
    m_TxtLevel = FindWidget<Framework::Text>(Owner(), "m_TxtLevel");
    m_TxtDes = FindWidget<Framework::Text>(Owner(), "m_TxtDes");
    m_TxtValue = FindWidget<Framework::Text>(Owner(), "m_TxtValue");
    m_TxtLevelMax = FindWidget<Engine::SceneObject>(Owner(), "m_TxtLevelMax");
    m_BtnUpgrade = FindWidget<UpgradeButton>(Owner(), "m_BtnUpgrade");
    // Binding comes after the lookups because it takes the pointers just found; Draw then sets the
    // button and the maximum mark through m_Track.
    m_Track.Bind(m_BtnUpgrade.Get(), m_TxtLevelMax.Get());
    // The button calls this only for a step it judged affordable.
    if (m_BtnUpgrade) m_BtnUpgrade->SetOnUpgradeListener([this] { OnUpgradeClick(); });
}

void ItemExam::OnShow(const Framework::AnyRef& userData) {
    BaseItem::OnShow(userData);
    m_Data = userData.As<const OrvelKit::DRBuild>();
    const OrvelGame::BuildingMap* map = ShownVenueMap();
    // With -1 for "no slot", LoadData's range check leaves the place null and the track counts as
    // level 0.
    m_BuildIndex = map && m_Data ? map->FindTestRoomIndex(m_Data->Id()) : -1;
    Refresh();
    int goTo = 0;
    switch (m_Type) {
        case UpType::Level: goTo = kGoToUpgradeTest; break;
        case UpType::Seat: goTo = kGoToUpgradeTestSeat; break;
        case UpType::Time: goTo = kGoToUpgradeTestTime; break;
    }
    // A task of another row's kind leaves the hand to that row.
    const int chosen = OrvelGame::Player::Instance().GotoMainTaskType();
    // Three rows run this in turn, so a row hides the hand only when the task belongs to none of
    // them. With task 9 the seat row shows the hand and the other two leave it alone; with task 5
    // each of them hides it.
    if (chosen == goTo && m_BtnUpgrade) {
        GameController::Instance().ShowUIGuideHand(m_BtnUpgrade->Owner());
    } else if (chosen != kGoToUpgradeTest && chosen != kGoToUpgradeTestSeat && chosen != kGoToUpgradeTestTime) {
        GameController::Instance().HideUIGuideHand();
    }
}

void ItemExam::Refresh() {
    LoadData();
    Draw();
}

// Finds the track's level, highest configured level, current value and next step. The fields are
// reset first, so an early return leaves zeros and not the numbers of the place shown before.
// m_Next is written only when a next row exists; otherwise Draw uses the disabled state or the
// maximum flag.
void ItemExam::LoadData() {
    m_RowMissing = false;
    m_Level = 0;
    m_MaxLevel = 0;
    m_Value = 0.0f;
    if (m_Data == nullptr) {
        m_RowMissing = true;
        return;
    }
    const OrvelGame::BuildingMap* map = ShownVenueMap();
    const OrvelGame::Building* place = nullptr;
    if (map && m_BuildIndex >= 0 && m_BuildIndex < static_cast<int>(map->TestRoomSlots.size()))
        place = map->TestRoomSlots[static_cast<std::size_t>(m_BuildIndex)].Get();
    // An empty slot and a building of another kind both give null here, and so level 0.
    const auto* room = dynamic_cast<const OrvelGame::TestRoom*>(place);
    const int track = static_cast<int>(m_Type);
    m_Level = room ? room->GetLevel(track) : 0;
    const OrvelKit::DRExercise* current = nullptr;
    const OrvelKit::DRExercise* next = nullptr;
    // One pass collects all three answers, whatever the row order. With rows for levels 1 to 5 and
    // the place at 3, the maximum is 5, current is row 3 and next is row 4.
    for (const OrvelKit::DRExercise* row : RoomRows<OrvelKit::DRExercise>("Exercise", m_Data->Id())) {
        if (row->Type() != track) continue;
        m_MaxLevel = std::max(m_MaxLevel, row->Lv());
        if (row->Lv() == m_Level) current = row;
        if (row->Lv() == m_Level + 1) next = row;
    }
    if (current) m_Value = current->Effect();
    // A missing next row is normal at the maximum and an error below it. With rows 1, 2 and 4 and
    // the place at level 2, the maximum is 4 but row 3 is absent, so the track is disabled and the
    // log names level 3.
    if (current == nullptr || (m_Level < m_MaxLevel && next == nullptr)) {
        Engine::Log::Error("Exercise has no row for exam place {0}, track {1}, level {2}; the row is disabled.", m_Data->Id(),
                           track, current == nullptr ? m_Level : m_Level + 1);
        m_RowMissing = true;
        return;
    }
    if (next) m_Next = TrackStep{static_cast<double>(next->Cost()), next->Type2(), next->Fame(), next->FameAdd()};
}

void ItemExam::Draw() {
    if (m_TxtLevel) m_TxtLevel->SetParameter("Int", std::to_string(m_Level));
    if (m_TxtValue) {
        // The value is written even for a missing row, so a reused row can't keep an old number.
        // Seats are cut to a whole number; the other two tracks keep their fraction.
        switch (m_Type) {
            case UpType::Time: m_TxtValue->SetParameter("Float", fmt::format("{0}", m_Value)); break;
            case UpType::Seat: m_TxtValue->SetParameter("Int", std::to_string(static_cast<int>(m_Value))); break;
            case UpType::Level: m_TxtValue->SetText(Format::FormatFloatValue(m_Value)); break;
        }
    }
    if (m_RowMissing) {
        m_Track.DrawDisabled();
        return;
    }
    m_Track.Draw(m_Level >= m_MaxLevel, m_Next);
}

// Sends nothing for a disabled or finished track. The level isn't raised here; it is read again
// from the map when the update event arrives.
void ItemExam::OnUpgradeClick() {
    if (m_RowMissing || m_Level >= m_MaxLevel) return;
    if (m_OnOperateItemExam) m_OnOperateItemExam(m_Type);
}

// ---- the form

void ExamForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TxtMana = RequireWidget<Framework::Text>(*this, "m_TxtMana");
    m_TxtRotePower = RequireWidget<Framework::Text>(*this, "m_TxtRotePower");
    m_TxtRotePowerDesc = RequireWidget<Framework::Text>(*this, "m_TxtRotePowerDesc");
    m_BtnGo = RequireWidget<Framework::Button>(*this, "m_BtnGo");
    m_ItemExam_1 = RequireWidget<ItemExam>(*this, "m_ItemExam_1");
    m_ItemExam_2 = RequireWidget<ItemExam>(*this, "m_ItemExam_2");
    m_ItemExam_3 = RequireWidget<ItemExam>(*this, "m_ItemExam_3");
    // Past this check the required widgets are used without null tests, here and in the later
    // methods, which is why OnOpen checks again.
    if (InitFailed()) return;
    m_BtnGo->OnClick().AddListener([this] {
        GameController::Instance().OpenUIForm(kInviteFormId);
        Close();
    });
    for (ItemExam* row : {m_ItemExam_1.Get(), m_ItemExam_2.Get(), m_ItemExam_3.Get()}) row->OnInit();
}

void ExamForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    m_Data = RequireUserData<const OrvelKit::DRBuild>(*this, userData);
    // Leaving before the subscriptions keeps the handlers away from a form with no place; OnClose
    // then raises no closing event either.
    if (m_Data == nullptr) {
        CloseForMissingData();
        return;
    }
    Subscribe<&ExamForm::OnResourceChanged>(this);
    Subscribe<&ExamForm::OnBuildingUpdate>(this);
    for (ItemExam* row : {m_ItemExam_1.Get(), m_ItemExam_2.Get(), m_ItemExam_3.Get()}) {
        row->OnShow(Framework::AnyRef(m_Data));
        row->SetOnOperateItemExam([this](UpType type) { Operate(type); });
    }
    // The resource bar is a separate form and may not be open, so the step is skipped without it.
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
        if (auto* bar = OrvelKit::UIExtension::GetUIFormByType<ResourceBarForm>(*ui, OrvelKit::UIFormType::U_ResourceBar))
            bar->ShowItem(OrvelGame::CostType::Power);
    DrawPower();
}

void ExamForm::DrawPower() {
    m_TxtMana->SetText(OrvelKit::Utilities::Format::FormatFloatValue(static_cast<double>(FrameServices().GetItemNum(3))));
    const int friends = InvitedFriends();
    const std::vector<float>& bonus = OrvelGame::ParamUtility::RecruitFriend;
    if (friends == 0 || bonus.empty()) {
        if (friends > 0) Engine::Log::Error("RecruitFriend has no bonus; {0} invited friends give none.", friends);
        m_TxtRotePower->SetText(fmt::format("+{0}%", 0));
        m_TxtRotePowerDesc->SetParameter("Float", "0");
        return;
    }
    // Entry n - 1 holds the bonus for n friends, and more friends than entries get the last one.
    // With three entries, 2 friends read index 1, while 3 and 5 friends both read index 2.
    const float v = friends < static_cast<int>(bonus.size()) ? bonus[static_cast<std::size_t>(friends - 1)] : bonus.back();
    const int percent = FloorPercent(v);
    m_TxtRotePower->SetText(fmt::format("{0}%", percent));
    m_TxtRotePowerDesc->SetParameter("Float", std::to_string(percent));
}

void ExamForm::Operate(UpType type) {
    // Stored before the request, since OnBuildingUpdate compares only the place's id and needs
    // this to pick the row.
    m_operateType = type;
    if (OrvelGame::IRoomController* controller = OrvelGame::RoomServices::Controller())
        controller->OperateBuilding(m_Data->Id(), static_cast<int>(type));
}

void ExamForm::OnResourceChanged(const Framework::AnyRef&, const OrvelGame::Event::ResourceChangedEventArgs&) { DrawPower(); }

// Reacts only to an update that names exactly one building, this place. The null test covers a
// form that is closed or never got its data.
void ExamForm::OnBuildingUpdate(const Framework::AnyRef&, const OrvelGame::Event::BuildingUpdateArgs& e) {
    if (m_Data == nullptr || e.id_arr.size() != 1 || e.id_arr.front() != m_Data->Id()) return;
    for (ItemExam* row : {m_ItemExam_1.Get(), m_ItemExam_2.Get(), m_ItemExam_3.Get()})
        if (row->m_Type == m_operateType) row->Refresh();
}

void ExamForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    BaseForm::OnClose(isShutdown, userData);
    // The id is read before m_Data is dropped, as listeners learn from it which place was closed.
    if (m_Data != nullptr) {
        auto* closed = OrvelGame::ExamFormClosedArgs::Acquire();
        closed->BuidId = m_Data->Id();
        OrvelGame::RaiseEvent(Framework::AnyRef(this), closed);
    }
    m_Data = nullptr;
}

}  // namespace OrvelUI
