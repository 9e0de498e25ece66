// BoothRoom: the venue's shop stall (building type 8). It serves no visitor:
// it earns per minute from the "Idle" items the player opens and raises in
// its item panel (the Income of each item's current row, times the advert
// and record multipliers, plus the base income of the first "Exercise" row
// of room 23), shows that output as the producing rooms' bubble and hints
// with an arrow when an item can be opened or raised. Item levels are the
// server's ("player.item.{3000 + id}"); item id k is the object Items[k - 1].
//
// Scene parts from the room's object: "Items" (one sprite per item), "Boss",
// "Arrow", "Bubble".
#pragma once
#include <map>
#include <vector>

#include "platform/engine/routine.h"
#include "venue/building.h"

namespace OrvelKit {
class DRIdle;
}

namespace OrvelGame {

namespace Event {
class BuildingItemLevelUpdateEventArgs;
class BuildingUpdateArgs;
}  // namespace Event

class BoothRoom final : public Building {
public:
    static constexpr int kBuildType = 8;
    static constexpr int kItemType = 3;          // booth items in the items message
    static constexpr int kOpenedLevel = 10;      // an item this high opens the next one
    static constexpr int kHintedItems = 10;      // items 1 to 10
    static constexpr const char* kDecorateUnlock = "P_DecorateUnlock";

    BoothRoom() { QueueDis = 1.0f; }
    BoothRoom(const BoothRoom& other) : Building(other) { QueueDis = 1.0f; }

    std::vector<const OrvelKit::DRIdle*> ItemDatas;
    std::vector<Engine::Ref<Engine::SceneObject>> Items;
    Engine::Ref<Engine::SceneObject> BubbleObject;
    Engine::Ref<Engine::SceneObject> Boss;
    Engine::Ref<Engine::SceneObject> Arrow;
    std::string PDecorateUnlock = kDecorateUnlock;  // effect entity name
    std::map<int, Engine::Ref<Engine::SceneObject>> NeedDelayEffectObjects;  // item id -> object

    void SetData(const OrvelKit::DRBuild& row) override;
    double GetMonsterIncoming() const override;
    int GetIncomingPerMinute() const override;
    int GetAvailableServiceCount() const override { return 1; }
    void OnClick(const Framework::PointerEventData& e) override;

    void UpdateItemData();
    void UpdateItem(bool delayAnim, const OrvelKit::DRIdle& row);
    void UpdateItems(bool delayAnim);
    // Whether some item can be opened or raised with the current balances.
    bool CheckShowArrow() const;
    // Items at level 10 or more among the booth's level-1 rows.
    int GetUnlockedItemCount() const;
    // Level of item id itemIndex + 1.
    int GetItemLevel(int itemIndex) const;
    const OrvelKit::DRIdle* GetItemDataAt(int index) const;
    void PlayConstructEffect(Engine::SceneObject& object);
    bool HasDelayConstructEffect() const { return !NeedDelayEffectObjects.empty(); }
    Engine::RoutineHandle StartDelayConstructEffect() { return StartRoutine(DelayConstructEffectCo()); }
    // The tutorial's booth step calls it; it gives nothing.
    void AddCoinForGuide() {}

    void OnItemLevel(const Framework::AnyRef& sender, const Event::BuildingItemLevelUpdateEventArgs& e);
    void OnUpdateRoom(const Framework::AnyRef& sender, const Event::BuildingUpdateArgs& e);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void Update() override;

private:
    // The booth's level-1 rows in table order: one per item.
    std::vector<const OrvelKit::DRIdle*> FirstRows() const;
    Engine::Routine DelayConstructEffectCo();
};

}  // namespace OrvelGame
