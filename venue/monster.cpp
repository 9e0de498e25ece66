/*
 * Moves one visitor through the venue as a state machine: m_Step says where it is on its route,
 * and m_Status says whether it is free to decide. While idle, Decide turns the step into a walk;
 * on arrival, OnTargetReached asks the room for a place in line or raises the reach event.
 * GoingtoServicePoint, StartService and EndService then carry it through a service in that order,
 * and EndService picks the next step. A refusal, a missing anchor or a failed path leads onward to
 * another room or to the exit. Without m_Data the visitor has no flow, and these callbacks return
 * early.
 */
#include "venue/monster.h"

#include <algorithm>

#include "config/param_utility.h"
#include "config/state/setting_extension.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "game/monster_data.h"
#include "game/player.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/trigger_2d.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/setting_component.h"
#include "venue/building.h"
#include "venue/building_map.h"
#include "venue/changing_area.h"
#include "venue/counter.h"
#include "venue/test_room.h"

namespace OrvelGame {

namespace {

// Values of MonsterData::Flag. ApplyBirthMode switches on them, and OnShow also compares them by
// order to choose the skin, so renumbering them changes more than the switch.
constexpr int kBirthPlain = 1, kBirthAd = 2, kBirthExamGuide = 3, kBirthReception = 4, kBirthFitting = 5,
              kBirthExercise = 6, kBirthLeisure = 7, kBirthExam = 8;
// Zero-based exercise room indexes that end a training phase: rooms 0 to 3 come before the first
// exam, rooms 4 to 7 after it. EndService compares the room just left with them.
constexpr int kPhase1LastRoom = 3;
constexpr int kPhase2LastRoom = 7;
constexpr int kLeisureLastRoom = 7;
constexpr const char* kBubbleTag = "Bubble";

// The anchor must be set, as it is dereferenced unchecked; WalkTo tests it first.
Engine::Vector3 PositionOf(const Engine::Ref<Engine::Transform>& anchor) { return anchor->Position(); }

}  // namespace

Framework::EntityLogicType Monster::LogicType() { return Framework::EntityLogicType::Of<Monster>(); }

// An id of 0 stands for no target room; the birth mode and role id below use 0 in the same way
// when their data is absent.
int Monster::TargetBuildingId() const { return m_BuildData ? m_BuildData->Id() : 0; }
int Monster::BirthMode() const { return m_Data ? m_Data->Flag : 0; }
int Monster::RoleId() const { return m_Data && m_Data->RoleData ? m_Data->RoleData->Id() : 0; }

BuildingMap* Monster::Map() const { return m_Map.Get(); }
// The pointer leads into the map object, so fetch it again when needed rather than keeping it: it
// is nullptr once the map is gone.
const MapConfig* Monster::Config() const {
    const BuildingMap* map = m_Map.Get();
    return map ? &map->Config() : nullptr;
}

void Monster::OnInit(const Framework::AnyRef& userData) {
    AIEntity::OnInit(userData);
    sAnimation = GetComponent<Engine::SkeletonAnimation>();
    auto& body = Owner().GetOrAddComponent<Engine::TriggerBody2D>();
    // The object may already have a body with a listener from an earlier init. Without the
    // clearing, one zone would then call OnTriggerEnter twice.
    body.ClearListeners();
    body.AddEnterListener([this](Engine::TriggerZone2D& zone) { OnTriggerEnter(zone); });
}

// Resets what an earlier showing of the same entity may have left behind, then starts the route.
// The order matters towards the end: ApplyBirthMode needs the map, the default step and the target
// power, and it may replace the speed that UpdateSpeed has just set.
void Monster::OnShow(const Framework::AnyRef& userData) {
    AIEntity::OnShow(userData);
    ++m_ShowSerial;
    m_Data = dynamic_cast<MonsterData*>(Data());
    if (m_Data == nullptr) return;  // a stand-in shown by a room's test: no flow
    // 1.
    m_QuickFinish = m_BlockServiceByGuide = false;
    mReachCounter = mReachFittingRoom = mReachExerciseQueue = mReachExercisePlace = false;
    Subscribe<&Monster::OnSpeedUp>(this);
    // 2.
    m_Exercise3Animation = m_PlayingWinLoseAnim = m_StartBathRoomTicker = m_InBathRoom = m_InShowRoom = false;
    m_PassTest1 = m_PassTest2 = false;
    m_BathRoomTicker = 0.0f;
    m_BathRoomStep = m_ShowStep = 0;
    m_WaittingTimeCountDown = 0.0f;
    m_QueueIndex = -1;
    m_BuildData = nullptr;
    m_ServiceTransform.Reset();
    m_FacilityObject.Reset();
    m_FacilityAnimation.Reset();
    const OrvelKit::DRRole* role = m_Data->RoleData;
    if (role == nullptr) Engine::Log::Error("Visitor {0}: shown without a role row; its power and target are 0.", Id());
    m_Power = role ? role->InitialPower() : 0;
    // 3.
    const int flag = m_Data->Flag;
    // Modes 3, 6, 7 and 8 start at or beyond the exercise rooms and wear the cloth skin; 1, 2, 4
    // and 5 start with the animal skin, which EndService swaps after the fitting room.
    SetSkin(flag >= kBirthExamGuide && flag != kBirthReception && flag != kBirthFitting ? kSkinCloth : kSkinAnimal);
    m_Map.Reset();
    if (auto* map = dynamic_cast<BuildingMap*>(GameController::Instance().BuildingMap())) m_Map = map;
    if (!m_Map) Engine::Log::Error("Visitor {0}: no venue map is shown; it leaves at once.", Id());
    // 4.
    m_Step = MonsterStep::Born;
    SetStatus(MonsterStatus::Idle);
    UpdateSpeed();
    m_ExerciseRoomIndex = m_LeisureRoomIndex = m_ServiceIndex = 0;
    // 5. and 6.
    m_TargetPower = role ? role->TargetPower() : 0;
    ApplyBirthMode();
    // The subscription reports changes, so a visitor shown while a speed-up is already running has
    // to start the effect itself.
    if (Player::Instance().AdTranningSpeedUpActived()) ShowSpeedUpEffect();
}

// Clearing m_Data makes a late arrival, path failure or service call return early instead of
// moving a hidden visitor.
void Monster::OnHide(bool isShutdown, const Framework::AnyRef& userData) {
    StopAllRoutines();
    ReleaseEffects();
    m_Data = nullptr;
    m_BuildData = nullptr;
    m_Map.Reset();
    m_FacilityAnimation.Reset();
    m_FacilityObject.Reset();
    m_ServiceTransform.Reset();
    AIEntity::OnHide(isShutdown, userData);  // drops the speed-up subscription with the others
}

// Starts from the default speed on each call, so repeated calls do not compound the buff. With a
// default of 2 and a Buff of 0.25 the speed is 2.5; at level 0, or without a matching row, it
// stays 2.
void Monster::UpdateSpeed() {
    float speed = ParamUtility::DefaultMoveSpeed;
    const Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    const int level = setting ? SettingExtension::GetBuffLevel(*setting, static_cast<int>(BuffType::MonsterSpeed)) : 0;
    if (level > 0) {
        Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
        const auto* table = tables ? tables->GetDataTable<OrvelKit::DRBuff>() : nullptr;
        const OrvelKit::DRBuff* row = nullptr;
        if (table)
            for (const auto& r : table->Rows())
                if (r->Type() == static_cast<int>(BuffType::MonsterSpeed) && r->Lv() == level) {
                    row = r.get();
                    break;
                }
        if (row) speed *= 1.0f + row->Buff();
        else Engine::Log::Error("Visitor {0}: no \"Buff\" row of type 6 at level {1}; the plain speed is kept.", Id(), level);
    }
    SetSpeed(speed);
}

// Sets three times the default speed, taken from the parameter and not from the current speed, so
// a second call changes nothing and a speed buff is left out. UpdateSpeed restores the buffed
// speed.
void Monster::DoubleSpeed() { SetSpeed(ParamUtility::DefaultMoveSpeed * 3.0f); }

// Puts a new or restored visitor at its starting point. Modes 1 and 2 keep the Born step from
// OnShow; the fitting, exercise, leisure and exam modes go straight into a room's line, where a
// negative result from Enqueue means no place. m_Data must be set.
void Monster::ApplyBirthMode() {
    BuildingMap* map = Map();
    const int flag = m_Data->Flag;
    const int roomIndex = m_Data->RoomIndex;
    auto refused = [this](std::string_view room) {
        // A restored visitor its room cannot take leaves instead of standing there.
        Engine::Log::Warning("Visitor {0}: restored at the {1}, whose line is full; it leaves.", Id(), room);
        m_Step = MonsterStep::Out;
        SetStatus(MonsterStatus::Idle);
    };
    switch (flag) {
    case kBirthPlain:
    case kBirthAd: break;
    case kBirthExamGuide: {
        Building* room = map ? map->TestRoomSlots[0].Get() : nullptr;
        m_Step = MonsterStep::Test1Queue;
        // The guide visitor skips the line: it starts at its target power and walks directly to
        // the first exam point. The speed is set before the walk because MoveTo hands the current
        // Speed() to the path.
        m_QuickFinish = true;
        m_Power = m_TargetPower;
        SetSpeed(ParamUtility::DefaultMoveSpeed * 2.0f);
        if (auto* exam = dynamic_cast<TestRoom*>(room)) {
            exam->SetServicingObjectForGuide(*this);
            m_BuildData = exam->Data();
        }
        const MapConfig* config = Config();
        if (room == nullptr || config == nullptr || !WalkToListEntry(config->Test1Points, 0, "Test1Points")) {
            Engine::Log::Error("Visitor {0}: the exam-guide visitor has no first exam room to go to; it leaves.", Id());
            m_Step = MonsterStep::Out;
            SetStatus(MonsterStatus::Idle);
        }
        break;
    }
    // The visitor is idle at this step, so the next Decide asks the counter for a place. The
    // countdown is 0 after OnShow, so a refusal there sends it out without waiting.
    case kBirthReception: m_Step = MonsterStep::RecruitEntry; break;
    case kBirthFitting: {
        Building* room = map ? map->Config().FittingRoom.Get() : nullptr;
        // The index is stored before FireQueueState, which sends m_QueueIndex along with the
        // change.
        m_QueueIndex = room ? room->Enqueue(*this) : -1;
        if (m_QueueIndex < 0) return refused("fitting room");
        m_Step = MonsterStep::ChagingQueue;
        FireQueueState(BuildType::FittingRoom, 1);
        break;
    }
    case kBirthExercise: {
        m_ExerciseRoomIndex = roomIndex;
        Building* room = map && roomIndex >= 0 && roomIndex < BuildingMap::kSlots ? map->ExerciseRoomSlots[roomIndex].Get() : nullptr;
        mReachExerciseQueue = true;
        if (room == nullptr || room->Enqueue(*this) < 0) return refused("exercise room");
        m_Step = MonsterStep::ExerciseQueue;
        m_BuildData = room->Data();
        break;
    }
    case kBirthLeisure: {
        m_LeisureRoomIndex = roomIndex;
        Building* room = LeisureRoomAt(roomIndex);
        if (room == nullptr || room->Enqueue(*this) < 0) return refused("leisure room");
        m_Step = MonsterStep::LeisureQueue;
        m_BuildData = room->Data();
        break;
    }
    case kBirthExam: {
        // Here RoomIndex is a room number, not a slot: 1 means slot 0 and the first exam, and
        // other values mean slot 1 and the second.
        const bool first = roomIndex == 1;
        Building* room = map ? map->TestRoomSlots[first ? 0 : 1].Get() : nullptr;
        if (room == nullptr || room->Enqueue(*this) < 0) return refused("exam room");
        m_BuildData = room->Data();
        m_Step = first ? MonsterStep::Test1Queue : MonsterStep::Test2Queue;
        break;
    }
    default:
        Engine::Log::Error("Visitor {0}: birth mode {1} is unknown; it leaves.", Id(), flag);
        // The status is still Idle from OnShow, so changing the step is enough for the next Decide
        // to walk it out.
        m_Step = MonsterStep::Out;
        break;
    }
}

// ---- walking ----

void Monster::MoveTo(std::span<const Engine::Vector3> targets, bool setStatus) {
    // With no targets neither the path nor the status changes. Setting Moving without a walk would
    // leave the visitor stuck, since Decide runs only while the status is Idle.
    if (targets.empty()) return;
    AIEntity::MoveTo(Speed(), targets);
    if (setStatus) SetStatus(MonsterStatus::Moving);
}

// Returns false instead of leaving by itself; Decide collects the result and calls GoOut in one
// place.
bool Monster::WalkTo(const Engine::Ref<Engine::Transform>& anchor, std::string_view what) {
    if (!anchor) {
        Engine::Log::Error("Visitor {0}: the map has no anchor {1}; it leaves.", Id(), what);
        return false;
    }
    MoveTo(PositionOf(anchor), true);
    return true;
}

bool Monster::WalkToListEntry(const std::vector<Engine::Ref<Engine::Transform>>& list, int index, std::string_view what) {
    if (Engine::Transform* t = MapConfig::At(list, index)) {
        MoveTo(t->Position(), true);
        return true;
    }
    Engine::Log::Error("Visitor {0}: the map's {1} has no entry {2}; it leaves.", Id(), what, index);
    return false;
}

// Starts no walk itself: the idle status lets the next Decide choose an exit.
void Monster::GoOut() {
    m_Step = MonsterStep::Out;
    SetStatus(MonsterStatus::Idle);
}

void Monster::OnPathFailed(const Engine::Path&) {
    if (m_Data == nullptr) return;
    // The first failure switches to the exit route. Only a failure on that route ends here for
    // good, so an unreachable exit does not cause endless retries through this branch.
    if (m_Step != MonsterStep::Out) {
        Engine::Log::Warning("Visitor {0}: no path in step {1}; it leaves.", Id(), static_cast<int>(m_Step));
        GoOut();
        return;
    }
    // Not even the way out: the recruit place takes it off the map where it stands.
    Engine::Log::Warning("Visitor {0}: no path to the exit; it is taken off the map.", Id());
    SetStatus(MonsterStatus::Idle);
    FireReachEvent();
}

// ---- the per-frame decision ----

void Monster::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    AIEntity::OnUpdate(elapseSeconds, realElapseSeconds);
    if (m_Data == nullptr || !Available()) return;
    // The bath clock runs in any status, as the visitor is not idle throughout that sequence.
    if (m_StartBathRoomTicker) m_BathRoomTicker += elapseSeconds;
    if (m_Status == MonsterStatus::Idle) Decide(elapseSeconds);
}

// Turns the current step into a walk target or a route choice. Queue and service steps fall to the
// default case and do nothing, because there the room decides when the visitor moves. A false
// result from a walk helper ends in GoOut below.
void Monster::Decide(float elapseSeconds) {
    const MapConfig* config = Config();
    if (config == nullptr) {
        if (m_Step != MonsterStep::Out) GoOut();
        FireReachEvent();  // nowhere to walk: taken off at once
        return;
    }
    bool walking = true;
    switch (m_Step) {
    case MonsterStep::Born: walking = WalkTo(config->RecruitEntryPoint, "RecruitEntryPoint"); break;
    case MonsterStep::RecruitEntry:
    case MonsterStep::WaittingForRecruitEntry: {
        Building* counter = config->Counter.Get();
        // An idle visitor at these steps asks the counter again on each pass until it gets a place
        // or the countdown has run out.
        m_QueueIndex = counter ? counter->Enqueue(*this) : -1;
        if (m_QueueIndex >= 0) {
            m_Step = MonsterStep::RecruitEntry;
            m_WaittingTimeCountDown = 0.0f;
        } else if (m_WaittingTimeCountDown == 0.0f) {
            m_Step = MonsterStep::Out;
        } else {
            m_WaittingTimeCountDown -= elapseSeconds;
            // The clamp to exactly 0 is what lets the equality test above end the wait. With 0.02
            // s left and a frame of 0.03 s the value becomes -0.01, then 0, and the next refusal
            // sends the visitor out.
            if (m_WaittingTimeCountDown < 0.0f) m_WaittingTimeCountDown = 0.0f;
        }
        break;
    }
    case MonsterStep::ChangingEntry: walking = WalkTo(config->ChagingEntryPoint, "ChagingEntryPoint"); break;
    case MonsterStep::ExerciseObserver:
        // m_Map needs no check here, since Config() gave a result through it. With three rooms
        // unlocked, indexes 0 to 2 are walked to and index 3 turns to the leisure rooms.
        if (m_ExerciseRoomIndex >= m_Map->GetUnlockedExerciseRoomCount()) TryGotoLeisureRoom();
        else walking = WalkToListEntry(config->ExerciseEntryPoints, m_ExerciseRoomIndex, "ExerciseEntryPoints");
        break;
    case MonsterStep::Test1Observer: walking = WalkTo(config->Test1Entry, "Test1Entry"); break;
    case MonsterStep::Test2Observer: walking = WalkTo(config->Test2Entry, "Test2Entry"); break;
    case MonsterStep::LeisureObserver:
        while (m_LeisureRoomIndex < kLeisureSlots && LeisureRoomAt(m_LeisureRoomIndex) == nullptr) ++m_LeisureRoomIndex;
        // The loop above stops at the first unlocked room or at kLeisureSlots, which means that
        // none is left.
        if (m_LeisureRoomIndex >= kLeisureSlots) GoOut();
        else walking = WalkToListEntry(config->LeisureEntryPoints, m_LeisureRoomIndex, "LeisureEntryPoints");
        break;
    case MonsterStep::ShowObserver: walking = WalkTo(config->ShowEntry, "ShowEntry"); break;
    case MonsterStep::Out: {
        const float r = Engine::Random::Value();
        // A draw below 0.5 takes exit 0, otherwise exit 1. If that entry is missing, the reach
        // event takes the visitor off where it stands; GoOut would only lead back to this case.
        if (!WalkToListEntry(config->OutPoints, r < 0.5f ? 0 : 1, "OutPoints")) FireReachEvent();
        break;
    }
    default: break;
    }
    if (!walking) GoOut();
}

// ---- arrival ----

bool Monster::AskRoom(Building* room, MonsterStep accepted) {
    // The line index and step change only when the room accepts. After a refusal the visitor still
    // has its old step, and the caller chooses where it goes instead.
    if (room == nullptr) return false;
    const int line = room->Enqueue(*this);
    if (line < 0) return false;
    m_QueueIndex = line;
    m_Step = accepted;
    return true;
}

void Monster::AskReception(bool) {
    const MapConfig* config = Config();
    Building* counter = config ? config->Counter.Get() : nullptr;
    m_QueueIndex = counter ? counter->Enqueue(*this) : -1;
    if (m_QueueIndex >= 0) {
        m_Step = MonsterStep::RecruitEntry;
        return;
    }
    // Advert visitors may wait: they walk to a random spot around the waiting anchor, and Decide
    // keeps asking the counter for them. The countdown falls only in Decide, so the walk to the
    // spot does not use it up. Other visitors leave at once.
    if (m_Data->Ad && config != nullptr && config->AdWaittingPosition) {
        Engine::Vector3 at = config->AdWaittingPosition->Position();
        at.x += Engine::Random::Range(-kAdWaitHalfWidth, kAdWaitHalfWidth);
        at.z += Engine::Random::Range(-kAdWaitHalfDepth, kAdWaitHalfDepth);
        MoveTo(at, true);
        m_Step = MonsterStep::WaittingForRecruitEntry;
        m_WaittingTimeCountDown = static_cast<float>(ParamUtility::DefaultTimeOfWaittingForRecruitEntry);
        return;
    }
    ShowBubble(9, BuildType::Undefined);
    m_Step = MonsterStep::Out;
}

void Monster::OnTargetReached() {
    if (m_Data == nullptr) return;
    // Idle comes before the switch, so a branch that merely changes m_Step is picked up by the
    // next Decide, while one that starts a walk sets Moving again. Inside the bath and show
    // sequences the status is left alone, because their arrivals are handled by BathArrive and
    // ShowArrive.
    if (!m_InBathRoom && !m_InShowRoom) SetStatus(MonsterStatus::Idle);
    BuildingMap* map = Map();
    switch (m_Step) {
    case MonsterStep::Born: AskReception(true); break;
    case MonsterStep::RecruitEntry:
        m_Step = MonsterStep::RecruitQueue;
        // Reception counts a visitor in when it reaches the line and out when it reaches the desk.
        // The fitting room counts it in as soon as the line accepts it. A new way out of either
        // line must keep the +1 and -1 in balance.
        FireQueueState(BuildType::Reception, 1);
        break;
    case MonsterStep::WaittingForRecruitEntry: SetStatus(MonsterStatus::Idle); break;
    case MonsterStep::QueueToSign:
        FireReachEvent();
        FireQueueState(BuildType::Reception, -1);
        break;
    case MonsterStep::ChangingEntry:
        if (AskRoom(map ? map->Config().FittingRoom.Get() : nullptr, MonsterStep::ChagingQueue)) {
            FireQueueState(BuildType::FittingRoom, 1);
        } else {
            ShowBubble(9, BuildType::Undefined);
            m_Step = MonsterStep::Out;
        }
        break;
    case MonsterStep::ChangingPoint:
        FireReachEvent();
        FireQueueState(BuildType::FittingRoom, -1);
        break;
    case MonsterStep::ExerciseObserver: {
        Building* room = map && m_ExerciseRoomIndex >= 0 && m_ExerciseRoomIndex < BuildingMap::kSlots
                             ? map->ExerciseRoomSlots[m_ExerciseRoomIndex].Get()
                             : nullptr;
        mReachExerciseQueue = true;
        if (AskRoom(room, MonsterStep::ExerciseQueue)) {
            m_BuildData = room->Data();
        } else {
            // A full or missing exercise room does not send the visitor to the next one; it ends
            // training and turns to leisure.
            ShowBubble(9, BuildType::Undefined);
            TryGotoLeisureRoom();
        }
        break;
    }
    case MonsterStep::Test1Observer:
    case MonsterStep::Test2Observer: {
        const bool first = m_Step == MonsterStep::Test1Observer;
        Building* room = map ? map->TestRoomSlots[first ? 0 : 1].Get() : nullptr;
        if (AskRoom(room, first ? MonsterStep::Test1Queue : MonsterStep::Test2Queue)) {
            m_BuildData = room->Data();
        } else {
            ShowBubble(9, BuildType::Undefined);
            TryGotoLeisureRoom();
        }
        break;
    }
    case MonsterStep::LeisureObserver: ArriveAtLeisureEntry(); break;
    case MonsterStep::Leisure:
        // The first arrival reports that the visitor has reached its service place. Once the bath
        // sequence has begun, later arrivals are stops within it and must not raise the event
        // again from here.
        if (m_InBathRoom) BathArrive();
        else FireReachEvent();
        break;
    case MonsterStep::Exercising:
    case MonsterStep::Test1Queue:
    case MonsterStep::Test2Queue:
    case MonsterStep::Out: FireReachEvent(); break;
    case MonsterStep::ShowObserver:
        if (!AskRoom(ShowRoom(), MonsterStep::ShowQueue)) {
            ShowBubble(9, BuildType::Undefined);
            TryGotoLeisureRoom();
        } else {
            m_BuildData = ShowRoom()->Data();
        }
        break;
    case MonsterStep::Showing:
        if (m_InShowRoom) ShowArrive();
        else FireReachEvent();
        break;
    default: break;
    }
}

void Monster::ArriveAtLeisureEntry() {
    Building* room = LeisureRoomAt(m_LeisureRoomIndex);
    if (room == nullptr) return;  // the per-frame decision skips it
    if (AskRoom(room, MonsterStep::LeisureQueue)) {
        m_BuildData = room->Data();
        return;
    }
    // Refused: on to the next usable leisure room by index, if there is one.
    ++m_LeisureRoomIndex;
    // Returning with the step unchanged is enough, since Decide skips to the next usable room. If
    // room 1 refuses and only room 3 is open beyond it, the index becomes 2 here and 3 in Decide.
    if (m_LeisureRoomIndex <= kLeisureLastRoom && HasUsableLeisureRoomFrom(m_LeisureRoomIndex)) return;
    ShowBubble(9, BuildType::Undefined);
    m_Step = MonsterStep::Out;
}

// An index out of range, an empty slot and a locked room all give nullptr, so callers treat them
// as one case.
Building* Monster::LeisureRoomAt(int index) const {
    const BuildingMap* map = Map();
    if (map == nullptr || index < 0 || index >= kLeisureSlots) return nullptr;
    Building* room = map->LeisureRoomSlots[index].Get();
    return room != nullptr && room->IsUnlocked() ? room : nullptr;
}

bool Monster::HasUsableLeisureRoomFrom(int index) const {
    for (int i = index; i < kLeisureSlots; ++i)
        if (LeisureRoomAt(i) != nullptr) return true;
    return false;
}

// The room returned may still be locked, so Phase2Done and EndService test IsUnlocked before
// sending a visitor there.
Building* Monster::ShowRoom() const {
    const BuildingMap* map = Map();
    if (map == nullptr) return nullptr;
    // The show room is part of the map's scene, not one of the rooms it places.
    if (Building* show = map->Show.Get()) return show;
    for (const auto& room : map->BuildList)
        if (room && room->Data() && room->Data()->Type() == static_cast<int>(BuildType::ShowRoom)) return room.Get();
    return nullptr;
}

// ---- route choices ----

void Monster::TryGotoLeisureRoom() {
    const BuildingMap* map = Map();
    // m_LeisureRoomIndex is not reset, so a visitor continues from the leisure room it had got to.
    m_Step = map && map->GetUnlockedLeisureRoomCount() > 0 ? MonsterStep::LeisureObserver : MonsterStep::Out;
    SetStatus(MonsterStatus::Idle);
}

void Monster::Phase1Done() {
    const Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    // Reads the saved unlock state, not the map's slot. If the room is unlocked but not placed,
    // the arrival at its entry is refused and the visitor turns to leisure.
    const bool exam = setting && SettingExtension::IsBuildingUnlocked(*setting, kExamBuildingId);
    m_Step = exam ? MonsterStep::Test1Observer : MonsterStep::Out;
    SetStatus(MonsterStatus::Idle);
}

void Monster::Phase2Done() {
    const BuildingMap* map = Map();
    // Whoever passed the first exam skips the second and heads for the show; the others get a
    // second exam if its slot is filled.
    if (m_PassTest1) {
        // Only to an open show room, as after the second exam.
        const Building* show = ShowRoom();
        if (show != nullptr && show->IsUnlocked()) {
            m_Step = MonsterStep::ShowObserver;
            SetStatus(MonsterStatus::Idle);
        } else {
            TryGotoLeisureRoom();
        }
        return;
    }
    if (map != nullptr && map->TestRoomSlots[1]) {
        m_Step = MonsterStep::Test2Observer;
        SetStatus(MonsterStatus::Idle);
    } else {
        TryGotoLeisureRoom();
    }
}

// ---- services ----

Engine::Transform* Monster::GetServicePosition(Engine::Transform* position) const {
    if (position == nullptr) return nullptr;
    Engine::SceneObject& anchor = position->Owner();
    // An anchor's first child, where there is one, marks the exact place to use. Exercise room
    // index 6 and leisure subtypes 1 and 5 use the anchor itself.
    Engine::Transform* child = anchor.ChildCount() > 0 ? &anchor.Child(0).GetTransform() : position;
    switch (m_Step) {
    case MonsterStep::ExerciseQueue:
    case MonsterStep::Exercising: return m_ExerciseRoomIndex == 6 ? position : child;
    case MonsterStep::LeisureQueue:
    case MonsterStep::Leisure: {
        const int subtype = m_BuildData ? m_BuildData->Subtype() : 0;
        return subtype == 1 || subtype == 5 ? position : child;
    }
    default: return position;
    }
}

Engine::Transform* Monster::GetServicePosition(Engine::Transform* position, Engine::SceneObject* facility) {
    // Both are remembered before the null check, so a call without a position also clears what an
    // earlier service left.
    m_ServiceTransform = position;
    m_FacilityObject = facility;
    if (position == nullptr) return nullptr;
    // Decided on the queue steps only: the dispatch asks before the step moves on.
    if (m_Step != MonsterStep::ExerciseQueue && m_Step != MonsterStep::LeisureQueue) return position;
    return GetServicePosition(position);
}

// Moves a queue step on to the matching walk to the service place, so that the arrival there
// raises the reach event. The exam steps have no separate walking step and keep theirs.
void Monster::GoingtoServicePoint(int index) {
    m_ServiceIndex = index;
    switch (m_Step) {
    case MonsterStep::RecruitQueue: {
        m_Step = MonsterStep::QueueToSign;
        if (const MapConfig* config = Config(); config && config->Counter) config->Counter->SayHello(index);
        break;
    }
    case MonsterStep::ChagingQueue: m_Step = MonsterStep::ChangingPoint; break;
    case MonsterStep::ExerciseQueue: m_Step = MonsterStep::Exercising; break;
    case MonsterStep::LeisureQueue: m_Step = MonsterStep::Leisure; break;
    case MonsterStep::ShowQueue: m_Step = MonsterStep::Showing; break;
    default: break;
    }
}

// Begins the service at the place reached. Exam visitors get only the presentation, as their step
// has no case here. The Exercise and Leisure statuses also keep Decide from running until
// EndService sets Idle again.
void Monster::StartService(float serviceTime) {
    if (m_Data == nullptr) return;
    m_ServiceTime = serviceTime;
    StartServicePresentation();
    const MapConfig* config = Config();
    switch (m_Step) {
    case MonsterStep::QueueToSign:
        mReachCounter = true;
        // EndService looks for RecruitSign, so without this change the signing would never be
        // finished.
        m_Step = MonsterStep::RecruitSign;
        if (config && config->Counter) config->Counter->Write(m_ServiceIndex);
        break;
    case MonsterStep::ChangingPoint:
        mReachFittingRoom = true;
        if (config && config->FittingRoom) config->FittingRoom->PlayCurtainInAnim(m_ServiceIndex);
        break;
    case MonsterStep::Exercising:
        mReachExercisePlace = true;
        SetStatus(MonsterStatus::Exercise);
        StartExerciseAnimation(m_BuildData ? m_BuildData->Subtype() : 0);
        break;
    case MonsterStep::Leisure:
        SetStatus(MonsterStatus::Leisure);
        StartLeisureAnimation(m_BuildData ? m_BuildData->Subtype() : 0);
        break;
    case MonsterStep::Showing: break;  // the show sequence started with the presentation
    default: break;
    }
}

void Monster::EndService() {
    if (m_Data == nullptr) return;
    // Runs before the switch, while m_Step and the room indexes still describe the service that is
    // ending.
    EndServicePresentation();
    const MapConfig* config = Config();
    const BuildingMap* map = Map();
    switch (m_Step) {
    case MonsterStep::RecruitSign:
        if (config && config->Counter) config->Counter->EndWrite(m_ServiceIndex);
        ShowBubble(1, BuildType::Reception);
        m_Step = MonsterStep::ChangingEntry;
        break;
    case MonsterStep::ChangingPoint:
        if (config && config->FittingRoom) config->FittingRoom->PlayCurtainOutAnim(m_ServiceIndex);
        m_Step = MonsterStep::ExerciseObserver;
        SetSkin(kSkinCloth);
        ShowBubble(2, BuildType::FittingRoom);
        break;
    case MonsterStep::Exercising: {
        // left is the room just finished, and the index already points to the next. After room 3
        // the visitor goes to Phase1Done with index 4, so training after the exam resumes at room
        // 4; after room 7 it goes to Phase2Done.
        const int left = m_ExerciseRoomIndex++;
        if (left == kPhase1LastRoom) {
            Phase1Done();
        } else if (left == kPhase2LastRoom) {
            Phase2Done();
        } else {
            m_Step = MonsterStep::ExerciseObserver;
            SetStatus(MonsterStatus::Idle);
        }
        break;
    }
    case MonsterStep::Test1Queue:
        m_PassTest1 = PassTest();
        if (map == nullptr || map->GetUnlockedLeisureRoomCount() <= 0) {
            m_Step = MonsterStep::Out;
        } else if (!map->IsPhase2ExerciseUnlocked()) {
            // With the second phase open, a failed visitor trains on without a draw. One that
            // passed trains on only if the draw is at or below the rate: at a rate of 0.3, a draw
            // of 0.25 leads to more training and 0.6 to leisure.
            TryGotoLeisureRoom();
        } else if (!m_PassTest1 || Engine::Random::Value() <= ParamUtility::DefaultStage2ExerciseRate) {
            m_Step = MonsterStep::ExerciseObserver;
        } else {
            TryGotoLeisureRoom();
        }
        SetStatus(MonsterStatus::Idle);
        break;
    case MonsterStep::Test2Queue: {
        m_PassTest2 = PassTest();
        const Building* show = ShowRoom();
        if (m_PassTest2 && show != nullptr && show->IsUnlocked()) {
            m_Step = MonsterStep::ShowObserver;
            SetStatus(MonsterStatus::Idle);
        } else {
            TryGotoLeisureRoom();
        }
        break;
    }
    case MonsterStep::Leisure: {
        ShowBubble(7, BuildType::LeisureRoom);
        const int left = m_LeisureRoomIndex++;
        // Leaving room 7 ends the visit; after any lower index the visitor looks for the next
        // unlocked leisure room.
        m_Step = left == kLeisureLastRoom ? MonsterStep::Out : MonsterStep::LeisureObserver;
        SetStatus(MonsterStatus::Idle);
        break;
    }
    case MonsterStep::Showing:
        ShowBubble(8, BuildType::ShowRoom);
        TryGotoLeisureRoom();
        break;
    default: break;
    }
    // The quick finish covers a single service, so the guide visitor's later services run without
    // it.
    m_QuickFinish = false;
}

void Monster::AddPower(int power) {
    // The sum is stored first, so the power is right even when the visitor is inactive and no
    // routine can run.
    m_Power += power;
    if (m_Data != nullptr && IsActiveAndEnabled()) StartRoutine(PowerCo(power));
}

// ---- events ----

void Monster::FireReachEvent() { RaiseEvent(Framework::AnyRef(this), MonsterReachTargetArgs::Acquire()); }

void Monster::FireQueueState(BuildType type, int num) {
    RaiseEvent(Framework::AnyRef(this), Event::QueueStateChangedArgs::Create(type, m_QueueIndex, num));
}

void Monster::ShowBubble(int bubbleType, BuildType buildType) {
    GameController::Instance().ShowBubble(Owner(), static_cast<Constant::BubbleType>(bubbleType), buildType);
}

void Monster::OnSpeedUp(const Framework::AnyRef&, const SpeedUpArgs& e) {
    if (e.Start) ShowSpeedUpEffect();
    else StopSpeedUpEffect();
}

void Monster::OnTriggerEnter(Engine::TriggerZone2D& zone) {
    if (m_Data == nullptr || !zone.CompareTag(kBubbleTag)) return;
    // Limited to the way in: the step leaves Born on arrival at the entry, so crossing such a zone
    // later shows no bubble.
    if (m_Step == MonsterStep::Born && !m_Data->Ad) ShowBubble(10, BuildType::Undefined);
}

}  // namespace OrvelGame
