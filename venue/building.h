// Building: the base of every room of the venue and its service-queue
// engine. A room has service positions, each with a ticker and a holder, and
// waiting lines of visitors in front of them; the engine puts an arriving
// visitor in a line (Enqueue), sends line heads to free positions
// (UpdateQueueMonsters), starts the service when the visitor arrives
// (OnMonsterReachTarget), times it every frame and ends it.
//
// Ticker of a position: kFree (-2) free, kReserved (-0.999999) a visitor is
// walking there, above 0 the seconds (scaled) of the running service. Only
// tickers below -1 count as free; the reach handler starts any below 0.
//
// Lines and positions hold visitors by handle: a visitor hidden (or shown
// again as another visitor) while queued, reserved or in service leaves its
// line and frees its position at the next frame; a running service then ends
// without payment.
//
// Also here: the lock state (the data node "player.building.{id}" exists),
// the unlock check and the two halves of a room unlock, the pointer click
// (released under 10 screen pixels from the press), and the output bubble
// with its collection, which the producing rooms run.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <optional>
#include <string>
#include <vector>

#include "game/building_map.h"
#include "game/building_upgrade_result.h"
#include "kit/game_instance.h"
#include "kit/subscriptions.h"
#include "platform/engine/log.h"
#include "platform/framework/data_table_component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/transform.h"
#include "platform/framework/any_ref.h"
#include "platform/framework/widget_pointer.h"
#include "venue/monster.h"

namespace OrvelKit {
class DRBuild;
}

namespace Framework {
class Image;
}

namespace OrvelGame {

class MonsterReachTargetArgs;
namespace Event {
class BuildingUpdateArgs;
}

class Building : public OrvelKit::SubscriberBehaviour, public Framework::PointerClickHandler, public IOutputRoom {
public:
    static constexpr float kFree = -2.0f;
    static constexpr float kReserved = -0.999999f;
    static constexpr float kRunningStart = 0.0001f;
    // Seconds (scaled) every service runs on frame time before a guide block
    // or a quick finish applies.
    static constexpr float kPlainServiceSeconds = 1.5f;
    static constexpr float kQuickFinishStep = 1.0f;  // seconds per frame
    // Seconds (scaled) of a service whose room has no usable time row at all.
    static constexpr float kFallbackServiceSeconds = 2.0f;
    static constexpr float kClickSlop = 10.0f;       // screen pixels; this far or more is a drag
    // Seconds (unscaled) after which a collection lock whose building update
    // never came clears itself.
    static constexpr double kCollectionLockTimeout = 10.0;
    // Seconds (unscaled) the unlock's blocking form may stay open.
    static constexpr float kBlockFormTimeout = 10.0f;
    static constexpr std::int64_t kBubbleAfterSeconds = 120;  // s, server clock
    static constexpr const char* kUnlockTimeoutTip = "Tips_UnlockTimeout";
    static constexpr int kFameId = 4;  // CostType Fame
    static constexpr int kCoinId = 1;  // CostType Coin

    // ---- engine state (public as the rooms' callers read it) ----
    std::vector<Engine::Ref<Engine::Transform>> ServicePositions;
    std::vector<float> ServiceTicker;
    std::vector<MonsterHandle> ServicingObject;
    std::vector<Engine::Ref<Engine::Transform>> QueuePositions;
    int UnlockedServiceCount = 1;
    float QueueDis = 1.0f;  // units between two visitors of a line, along -z
    std::map<int, std::vector<MonsterHandle>> QueueDict;
    // The line whose head is offered the next free place first: lines take
    // turns, so a line that newcomers keep filling cannot starve another.
    int m_NextLine = 0;
    int QueueCount = 1;
    int UnlockedQueueCount = 1;
    std::string InitFacilityName;
    Engine::Ref<Engine::Transform> CachedTransform;
    std::int64_t m_lastOutputTime = 0;  // s, server clock

    const OrvelKit::DRBuild* BuildData() const override { return m_BuildData; }
    const OrvelKit::DRBuild* Data() const { return m_BuildData; }
    int BuildId() const;
    bool IsUnlocked() const;

    // ---- the virtual operations ----
    virtual void ShowUnlockEffect(bool pending) { (void)pending; }
    virtual bool Unlock(bool byUI);
    virtual void SetData(const OrvelKit::DRBuild& row);
    virtual int GetLevel(int queueIndexOrSubType) const { return (void)queueIndexOrSubType, 1; }
    virtual BuildingUpgradeResult Upgrade(int queueIndexOrSubType);
    virtual void UpdateLockStatus();
    virtual float GetServiceTime(int positionIndex) const { return (void)positionIndex, 2.0f; }
    virtual int PickIdleServiceIndex() const;
    // Whether position p serves and line q takes visitors; a running service
    // at a position that closed (the server lowered a count) ends at once.
    virtual bool PositionOpen(int p) const { return p >= 0 && p < UnlockedServiceCount; }
    virtual bool LineOpen(int q) const { return q >= 0 && q < UnlockedQueueCount; }
    // The line the visitor joins (it walks to its spot), or -1 when none has room.
    int Enqueue(Monster& visitor);
    virtual double GetMonsterIncoming() const { return 10.0; }
    int GetIncomingPerMinute() const override { return 0; }
    virtual int GetAvailableServiceCount() const { return UnlockedServiceCount; }
    double CalculateTotalIncomePerSecond() const override { return 0.0; }
    // Rooms without a coach add nothing; the exercise rooms override both.
    std::optional<int> GetCoachPowerAdd() const override { return std::nullopt; }
    virtual bool HasCoach() const { return false; }
    virtual Engine::SceneObject* GetFacilityObject(int index) const { return (void)index, nullptr; }
    void UpdateQueueMonsters();
    virtual bool ShouldHandleReachEvent(const Monster& visitor) const { return (void)visitor, false; }
    virtual void StartService(Monster& visitor) { (void)visitor; }
    virtual void ServiceTick(int index, float progress) { (void)index, (void)progress; }
    // True when the room takes over what follows the service.
    virtual bool EndService(Monster& visitor) { return (void)visitor, false; }
    void OnPointerClick(const Framework::PointerEventData& e) override;
    virtual void OnClick(const Framework::PointerEventData& e);

    void OnMonsterReachTarget(const Framework::AnyRef& sender, const MonsterReachTargetArgs& e);
    // The building list's pick of a locked room: checks, blocks input, pays
    // locally and queues the room for the unlock tour; false on a refusal.
    bool DelayUnlockPartOne();
    // The same for a row whose room is not built yet (its lock panel stands
    // on the map in its place).
    static bool DelayUnlockPartOne(const OrvelKit::DRBuild& row);
    // The construction animation's end: shows the room and raises BuildingUnlockArgs.
    void DelayUnlockPartTwo();
    // Plays the firework effect "P_Firework" over the room until its particles stop.
    void ShowEffectFirework();
    static constexpr const char* kFireworkEffect = "P_Firework";
    Engine::SceneObject* EffectFirework() const { return m_EffectFirework.Get(); }

    // ---- the output bubble of the producing rooms ----
    bool BubbleShown() const;
    float BubbleFill() const { return m_BubbleFill; }

protected:
    Building() = default;
    Building(const Building& other) : OrvelKit::SubscriberBehaviour(other) {}

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    // The engine step: dispatch, then the tickers.
    void Update() override;

    // The per-frame engine step with the frame's scaled time (seconds).
    void EngineStep(float elapseSeconds);
    // Output bubble: set-up (last output time, fill 0, hidden), the frame step
    // (after the engine step), the click (true when it was a collection
    // click, sent or held back) and the collection reply of a building update
    // (true when it was one).
    void InitBubble(Engine::SceneObject* bubble);
    void UpdateBubble(float elapseSeconds);
    bool TryCollect();
    bool HandleCollectionReply(const Event::BuildingUpdateArgs& e);

    const OrvelKit::DRBuild* m_BuildData = nullptr;

    // A pooled effect (entity name) played once under parent and given back
    // when its particles stop.
    void PlayEffectOnce(std::string_view effectName, Engine::SceneObject& parent);
    // Rows of a loaded table, none (logged) when it is not loaded.
    template <typename T>
    static const std::vector<std::unique_ptr<const T>>* Rows();

private:
    void AdvanceTicker(int index, float elapseSeconds);
    void FinishService(int index);
    void EndClosedServices();
    void DropGoneVisitors();
    void CheckCollectionLock();
    static Engine::Routine BlockFormWatch(int serialId, int buildId);
    void PlayFirework(Engine::SceneObject* effect);
    Engine::Routine FireworkCo(Engine::Ref<Engine::SceneObject> effect);
    Engine::Routine ReturnWhenStopped(Engine::Ref<Engine::SceneObject> effect);
    // Gives back the effects still playing; a disabled room's routines no longer return them.
    void ReturnPlayingEffects();
    void ReturnFirework();

    Engine::Ref<Engine::SceneObject> m_EffectFirework;
    std::vector<Engine::Ref<Engine::SceneObject>> m_PlayingEffects;  // taken by PlayEffectOnce, not yet given back

    Engine::Ref<Engine::SceneObject> m_BubbleObject;
    Engine::Ref<Framework::Image> m_BubbleFillImage;
    float m_BubbleFill = 0.0f;
    float m_passTime = 0.0f;  // seconds, scaled, since the last bubble check
    // When this room set the collection lock (seconds, unscaled since start-up).
    std::optional<double> m_CollectionLockedAt;
};

template <typename T>
const std::vector<std::unique_ptr<const T>>* Building::Rows() {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const Framework::DataTable<T>* table = tables ? tables->GetDataTable<T>() : nullptr;
    if (table == nullptr) {
        Engine::Log::Error("A room's table is not loaded.");
        return nullptr;
    }
    return &table->Rows();
}

}  // namespace OrvelGame
