// TestRoom: an exam room (first exam: Subtype 1; second exam: the other).
// Three lines, as many open as the seat level gives places; an exam lasts the
// time level's Effect (seconds, scaled) and pays the room level's coins. A
// visitor whose power reaches its role's target passes and earns one jade.
//
// Scene parts from the room's object: "PositionObjects", "Host", "Ground",
// "Stones", "TargetTexts", "Progress" (three each where listed), "Bubble".
// The map sets QueuePositions and ServicePositions from its exam anchors.
#pragma once
#include <array>
#include <vector>

#include "platform/engine/particles.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"
#include "venue/building.h"
#include "venue/missing_row_log.h"

namespace Framework {
class Image;
class Text;
}  // namespace Framework

namespace OrvelGame {

namespace Event {
class BuildingUpdateArgs;
}

class TestRoom final : public Building {
public:
    static constexpr int kBuildType = 6;
    static constexpr int kPlaces = 3;
    static constexpr int kFirstExamSubtype = 1;
    static constexpr int kRestoreBirthMode = 8;
    static constexpr int kGuideBirthMode = 3;
    static constexpr int kJadeId = 2;
    static constexpr float kFallbackExamSeconds = 2.0f;  // scaled
    static constexpr float kResultAt = 0.8f;             // exam progress
    static constexpr float kReachDistance = 0.2f;        // units
    static constexpr float kHostFlyHeight = 30.0f;       // units
    static constexpr const char* kTestEffect = "P_Test";
    static constexpr const char* kPassEffect = "P_DemonPower";
    static constexpr const char* kPlaceUnlockEffect = "P_PositionUnlock";

    TestRoom() = default;
    TestRoom(const TestRoom& other) : Building(other) {}

    std::vector<Engine::Ref<Engine::SceneObject>> PositionObjects;
    Engine::Ref<Engine::SceneObject> Host;
    Engine::Ref<Engine::SceneObject> Ground;
    std::vector<Engine::Ref<Framework::Image>> ProgressArray;
    std::vector<Engine::Ref<Framework::Text>> TargetTextArray;
    std::vector<Engine::Ref<Engine::SceneObject>> StoneAnimations;
    Engine::Ref<Engine::SceneObject> BubbleObject;
    std::array<bool, kPlaces> TextAnimationPlayingArray{};
    std::vector<Engine::Ref<Engine::SceneObject>> PTest;
    std::vector<Engine::Ref<Engine::SceneObject>> DelayEffectList;

    void SetData(const OrvelKit::DRBuild& row) override;
    // Shown while locked too: nothing follows the lock state.
    void UpdateLockStatus() override;
    int GetLevel(int track) const override;
    BuildingUpgradeResult Upgrade(int track) override;
    float GetServiceTime(int position) const override;
    int PickIdleServiceIndex() const override;
    double GetMonsterIncoming() const override;
    int GetIncomingPerMinute() const override;
    bool ShouldHandleReachEvent(const Monster& visitor) const override;
    void StartService(Monster& visitor) override;
    void ServiceTick(int place, float progress) override;
    bool EndService(Monster& visitor) override;
    void OnClick(const Framework::PointerEventData& e) override;

    void SetDataAndUnlock(const OrvelKit::DRBuild& row);
    void OnBuildingUpdate(const Framework::AnyRef& sender, const Event::BuildingUpdateArgs& e);
    void UnlockEffect();
    void SetServicingObjectForGuide(Monster& visitor);
    bool HasDelayEffect() const { return !DelayEffectList.empty(); }
    Engine::RoutineHandle StartDelayEffect() { return StartRoutine(DelayEffectCo()); }
    int GetOfflineMonsterChangingCount() const;

    // The exam bar of a place (0 to 1 at the visitor's power over its target).
    float Bar(int place) const;
    // Places in use at the seat level; more than three is a table error (logged) and gives one.
    int PlaceCount() const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    MissingRowLog m_MissingRows;
    void SetBar(int place, float value);
    void PlayStone(int place, const char* animation);
    void ShowPlaces(int count);
    Engine::Routine RestoreCo();
    Engine::Routine HostFlyCo();
    Engine::Routine CoinEffectCo(MonsterHandle visitor, int coins);
    Engine::Routine DelayEffectCo();
    std::array<float, kPlaces> m_Bars{};
};

}  // namespace OrvelGame
