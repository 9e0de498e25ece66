/*
 * Places the venue's rooms and lock panels in the scene from the "Build" table and keeps them in
 * step with which buildings are unlocked. OnInit reads the scene's anchors, OnShow reads and
 * filters the rows, then starts the routines that load prefabs under those anchors. Loads finish
 * later in callbacks that fill the slot arrays, BuildList and LockPanelList, which the lookups
 * read. An unlock request loads the room and plays its effect; the unlock event that follows
 * removes the panel and runs placement again. A serial number raised on show and on hide makes
 * loads from an earlier showing drop their result.
 */
#include "venue/building_map.h"

#include <cmath>
#include <fmt/format.h>

#include "config/data_rows.h"
#include "config/game_enums.h"
#include "config/state/dr_buff2.h"
#include "config/state/setting_extension.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "game/scene_services.h"
#include "kit/asset_utility.h"
#include "kit/camera_controller.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "platform/framework/ui_component.h"
#include "platform/engine/log.h"
#include "platform/engine/reference_pool.h"
#include "platform/framework/asset.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/setting_component.h"
#include "venue/changing_area.h"
#include "venue/counter.h"
#include "venue/test_room.h"
#include "kit/game_entity_extension.h"
#include "platform/engine/grid_path_finder.h"
#include "platform/framework/entity_component.h"
#include "venue/child_entity_data.h"
#include "venue/room_registry.h"
#include "venue/show_room.h"
#include "venue/scene_config_entity.h"

namespace OrvelGame {

namespace {
// Values of a "Build" row's Type. They choose the slot array in PlaceRoom and are also the key
// handed to RoomRegistry::Create.
constexpr int kExerciseType = 4, kLeisureType = 5, kExamType = 6, kShowType = 7, kBoothType = 8;
// Leisure rows count their Position from here, so Position 12 is leisure slot 2.
constexpr int kFirstLeisurePosition = 10;

// Gives the slot number of a building, or -1. Empty slots are skipped, so a room that is not yet
// placed is not found even when its row exists.
template <typename Slots>
int IndexOf(const Slots& slots, int buildId) {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i] && slots[i]->BuildId() == buildId) return static_cast<int>(i);
    return -1;
}

// Searches from current in steps of state for an unlocked room, passing over empty and locked
// slots. With current 2 and state 1 it tries slots 3, 4 and so on; with state -1 it tries 1, then
// 0. It does not wrap round: running off either end gives null.
template <typename Slots>
Building* WalkUnlocked(const Slots& slots, int current, int state) {
    const int n = static_cast<int>(slots.size());
    for (int i = current + state; i >= 0 && i < n; i += state) {
        Building* room = slots[static_cast<std::size_t>(i)].Get();
        if (room != nullptr && room->IsUnlocked()) return room;
        // A step of 0 asks about the current slot alone; without this break the loop would never
        // end on a locked or empty slot.
        if (state == 0) break;
    }
    return nullptr;
}

// Empty slots stay in the result as null, so an index into it is still the slot number and callers
// must expect null entries.
template <typename Slots>
std::vector<const IOutputRoom*> Outputs(const Slots& slots) {
    std::vector<const IOutputRoom*> out;
    for (const auto& s : slots) out.push_back(s.Get());
    return out;
}

// Null when the data table component or the table itself is missing; ReadBuildingData then places
// nothing.
const Framework::DataTable<OrvelKit::DRBuild>* BuildTable() {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    return tables ? tables->GetDataTable<OrvelKit::DRBuild>() : nullptr;
}
}  // namespace

// ---- lookups ----

int BuildingMap::FindExerciseRoomIndex(int buildId) const { return IndexOf(ExerciseRoomSlots, buildId); }
int BuildingMap::FindLeisureRoomIndex(int buildId) const { return IndexOf(LeisureRoomSlots, buildId); }
int BuildingMap::FindTestRoomIndex(int buildId) const { return IndexOf(TestRoomSlots, buildId); }
// The room is returned as the plain Building pointer from its slot, and is null when no unlocked
// room lies in that direction.
Building* BuildingMap::GetUnlockedExerciseRoomAt(int current, int state) const { return WalkUnlocked(ExerciseRoomSlots, current, state); }
Building* BuildingMap::GetUnlockLeisureRoomAt(int current, int state) const { return WalkUnlocked(LeisureRoomSlots, current, state); }

// Counts the unbroken run of unlocked rooms from slot 0. With slots 0, 1 and 3 unlocked and 2
// locked the answer is 2.
int BuildingMap::GetUnlockedExerciseRoomCount() const {
    int count = 0;
    for (const auto& slot : ExerciseRoomSlots) {
        if (!slot || !slot->IsUnlocked()) break;
        ++count;
    }
    return count;
}

// Unlike the exercise count, this one does not stop at a gap: leisure slots follow the row's
// Position, so they need not fill from the front.
int BuildingMap::GetUnlockedLeisureRoomCount() const {
    int count = 0;
    for (const auto& slot : LeisureRoomSlots)
        if (slot && slot->IsUnlocked()) ++count;
    return count;
}

// The first exercise row of subtype 5 decides the answer. It asks the saved settings, so it can be
// true before the room's object has loaded.
bool BuildingMap::IsPhase2ExerciseUnlocked() const {
    for (const OrvelKit::DRBuild* row : BuildingData)
        if (row->Type() == kExerciseType && row->Subtype() == 5) return IsBuildingUnlocked(row->Id());
    return false;
}

// Searches placed rooms, not rows: a building whose prefab is still loading gives null. The booth
// is not among the places searched.
Building* BuildingMap::FindBuild(int buildingId) const {
    if (const int i = FindExerciseRoomIndex(buildingId); i >= 0) return ExerciseRoomSlots[static_cast<std::size_t>(i)].Get();
    if (const int i = FindLeisureRoomIndex(buildingId); i >= 0) return LeisureRoomSlots[static_cast<std::size_t>(i)].Get();
    if (Show && Show->BuildId() == buildingId) return Show.Get();
    if (const int i = FindTestRoomIndex(buildingId); i >= 0) return TestRoomSlots[static_cast<std::size_t>(i)].Get();
    return nullptr;
}

LockPanel* BuildingMap::FindLockPanel(int buildId) const {
    for (const auto& panel : LockPanelList)
        if (panel && panel->BuildId() == buildId) return panel.Get();
    return nullptr;
}

// Finds the panel through the room in leisure slot 0, so it is null while that slot is empty.
LockPanel* BuildingMap::GetFirstLeisureLockPanel() const {
    const Building* first = LeisureRoomSlots[0].Get();
    return first ? FindLockPanel(first->BuildId()) : nullptr;
}

// An exercise room's slot is its rank among the exercise rows kept in BuildingData, not its id or
// Position. If the kept rows have types 4, 5, 4, the third row gets index 1. A row of another
// type, or one that was left out, gives -1.
int BuildingMap::ExerciseIndexOf(const OrvelKit::DRBuild& row) const {
    if (row.Type() != kExerciseType) return -1;
    int rank = 0;
    for (const OrvelKit::DRBuild* r : BuildingData) {
        if (r == &row || r->Id() == row.Id()) return rank;
        if (r->Type() == kExerciseType) ++rank;
    }
    return -1;
}

// The first exam row gives 0 and a later one 1. The row's own type is not checked, so callers must
// pass an exam row; an id that is not in BuildingData gives -1.
int BuildingMap::ExamIndexOf(const OrvelKit::DRBuild& row) const {
    int rank = 0;
    for (const OrvelKit::DRBuild* r : BuildingData) {
        if (r->Id() == row.Id()) return rank == 0 ? 0 : 1;
        if (r->Type() == kExamType) ++rank;
    }
    return -1;
}

std::vector<const IOutputRoom*> BuildingMap::ExerciseRooms() const { return Outputs(ExerciseRoomSlots); }
std::vector<const IOutputRoom*> BuildingMap::LeisureRooms() const { return Outputs(LeisureRoomSlots); }
std::vector<const IOutputRoom*> BuildingMap::TestRooms() const { return Outputs(TestRoomSlots); }
const IOutputRoom* BuildingMap::ExerciseRoomAt(std::size_t index) const {
    return index < ExerciseRoomSlots.size() ? ExerciseRoomSlots[index].Get() : nullptr;
}

// The reverse of ExerciseIndexOf: turns a slot number back into its row, whether or not the room
// is placed.
const OrvelKit::DRBuild* BuildingMap::ExerciseSlotRow(std::size_t index) const {
    for (const OrvelKit::DRBuild* row : BuildingData)
        if (row->Type() == kExerciseType && ExerciseIndexOf(*row) == static_cast<int>(index)) return row;
    return nullptr;
}

// A slot counts as present when it holds a room or when its building has a lock panel. Between the
// two, while a prefab is loading, it can be false.
bool BuildingMap::HasExerciseSlot(std::size_t index) const {
    if (ExerciseRoomAt(index) != nullptr) return true;
    const OrvelKit::DRBuild* row = ExerciseSlotRow(index);
    return row != nullptr && FindLockPanel(row->Id()) != nullptr;
}

// The saved settings are the authority on unlocks here; with no setting component each building
// reads as locked.
bool BuildingMap::IsBuildingUnlocked(int id) {
    const Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    return setting != nullptr && SettingExtension::IsBuildingUnlocked(*setting, id);
}

const OrvelKit::DRBuild* BuildingMap::Row(int id) const {
    for (const OrvelKit::DRBuild* r : BuildingData)
        if (r->Id() == id) return r;
    return nullptr;
}

// Position indexes the scene's BuildingPositions list. Callers test for null before loading
// anything under the result.
Engine::Transform* BuildingMap::Anchor(const OrvelKit::DRBuild& row) const {
    return MapConfig::At(m_Config.BuildingPositions, row.Position());
}

// ---- life cycle ----

void BuildingMap::OnInit(const Framework::AnyRef& userData) {
    EntityBase::OnInit(userData);
    std::vector<std::string> errors;
    AddProducers(Owner());
    m_Config = MapConfig::Read(Owner(), errors);
    for (const std::string& e : errors) Engine::Log::Error("Venue map: {0}.", e);
    // The counter and the fitting room are found through the scene's configuration instead of
    // being loaded by PlaceRoom, so they get their queue points here.
    if (Counter* counter = m_Config.Counter.Get()) counter->QueuePositions = m_Config.RecruitQueuePoints;
    if (ChangingArea* fitting = m_Config.FittingRoom.Get()) fitting->QueuePositions = m_Config.ChagingWaitPoints;
    // The show room is part of the scene: its behaviour sets itself up from its row at its start.
    if (Engine::SceneObject* show = Owner().Find("ShowRoom")) {
        Building* room = show->GetComponent<Building>();
        // A Building component already on the object is used as it is; the registry adds one only
        // when there is none, which avoids two behaviours on one room.
        if (room == nullptr) room = RoomRegistry::Create(kShowType, *show);
        if (room != nullptr) {
            room->QueuePositions = {m_Config.ShowQueue};
            // The show room is kept in Show and not in BuildList, so OnHide does not destroy it
            // and it serves the next show too.
            Show = room;
        }
    }
}

// Keeps the order and length of the anchor list, so an index means the same place in both.
std::vector<Engine::Vector3> BuildingMap::PositionsOf(const MapConfig::Anchors& list) {
    std::vector<Engine::Vector3> out;
    out.reserve(list.size());
    for (const auto& a : list) out.push_back(PositionOf(a));
    return out;
}

// The rows must be read before the placement routine and the demon loading start, as BuildingData
// is what the lookups and placement walk. The pending tour's handle is cleared first because
// DelayCheckPending takes a set handle to mean that a tour has begun in this show.
void BuildingMap::OnShow(const Framework::AnyRef& userData) {
    EntityBase::OnShow(userData);
    GameController::Instance().SetBuildingMap(this);
    CheckPendingCor = {};
    // Raised here and in OnHide. A load begun at serial 5 finds 6 after a hide and 7 after the
    // next show, and so drops its result in both cases.
    ++m_ShowSerial;
    DRBuff2::UpdateGlobalConst(BuffType::AllTypes);
    Subscribe<&BuildingMap::OnBuildingUnlock>(this);
    Subscribe<&BuildingMap::OnTryUnlockBuilding>(this);
    Subscribe<&BuildingMap::OnCheckPendingBuild>(this);
    ReadBuildingData();
    ScanWalkingGraph();
    StartRoutine(UpdateBuildingsCo2());
    StartRoutine(DelayCheckPending());
    // Every role with a demon form stands at its place again, and those fame unlocks now.
    if (IScenePlayer* player = SceneServices::Player()) player->LoadUnlockedDemon(*this);
    OnShowTimers();
    StartRoutine(ShowSceneConfigsCor());
}

void BuildingMap::ScanWalkingGraph() {
    if (Engine::PathFinder* finder = Owner().GetComponentInChildren<Engine::PathFinder>(true)) finder->Scan();
    else Engine::Log::Warning("Venue map: no walking graph to scan.");
}

// Shows one configured scene entity per frame to spread the cost of loading. CheckOffline comes
// after the last one, and still runs when there are no rows or no components.
Engine::Routine BuildingMap::ShowSceneConfigsCor() {
    co_await Engine::NextFrame{};
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const auto* rows = tables ? tables->GetDataTable<OrvelKit::DRSceneConfig>() : nullptr;
    Framework::EntityComponent* entities = OrvelKit::GameInstance::Entity();
    // The row pointers are gathered before the loop, so no iterator into the table is held across
    // the waits.
    std::vector<const OrvelKit::DRSceneConfig*> all;
    if (rows != nullptr && entities != nullptr)
        for (const auto& r : rows->Rows()) all.push_back(r.get());
    for (const OrvelKit::DRSceneConfig* row : all) {
        ChildEntityData* data = ChildEntityData::Create(row->EntityID(), {}, Id(), row->Path(), {0.0f, 0.0f, 0.0f}, false);
        // When the entity is not shown nobody takes the data over, so it goes back to the
        // reference pool here.
        if (!OrvelKit::GameEntityExtension::ShowEnvironmentEntity<SceneConfigEntity>(*entities, data)) Engine::ReferencePool::Release(data);
        co_await Engine::NextFrame{};
    }
    CheckOffline();
}

// Undoes OnShow: routines, subscriptions and timers stop before the rooms and panels are
// destroyed, so none of them runs against a half-cleared map.
void BuildingMap::OnHide(bool isShutdown, const Framework::AnyRef& userData) {
    EntityBase::OnHide(isShutdown, userData);
    // Clears the controller's map only if it is still this one; another map may have registered
    // itself since.
    if (GameController::Instance().BuildingMap() == this) GameController::Instance().ClearBuildingMap();
    StopAllRoutines();
    CheckPendingCor = {};
    UnsubscribeAll();
    OnHideTimers();
    // Loads cannot be stopped like routines; the new serial makes their callbacks return without
    // placing anything.
    ++m_ShowSerial;
    for (auto& room : BuildList)
        if (room) room->Owner().Destroy();
    BuildList.clear();
    for (auto& panel : LockPanelList)
        if (panel) panel->Owner().Destroy();
    LockPanelList.clear();
    ExerciseRoomSlots = {};
    LeisureRoomSlots = {};
    TestRoomSlots = {};
    Booth = {};
}

// Keeps the rows that the map has room for, in table order, and logs the others. BuildingData
// points into the table's own rows, so the table must stay loaded while the map uses them.
// PlaceRoom relies on these limits, since it indexes the slot arrays without checking again.
void BuildingMap::ReadBuildingData() {
    BuildingData.clear();
    const auto* table = BuildTable();
    if (table == nullptr) {
        Engine::Log::Error("Venue map: no \"Build\" table; nothing is placed.");
        return;
    }
    int exercise = 0, exam = 0;
    for (const auto& owned : table->Rows()) {
        const OrvelKit::DRBuild& row = *owned;
        std::string fault;
        // The counter is raised within the test, so the message shows the room's own ordinal. For
        // exams, the third row compares 2 with 2 and is reported as exam room 3. The type test
        // comes first, so rows of other types do not count.
        if (row.Type() == kExerciseType && exercise++ >= kSlots)
            fault = fmt::format("is exercise room {0}; the map has {1}", exercise, kSlots);
        else if (row.Type() == kExamType && exam++ >= 2)
            fault = fmt::format("is exam room {0}; the map has 2", exam);
        else if (row.Type() == kLeisureType && (row.Position() < kFirstLeisurePosition || row.Position() >= kFirstLeisurePosition + kSlots))
            fault = fmt::format("has leisure Position {0}, outside {1} to {2}", row.Position(), kFirstLeisurePosition,
                                kFirstLeisurePosition + kSlots - 1);
        else if (row.Prefab().size() > 2 && Anchor(row) == nullptr)
            fault = fmt::format("has Position {0}, which names no BuildingPositions anchor", row.Position());
        if (!fault.empty()) {
            Engine::Log::Error("Venue map: \"Build\" row {0} {1}; the row is left out.", row.Id(), fault);
            continue;
        }
        BuildingData.push_back(&row);
    }
}

// ---- placement ----

void BuildingMap::LoadUnder(const std::string& prefab, Engine::Transform& parent, std::function<void(Engine::SceneObject&)> ready,
                            std::function<void()> failed) {
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (resource == nullptr) {
        Engine::Log::Error("Venue map: no resource component; {0} is not placed.", prefab);
        return;
    }
    // The callback holds the serial and weak references instead of bare pointers, since the map or
    // the anchor may be gone when the load answers.
    const int serial = m_ShowSerial;
    Engine::Ref<BuildingMap> self(this);
    Engine::Ref<Engine::Transform> anchor(&parent);
    OrvelKit::ResourceExtension::LoadPrefab(
        *resource, OrvelKit::AssetUtility::GetEntityAsset(prefab),
        [self, serial, anchor, ready = std::move(ready), failed = std::move(failed), prefab](
            const std::string&, std::shared_ptr<const Framework::TemplateAsset> asset, const std::string& error) {
            BuildingMap* map = self.Get();
            // The map is tested before its serial is read. A load that has gone stale ends here
            // and calls neither ready nor failed.
            if (map == nullptr || map->m_ShowSerial != serial || !anchor) return;
            Engine::SceneObject* object = asset ? asset->Instantiate(&anchor->Owner()) : nullptr;
            if (object != nullptr) ready(*object);
            else if (failed) {
                Engine::Log::Error("Venue map: template {0} did not load ({1}).", prefab, error);
                failed();
            }
        });
}

// Brings the scene up to date with the saved unlocks. It may be run again at any time: rooms in
// BuildList and panels in LockPanelList are not loaded a second time. Islands are handled before
// the wait, rooms and leisure panels after it.
Engine::Routine BuildingMap::UpdateBuildingsCo2() {
    if (m_Config.JuniorIsland && !m_Config.JuniorIsland->ActiveSelf()) m_Config.JuniorIsland->SetActive(true);
    if (m_Config.SeniorIsland && !m_Config.SeniorIsland->ActiveSelf() && IsBuildingUnlocked(kSeniorIslandBuilding))
        m_Config.SeniorIsland->SetActive(true);
    CheckExerciseIsland(true);
    // The senior island's panels are left alone until the island itself is switched on.
    if (m_Config.SeniorIsland && m_Config.SeniorIsland->ActiveSelf()) CheckExerciseIsland(false);
    if (m_Config.ShowIsland) m_Config.ShowIsland->SetActive(IsBuildingUnlocked(kShowIslandBuilding));
    co_await Engine::WaitSeconds{kPlacementDelay};
    for (const OrvelKit::DRBuild* row : BuildingData) {
        // A prefab name of two characters or fewer marks a row with nothing to load;
        // ReadBuildingData uses the same limit when it asks for an anchor.
        if (row->Prefab().size() <= 2) continue;
        Engine::Transform* anchor = Anchor(*row);
        if (anchor == nullptr) continue;
        const bool placed = std::any_of(BuildList.begin(), BuildList.end(), [row](const Engine::Ref<Building>& b) { return b && b->BuildId() == row->Id(); });
        if (IsBuildingUnlocked(row->Id()) && !placed) {
            LoadUnder(row->Prefab(), *anchor, [this, row](Engine::SceneObject& object) { PlaceRoom(*row, object); });
        } else if (!IsBuildingUnlocked(row->Id()) && row->UnlockRequisite() > 0 && IsBuildingUnlocked(row->UnlockRequisite()) &&
                   row->Type() == kLeisureType && FindLockPanel(row->Id()) == nullptr) {
            LoadUnder(kLockedLeisure, *anchor, [this, row](Engine::SceneObject& object) {
                // Two runs of this routine can overlap and both find no panel before either load
                // ends. The later object is destroyed so that a building keeps one panel.
                if (FindLockPanel(row->Id()) == nullptr) PlacePanel(*row, object, std::nullopt);
                else object.Destroy();
            });
        }
    }
}

// Gives each locked building of an island a lock panel, with the unlock sign on the first locked
// one. The junior island covers ids 4 to 7, the senior one 8 to 11. With 4 and 5 unlocked, 6 gets
// the sign and 7 a panel without it.
void BuildingMap::CheckExerciseIsland(bool junior) {
    const int first = junior ? 4 : 8;
    bool next = true;
    for (int id = first; id < first + 4; ++id) {
        if (IsBuildingUnlocked(id)) continue;
        // The turn is used up by the first locked building even if its panel cannot be placed, so
        // the sign does not pass on to a later one.
        const bool sign = next;
        next = false;
        if (LockPanel* panel = FindLockPanel(id)) {
            // A panel that is already standing gains the sign when its turn comes. This is how the
            // sign moves on after an unlock.
            if (sign) panel->ShowSignUnlock(true);
            continue;
        }
        const OrvelKit::DRBuild* row = Row(id);
        // Exercise anchors lie in id order from index 0, so building 8 stands at anchor 4.
        Engine::Transform* anchor = MapConfig::At(m_Config.BuildingPositions, id - 4);
        if (row == nullptr || anchor == nullptr) {
            Engine::Log::Error("Venue map: exercise building {0} has no \"Build\" row or anchor; it gets no lock panel.", id);
            continue;
        }
        LoadUnder(kLockedExercise, *anchor, [this, row, sign](Engine::SceneObject& object) {
            if (FindLockPanel(row->Id()) == nullptr) PlacePanel(*row, object, sign);
            else object.Destroy();
        });
    }
}

// An empty sign means a leisure panel; a value means an exercise panel, with or without the sign.
void BuildingMap::PlacePanel(const OrvelKit::DRBuild& row, Engine::SceneObject& object, std::optional<bool> sign) {
    LockPanel& panel = object.AddComponent<LockPanel>();
    object.SetActive(true);
    // Leisure panels switch their plot on; exercise plots are part of the islands.
    if (!sign && object.Parent() && object.Parent()->Parent()) object.Parent()->Parent()->SetActive(true);
    if (sign) panel.ShowSignUnlock(*sign);
    panel.SetData(row);
    LockPanelList.emplace_back(&panel);
}

// Attaches the room class for the row's type, records the room in its slot and gives it its data.
// The row must come from BuildingData, or an exercise or exam index would be -1. It returns null
// when no class serves the type, though the object stays in the scene.
Building* BuildingMap::PlaceRoom(const OrvelKit::DRBuild& row, Engine::SceneObject& object) {
    Building* room = RoomRegistry::Create(row.Type(), object);
    if (room == nullptr) {
        Engine::Log::Warning("Venue map: no room class serves building {0} (type {1}); its object stands without one.", row.Id(), row.Type());
        object.SetActive(true);
        return nullptr;
    }
    switch (row.Type()) {
        case kExerciseType: {
            const int index = ExerciseIndexOf(row);
            // Queue and service points are set before SetData, so the room has its places when its
            // data arrives.
            room->QueuePositions = {MapConfig::Anchor(MapConfig::At(m_Config.ExerciseQueuePoints, index))};
            ExerciseRoomSlots[static_cast<std::size_t>(index)] = room;
            break;
        }
        case kLeisureType: {
            const int index = row.Position() - kFirstLeisurePosition;
            room->QueuePositions = {MapConfig::Anchor(MapConfig::At(m_Config.LeisureQueuePoints, index))};
            LeisureRoomSlots[static_cast<std::size_t>(index)] = room;
            break;
        }
        case kExamType: {
            const int index = ExamIndexOf(row);
            room->QueuePositions = index == 0 ? m_Config.Test1QueuePoints : m_Config.Test2QueuePoints;
            room->ServicePositions = index == 0 ? m_Config.Test1Points : m_Config.Test2Points;
            TestRoomSlots[static_cast<std::size_t>(index)] = room;
            object.SetActive(true);
            // A TestRoom takes its data and its unlock in one call. Exam rooms and the booth
            // return from their own case, as they have no plot to switch on.
            if (auto* exam = dynamic_cast<TestRoom*>(room)) exam->SetDataAndUnlock(row);
            else room->SetData(row);
            BuildList.emplace_back(room);
            return room;
        }
        case kBoothType:
            Booth = room;
            object.SetActive(true);
            room->SetData(row);
            BuildList.emplace_back(room);
            return room;
        default:
            object.SetActive(true);
            return room;
    }
    // Exercise and leisure rooms share this ending. The plot two levels up comes on first, since
    // the room would stay unseen under an inactive one.
    if (object.Parent() && object.Parent()->Parent()) object.Parent()->Parent()->SetActive(true);
    object.SetActive(true);
    room->SetData(row);
    BuildList.emplace_back(room);
    return room;
}

void BuildingMap::UpdateBuildings() { StartRoutine(UpdateBuildingsCo2()); }

// Puts a fresh first exam room in test slot 0 for the tutorial, whatever the unlock state. The old
// room is removed only once the new object exists, so a failed load leaves it standing.
void BuildingMap::GuideShowTestPlace() {
    const OrvelKit::DRBuild* row = nullptr;
    for (const OrvelKit::DRBuild* r : BuildingData)
        if (r->Type() == kExamType && r->Subtype() == 1) {
            row = r;
            break;
        }
    Engine::Transform* anchor = row ? Anchor(*row) : nullptr;
    if (anchor == nullptr) {
        Engine::Log::Error("Venue map: no first exam room to show for the tutorial.");
        return;
    }
    LoadUnder(row->Prefab(), *anchor, [this, row](Engine::SceneObject& object) {
        if (Building* old = TestRoomSlots[0].Get()) {
            // The old room leaves BuildList before it is destroyed, while its reference can still
            // be compared with the pointer.
            std::erase_if(BuildList, [old](const Engine::Ref<Building>& b) { return b.Get() == old; });
            old->Owner().Destroy();
        }
        Building* room = RoomRegistry::Create(kExamType, object);
        object.SetActive(true);
        if (room == nullptr) {
            Engine::Log::Warning("Venue map: no room class serves the exam rooms; the tutorial's exam room stands without one.");
            return;
        }
        BuildList.emplace_back(room);
        room->QueuePositions = m_Config.Test1QueuePoints;
        room->ServicePositions = m_Config.Test1Points;
        TestRoomSlots[0] = room;
        // Plain SetData is used here, where PlaceRoom would call SetDataAndUnlock on a TestRoom.
        room->SetData(*row);
    });
}

// ---- unlocking ----

void BuildingMap::OnTryUnlockBuilding(const Framework::AnyRef&, const TryUnlockBuildingArgs& e) {
    const OrvelKit::DRBuild* row = e.Data;
    if (row == nullptr) return;
    // The row is matched by address, so it must be the same table row that ReadBuildingData kept,
    // not a copy with an equal id.
    const bool known = std::find(BuildingData.begin(), BuildingData.end(), row) != BuildingData.end();
    Engine::Transform* anchor = known ? Anchor(*row) : nullptr;
    // A room that cannot be built must not leave the player's input blocked.
    const auto release = [] {
        if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI()) OrvelKit::UIExtension::CloseUIFormByType(*ui, OrvelKit::UIFormType::U_Block);
        OrvelKit::Utilities::SetBuildingConstructing(false);
    };
    if (anchor == nullptr) {
        Engine::Log::Error("Venue map: building {0} cannot be built (no valid row or anchor).", row->Id());
        release();
        return;
    }
    const bool pending = e.Pending;
    if (row->Type() == kShowType && Show) {  // a fixed room: nothing to load
        Show->ShowUnlockEffect(pending);
        return;
    }
    LoadUnder(
        row->Prefab(), *anchor,
        [this, row, pending, release](Engine::SceneObject& object) {
            // On success the room's unlock effect takes over from here; when no room class was
            // attached there is no effect to play, so the block is lifted at once.
            if (Building* room = PlaceRoom(*row, object)) room->ShowUnlockEffect(pending);
            else release();
        },
        release);
}

// Runs once a building is unlocked. The new placement pass moves the exercise sign to the next
// locked building and adds panels for leisure rooms that required this one.
void BuildingMap::OnBuildingUnlock(const Framework::AnyRef&, const BuildingUnlockArgs& e) {
    if (e.Data == nullptr) return;
    DropPending(e.Data->Id());
    for (auto it = LockPanelList.begin(); it != LockPanelList.end(); ++it) {
        if (*it && (*it)->BuildId() == e.Data->Id()) {
            (*it)->Owner().Destroy();
            // The erase invalidates the iterator, so the loop must stop here.
            LockPanelList.erase(it);
            break;
        }
    }
    StartRoutine(UpdateBuildingsCo2());
}

// Removes one entry of the id from the saved list and writes nothing when it is absent. An emptied
// list is stored as no value, not as an empty array.
void BuildingMap::DropPending(int buildId) {
    Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    if (setting == nullptr) return;
    std::vector<int> now = SettingExtension::GetPendingUnlockedBuildIdArray(*setting).value_or(std::vector<int>{});
    const auto at = std::find(now.begin(), now.end(), buildId);
    if (at == now.end()) return;
    now.erase(at);
    SettingExtension::SetPendingUnlockedBuildIdArray(*setting, now.empty() ? std::nullopt : std::optional(now));
}

void BuildingMap::OnCheckPendingBuild(const Framework::AnyRef&, const CheckPendingUnlockBuildArgs&) { CheckPendingBuild(); }

// Keeps to one tour at a time: a running one is stopped and the new one reads the pending list
// afresh.
void BuildingMap::CheckPendingBuild() {
    if (CheckPendingCor) StopRoutine(CheckPendingCor);
    CheckPendingCor = StartRoutine(CheckPendingBuildCo());
}

Engine::Routine BuildingMap::DelayCheckPending() {
    co_await Engine::WaitSeconds{kPendingCheckDelay};
    // A tour started since the show (the building list's) plays the pending
    // unlocks already; restarting it would send its unlock a second time.
    if (!CheckPendingCor) CheckPendingBuild();
}

// Moves the camera to each pending lock panel in turn and starts its unlock there. Panels are
// visited in the order of LockPanelList, not in the order the ids were saved. An id without a
// panel is passed over and stays in the list.
Engine::Routine BuildingMap::CheckPendingBuildCo() {
    Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    if (setting == nullptr) co_return;
    std::vector<int> pending = SettingExtension::GetPendingUnlockedBuildIdArray(*setting).value_or(std::vector<int>{});
    // An id leaves the list only when its unlock has run (the room's
    // BuildingUnlockArgs), so a paid room whose request was lost or refused is
    // tried again on the next tour; one the server holds unlocked already is done.
    std::erase_if(pending, [](int id) { return IsBuildingUnlocked(id); });
    SettingExtension::SetPendingUnlockedBuildIdArray(*setting, pending.empty() ? std::nullopt : std::optional(pending));
    if (pending.empty()) co_return;
    // A copy is walked because each unlock can erase from LockPanelList during the waits. The
    // references in it turn null when a panel is destroyed, so they are read again after each
    // wait.
    const std::vector<Engine::Ref<LockPanel>> panels = LockPanelList;
    for (const Engine::Ref<LockPanel>& ref : panels) {
        LockPanel* panel = ref.Get();
        if (panel == nullptr || std::find(pending.begin(), pending.end(), panel->BuildId()) == pending.end()) continue;
        // The camera zooms and waits only if it is more than 0.1 away from its maximum zoom, so
        // later stops usually skip this pause.
        if (OrvelKit::CameraController* rig = MainCameraRig(); rig && std::abs(rig->CurrZoom() - rig->MaxZoom()) > 0.1f) {
            rig->ZoomTo(rig->MaxZoom());
            co_await Engine::WaitSeconds{kTourZoomWait};
        }
        // The rig is fetched anew because the wait above may have outlived it; the panel is tested
        // again for the same reason.
        if (OrvelKit::CameraController* rig = MainCameraRig(); rig && ref)
            rig->AutoMoveTo(ref->GetTransform().Position(), kTourMoveSeconds, rig->CurrZoom());
        co_await Engine::WaitSeconds{kTourMoveSeconds};
        if (LockPanel* p = ref.Get()) p->StartUnlockBuild(true);
        co_await Engine::WaitSeconds{kTourUnlockWait};
    }
    // Then the show room, the scene's own room with its own panel.
    auto* show = dynamic_cast<OrvelGame::ShowRoom*>(Show.Get());
    // The show room counts only once it has its data and while it is still locked. Its panel
    // belongs to the room and is not in LockPanelList, so the loop above does not reach it.
    LockPanel* showPanel = show && show->Data() && !show->IsUnlocked() ? show->GetLockPanel() : nullptr;
    if (showPanel == nullptr || std::find(pending.begin(), pending.end(), showPanel->BuildId()) == pending.end()) co_return;
    const Engine::Ref<LockPanel> panelRef(showPanel);
    const Engine::Ref<Building> showRef(show);
    if (OrvelKit::CameraController* rig = MainCameraRig(); rig && std::abs(rig->CurrZoom() - rig->MaxZoom()) > 0.1f) {
        rig->ZoomTo(rig->MaxZoom());
        co_await Engine::WaitSeconds{kTourZoomWait};
    }
    if (OrvelKit::CameraController* rig = MainCameraRig(); rig && showRef)
        rig->AutoMoveTo(showRef->GetTransform().Position(), kTourMoveSeconds, rig->CurrZoom());
    co_await Engine::WaitSeconds{kTourMoveSeconds};
    if (LockPanel* p = panelRef.Get()) p->StartUnlockBuild(true);
    co_await Engine::WaitSeconds{kTourUnlockWait};
}

}  // namespace OrvelGame

namespace OrvelGame {

// A figure is present when something has been parented under the lotus position; a missing anchor
// reads as no figure.
bool BuildingMap::HasLotusFigure() const {
    const Engine::Transform* pos = m_Config.LotusRolePos.Get();
    return pos != nullptr && pos->Owner().ChildCount() > 0;
}

// The role id is used directly as the index into the anchors. No value means that the role has no
// place here, which differs from a place at the origin.
std::optional<Engine::Vector3> BuildingMap::ShowDemonPosition(int roleId) const {
    const Engine::Transform* at = MapConfig::At(m_Config.ShowDemonPositions, roleId);
    if (at == nullptr) return std::nullopt;
    return at->Position();
}

namespace {
// The next row's price on a track: rows of that room and track, the top Lv
// of them, and the row at current + 1 below the top; nothing at the top or
// when the row is missing.
template <typename Row, typename Match>
std::optional<int> NextCost(const Framework::DataTable<Row>* table, Match match, int current) {
    if (table == nullptr) return std::nullopt;
    int top = 0;
    const Row* next = nullptr;
    for (const auto& r : table->Rows()) {
        // For levels 1, 2 and 3 with current 2, top becomes 3 and the level 3 price is returned;
        // with current 3 there is nothing more to buy. For levels 1, 2 and 4 with current 2, level
        // 3 is missing, so there is no price. If a level appears twice, its first row counts.
        if (!match(*r)) continue;
        top = std::max(top, r->Lv());
        if (next == nullptr && r->Lv() == current + 1) next = r.get();
    }
    if (current >= top || next == nullptr) return std::nullopt;
    return next->Cost();
}
}  // namespace

// Finds the unlocked room whose next upgrade on one track costs least. Types 1 to 3 are tracks of
// exercise and leisure rooms; type 4 is the coach, which is looked up for exercise rooms alone.
// Null means a bad type, missing components or nothing left to upgrade.
Building* BuildingMap::FindLowestCostBuilding(int upType) const {
    const Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    if (setting == nullptr || tables == nullptr || upType < 1 || upType > 4) return nullptr;
    Building* best = nullptr;
    int lowest = 0;
    const auto consider = [&](Building* room, std::optional<int> cost) {
        if (!cost) return;
        // The null test lets the first price in whatever it is, as lowest starts at 0. Only a
        // strictly lower price replaces it: with 300, 200 and 200 the second room wins, so ties go
        // to the earlier slot and to exercise rooms before leisure rooms.
        if (best == nullptr || *cost < lowest) {
            best = room;
            lowest = *cost;
        }
    };
    for (const auto& slot : ExerciseRoomSlots) {
        Building* room = slot.Get();
        if (room == nullptr || !room->IsUnlocked()) continue;
        const int id = room->BuildId();
        if (upType == 4) {
            if (!room->HasCoach()) continue;
            const auto* coaches = tables->GetDataTable<OrvelKit::DRCoach>();
            // A coach belongs to a room through its Type, which holds the building id. Upgrade
            // rows are then matched by the coach's own id, while the saved coach level is read by
            // the building id.
            const OrvelKit::DRCoach* coach = coaches ? coaches->GetDataRow([id](const OrvelKit::DRCoach& c) { return c.Type() == id; }) : nullptr;
            if (coach == nullptr) continue;
            const int coachId = coach->Id();
            consider(room, NextCost(tables->GetDataTable<OrvelKit::DRCoachUpgrade>(),
                                    [coachId](const OrvelKit::DRCoachUpgrade& r) { return r.CoachID() == coachId; },
                                    SettingExtension::GetCoachLevel(*setting, id)));
        } else {
            consider(room, NextCost(tables->GetDataTable<OrvelKit::DRExercise>(),
                                    [id, upType](const OrvelKit::DRExercise& r) { return r.Room() == id && r.Type() == upType; },
                                    SettingExtension::GetExerciseRoomLevel(*setting, id, upType)));
        }
    }
    if (upType != 4) {
        for (const auto& slot : LeisureRoomSlots) {
            Building* room = slot.Get();
            if (room == nullptr || !room->IsUnlocked()) continue;
            const int id = room->BuildId();
            // Leisure prices come from their own table, but the saved level is read through the
            // same call as for exercise rooms, keyed by building id and track.
            consider(room, NextCost(tables->GetDataTable<OrvelKit::DRLeisure>(),
                                    [id, upType](const OrvelKit::DRLeisure& r) { return r.Room() == id && r.Type() == upType; },
                                    SettingExtension::GetExerciseRoomLevel(*setting, id, upType)));
        }
    }
    return best;
}

}  // namespace OrvelGame
