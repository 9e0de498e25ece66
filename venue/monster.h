// Monster: a visitor of the venue. Shown by the game controller with a
// MonsterData, it walks from the reception through the fitting room, the
// exercise rooms, the exams, the show room and the leisure rooms to an out
// point, asking each room for a place in its line (Enqueue); the rooms
// dispatch it to a service place, time the service and call StartService and
// EndService, after which the visitor picks its next step. Its skins,
// walking, service animations, progress bar and effects live in
// monster_presentation.cpp.
//
// Rooms hold visitors by Handle (Framework::LogicHandle), which reads null
// once the visitor is hidden or its instance is shown again as another
// visitor. Shown without a MonsterData (the rooms' test doubles) a visitor
// runs no flow of its own.
//
// Times are seconds of scaled game time unless said otherwise.
#pragma once
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/game_enums.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/framework/entity_component.h"
#include "platform/framework/logic_behaviour.h"
#include "venue/ai_entity.h"

namespace Engine {
class SkeletonAnimation;
class TrackEntry;
class TriggerZone2D;
}  // namespace Engine

namespace OrvelKit {
class DRBuild;
}

namespace OrvelGame {

class Monster;
class MonsterData;
class Building;
class BuildingMap;
class IBathRoomSpots;
struct MapConfig;
class SpeedUpArgs;
using MonsterHandle = Framework::LogicHandle<Monster>;

class Monster : public AIEntity {
public:
    // Skins of the visitor's skeleton.
    static constexpr const char* kSkinAnimal = "Animal";
    static constexpr const char* kSkinCloth = "Cloth";
    static constexpr const char* kSkinRole = "Role";
    // Effect entity assets.
    static constexpr const char* kProgressEffect = "U_Progress";
    static constexpr const char* kSpeedUpEffect = "P_SpeedUp";
    static constexpr const char* kSpiritEffect = "P_Spirit";
    static constexpr const char* kLaughEffect = "P_EmojiLaughCry";
    static constexpr const char* kHeartEffect = "P_EmojiHeart";
    static constexpr const char* kFlowerEffect = "P_ShowFlower";
    static constexpr const char* kProgressImage = "Image_Back/Image";
    static constexpr float kProgressScale = 0.015f;
    static constexpr float kBathReturnSeconds = 3.8f;  // of a bath service, kept for the walk back
    static constexpr float kFlowerWait = 1.0f;
    static constexpr float kAdWaitHalfWidth = 2.0f;  // units around the advert waiting spot, along x
    static constexpr float kAdWaitHalfDepth = 0.5f;  // along z
    static constexpr int kExamBuildingId = 20;       // the first exam's room, which ends the first phase
    static constexpr int kLeisureSlots = 8;

    Monster() = default;
    // A template's instance starts like a new visitor.
    Monster(const Monster& other) : AIEntity(other) {}

    // The entity kind the game controller shows visitors with.
    static Framework::EntityLogicType LogicType();

    MonsterHandle Handle() { return MonsterHandle(this); }

    // ---- flow state ----
    MonsterStep Step() const { return m_Step; }
    void SetStep(MonsterStep step) { m_Step = step; }
    MonsterStatus Status() const { return m_Status; }
    // Sets the status and, for Idle and Moving, the walking or idle animation.
    void SetStatus(MonsterStatus status);
    int QueueIndex() const { return m_QueueIndex; }
    void SetQueueIndex(int index) { m_QueueIndex = index; }
    int ServiceIndex() const { return m_ServiceIndex; }
    void SetServiceIndex(int index) { m_ServiceIndex = index; }
    int ExerciseRoomIndex() const { return m_ExerciseRoomIndex; }
    int LeisureRoomIndex() const { return m_LeisureRoomIndex; }
    bool PassTest1() const { return m_PassTest1; }
    bool PassTest2() const { return m_PassTest2; }
    const OrvelKit::DRBuild* BuildData() const { return m_BuildData; }
    const MonsterData* MonsterRecord() const { return m_Data; }
    float ServiceTime() const { return m_ServiceTime; }
    float WaittingTimeCountDown() const { return m_WaittingTimeCountDown; }
    // Services of this visitor finish fast (one second per frame after 1.5 s).
    bool QuickFinish() const { return m_QuickFinish; }
    void SetQuickFinish(bool quick) { m_QuickFinish = quick; }
    // The tutorial holds this visitor's service just above 1.5 s.
    bool BlockServiceByGuide() const { return m_BlockServiceByGuide; }
    void SetBlockServiceByGuide(bool block) { m_BlockServiceByGuide = block; }
    // The tutorial's hooks: a faster walk and the places it waits for.
    void DoubleSpeed();
    bool ReachCounter() const { return mReachCounter; }
    bool ReachFittingRoom() const { return mReachFittingRoom; }
    bool ReachExerciseQueue() const { return mReachExerciseQueue; }
    bool ReachExercisePlace() const { return mReachExercisePlace; }

    // ---- what the rooms call ----
    // The spot to stand at for a service anchor; this form also keeps the
    // anchor and its facility (may be null) for the service animations.
    virtual Engine::Transform* GetServicePosition(Engine::Transform* position, Engine::SceneObject* facility);
    // The spot alone, by the current step (the queue and the service steps).
    virtual Engine::Transform* GetServicePosition(Engine::Transform* position) const;
    // Walks to the points; setStatus marks the visitor as moving in its flow.
    virtual void MoveTo(std::span<const Engine::Vector3> targets, bool setStatus);
    void MoveTo(const Engine::Vector3& target, bool setStatus) { MoveTo(std::span<const Engine::Vector3>(&target, 1), setStatus); }
    // Dispatched to service position index: sets ServiceIndex and moves the step on.
    virtual void GoingtoServicePoint(int index);
    // The visitor's own start and end of a service.
    virtual void StartService(float serviceTime);
    virtual void EndService();
    // The coin effect of a payment: shows nothing.
    virtual void ShowCoinEffect(int amount) { (void)amount; }
    void ShowValueAdd(std::string_view text, int flag) { (void)text, (void)flag; }
    // The building this visitor is queued at or served by (its id, 0 none) and how it came.
    virtual int TargetBuildingId() const;
    virtual int BirthMode() const;
    // Power, its role's target power and role id (the "Role" row).
    virtual int Power() const { return m_Power; }
    int GetPower() const { return Power(); }
    virtual int TargetPower() const { return m_TargetPower; }
    virtual int RoleId() const;
    bool PassTest() const { return Power() >= TargetPower(); }
    // A training success: power grows and, a frame later, the gain shows.
    virtual void AddPower(int power);
    // After a training or an exam: the win or lose animation, then the service ends.
    virtual void PlayWin() { PlayWinAnimation(); }
    virtual void PlayLose() { PlayLoseAnimation(); }
    void PlayWinAnimation() { PlayWinLose(true); }
    void PlayLoseAnimation() { PlayWinLose(false); }
    bool PlayingWinLoseAnim() const { return m_PlayingWinLoseAnim; }
    // A passed exam: the visitor takes its role's skin.
    virtual void ChangeToRole();

    // ---- presentation, read by tests and the tutorial ----
    Engine::SkeletonAnimation* Skeleton() const { return sAnimation.Get(); }
    // Views of the skeleton's own names, valid while it keeps its data (until SetSkin re-initializes it).
    std::string_view SkinName() const;
    std::string_view CurrentAnimation() const;  // track 0, empty when none
    Engine::SceneObject* ProgressBar() const { return m_ProgressBar.Get(); }
    Engine::SceneObject* SpeedUpEffect() const { return m_PSpeedUp.Get(); }
    Engine::SceneObject* SpiritEffect() const { return m_PSpritPrefab.Get(); }
    Engine::SceneObject* WatchEffect() const { return m_PWatch.Get(); }
    Engine::SceneObject* FlowerEffect() const { return m_EffectFlower.Get(); }
    // The facility of the slot served at and its skeleton, while a service has them.
    Engine::SceneObject* FacilityObject() const { return m_FacilityObject.Get(); }
    Engine::SkeletonAnimation* FacilityAnimation() const { return m_FacilityAnimation.Get(); }
    bool InBathRoom() const { return m_InBathRoom; }
    int BathRoomStep() const { return m_BathRoomStep; }
    float BathRoomTicker() const { return m_BathRoomTicker; }
    bool InShowRoom() const { return m_InShowRoom; }
    int ShowStep() const { return m_ShowStep; }
    bool Exercise3Animation() const { return m_Exercise3Animation; }

    void ShowSpeedUpEffect();
    void StopSpeedUpEffect();

    using AIEntity::MoveTo;

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutdown, const Framework::AnyRef& userData) override;
    // The skeleton may outlive the visitor on its object: its listener must not call a freed one.
    void OnDestroy() override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnTargetReached() override;
    void OnPathFailed(const Engine::Path& path) override;

private:
    // ---- flow (monster.cpp) ----
    BuildingMap* Map() const;
    const MapConfig* Config() const;
    void UpdateSpeed();
    void ApplyBirthMode();
    void Decide(float elapseSeconds);
    bool WalkTo(const Engine::Ref<Engine::Transform>& anchor, std::string_view what);
    bool WalkToListEntry(const std::vector<Engine::Ref<Engine::Transform>>& list, int index, std::string_view what);
    void GoOut();
    void TryGotoLeisureRoom();
    void Phase1Done();
    void Phase2Done();
    void AskReception(bool onArrival);
    void ArriveAtLeisureEntry();
    // The room asked for a place: true when it queued the visitor (which then walks to its spot).
    bool AskRoom(Building* room, MonsterStep accepted);
    void FireReachEvent();
    void FireQueueState(BuildType type, int num);
    void ShowBubble(int bubbleType, BuildType buildType);
    Building* ShowRoom() const;
    Building* LeisureRoomAt(int index) const;
    bool HasUsableLeisureRoomFrom(int index) const;
    void OnSpeedUp(const Framework::AnyRef& sender, const SpeedUpArgs& e);
    void OnTriggerEnter(Engine::TriggerZone2D& zone);

    // ---- presentation (monster_presentation.cpp) ----
    void SetSkin(std::string_view skin);
    std::shared_ptr<Engine::TrackEntry> Play(std::string_view animation, bool loop);
    static std::shared_ptr<Engine::TrackEntry> PlayOn(Engine::SkeletonAnimation* skeleton, std::string_view animation, bool loop);
    void PlayWinLose(bool win);
    void AnimationComplete(Engine::TrackEntry& entry, bool fromFacility);
    void StartServicePresentation();
    void EndServicePresentation();
    void StartExerciseAnimation(int subtype);
    void EndExerciseAnimation(int subtype);
    void StartLeisureAnimation(int subtype);
    void EndLeisureAnimation(int subtype);
    void FaceBySlot();
    void PlayFacility(std::string_view animation, bool loop);
    void ListenToFacilityEntry(const std::shared_ptr<Engine::TrackEntry>& entry);
    void ShowTowel();
    const IBathRoomSpots* BathRoom() const;
    void BathArrive();
    void ShowArrive();
    // Takes a pooled effect under the visitor; ready runs with it while the same showing lasts.
    void TakeEffect(std::string_view name, std::function<void(Engine::SceneObject&)> ready);
    static void Unspawn(Engine::Ref<Engine::SceneObject>& held);
    void ReleaseEffects();
    Engine::Routine ShowProgress(float time);
    Engine::Routine Exercise2AnimateCo();
    Engine::Routine Leisure2AnimCo();
    Engine::Routine WatchCo(float time);
    Engine::Routine PlayParticlesCor(Engine::Ref<Engine::SceneObject> effect);
    Engine::Routine FlowerPSCo(Engine::Ref<Engine::SceneObject> effect);
    Engine::Routine PowerCo(int p);
    Engine::Routine PlaySpiritParticleSystemCor(Engine::Ref<Engine::SceneObject> effect);

    MonsterStep m_Step = MonsterStep::Born;
    MonsterStatus m_Status = MonsterStatus::Idle;
    Engine::Ref<BuildingMap> m_Map;
    int m_QueueIndex = -1;
    int m_ExerciseRoomIndex = 0;
    int m_LeisureRoomIndex = 0;
    bool m_PassTest1 = false;
    bool m_PassTest2 = false;
    Engine::Ref<Engine::SkeletonAnimation> sAnimation;
    int m_ServiceIndex = 0;
    Engine::Ref<Engine::Transform> m_ServiceTransform;
    Engine::Ref<Engine::SceneObject> m_FacilityObject;
    float m_ServiceTime = 0.0f;
    bool m_Exercise3Animation = false;
    const OrvelKit::DRBuild* m_BuildData = nullptr;
    bool m_InBathRoom = false;
    float m_BathRoomTicker = 0.0f;
    bool m_StartBathRoomTicker = false;
    int m_BathRoomStep = 0;
    Engine::Ref<Engine::SkeletonAnimation> m_FacilityAnimation;
    MonsterData* m_Data = nullptr;  // the show record, owned by the entity base
    Engine::Ref<Engine::SceneObject> m_PCoinPrefab;
    Engine::Ref<Engine::SceneObject> m_PSpritPrefab;
    std::vector<Engine::Ref<Engine::SceneObject>> m_EffectValueAdd;
    Engine::Ref<Engine::SceneObject> m_PSpeedUp;
    Engine::Ref<Engine::SceneObject> m_PWatch;
    Engine::Ref<Engine::SceneObject> m_EffectFlower;
    int m_Power = 0;
    bool m_PlayingWinLoseAnim = false;
    float m_WaittingTimeCountDown = 0.0f;
    Engine::Ref<Engine::SceneObject> m_ProgressBar;
    bool m_InShowRoom = false;
    int m_ShowStep = 0;
    bool mReachCounter = false;
    bool mReachFittingRoom = false;
    bool mReachExerciseQueue = false;
    bool mReachExercisePlace = false;
    bool m_QuickFinish = false;
    bool m_BlockServiceByGuide = false;
    int m_TargetPower = 0;
    int m_ShowSerial = 0;  // counts showings; an effect loaded for an earlier one is returned
    bool m_SpeedUpWanted = false;  // asked for while its load is pending
};

}  // namespace OrvelGame
