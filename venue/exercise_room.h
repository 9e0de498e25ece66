// ExerciseRoom: a training room. Visitors take a seat, train for the time
// level's service time and roll against the room's success rate; a success
// adds the room's power. The room level brings a decoration row every 10
// levels (finer seats, scene decorations, income, success rate) and a
// function card every 20; the seat level the number of seats. Levels are the
// server's ("player.building.{id}"); the coach's level is "player.coach.{id}".
//
// Scene parts from the room's object: "ServicePositions", "CoachPosition",
// "Base", "Bubble", "Decorate/{name}". The map sets QueuePositions (one line).
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"
#include "venue/building.h"
#include "venue/missing_row_log.h"
#include "venue/coach.h"

namespace OrvelKit {
class DRExercise;
class DRDecorate;
class DRFunctionCard;
class DRCoach;
}  // namespace OrvelKit

namespace Framework {
class TemplateAsset;
}

namespace OrvelGame {

namespace Event {
class BuildingUpdateArgs;
}

class ExerciseRoom final : public Building {
public:
    static constexpr int kBuildType = 4;
    static constexpr int kDoubleSeatSubtype = 7;
    static constexpr int kJadeId = 2;
    static constexpr int kGuideBirthMode = 6;
    static constexpr float kRestoreWait = 0.1f;        // seconds, scaled
    static constexpr float kReachDistance = 0.2f;      // units
    static constexpr const char* kSecondSeatBase = "Exercise_7_BaseR";
    static constexpr const char* kUnlockEffect = "P_DecorateUnlock";
    static constexpr const char* kUnlockCoachEffect = "P_CoachUnlock";

    ExerciseRoom() = default;
    ExerciseRoom(const ExerciseRoom& other) : Building(other) {}

    Engine::Ref<Engine::Transform> CoachPosition;
    std::string UnlockEffectPrefab = kUnlockEffect;        // effect entity name
    std::string UnlockCoachEffectPrefab = kUnlockCoachEffect;
    Engine::Ref<Engine::SceneObject> BubbleObject;
    std::vector<Engine::Ref<Engine::SceneObject>> ServiceObjects;
    std::optional<std::string> CurPrefabAsset;
    std::shared_ptr<const Framework::TemplateAsset> CurPrefab;
    Engine::Ref<OrvelGame::Coach> Coach;
    std::vector<const OrvelKit::DRFunctionCard*> FunctionCards;
    float SuccessfulDebuff = 0.0f;
    std::vector<Engine::Ref<Engine::SceneObject>> NeedDelayEffectObjects;
    bool UnlockedCoach = false;
    bool BlockPickIdle = false;

    void ShowUnlockEffect(bool pending) override;
    void SetData(const OrvelKit::DRBuild& row) override;
    int GetLevel(int track) const override;
    BuildingUpgradeResult Upgrade(int track) override;
    float GetServiceTime(int position) const override;
    int PickIdleServiceIndex() const override;
    double GetMonsterIncoming() const override;
    int GetIncomingPerMinute() const override;
    double CalculateTotalIncomePerSecond() const override;
    std::optional<int> GetCoachPowerAdd() const override;
    // The server holds a coach level for the room (the coach figure may still be loading).
    bool HasCoach() const override;
    Engine::SceneObject* GetFacilityObject(int position) const override;
    bool ShouldHandleReachEvent(const Monster& visitor) const override;
    bool EndService(Monster& visitor) override;
    void OnClick(const Framework::PointerEventData& e) override;

    void OnUpdateRoom(const Framework::AnyRef& sender, const Event::BuildingUpdateArgs& e);
    void UpdateServiceObjects(bool delayAnim, bool byUnlock);
    void UpdateDecorates(bool delayAnim);
    void InitServiceObjects();
    void UpdateFunctionCards();
    float GetSuccessfulRate() const;
    int GetPower() const;
    void UpdateSeatVisible(int facilities);
    void PlayConstructEffect(Engine::SceneObject& object);
    bool HasDelayConstructEffect() const { return !NeedDelayEffectObjects.empty() || UnlockedCoach; }
    Engine::RoutineHandle StartDelayConstructEffect() { return StartRoutine(DelayConstructEffectCo()); }
    void InitCoach();
    bool UnlockCoach();
    bool UpgradeCoach();
    Engine::RoutineHandle CreateGuideMonster() { return StartRoutine(CreateGuideMonsterCo()); }
    void SetBlockPickIdle(bool block) { BlockPickIdle = block; }
    Monster* GetQueueFirstMonster() const;
    bool HasMosterInQueue() const { return GetQueueFirstMonster() != nullptr; }

    // Seats at the seat level (whole part of the row's Effect); 0 without a row.
    int SeatCount() const;
    // Facility objects in use for this many seats.
    int FacilityCount(int seats) const;
    // The room's rows of a table, in table order (logged error when the table is missing).
    std::vector<const OrvelKit::DRDecorate*> DecorateRows() const;
    // The decoration rows in effect at the room level; empty (logged) when the table has fewer.
    std::vector<const OrvelKit::DRDecorate*> ReachedDecorateRows() const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    const OrvelKit::DRExercise* Step(int track, int level) const;
    // The row a track's level puts in effect: its own, else the nearest (logged once per level).
    const OrvelKit::DRExercise* InEffect(int track, int level) const;
    const OrvelKit::DRCoach* CoachRow() const;
    int CoachLevel() const;
    void PlaceFacility(int k);
    void Construct(Engine::SceneObject& object, bool delayAnim);
    void StoreSeen(const std::vector<int>& seen) const;
    std::vector<int> LoadSeen() const;
    Engine::Routine RestoreCo();
    Engine::Routine CreateGuideMonsterCo();
    Engine::Routine DelayConstructEffectCo();
    Engine::Routine ConstructAnimCo();

    void FollowCoachLevel();

    MissingRowLog m_MissingRows;
    int m_CoachLevelSeen = 0;
    // A seat set's template is loading: it places the seats in use when it arrives.
    bool m_FacilityLoading = false;
};

}  // namespace OrvelGame
