// ShowRoom: the venue's stage, a fixed room of the map's scene ("ShowRoom",
// the first "Build" row of Type 7). Visitors who passed their exam queue
// there and perform on a stand; each performance pays the "Show" row's income
// at the building level plus Effect1 of every "ShowDecorate" row reached (row
// i from level 10 i). The level (the server's "player.building.{id}") picks
// the stands, the performance length and, every tenth level, the stand
// object and the scene decorations "Unlock/Decorate/{Prefab}".
//
// Scene parts: "ServicePositions" (each with the performing spot as its
// first grandchild), "LockPanel", "UnlockPanel", "Unlock/Decorate". The map
// sets QueuePositions (one line) before the room's start.
#pragma once
#include <optional>
#include <vector>

#include "platform/engine/routine.h"
#include "venue/facility_room.h"
#include "venue/monster_rooms.h"
#include "venue/missing_row_log.h"

namespace OrvelKit {
class DRShow;
class DRShowDecorate;
}  // namespace OrvelKit

namespace OrvelGame {

class LockPanel;

class ShowRoom final : public FacilityRoom, public IShowRoomSpots {
public:
    static constexpr int kBuildType = 7;

    ShowRoom() = default;
    ShowRoom(const ShowRoom& other) : FacilityRoom(other) {}

    Engine::Ref<Engine::SceneObject> LockPanelObject;
    Engine::Ref<Engine::SceneObject> UnlockPanel;

    void ShowUnlockEffect(bool pending) override;
    void SetData(const OrvelKit::DRBuild& row) override;
    int GetLevel(int kind) const override;
    BuildingUpgradeResult Upgrade(int kind) override;
    void UpdateLockStatus() override {}  // the room object stays active while locked
    float GetServiceTime(int position) const override;
    double GetMonsterIncoming() const override;
    double CalculateTotalIncomePerSecond() const override;
    Engine::SceneObject* GetFacilityObject(int position) const override;
    bool ShouldHandleReachEvent(const Monster& visitor) const override;
    bool EndService(Monster& visitor) override;
    void OnClick(const Framework::PointerEventData& e) override;

    LockPanel* GetLockPanel() const;
    // The spot on the stand where the visitor performs; nullptr when the place lacks it.
    Engine::Transform* GetShowPosition(int serviceIndex) const override;
    void InitServiceObjects();
    // The level defaults to the building level; a local upgrade passes the level it reached.
    void UpdateServiceObjects(bool delayAnim, bool byUnlock, std::optional<int> level = std::nullopt);
    void UpdateDecorates(bool delayAnim, std::optional<int> level = std::nullopt);
    Engine::RoutineHandle StartDelayConstructEffect() { return StartRoutine(DelayConstructEffectCo()); }

    // The room's decoration rows, in table order.
    std::vector<const OrvelKit::DRShowDecorate*> DecorateRows() const;
    int SeatCount() const override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    std::vector<int> LoadSeen() const override;
    void StoreSeen(const std::vector<int>& ids) const override;

private:
    const OrvelKit::DRShow* Step(int kind, int level) const;
    // The row of a kind in effect at a level (the kind's top row past its top).
    const OrvelKit::DRShow* RowInEffect(int kind, int level) const;
    int StandsAt(int level) const;
    Engine::Routine ConstructAnimCo(bool pending);

    MissingRowLog m_MissingRows;
};

}  // namespace OrvelGame
