// BuildingMap's timed behaviours: the treasure-buff upgrades on the UTC wall
// clock, the task go-to routines, the advert crowd, the replays after a room
// form closes, the reputation check, the offline-earnings check and the
// booth's firework. Every routine here runs on the map and ends when it hides.
#include <algorithm>
#include <cmath>
#include <limits>

#include "config/data_rows.h"
#include "config/param_utility.h"
#include "config/state/setting_extension.h"
#include "game/game_controller.h"
#include "game/game_events.h"
#include "game/guide.h"
#include "game/mode_base.h"
#include "game/player.h"
#include "game/scene_seams.h"
#include "kit/asset_utility.h"
#include "kit/camera_controller.h"
#include "kit/game_instance.h"
#include "platform/framework/localization_component.h"
#include "kit/sdk_components.h"
#include "kit/sound_extension.h"
#include "kit/sound_type.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/engine/particles.h"
#include "platform/engine/time.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/setting_component.h"
#include "venue/building_map.h"
#include "venue/changing_area.h"
#include "venue/counter.h"
#include "venue/diggings.h"
#include "venue/exercise_room.h"
#include "venue/lock_panel.h"
#include "venue/lotus_pool.h"
#include "venue/recruit_place.h"
#include "venue/room_services.h"
#include "venue/test_room.h"

namespace OrvelGame {

namespace {

using Clock = PendingBuffData::Clock;
using OrvelKit::UIFormType;

// Values of DRBuild::Type() that the switches and row searches below compare against. The counter
// and the fitting room use types 1 and 2, written directly in GoToMainTaskCo.
constexpr int kRecruitType = 3, kExerciseType = 4, kLeisureType = 5, kExamType = 6, kShowType = 7;
// The Position() by which CheckReputationGuide picks the leisure row whose unlock it tests. It is
// a table position, not an index into LeisureRoomSlots.
constexpr int kFirstLeisurePosition = 10;
constexpr int kFameCostType = 4;
constexpr std::int64_t kMonsterGuideFame = 500;
// Zoom values are floats, so ZoomForReplay accepts a small distance from kReplayZoom instead of
// testing for equality.
constexpr float kZoomTolerance = 0.1f;
constexpr float kZoomWait = 0.3f;            // seconds, scaled
constexpr float kLineReplayMove = 1.0f;      // seconds, scaled
constexpr float kRoomReplayMove = 1.2f;      // seconds, scaled
constexpr float kExamReplayMove = 0.5f;      // seconds, scaled
constexpr float kAfterConstruction = 0.1f;   // seconds, scaled
constexpr const char* kFirework = "P_Firework";

// Yields nullptr when the data table component is missing, so callers must test the result before
// searching rows.
template <typename T>
const Framework::DataTable<T>* Table() {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    return tables ? tables->GetDataTable<T>() : nullptr;
}

Framework::SettingComponent* Setting() { return OrvelKit::GameInstance::Setting(); }

// With no setting component a chapter reads as not passed, so what depends on it stays closed.
bool PassedGuide(int chapter) {
    const Framework::SettingComponent* s = Setting();
    return s != nullptr && SettingExtension::IsPassConditionGuide(*s, chapter);
}

bool PassedTask(int taskId) {
    const Framework::SettingComponent* s = Setting();
    return s != nullptr && SettingExtension::IsPassConditionTask(*s, taskId);
}

bool InMainMode() {
    const ModeBase* mode = SceneSeams::CurrentMode();
    return mode != nullptr && mode->IsMainMode();
}

// Wall-clock time, not scaled game time: an upgrade's start is stored in the settings and compared
// again after the map was hidden, so time spent away counts towards its wait.
Clock::time_point UtcNow() { return Clock::time_point(std::chrono::milliseconds(Engine::WallClock::Current().UnixMilliseconds())); }

// A term's words in the current language, for a text that takes them as a parameter.
std::string Words(const std::string& term) {
    const Framework::LocalizationComponent* localization = OrvelKit::GameInstance::Localization();
    return localization ? localization->GetString(term) : term;
}

void Tip(const char* term) {
    if (IRoomController* controller = RoomServices::Controller()) controller->ShowTip(term);
    else Engine::Log::Warning("Venue map: no controller; the tip {0} is not shown.", term);
}

// The UI guide hand on a widget of the screens; nothing outside the main mode
// or when the screens do not have the widget.
void PointAt(GoToWidget widget, bool onlyWhenInactive = false) {
    if (!InMainMode()) return;
    const IGoToScreens* screens = IGoToScreens::Installed();
    Engine::SceneObject* target = screens ? screens->Widget(widget) : nullptr;
    if (target == nullptr) {
        Engine::Log::Debug("Venue map: the guide hand has no widget {0} to point at.", static_cast<int>(widget));
        return;
    }
    // With onlyWhenInactive set, a widget that is itself active gets no hand.
    if (onlyWhenInactive && target->ActiveSelf()) return;
    GameController::Instance().ShowUIGuideHand(*target);
}

void OpenForm(int formId, const OrvelKit::DRBuild* row) { GameController::Instance().OpenUIForm(formId, Framework::AnyRef(row)); }

// The form data comes from the reference pool. When OpenUIForm reports failure no form has taken
// it over, so it is released here; without that the reference would stay out of the pool.
void OpenRoomForm(int formId, const OrvelKit::DRBuild* row, bool coach) {
    RoomFormData* data = RoomFormData::Create(row, coach);
    if (!GameController::Instance().OpenUIForm(formId, Framework::AnyRef(data))) Engine::ReferencePool::Release(data);
}

void PlayParticles(Engine::SceneObject* object, bool play) {
    Engine::ParticleSystem* particles = object ? object->GetComponentInChildren<Engine::ParticleSystem>(true) : nullptr;
    if (particles == nullptr) return;
    if (play) particles->Play();
    else particles->Stop();
}

}  // namespace

// ---- producers and life cycle ----

void BuildingMap::AddProducers(Engine::SceneObject& map) {
    // The reception and the fitting room are fixed parts of the map.
    if (Engine::SceneObject* counter = map.Find("Counter"); counter && !counter->GetComponent<Counter>()) counter->AddComponent<Counter>();
    // The component is added only where the object exists and does not have it yet, so calling
    // this again on the same map adds no second one. The blocks around it follow the same pattern.
    if (Engine::SceneObject* fitting = map.Find("FittingRoom"); fitting && !fitting->GetComponent<ChangingArea>())
        fitting->AddComponent<ChangingArea>();
    if (Engine::SceneObject* cave = map.Find("Cave"); cave && !cave->GetComponent<Diggings>()) cave->AddComponent<Diggings>();
    if (Engine::SceneObject* pool = map.Find("LotusPool"); pool && !pool->GetComponent<LotusManager>()) pool->AddComponent<LotusManager>();
    if (Engine::SceneObject* recruit = map.Find("RecruitPlace"); recruit && !recruit->GetComponent<RecruitPlace>())
        recruit->AddComponent<RecruitPlace>();
}

Diggings* BuildingMap::Cave() const { return m_Config.Cave.Get(); }
LotusManager* BuildingMap::LotusPool() const { return m_Config.LotusPool.Get(); }

bool BuildingMap::IsCaveUnlocked() const {
    const Diggings* cave = Cave();
    return cave != nullptr && cave->Unlocked;
}

// CheckBuffUpgradeTask fills PendingBuffList from the stored start times. It relies on the list
// being empty at this point, which OnHideTimers ensures at the end of the previous show.
void BuildingMap::OnShowTimers() {
    Subscribe<&BuildingMap::OnRoomFormClosed>(this);
    Subscribe<&BuildingMap::OnLeisureFormClosed>(this);
    Subscribe<&BuildingMap::OnShowFormClosed>(this);
    Subscribe<&BuildingMap::OnShopFormClose>(this);
    Subscribe<&BuildingMap::OnAdActived>(this);
    Subscribe<&BuildingMap::OnReceptionFormClosed>(this);
    Subscribe<&BuildingMap::OnExamFormClosed>(this);
    Subscribe<&BuildingMap::OnFittingRoomFormClosed>(this);
    CheckBuffUpgradeTask();
}

// Resetting the handle lets the next show start a new poller, since both places that start one
// test it first. The list can be dropped because the start times are in the settings; if it were
// kept, CheckBuffUpgradeTask would add every unfinished upgrade a second time.
void BuildingMap::OnHideTimers() {
    BuffUpgradeCor = {};
    ReturnFirework();
    PendingBuffList.clear();
}

// ---- treasure buffs ----

void BuildingMap::CheckBuffUpgradeTask() {
    const auto* treasures = Table<OrvelKit::DRTreasure>();
    const auto* buffs = Table<OrvelKit::DRBuff>();
    const Framework::SettingComponent* setting = Setting();
    if (treasures == nullptr || buffs == nullptr || setting == nullptr) return;
    for (const auto& treasure : treasures->Rows()) {
        const Clock::time_point start = SettingExtension::GetBuffUpgradeStartTime(*setting, treasure->Type());
        // time_point::min() stands for "no upgrade started" for this treasure type, so such
        // treasures are passed over.
        if (start == Clock::time_point::min()) continue;
        // The settings hold the level already reached; the upgrade in progress leads to the one
        // after it. With a stored level of 2, the "Buff" row with Lv 3 supplies the wait and the
        // level to store at the end.
        const int next = SettingExtension::GetBuffLevel(*setting, treasure->Type()) + 1;
        const OrvelKit::DRBuff* row =
            buffs->GetDataRow([&](const OrvelKit::DRBuff& b) { return b.Type() == treasure->Type() && b.Lv() == next; });
        if (row == nullptr) {
            Engine::Log::Error("Treasure {0}: no \"Buff\" row of Type {1} and Lv {2}; its upgrade is not resumed.", treasure->Id(),
                               treasure->Type(), next);
            continue;
        }
        PendingBuffList.emplace_back(*treasure, *row, start);
    }
    // One poller serves the whole list, so it is started only when there is something to watch and
    // none is running yet.
    if (!PendingBuffList.empty() && !BuffUpgradeCor) BuffUpgradeCor = StartRoutine(BuffUpgradeCo());
}

// Starts the upgrade to the level after the stored one. The row is looked up before anything is
// written, then the start goes both to the settings, from which a later show resumes it, and to
// the list that BuffUpgradeCo polls.
void BuildingMap::BuffStart(const OrvelKit::DRTreasure& treasure) {
    const auto* buffs = Table<OrvelKit::DRBuff>();
    Framework::SettingComponent* setting = Setting();
    if (buffs == nullptr || setting == nullptr) return;
    const int next = SettingExtension::GetBuffLevel(*setting, treasure.Type()) + 1;
    const OrvelKit::DRBuff* row = buffs->GetDataRow([&](const OrvelKit::DRBuff& b) { return b.Type() == treasure.Type() && b.Lv() == next; });
    if (row == nullptr) {
        // Nothing is stored either, so no start is left behind without its row.
        Engine::Log::Error("Treasure {0}: no \"Buff\" row of Type {1} and Lv {2}; the upgrade does not start.", treasure.Id(),
                           treasure.Type(), next);
        return;
    }
    // The clock is read once so that the stored start and the list entry hold the same moment, and
    // a resumed upgrade ends when the running one would have.
    const Clock::time_point now = UtcNow();
    SettingExtension::SetBuffUpgradeStartTime(*setting, treasure.Type(), now);
    PendingBuffList.emplace_back(treasure, *row, now);
    // A poller that is already running finds the new entry on its next pass, at most about
    // kBuffPollSeconds of scaled time later.
    if (!BuffUpgradeCor) BuffUpgradeCor = StartRoutine(BuffUpgradeCo());
}

// Does not finish anything itself: it moves the start back by the full wait and leaves the level
// and the events to BuffUpgradeCo. With a CD of 600 s the start becomes 600 s ago, so the next
// poll sees elapsed >= 600 and completes the upgrade.
void BuildingMap::FinishBuffUpgrade(const OrvelKit::DRTreasure& treasure) {
    Framework::SettingComponent* setting = Setting();
    const Clock::time_point now = UtcNow();
    for (PendingBuffData& entry : PendingBuffList) {
        if (entry.Done || entry.TreasureData->Type() != treasure.Type()) continue;
        // The watched advert finishes the upgrade whatever its wait.
        entry.Time = now - std::chrono::seconds(entry.BuffData->CD());
        // The moved start is stored as well, so if the map hides before the next poll, the
        // following show reads an upgrade whose wait is already over. Without settings only the
        // list entry changes.
        if (setting != nullptr) SettingExtension::SetBuffUpgradeStartTime(*setting, treasure.Type(), entry.Time);
    }
}

// Polls the unfinished upgrades, raising a progress event for each on every pass and a completion
// event once its wait is over. It ends itself when nothing is left to watch.
Engine::Routine BuildingMap::BuffUpgradeCo() {
    for (;;) {
        // Finished entries stay in the list, marked Done, until no unfinished one remains; then
        // the list is emptied in one go. Nothing is erased while the loop below walks the list.
        if (std::none_of(PendingBuffList.begin(), PendingBuffList.end(), [](const PendingBuffData& e) { return !e.Done; })) {
            PendingBuffList.clear();
            // The handle is cleared before the routine ends so that the next BuffStart sees no
            // poller and starts a new one.
            BuffUpgradeCor = {};
            co_return;
        }
        // One reading for the whole pass, so all entries are measured against the same moment.
        const Clock::time_point now = UtcNow();
        for (PendingBuffData& entry : PendingBuffList) {
            if (entry.Done) continue;
            const double elapsed = std::chrono::duration<double>(now - entry.Time).count();  // seconds
            const auto type = static_cast<BuffType>(entry.BuffData->Type());
            BuffEventArgs* running = BuffEventArgs::Create(type, 1);
            running->CD = entry.BuffData->CD();
            // The remaining seconds are not clamped. With a CD of 120, a poll at 30.5 s sends
            // 89.5, and the last one, at 120.1 s, sends about -0.1 just before the completion
            // event. Receivers must accept zero and slightly negative values.
            running->RemainCD = static_cast<float>(entry.BuffData->CD() - elapsed);
            RaiseEvent(Framework::AnyRef(this), running);
            if (elapsed < entry.BuffData->CD()) continue;
            // The new level is stored before the completion event is raised, so a handler that
            // reads the level from the settings already finds the reached one.
            if (Framework::SettingComponent* setting = Setting())
                SettingExtension::SetBuffLevel(*setting, entry.TreasureData->Type(), entry.BuffData->Lv());
            RaiseEvent(Framework::AnyRef(this), BuffEventArgs::Create(type, 2));
            // Without this mark the next pass would store the level and raise the completion event
            // again.
            entry.Done = true;
        }
        co_await Engine::WaitSeconds{kBuffPollSeconds};
    }
}

// ---- go-to ----

Engine::Routine BuildingMap::MoveCamera(Engine::Vector3 target, float seconds) {
    // The move is only started here; the wait of the same length makes callers resume when it
    // should be over. Without a camera rig the wait still runs, so the steps after it keep their
    // timing.
    if (OrvelKit::CameraController* rig = MainCameraRig()) rig->AutoMoveTo(target, seconds, -1.0f);
    co_await Engine::WaitSeconds{seconds};
}

// Explains why a go-to found nothing to move to: it shows a tip when the island of that building
// is still closed. Rows of other types, unknown ids and open islands end without a tip.
void BuildingMap::IslandCheck(int buildId) {
    const OrvelKit::DRBuild* row = Row(buildId);
    if (row == nullptr) return;
    const Player& player = Player::Instance();
    bool open = true;
    switch (row->Type()) {
        case kShowType: open = player.IsShowRoomIslandUnlocked(); break;
        case kLeisureType: open = player.IstLeisureRoomIslandUnlocked(buildId); break;
        case kExerciseType: open = player.IsExerciseRoomIslandUnlocked(buildId); break;
        default: return;
    }
    if (!open) Tip("String_IslandUnlockTip");
}

// The routines take the task row by value, so each works on its own copy after a wait and does not
// depend on the caller's reference still being valid.
void BuildingMap::GoToFinishMainTask(const OrvelKit::DRTask& task) { StartRoutine(GoToMainTaskCo(task)); }
void BuildingMap::GoToFinishDailyTask(const OrvelKit::DRDailyTask& task) { StartRoutine(GoToDailyTaskCo(task)); }
void BuildingMap::GoToFinish7DaysTask(const OrvelKit::DR7DaysTask& task) { StartRoutine(GoTo7DaysTaskCo(task)); }

// The reference must be set on entry, so callers test their target first. It is tested again after
// the move because the target can disappear during the wait.
Engine::Routine BuildingMap::GoToAndPoint(Engine::Ref<Engine::Transform> at) {
    co_await MoveCamera(at->Position(), kGoToMoveSeconds);
    if (at) GameController::Instance().ShowSceneGuideHand(at->Position());
}

Engine::Routine BuildingMap::GoToMainTaskCo(OrvelKit::DRTask task) {
    Player::Instance().SetGotoMainTask(&task);
    Engine::Log::Info("[MainTask:{0}][Param:{1}][Target:{2}]", task.Type(), task.Param(), task.Target());
    // The first "Build" row of a type in BuildingData order, or nullptr when there is none.
    const auto firstOfType = [this](int type) -> const OrvelKit::DRBuild* {
        for (const OrvelKit::DRBuild* r : BuildingData)
            if (r->Type() == type) return r;
        return nullptr;
    };
    // Prefers the row the placed room carries and falls back to the first row of its type, so a
    // form can get a row even when the room has no data yet.
    const auto rowOf = [&firstOfType](const Building* room, int type) {
        return room && room->BuildData() ? room->BuildData() : firstOfType(type);
    };
    switch (task.Type()) {
        case 1:  // UpgradeRecruit
            // Only the camera move depends on the anchor; the recruit form opens without it too.
            if (Engine::Transform* at = m_Config.RecruitPlace.Get()) co_await MoveCamera(at->Position(), kGoToMoveSeconds);
            OpenRoomForm(UIFormType::U_Recruit, firstOfType(kRecruitType), false);
            break;
        case 2:  // UpgradeCounter
        case 3: {  // UpgradeFitting
            // Task types and "Build" types are shifted by one here: task type 2 means the counter,
            // whose row is type 1, and task type 3 the fitting room, whose row is type 2.
            Building* room = task.Type() == 2 ? static_cast<Building*>(m_Config.Counter.Get()) : m_Config.FittingRoom.Get();
            if (room == nullptr) break;
            co_await MoveCamera(room->GetTransform().Position(), kGoToMoveSeconds);
            OpenForm(task.Type() == 2 ? UIFormType::U_Reception : UIFormType::U_FittingRoom, rowOf(room, task.Type() == 2 ? 1 : 2));
            break;
        }
        case 4: {  // UnlockRoom
            Engine::Ref<Engine::Transform> at;
            // A placed room is preferred. If there is none, the lock panel on that spot is the
            // target, so a room that can be unlocked next is still pointed at. When neither
            // exists, IslandCheck may tell the player why.
            if (Building* room = FindBuild(task.Target())) at = &room->GetTransform();
            else if (LockPanel* panel = FindLockPanel(task.Target())) at = &panel->GetTransform();
            if (!at) {
                IslandCheck(task.Target());
                break;
            }
            co_await MoveCamera(at->Position(), kGoToMoveSeconds);
            if (at) GameController::Instance().ShowSceneGuideHand(at->Position());
            break;
        }
        case 5: case 6: case 7: case 8: case 9: {  // UpgradeRoom, UpgradeTime, UpgradeSeat, UpgradeTest, UpgradeTestSeat
            // These tasks carry the building id in Param, while the unlock task above carries it
            // in Target.
            Engine::Ref<Building> room(FindBuild(task.Param()));
            if (!room) {
                IslandCheck(task.Param());
                break;
            }
            co_await MoveCamera(room->GetTransform().Position(), kGoToMoveSeconds);
            // The room is tested and its row read after the camera wait, because the room may have
            // gone in the meantime.
            const OrvelKit::DRBuild* row = room ? room->BuildData() : nullptr;
            if (row == nullptr) break;
            // The form follows the kind of room, not the task type, so one upgrade task type can
            // lead to four different forms. A row of another type opens none.
            switch (row->Type()) {
                case kExerciseType: OpenRoomForm(UIFormType::U_Room, row, false); break;
                case kLeisureType: OpenForm(UIFormType::U_Leisure, row); break;
                case kExamType: OpenForm(UIFormType::U_Exam, row); break;
                case kShowType: OpenForm(UIFormType::U_Show, row); break;
                default: break;
            }
            break;
        }
        case 10:  // Fame
            PointAt(GoToWidget::FameIcon);
            break;
        case 11: {  // UpgradeLeisureItem
            const auto* items = Table<OrvelKit::DRLeisure>();
            // Param identifies the item through the Effect column of the rows of type 1. That
            // column is a float, hence the cast. The row found then gives the room to visit
            // through Room().
            const OrvelKit::DRLeisure* item = items ? items->GetDataRow([&task](const OrvelKit::DRLeisure& r) {
                return r.Type() == 1 && r.Effect() == static_cast<float>(task.Param());
            })
                                                    : nullptr;
            if (item == nullptr) break;
            Engine::Ref<Building> room(FindBuild(item->Room()));
            if (!room) {
                // The item's room is not placed yet, so the camera stays where it is and the tip
                // names the room that has to be unlocked, in the current language.
                const OrvelKit::DRBuild* row = Row(item->Room());
                if (IRoomController* controller = RoomServices::Controller(); controller && row)
                    controller->ShowTipWithParameter("String_BuildUnlockTip", "String", Words(row->Name()));
                break;
            }
            co_await MoveCamera(room->GetTransform().Position(), kGoToMoveSeconds);
            if (room) OpenForm(UIFormType::U_Leisure, room->BuildData());
            break;
        }
        case 12: {  // UpgradeShopItem
            // A local reference that is tested again after the move, so the form is opened only
            // while the booth still exists.
            Engine::Ref<Building> booth = Booth;
            if (!booth) break;
            co_await MoveCamera(booth->GetTransform().Position(), kGoToMoveSeconds);
            if (booth) OpenForm(UIFormType::U_OnlineShop, booth->BuildData());
            break;
        }
        case 13:    // UpgradeTestTime
        case 14: {  // UpgradeCoach
            Engine::Ref<Building> room(FindBuild(task.Param()));
            if (!room) break;
            co_await MoveCamera(room->GetTransform().Position(), kGoToMoveSeconds);
            if (!room) break;
            // Task type 13 leads to the exam form; type 14 opens the exercise room form with its
            // coach flag set.
            if (task.Type() == 13) OpenForm(UIFormType::U_Exam, room->BuildData());
            else OpenRoomForm(UIFormType::U_Room, room->BuildData(), true);
            break;
        }
        case 15: case 16: case 24:  // OpenEquipmentBoxCount, GainEquipmentCount, UpTime
            PointAt(GoToWidget::RoleButton);
            break;
        case 17: case 18: case 23:  // PassBattleCount, PassBattle, PassLv
            PointAt(GoToWidget::BattleButton);
            break;
        default: break;
    }
    // Branches that had nothing to wait for still take one frame before the routine ends.
    co_await Engine::NextFrame{};
}

Engine::Routine BuildingMap::GoToDailyTaskCo(OrvelKit::DRDailyTask task) {
    Player::Instance().SetGotoDailyTask(&task);
    Engine::Log::Info("[DailyTask:{0}][Quality:{1}][Target:{2}]", task.SubType(), task.Type(), task.Target());
    // The figure is the first child under the lotus anchor. No child means there is no figure at
    // the moment, and the task then moves nothing.
    const auto lotusFigure = [this]() -> Engine::Transform* {
        Engine::Transform* pos = m_Config.LotusRolePos.Get();
        return pos && pos->Owner().ChildCount() > 0 ? &pos->Owner().Child(0).GetTransform() : nullptr;
    };
    switch (task.SubType()) {
        case 1: case 2: case 3: case 4:  // the room upgrade tracks
            // Sub types 1 to 4 equal the track numbers of FindLowestCostBuilding and are passed on
            // unchanged. When no room qualifies, only the coach track, 4, answers with a tip.
            if (Building* room = FindLowestCostBuilding(task.SubType())) co_await GoToAndPoint(&room->GetTransform());
            else if (task.SubType() == 4) Tip("String_FunctionNotOpenTip");
            break;
        case 5:  // UpgradeDemonLevel
            if (!InMainMode()) break;
            // Chapter 8 opens the monster button. CheckReputationGuide is one place that marks it
            // as passed.
            if (PassedGuide(8)) PointAt(GoToWidget::MonsterButton);
            else Tip("Tips_MonsterUnlock");
            break;
        case 6:  // GainLotus
            if (Engine::Transform* figure = lotusFigure()) co_await GoToAndPoint(figure);
            break;
        case 7:  // GainOre
            if (Diggings* cave = Cave(); cave && cave->Unlocked) co_await GoToAndPoint(&cave->GetTransform());
            break;
        case 9:    // JoinedTournament
        case 10: {  // JoinedArticleMeeting
            if (!InMainMode()) break;
            const IGoToScreens* screens = IGoToScreens::Installed();
            // Sub type 9 wants event id 1 and sub type 10 wants event id 2. The hand appears only
            // if the first reward button currently carries that id; otherwise, or without screens,
            // the matching "closed" tip is shown.
            const int wanted = task.SubType() == 9 ? 1 : 2;
            if (screens != nullptr && screens->RewardEventButton1EventId() == wanted) PointAt(GoToWidget::RewardEventButton1);
            else Tip(wanted == 1 ? "String_Event1_CloseTip" : "String_Event2_CloseTip");
            break;
        }
        case 11:  // DrawBlessing
            if (const IGoToScreens* screens = IGoToScreens::Installed(); screens && screens->DrawEventButtonShown())
                PointAt(GoToWidget::DrawEventButton);
            break;
        case 12:  // WatchAD
            PointAt(GoToWidget::DoubleIncomeAdButton, true);
            break;
        case 13:  // JoinBattle
            if (PassedGuide(11)) PointAt(GoToWidget::BattleButton);
            break;
        case 14:  // OpenEquipmentBox
            if (PassedGuide(10)) PointAt(GoToWidget::RoleButton);
            break;
        default: break;
    }
}

Engine::Routine BuildingMap::GoTo7DaysTaskCo(OrvelKit::DR7DaysTask task) {
    Player::Instance().SetGoto7DaysTask(&task);
    switch (task.Type()) {
        case 3:  // UpgradeBuildingLevel
        case 4:  // UpgradeBuildingTime
            // Task type 3 maps to track 1, level, and task type 4 to track 3, time.
            if (Building* room = FindLowestCostBuilding(task.Type() == 3 ? 1 : 3)) co_await GoToAndPoint(&room->GetTransform());
            break;
        case 5:  // Draw
            if (const IGoToScreens* screens = IGoToScreens::Installed(); screens && screens->DrawEventButtonShown())
                PointAt(GoToWidget::DrawEventButton);
            break;
        case 6:  // Lotus
            if (Engine::Transform* pos = m_Config.LotusRolePos.Get(); pos && pos->Owner().ChildCount() > 0)
                co_await GoToAndPoint(&pos->Owner().Child(0).GetTransform());
            break;
        case 7:  // DailyTaskActivity
            if (const IGoToScreens* screens = IGoToScreens::Installed()) {
                Engine::SceneObject* button = screens->Widget(GoToWidget::DailyTaskButton);
                // Tests the whole parent chain: a button that is active itself but sits under a
                // hidden parent is not on screen and gets no hand.
                if (button != nullptr && button->ActiveInHierarchy()) PointAt(GoToWidget::DailyTaskButton);
            }
            break;
        case 9: case 10: case 11:  // OpenBox, OwnerLv, EquipUpgrade
            if (PassedTask(ParamUtility::taskOpen1)) PointAt(GoToWidget::RoleButton);
            break;
        case 12:  // FightLv
            if (PassedTask(ParamUtility::taskOpen2)) PointAt(GoToWidget::BattleButton);
            break;
        default: break;
    }
}

// ---- the advert crowd ----

void BuildingMap::OnAdActived(const Framework::AnyRef&, const Event::ActivedAdEventArgs& e) {
    if (e.Type == static_cast<std::int32_t>(OrvelKit::MoreStudent)) StartRoutine(TonMonstersCo());
}

void BuildingMap::ShowTonMonsters() { StartRoutine(TonMonstersCo()); }

// Plays the portal's particles, moves the camera there and lets the visitors in one by one. With a
// Value of 10 the last visitor comes about 3.5 s after the start: 0.8 s of camera move plus nine
// gaps of 0.3 s.
Engine::Routine BuildingMap::TonMonstersCo() {
    Engine::Ref<Engine::SceneObject> portal = m_Config.PPortalBlue;
    PlayParticles(portal.Get(), true);
    const auto* adverts = Table<OrvelKit::DRAD>();
    constexpr int adType = static_cast<int>(OrvelKit::MoreStudent);
    const OrvelKit::DRAD* row = adverts ? adverts->GetDataRow([](const OrvelKit::DRAD& r) { return r.Type() == adType; }) : nullptr;
    if (row == nullptr) Engine::Log::Error("Advert crowd: no \"AD\" row of Type {0}; no visitors come.", adType);
    // A missing row leaves the count at zero: the portal still plays and the camera still moves,
    // but the loop below brings nobody.
    int count = row ? row->Value() : 0;
    // Without a portal the camera goes to the origin.
    co_await MoveCamera(portal ? portal->GetTransform().Position() : Engine::Vector3(0.0f), kCrowdMoveSeconds);
    // Tests before it decrements, so the body runs exactly count times, and not at all for zero or
    // a negative value.
    while (count-- > 0) {
        if (IRoomController* controller = RoomServices::Controller()) controller->ShowMonster(2, true, Engine::Vector3(0.0f), 0);
        else Engine::Log::Warning("Advert crowd: no controller; a visitor does not come.");
        co_await Engine::WaitSeconds{kCrowdSpawnSeconds};
    }
    // The portal may have gone during the waits; its reference then yields nullptr, which
    // PlayParticles accepts.
    PlayParticles(portal.Get(), false);
}

// ---- replays after a form closes ----

Engine::Routine BuildingMap::ZoomForReplay(float zoom) {
    OrvelKit::CameraController* rig = MainCameraRig();
    // Near kReplayZoom nothing happens and no time is lost: at 35.05 the distance is 0.05, within
    // the tolerance of 0.1, so the replay goes straight on to its camera move.
    if (rig == nullptr || std::abs(rig->CurrZoom() - kReplayZoom) <= kZoomTolerance) co_return;
    rig->ZoomTo(zoom);
    co_await Engine::WaitSeconds{kZoomWait};
}

void BuildingMap::OnReceptionFormClosed(const Framework::AnyRef&, const ReceptionFormClosedArgs&) {
    CheckReputationGuide();
    StartRoutine(LineReplayCo(true));
}

void BuildingMap::OnFittingRoomFormClosed(const Framework::AnyRef&, const FittingRoomFormClosedArgs&) {
    CheckReputationGuide();
    StartRoutine(LineReplayCo(false));
}

// Shared by the counter and the fitting room, both used as LineRoom. The replay runs only if the
// room has a delayed effect waiting, and the reference is tested after every wait because the room
// can disappear while the camera moves.
Engine::Routine BuildingMap::LineReplayCo(bool reception) {
    Engine::Ref<LineRoom> room = reception ? Engine::Ref<LineRoom>(m_Config.Counter.Get()) : Engine::Ref<LineRoom>(m_Config.FittingRoom.Get());
    if (!room || !room->HasDelayEffect()) co_return;
    co_await ZoomForReplay(kReplayZoom);
    if (!room) co_return;
    co_await MoveCamera(room->GetTransform().Position(), kLineReplayMove);
    if (!room) co_return;
    co_await room->StartDelayEffect();
}

void BuildingMap::OnRoomFormClosed(const Framework::AnyRef&, const RoomFormClosedArgs&) {
    CheckReputationGuide();
    StartRoutine(ExerciseReplayCo());
}

// Replays the waiting constructions in slot order, each one finishing before the camera leaves for
// the next room. A room that disappears during a wait is skipped and the loop goes on with the
// following slot.
Engine::Routine BuildingMap::ExerciseReplayCo() {
    for (std::size_t i = 0; i < ExerciseRoomSlots.size(); ++i) {
        // The cast gives nullptr for an empty slot as well as for a building of another class, and
        // the test below skips both.
        Engine::Ref<ExerciseRoom> room(dynamic_cast<ExerciseRoom*>(ExerciseRoomSlots[i].Get()));
        if (!room || !room->IsUnlocked() || !room->HasDelayConstructEffect()) continue;
        if (OrvelKit::CameraController* rig = MainCameraRig()) co_await ZoomForReplay(rig->MaxZoom());
        if (!room) continue;
        co_await MoveCamera(room->GetTransform().Position(), kRoomReplayMove);
        if (!room) continue;
        co_await room->StartDelayConstructEffect();
        co_await Engine::WaitSeconds{kAfterConstruction};
    }
}

// The common replay for rooms that implement IDelayedConstruction: zoom, move, then the effect. A
// building without that interface, or with nothing waiting, ends here before the camera is
// touched.
Engine::Routine BuildingMap::ConstructionReplayCo(Engine::Ref<Building> room, float moveSeconds) {
    auto* delayed = dynamic_cast<IDelayedConstruction*>(room.Get());
    if (delayed == nullptr || !delayed->HasDelayConstructEffect()) co_return;
    co_await ZoomForReplay(kReplayZoom);
    if (!room) co_return;
    // The interface pointer is taken again from the tested reference, since the one obtained
    // before the wait says nothing about whether the room still exists.
    delayed = dynamic_cast<IDelayedConstruction*>(room.Get());
    // Aims at the centre of the objects about to appear when the room can give one, otherwise at
    // the room's own position.
    co_await MoveCamera(delayed->DelayEffectObjectsCenter().value_or(room->GetTransform().Position()), moveSeconds);
    if (!room) co_return;
    co_await dynamic_cast<IDelayedConstruction*>(room.Get())->StartDelayConstructEffect();
    co_await Engine::WaitSeconds{kAfterConstruction};
}

void BuildingMap::OnLeisureFormClosed(const Framework::AnyRef&, const LeisureFormClosedArgs&) {
    CheckReputationGuide();
    StartRoutine(LeisureReplayCo());
}

Engine::Routine BuildingMap::LeisureReplayCo() {
    for (std::size_t i = 0; i < LeisureRoomSlots.size(); ++i) {
        Engine::Ref<Building> room = LeisureRoomSlots[i];
        if (!room || !room->IsUnlocked()) continue;
        // Awaited instead of started as its own routine, so two rooms never pull the camera at the
        // same time within this loop.
        co_await ConstructionReplayCo(room, kRoomReplayMove);
    }
}

// Looks the fixed show room up by name under the map and does not use the Show member. Returns
// nullptr when the object or its Building component is missing.
Building* BuildingMap::ShowRoomBuilding() const {
    Engine::SceneObject* object = Owner().Find("ShowRoom");
    return object ? object->GetComponent<Building>() : nullptr;
}

void BuildingMap::OnShowFormClosed(const Framework::AnyRef&, const ShowFormClosedArgs&) {
    Building* show = ShowRoomBuilding();
    if (show == nullptr || show->BuildData() == nullptr || !show->IsUnlocked()) return;
    StartRoutine(ConstructionReplayCo(Engine::Ref<Building>(show), kRoomReplayMove));
}

void BuildingMap::OnShopFormClose(const Framework::AnyRef&, const ShopFormCloseArgs&) {
    CheckReputationGuide();
    if (Booth && Booth->IsUnlocked()) StartRoutine(ConstructionReplayCo(Booth, kRoomReplayMove));
}

void BuildingMap::OnExamFormClosed(const Framework::AnyRef&, const ExamFormClosedArgs& e) {
    CheckReputationGuide();
    StartRoutine(ExamReplayCo(e.BuidId));
}

Engine::Routine BuildingMap::ExamReplayCo(int buildId) {
    const int index = FindTestRoomIndex(buildId);
    // An id that is not among the test rooms has no slot. This must be tested before the index is
    // cast to an unsigned type below, where -1 would become a huge value.
    if (index < 0) co_return;
    Engine::Ref<TestRoom> room(dynamic_cast<TestRoom*>(TestRoomSlots[static_cast<std::size_t>(index)].Get()));
    if (!room || !room->IsUnlocked() || !room->HasDelayEffect()) co_return;
    co_await ZoomForReplay(kReplayZoom);
    if (!room) co_return;
    co_await MoveCamera(room->GetTransform().Position(), kExamReplayMove);
    if (!room) co_return;
    co_await room->StartDelayEffect();
}

// ---- reputation and offline checks ----

void BuildingMap::CheckReputationGuide() {
    // Without settings no progress can be read or stored, so both checks are skipped.
    Framework::SettingComponent* setting = Setting();
    if (setting == nullptr) return;
    const bool guiding = Guide::Instance().Guiding();
    const IPlayer* player = RoomServices::Player();
    // With no player service the fame counts as zero.
    const std::int64_t fame = player ? player->GetItemNum(kFameCostType) : 0;
    const Building* firstLeisure = LeisureRoomSlots[0].Get();
    // Chapter 5 is marked as passed once chapter 4 is, no guide is running, the first leisure slot
    // holds no unlocked room and the fame covers the cheapest leisure row. With Fame values of 300
    // and 800, a player with 350 qualifies, since the least is 300.
    if (!PassedGuide(5) && PassedGuide(4) && !guiding && !(firstLeisure && firstLeisure->IsUnlocked())) {
        int least = std::numeric_limits<int>::max();
        for (const OrvelKit::DRBuild* r : BuildingData)
            if (r->Type() == kLeisureType) least = std::min(least, r->Fame());
        // A least still at the maximum means the table has no leisure row, and the chapter then
        // stays as it is.
        if (least != std::numeric_limits<int>::max() && fame >= least) SettingExtension::SetPassConditionGuide(*setting, 5, true);
    }
    // The chapters are read from the settings again, so a chapter 5 marked just above can already
    // count in this same call.
    if (!PassedGuide(8) && PassedGuide(5) && PassedGuide(4) && !guiding) {
        const OrvelKit::DRBuild* row = nullptr;
        for (const OrvelKit::DRBuild* r : BuildingData)
            if (r->Type() == kLeisureType && r->Position() == kFirstLeisurePosition) {
                row = r;
                break;
            }
        if (row != nullptr && fame >= kMonsterGuideFame && IsBuildingUnlocked(row->Id())) {
            // Marked before the guide starts, so the next form that closes does not start it a
            // second time.
            SettingExtension::SetPassConditionGuide(*setting, 8, true);
            Guide::Instance().MonsterBeastGuide();
        }
    }
}

void BuildingMap::CheckOffline() {
    const Framework::SettingComponent* setting = Setting();
    // Compares the stored guide step with kOfflineFormStep: step 9 ends here, step 10 goes on.
    if (setting == nullptr || SettingExtension::GetGuideStepId(*setting) < kOfflineFormStep) return;
    GameController& controller = GameController::Instance();
    // An absence of 119 s opens nothing; one of exactly 120 s does.
    if (controller.GetOfflineIntervalTime() < kOfflineMinSeconds) return;
    const std::map<std::int32_t, std::int64_t> income = controller.GetOutLineResource();
    // Only a positive amount is income: an empty or all-zero offline form would be shown for nothing.
    if (std::none_of(income.begin(), income.end(), [](const auto& entry) { return entry.second > 0; })) return;
    controller.OpenUIForm(UIFormType::U_Offline);
}

// ---- the booth's firework ----

void BuildingMap::ShowEffectFirework() {
    Building* booth = Booth.Get();
    IRoomController* controller = RoomServices::Controller();
    if (booth == nullptr || controller == nullptr) return;
    // The callback can run after the map has gone, so it holds a reference that then yields
    // nullptr instead of capturing this.
    const Engine::Ref<BuildingMap> self(this);
    controller->TakeEffect(OrvelKit::AssetUtility::GetEffectEntityAsset(kFirework), booth->Owner(), [self](Engine::SceneObject* effect) {
        BuildingMap* map = self.Get();
        if (effect == nullptr) return;
        // The effect arrived too late: the map is gone or can no longer run routines, so nothing
        // would ever hand the effect back later. It is returned at once.
        if (map == nullptr || !map->CanHostRoutines()) {
            if (IRoomController* c = RoomServices::Controller()) c->ReturnEffect(effect);
            return;
        }
        map->ReturnFirework();  // one firework at a time
        map->m_EffectFirework = effect;
        PlayParticles(effect, true);
        if (Framework::SoundComponent* sound = OrvelKit::GameInstance::Sound())
            OrvelKit::SoundExtension::PlaySound(*sound, OrvelKit::SoundType::Sound_Firework);
        map->StartRoutine(map->FireworkCo(Engine::Ref<Engine::SceneObject>(effect)));
    });
}

Engine::Routine BuildingMap::FireworkCo(Engine::Ref<Engine::SceneObject> effect) {
    // Gives the particles one frame to start, so that the wait below does not take a system that
    // has not begun for one that has ended.
    co_await Engine::NextFrame{};
    co_await Engine::WaitUntil([&effect] {
        // A destroyed effect, or one without a particle system, counts as finished; otherwise the
        // wait would never end.
        const Engine::ParticleSystem* p = effect ? effect->GetComponentInChildren<Engine::ParticleSystem>(true) : nullptr;
        return p == nullptr || p->IsStopped();
    });
    // A newer firework may have replaced this one, and ShowEffectFirework has then already
    // returned the old effect. Without the comparison this routine would cut the new one short.
    if (m_EffectFirework.Get() == effect.Get()) ReturnFirework();
}

void BuildingMap::ReturnFirework() {
    Engine::SceneObject* effect = m_EffectFirework.Get();
    // The member is cleared before the effect is handed back, so another call finds nothing and
    // the same effect is not returned twice.
    m_EffectFirework.Reset();
    if (effect == nullptr) return;
    if (IRoomController* controller = RoomServices::Controller()) controller->ReturnEffect(effect);
}

}  // namespace OrvelGame
