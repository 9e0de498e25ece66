/*
 * Builds a list of rooms from the "Build" rows and the live map, and turns a choice in that list
 * into a purchase. Opening the form makes one pooled entry per listed row; cells then ask for
 * their data by event and are answered from that vector by index. A selection uses the same index
 * to find the room and run its unlock step, and a successful one sets a flag and closes the form.
 * The flag is read during the close, which also clears the cells and gives the entries back to the
 * pool.
 */
#include "ui/venue/build_form.h"

#include <algorithm>

#include "config/data_rows.h"
#include "config/game_enums.h"
#include "config/state/setting_extension.h"
#include "game/player.h"
#include "game/player_settings.h"
#include "kit/asset_utility.h"
#include "kit/utilities.h"
#include "platform/framework/setting_component.h"
#include "ui/venue/recruit_form.h"
#include "ui/venue/room_tracks.h"
#include "venue/building_map.h"
#include "venue/exercise_room.h"
#include "venue/recruit_place.h"

namespace OrvelUI {
namespace {

using OrvelGame::ItemRoom;
using Format = OrvelKit::Utilities::Format;

bool LeftOut(int id) { return std::find(std::begin(BuildForm::kLeftOut), std::end(BuildForm::kLeftOut), id) != std::end(BuildForm::kLeftOut); }

// Takes level, income and success rate from the unlocked room on the map, if there is one. Incomes
// are per second on the room and per minute in the entry, so 2.5 becomes 150.
ItemRoom::ItemData* EntryOf(const OrvelKit::DRBuild& row) {
    const OrvelGame::BuildingMap* map = ShownVenueMap();
    if (map != nullptr && row.Type() == static_cast<int>(OrvelGame::BuildType::ExerciseRoom)) {
        const int index = map->FindExerciseRoomIndex(row.Id());
        // A negative index means no such room, and the map is then not asked. dynamic_cast turns a
        // null or a building of another class into null, so those cases fall through to the zero
        // entry below.
        if (const auto* room = dynamic_cast<const OrvelGame::ExerciseRoom*>(index >= 0 ? map->GetUnlockedExerciseRoomAt(index, 0) : nullptr))
            return ItemRoom::ItemData::Create(room->GetLevel(static_cast<int>(OrvelGame::ExerciseUpType::Level)),
                                              room->CalculateTotalIncomePerSecond() * 60.0, room->GetSuccessfulRate(), &row);
    } else if (map != nullptr) {
        const int index = map->FindLeisureRoomIndex(row.Id());
        if (const OrvelGame::Building* room = index >= 0 ? map->GetUnlockLeisureRoomAt(index, 0) : nullptr)
            return ItemRoom::ItemData::Create(room->GetLevel(static_cast<int>(OrvelGame::LeisureUpType::Item)),
                                              room->CalculateTotalIncomePerSecond() * 60.0, 0.0f, &row);
    }
    // Reached without a map or without an unlocked room: the figures are zero, but the row still
    // goes along, because the selection handler needs its id and type.
    return ItemRoom::ItemData::Create(0, 0.0, 0.0f, &row);
}

}  // namespace

void BuildForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TxtTotalIncome = RequireWidget<Framework::Text>(*this, "m_TxtTotalIncome");
    m_TxtNumFrame = RequireWidget<Framework::Text>(*this, "m_TxtNumFrame");
    m_TxtQueueFrame = RequireWidget<Framework::Text>(*this, "m_TxtQueueFrame");
    m_ImgIncomeIcon = RequireWidget<Framework::Image>(*this, "m_ImgIncomeIcon");
    m_ScrollRect = RequireWidget<OrvelKit::RecycleScrollList>(*this, "m_ScrollRect");
    Engine::SceneObject* cell = RequireWidget<Engine::SceneObject>(*this, "m_TemplateItemRoom");
    // The template cell is dereferenced below, so a missing widget has to end the set-up here.
    if (InitFailed()) return;
    // The row height is the template's own height, in reference pixels.
    const Engine::RectTransform* rect = cell->GetRectTransform();
    m_ScrollRect->SetCellTemplate(*cell, rect ? rect->SizeDelta().y : 0.0f);
}

void BuildForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    m_UnlockFlag = false;
    // Both handlers are in place before FreshUI refills the list, so a cell that asks for its data
    // during the refill finds the form listening.
    Subscribe<&BuildForm::OnItemRoomDataSource>(this);
    Subscribe<&BuildForm::OnItemRoomSelected>(this);
    // Once the player has seen the list, the side tutorial towards it no longer starts.
    if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting())
        if (!OrvelGame::SettingExtension::IsPassConditionGuide(*setting, kConditionGuide))
            OrvelGame::SettingExtension::SetPassConditionGuide(*setting, kConditionGuide, true);
    // The entries come first because FreshUI takes the list's length from them.
    FreshBuildList();
    FreshUI();
}

void BuildForm::FreshUI() {
    FreshBaseInfoUI();
    FreshListInfoUI();
}

void BuildForm::FreshBuildList() {
    ReleaseEntries();  // a list left by a close that never came
    const auto* rows = VenueTable<OrvelKit::DRBuild>("Build");
    if (rows == nullptr) return;
    for (const auto& row : *rows) {
        const int type = row->Type();
        if (type != static_cast<int>(OrvelGame::BuildType::ExerciseRoom) && type != static_cast<int>(OrvelGame::BuildType::LeisureRoom))
            continue;
        if (LeftOut(row->Id())) continue;
        m_BuildingItemDatas.push_back(EntryOf(*row));
    }
}

void BuildForm::FreshBaseInfoUI() {
    m_TxtTotalIncome->SetParameter("String", Format::FormatFloatValue(OrvelGame::Player::Instance().CalculateTotalIncomeRatePerSecond() * 60.0));
    const OrvelGame::RecruitPlace* recruit = ShownRecruitPlace();
    // Without a recruit place both visitor counts read 0.
    m_TxtNumFrame->SetText(std::to_string(recruit ? recruit->GetSceneMonsterCount() : 0));
    m_TxtQueueFrame->SetText(std::to_string(recruit ? recruit->GetQueueMonsterCount() : 0));
    LoadSpriteInto(m_ImgIncomeIcon.Get(), "UI/UICommon", OrvelKit::AssetUtility::GetCostSpriteName(kIncomeCostType), false);
}

void BuildForm::FreshListInfoUI() {
    m_ScrollRect->SetTotalCount(static_cast<int>(m_BuildingItemDatas.size()));
    m_ScrollRect->RefillCells();
}

void BuildForm::OnItemRoomDataSource(const Framework::AnyRef& sender, const OrvelGame::ItemRoomDataSourceArgs&) {
    ItemRoom* cell = sender.As<ItemRoom>();
    // The event may come from another kind of sender, which the cast turns into null. An index
    // outside the entries is ignored too: with 12 entries, 0 to 11 are answered.
    if (cell == nullptr) return;
    const int index = cell->Index();
    if (index < 0 || index >= static_cast<int>(m_BuildingItemDatas.size())) return;
    cell->OnShow(Framework::AnyRef(m_BuildingItemDatas[static_cast<std::size_t>(index)]));
}

void BuildForm::OnItemRoomSelected(const Framework::AnyRef& sender, const OrvelGame::ItemRoomSelectedArgs&) {
    const ItemRoom* cell = sender.As<ItemRoom>();
    const OrvelGame::BuildingMap* map = ShownVenueMap();
    if (cell == nullptr || map == nullptr) return;
    const int at = cell->Index();
    if (at < 0 || at >= static_cast<int>(m_BuildingItemDatas.size())) return;
    const ItemRoom::ItemData* entry = m_BuildingItemDatas[static_cast<std::size_t>(at)];
    if (entry->Data == nullptr) return;
    const bool leisure = entry->Data->Type() == static_cast<int>(OrvelGame::BuildType::LeisureRoom);
    // The slot array and the index search must be chosen by the same flag, since an index found
    // among leisure rooms means nothing in the exercise slots.
    const auto& slots = leisure ? map->LeisureRoomSlots : map->ExerciseRoomSlots;
    const int index = leisure ? map->FindLeisureRoomIndex(entry->Data->Id()) : map->FindExerciseRoomIndex(entry->Data->Id());
    // Null here covers an unknown id, an index past the slots and an empty slot. A room that
    // exists runs its own unlock step; otherwise the static step works from the row, provided that
    // a lock panel is found and the building is not already recorded as unlocked.
    OrvelGame::Building* room = index >= 0 && index < static_cast<int>(slots.size()) ? slots[static_cast<std::size_t>(index)].Get() : nullptr;
    // Until it is built, a locked room is shown on the map by its lock panel,
    // which the unlock tour then plays; without either nothing can be bought.
    const bool bought = room != nullptr ? room->DelayUnlockPartOne()
                        : map->FindLockPanel(entry->Data->Id()) != nullptr && !OrvelGame::PlayerSettings::IsBuildingUnlocked(entry->Data->Id())
                            ? OrvelGame::Building::DelayUnlockPartOne(*entry->Data)
                            : false;
    if (bought) {
        // Set before Close, because OnClose reads it. When the unlock step returns false, the form
        // stays open and nothing is raised.
        m_UnlockFlag = true;
        Close();
    }
}

void BuildForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    BaseForm::OnClose(isShutdown, userData);
    // Raised on the way out and then reset, so that a later close without a purchase does not ask
    // for the unlocks again.
    if (m_UnlockFlag) OrvelGame::RaiseEvent(Framework::AnyRef(this), OrvelGame::CheckPendingUnlockBuildArgs::Acquire());
    m_UnlockFlag = false;
    UnsubscribeAll();
    // The cells were handed raw pointers to the entries, so they are cleared before the entries go
    // back to the pool. The list itself is null if the set-up failed.
    if (m_ScrollRect) m_ScrollRect->ClearCells();
    ReleaseEntries();
}

void BuildForm::OnDestroy() {
    ReleaseEntries();
    BaseForm::OnDestroy();
}

void BuildForm::ReleaseEntries() {
    // Emptying the vector after the releases makes a repeated call harmless, as when OnDestroy
    // follows OnClose.
    for (ItemRoom::ItemData* entry : m_BuildingItemDatas) Engine::ReferencePool::Release(entry);
    m_BuildingItemDatas.clear();
}

}  // namespace OrvelUI
