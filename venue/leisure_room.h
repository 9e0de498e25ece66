// LeisureRoom: where visitors relax after training and exams, before they
// leave. A visit pays the Income of the current "Item" row of every item the
// room has (items at level 0 have none); the item of Type 5 names the seat
// object; items of Type2 2 switch on scene decorations "Decorate/{Prefab}".
// Seats and service time come from the "Leisure" table at the building's seat
// and time levels. Subtypes 1 and 5 put one seat object on every pair of
// places. Levels are the server's: "player.item.{id}" for items,
// "player.building.{id}" for seats and time.
//
// Scene parts from the room's object: "ServicePositions", "Bubble",
// "Decorate/{name}". The map sets QueuePositions (one line).
//
// LeisureBathRoom (subtype 2) adds the pool spots the bathing visitors walk
// to: "Pools" (one per place), "EnterU" and "EnterD".
#pragma once
#include <vector>

#include "platform/engine/routine.h"
#include "venue/facility_room.h"
#include "venue/monster_rooms.h"
#include "venue/missing_row_log.h"

namespace OrvelKit {
class DRItem;
class DRLeisure;
}  // namespace OrvelKit

namespace OrvelGame {

class LeisureItemUpgradeEventArgs;
class LeisureUpgradeEventArgs;
namespace Event {
class BuildingUpdateArgs;
}

class LeisureRoom : public FacilityRoom {
public:
    static constexpr int kBuildType = 5;
    static constexpr int kFirstPosition = 10;  // the row's Position of slot 0
    static constexpr int kSeatItemType = 5;
    static constexpr int kDecorationType2 = 2;
    static constexpr int kRestoreBirthMode = 7;
    static constexpr int kRestoredVisitors = 3;
    static constexpr float kRestoreWait = 0.1f;  // seconds, scaled
    static constexpr int kGuideChapter = 5;
    static constexpr const char* kNoSeatAsset = "UpdateServiceObjects path == null";

    LeisureRoom() = default;
    LeisureRoom(const LeisureRoom& other) : FacilityRoom(other) {}

    Engine::Ref<Engine::SceneObject> BubbleObject;
    std::vector<const OrvelKit::DRItem*> ItemData;

    void ShowUnlockEffect(bool pending) override;
    void SetData(const OrvelKit::DRBuild& row) override;
    int GetLevel(int kind) const override;
    BuildingUpgradeResult Upgrade(int kind) override;
    float GetServiceTime(int position) const override;
    double GetMonsterIncoming() const override;
    int GetIncomingPerMinute() const override;
    double CalculateTotalIncomePerSecond() const override;
    Engine::SceneObject* GetFacilityObject(int position) const override;
    bool ShouldHandleReachEvent(const Monster& visitor) const override;
    bool EndService(Monster& visitor) override;
    void OnClick(const Framework::PointerEventData& e) override;

    void UpdateItemData();
    // The current "Item" row of every item of the room that has one, in table order.
    std::vector<const OrvelKit::DRItem*> CurrentItemRows() const;
    // Calls f with each of those rows, building no list (a service's end reads them).
    template <typename F>
    void ForEachCurrentItemRow(F&& f) const;
    void UpdateServiceObjects(bool delayAnim, bool byUnlock);
    void InitServiceObjects();
    void UpdateSeatVisible(int count);
    void UpdateItem(bool delayAnim, const OrvelKit::DRItem* row, bool firstLoad);
    void UpdateItems(bool delayAnim, bool firstLoad);
    Engine::RoutineHandle StartDelayConstructEffect() { return StartRoutine(DelayConstructEffectCo()); }

    void OnUpdateRoom(const Framework::AnyRef& sender, const Event::BuildingUpdateArgs& e);
    void OnItemUpgrade(const Framework::AnyRef& sender, const LeisureItemUpgradeEventArgs& e);
    void OnUpgrade(const Framework::AnyRef& sender, const LeisureUpgradeEventArgs& e);

    // The room's rows of one kind ("Leisure"), in table order.
    std::vector<const OrvelKit::DRLeisure*> Rows(int kind) const;
    // Seats at the seat level (whole part of the row's Effect, at most the
    // places); 0 without a row.
    int SeatCount() const override;
    int FacilityCount(int seats) const override;
    bool PairedSeats() const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void Update() override;
    Engine::SceneObject* FacilityParent(int i) const override;
    void AfterFacilities(int count) override { UpdateSeatVisible(count); }
    std::vector<int> LoadSeen() const override;
    void StoreSeen(const std::vector<int>& ids) const override;

private:
    const OrvelKit::DRLeisure* Step(int kind, int level) const;
    // The row a kind's level puts in effect: its own, else the nearest (logged once per level).
    const OrvelKit::DRLeisure* InEffect(int kind, int level) const;
    Engine::Routine InitMonsterCo();
    Engine::Routine ConstructAnimCo(bool pending);

    MissingRowLog m_MissingRows;
};

class LeisureBathRoom final : public LeisureRoom, public IBathRoomSpots {
public:
    static constexpr int kSubtype = 2;

    LeisureBathRoom() = default;
    LeisureBathRoom(const LeisureBathRoom& other) : LeisureRoom(other) {}

    std::vector<Engine::Ref<Engine::Transform>> Pools;
    Engine::Ref<Engine::Transform> EnterU, EnterD;

    // The upper entry for place 0 and every odd place, the lower for the other even ones.
    Engine::Transform* GetPoolEnter(int position) const override;
    // nullptr past the pools.
    Engine::Transform* GetPool(int position) const override;

protected:
    void OnCreate() override;
};

// Registers the leisure rooms (type 5; a template with "Pools" is a bath
// room), the booth (type 8) and the show room (type 7, the map's fixed room).
void RegisterLeisureRooms();

}  // namespace OrvelGame
