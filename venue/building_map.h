// BuildingMap: the venue the player looks at. Each show reads the "Build"
// table, places every unlocked room under its anchor, puts lock panels on the
// rooms that can be unlocked next, switches the islands and runs the pending
// unlock tour 5 s later. It holds the placed rooms for every lookup.
#pragma once
#include <array>
#include <vector>

#include "game/building_map.h"
#include "game/scene_services.h"
#include "kit/entity_base.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "venue/building.h"
#include "venue/lock_panel.h"
#include "venue/map_config.h"
#include "venue/map_timer_services.h"

namespace OrvelKit {
class DRBuild;
class DRTask;
class DRDailyTask;
class DR7DaysTask;
}  // namespace OrvelKit

namespace OrvelGame {

class BuildingUnlockArgs;
class TryUnlockBuildingArgs;
class CheckPendingUnlockBuildArgs;
class RoomFormClosedArgs;
class LeisureFormClosedArgs;
class ShowFormClosedArgs;
class ShopFormCloseArgs;
class ReceptionFormClosedArgs;
class ExamFormClosedArgs;
class FittingRoomFormClosedArgs;
class Diggings;
class LotusManager;
namespace Event {
class ActivedAdEventArgs;
}

class BuildingMap final : public OrvelKit::EntityBase, public IBuildingMap, public IMapAnchors {
public:
    static constexpr const char* kLockedExercise = "Rooms/Locked_Exercise";
    static constexpr const char* kLockedLeisure = "Rooms/Locked_Leisure";
    static constexpr int kSlots = 8;
    static constexpr float kPlacementDelay = 0.1f;     // seconds, scaled, after the islands
    static constexpr float kPendingCheckDelay = 5.0f;  // seconds, scaled, after the show
    static constexpr float kTourZoomWait = 0.3f;       // seconds, scaled
    static constexpr float kTourMoveSeconds = 1.2f;    // seconds, scaled
    static constexpr float kTourUnlockWait = 3.5f;     // seconds, scaled
    static constexpr int kSeniorIslandBuilding = 7;
    static constexpr int kShowIslandBuilding = 21;

    const MapConfig& Config() const { return m_Config; }
    std::vector<Engine::Ref<Building>> BuildList;
    std::vector<const OrvelKit::DRBuild*> BuildingData;
    std::array<Engine::Ref<Building>, kSlots> ExerciseRoomSlots;
    std::array<Engine::Ref<Building>, kSlots> LeisureRoomSlots;
    std::array<Engine::Ref<Building>, 2> TestRoomSlots;
    Engine::Ref<Building> Booth;
    // The scene's fixed show room, once a room class serves type 7.
    Engine::Ref<Building> Show;
    std::vector<Engine::Ref<LockPanel>> LockPanelList;

    // ---- lookups ----
    int FindExerciseRoomIndex(int buildId) const override;
    Building* GetUnlockedExerciseRoomAt(int current, int state) const override;
    int FindLeisureRoomIndex(int buildId) const;
    Building* GetUnlockLeisureRoomAt(int current, int state) const;
    int FindTestRoomIndex(int buildId) const;
    int GetUnlockedExerciseRoomCount() const;
    int GetUnlockedLeisureRoomCount() const;
    bool IsPhase2ExerciseUnlocked() const;
    Building* FindBuild(int buildingId) const;
    LockPanel* FindLockPanel(int buildId) const;
    LockPanel* GetFirstLeisureLockPanel() const;
    bool CanUnlockCoach() const { return false; }
    // The unlocked room whose next step on the track (1 level, 2 seats, 3
    // time, 4 coach) costs least; ties keep the earlier room.
    Building* FindLowestCostBuilding(int upType) const;
    // The exercise index of a row: its rank among the type-4 rows; -1 when not one.
    int ExerciseIndexOf(const OrvelKit::DRBuild& row) const;
    int ExamIndexOf(const OrvelKit::DRBuild& row) const;

    // ---- operations ----
    void UpdateBuildings();
    void CheckPendingBuild();
    // Takes the id off the pending unlocks (its unlock has run).
    void DropPending(int buildId);
    void GuideShowTestPlace();
    bool PendingTourRunning() const { return static_cast<bool>(CheckPendingCor); }

    // ---- IBuildingMap ----
    std::vector<const IOutputRoom*> ExerciseRooms() const override;
    std::vector<const IOutputRoom*> LeisureRooms() const override;
    std::vector<const IOutputRoom*> TestRooms() const override;
    const IOutputRoom* ExerciseRoomAt(std::size_t index) const override;
    bool HasExerciseSlot(std::size_t index) const override;
    // The "Build" row of an exercise slot; nullptr past the rows.
    const OrvelKit::DRBuild* ExerciseSlotRow(std::size_t index) const;
    const IOutputRoom* BoothRoom() const override { return Booth.Get(); }
    const IOutputRoom* ShowRoom() const override { return Show.Get(); }
    bool HasLowestCostBuilding(int track) const override { return FindLowestCostBuilding(track) != nullptr; }
    bool HasLotusFigure() const override;
    bool IsCaveUnlocked() const override;
    std::optional<Engine::Vector3> ShowDemonPosition(int roleId) const override;

    // ---- IMapAnchors (the origin where an anchor is missing) ----
    Engine::Vector3 ComingPosition() const override { return PositionOf(m_Config.ComingPosition); }
    Engine::Vector3 GuideMonsterBornPos() const override { return PositionOf(m_Config.GuideMonsterBornPos); }
    std::vector<Engine::Vector3> BornPoints() const override { return PositionsOf(m_Config.BornPoints); }
    std::size_t BornPointCount() const override { return m_Config.BornPoints.size(); }
    Engine::Vector3 BornPoint(std::size_t index) const override { return PositionOf(m_Config.BornPoints.at(index)); }
    Engine::Vector3 Test1Entry() const override { return PositionOf(m_Config.Test1Entry); }
    Engine::Vector3 EnemyPosition() const override { return PositionOf(m_Config.EnemyPosition); }
    std::vector<Engine::Vector3> ShowDemonPositions() const override { return PositionsOf(m_Config.ShowDemonPositions); }

    // ---- timers, go-to and crowds (building_map_timers.cpp) ----
    static constexpr float kBuffPollSeconds = 0.2f;     // seconds, scaled, between polls
    static constexpr float kGoToMoveSeconds = 0.6f;     // seconds, scaled
    static constexpr float kCrowdMoveSeconds = 0.8f;    // seconds, scaled
    static constexpr float kCrowdSpawnSeconds = 0.3f;   // seconds, scaled, between visitors
    static constexpr float kReplayZoom = 35.0f;
    static constexpr int kOfflineFormStep = 10;         // tutorial step from which the offline form may open
    static constexpr std::int64_t kOfflineMinSeconds = 120;  // s, server clock

    Diggings* Cave() const;
    LotusManager* LotusPool() const;
    std::vector<PendingBuffData> PendingBuffList;
    Engine::RoutineHandle BuffUpgradeCor;

    void BuffStart(const OrvelKit::DRTreasure& treasure);
    void FinishBuffUpgrade(const OrvelKit::DRTreasure& treasure);
    void CheckBuffUpgradeTask();
    void GoToFinishMainTask(const OrvelKit::DRTask& task);
    void GoToFinishDailyTask(const OrvelKit::DRDailyTask& task);
    void GoToFinish7DaysTask(const OrvelKit::DR7DaysTask& task);
    void ShowTonMonsters();
    void ShowEffectFirework();
    void CheckReputationGuide();
    // Opens the offline-earnings form when the tutorial is far enough, the
    // absence long enough and some room earned something.
    void CheckOffline();

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutdown, const Framework::AnyRef& userData) override;
    bool RestoresLayerOnHide() const override { return false; }

private:
    void OnBuildingUnlock(const Framework::AnyRef& sender, const BuildingUnlockArgs& e);
    void OnTryUnlockBuilding(const Framework::AnyRef& sender, const TryUnlockBuildingArgs& e);
    void OnCheckPendingBuild(const Framework::AnyRef& sender, const CheckPendingUnlockBuildArgs& e);

    // building_map_timers.cpp
    static void AddProducers(Engine::SceneObject& map);
    void OnShowTimers();
    void OnHideTimers();
    void OnRoomFormClosed(const Framework::AnyRef& sender, const RoomFormClosedArgs& e);
    void OnLeisureFormClosed(const Framework::AnyRef& sender, const LeisureFormClosedArgs& e);
    void OnShowFormClosed(const Framework::AnyRef& sender, const ShowFormClosedArgs& e);
    void OnShopFormClose(const Framework::AnyRef& sender, const ShopFormCloseArgs& e);
    void OnAdActived(const Framework::AnyRef& sender, const Event::ActivedAdEventArgs& e);
    void OnReceptionFormClosed(const Framework::AnyRef& sender, const ReceptionFormClosedArgs& e);
    void OnExamFormClosed(const Framework::AnyRef& sender, const ExamFormClosedArgs& e);
    void OnFittingRoomFormClosed(const Framework::AnyRef& sender, const FittingRoomFormClosedArgs& e);
    Engine::Routine BuffUpgradeCo();
    Engine::Routine GoToAndPoint(Engine::Ref<Engine::Transform> at);
    Engine::Routine GoToMainTaskCo(OrvelKit::DRTask task);
    Engine::Routine GoToDailyTaskCo(OrvelKit::DRDailyTask task);
    Engine::Routine GoTo7DaysTaskCo(OrvelKit::DR7DaysTask task);
    Engine::Routine TonMonstersCo();
    Engine::Routine LineReplayCo(bool reception);
    Engine::Routine ExerciseReplayCo();
    Engine::Routine LeisureReplayCo();
    Engine::Routine ConstructionReplayCo(Engine::Ref<Building> room, float moveSeconds);
    Engine::Routine ExamReplayCo(int buildId);
    Engine::Routine FireworkCo(Engine::Ref<Engine::SceneObject> effect);
    Engine::Routine MoveCamera(Engine::Vector3 target, float seconds);
    Engine::Routine ZoomForReplay(float zoom);
    void ReturnFirework();
    void IslandCheck(int buildId);
    Building* ShowRoomBuilding() const;

    Engine::Ref<Engine::SceneObject> m_EffectFirework;

    // Reads the table, checking every row's indexes; a bad row is logged and left out.
    void ReadBuildingData();
    void ScanWalkingGraph();
    // One decoration of the "SceneConfig" table per frame.
    Engine::Routine ShowSceneConfigsCor();
    Engine::Routine UpdateBuildingsCo2();
    Engine::Routine DelayCheckPending();
    Engine::Routine CheckPendingBuildCo();
    void CheckExerciseIsland(bool junior);
    // Loads a template; ready runs with its fresh (inactive) instance under
    // parent, failed (logged) when it does not load; neither once the show ended.
    void LoadUnder(const std::string& prefab, Engine::Transform& parent, std::function<void(Engine::SceneObject&)> ready,
                   std::function<void()> failed = {});
    // Gives a new room its anchors and slot; false for a type without a slot.
    Building* PlaceRoom(const OrvelKit::DRBuild& row, Engine::SceneObject& object);
    void PlacePanel(const OrvelKit::DRBuild& row, Engine::SceneObject& object, std::optional<bool> sign);
    Engine::Transform* Anchor(const OrvelKit::DRBuild& row) const;
    static bool IsBuildingUnlocked(int id);
    const OrvelKit::DRBuild* Row(int id) const;

    static Engine::Vector3 PositionOf(const MapConfig::Anchor& a) { return a ? a->Position() : Engine::Vector3(0.0f); }
    static std::vector<Engine::Vector3> PositionsOf(const MapConfig::Anchors& list);

    MapConfig m_Config;
    Engine::RoutineHandle CheckPendingCor;
    int m_ShowSerial = 0;  // a load that finishes after its show ended places nothing
};

}  // namespace OrvelGame
