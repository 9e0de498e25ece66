// What the rooms use of the game that is not built yet: the player's
// balances and local payments (Player), the tutorial's current step (Guide),
// and the game controller's collection sender and lock, visitor spawn, tips,
// resource flight and pooled effects. Each is the least
// the rooms need, named as the game names it; the issues that build Player,
// Guide, the senders and the scene helpers implement these and install them.
// Tests install fakes. Nothing here is owned.
//
// Without an installed service the rooms log a warning and go on neutrally:
// nothing is paid or sent, and the tutorial counts as not running.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <optional>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"

namespace OrvelGame {

// The player's balances and local payments (they update the player-record
// mirror and raise resource events; the server applies the real change).
class IPlayer {
public:
    virtual ~IPlayer() = default;
    virtual std::int64_t GetItemNum(int costType) const = 0;
    // num is the signed change; false when the balance would go negative.
    virtual bool AddCoin(int num, bool playEffect) = 0;
    virtual bool AddFame(int num, bool playEffect) = 0;
    virtual bool AddItem(int num, int costType, bool playEffect) = 0;
    // Collected ore, with the ore sound (Player::AddOre); the default goes
    // through AddItem, which plays no sound.
    virtual bool AddOre(int num, bool playSoundEffect) { return AddItem(num, kOreCostType, playSoundEffect); }
    static constexpr int kOreCostType = 109;
    // The advert double-income multiple (1 while it is off).
    virtual float CurrentAdIncomeMultiple() const = 0;
    virtual bool IgnoreSceneClick() const = 0;
    // Asks the server for the main task again.
    virtual void UpdateMainTask() = 0;
};

// The tutorial.
class IGuide {
public:
    virtual ~IGuide() = default;
    // The current step (Guide.m_StepId; 0 None ... 11 End).
    virtual int GuideStep() const = 0;
    // No queued visitor is sent to an exam place while set.
    virtual bool BlockTest() const = 0;
    // The tutorial shows the first exam room's unlock animation.
    virtual bool IsGuideUnlockTest1() const = 0;
    // The tutorial's chapters that a room's construction starts.
    virtual void TestGuide() = 0;
    virtual void OreGuide() = 0;
    virtual void RecruitGuide() = 0;
    virtual void ManagementGuide() = 0;
    // The booth leaves its arrow as it is while set.
    virtual bool BlockShopCoin() const { return false; }
};

// The game controller's operations the rooms call.
class IRoomController {
public:
    virtual ~IRoomController() = default;
    // The collection request (U2GS_ReceiptBuilding); true when it was queued.
    virtual bool GetBuildingResource(std::vector<std::int8_t> buildings) = 0;
    virtual bool LockSendMSG() const = 0;
    virtual void SetLockSendMSG(bool locked) = 0;
    // Shows a visitor (birth mode, advert visitor, position, room index).
    virtual void ShowMonster(int birthMode, bool ad, Engine::Vector3 position, int roomIndex) = 0;
    virtual void ShowNotEnoughFameTip() = 0;
    virtual void ShowNotEnoughCoinTip() = 0;
    // Refusal tips of the lock panels ("Tips_InsufficietMaterials",
    // "Tips_InsufficietOpenLevel"), with the not-enough sound.
    virtual void ShowNotMaterialsTip() = 0;
    virtual void ShowNotOpenLevelTip() = 0;
    // A plain notice tip with a localisation term.
    virtual void ShowTip(const char* term) = 0;
    // A notice tip whose term has one named parameter; the default shows the
    // term alone (the controller's implementation passes the parameter on).
    virtual void ShowTipWithParameter(const char* term, const char* name, const std::string& value) {
        (void)name;
        (void)value;
        ShowTip(term);
    }
    // U2GS_UpBuilding (operation 0 unlocks).
    virtual void OperateBuilding(int buildingId, int operateType) = 0;
    // U2GS_UpItem: a leisure item (type 0), a line (1 to 3) of the reception
    // (type 1) or the fitting room (type 2), a booth item (type 3).
    virtual void AddBuildingItem(int itemId, int buildType) = 0;
    // Flies the resource of costType from a screen position to its HUD item.
    virtual void PlayUIEffectGetResource(int costType, Engine::Vector3 start) = 0;
    // A pooled effect object of a template under parent (taken from the pool
    // "AllInstantiatedObjects", or loaded, instantiated and registered): ready
    // gets it, active, in this or a later frame, or nullptr when it cannot be
    // had. ReturnEffect gives it back to the pool.
    virtual void TakeEffect(std::string_view assetPath, Engine::SceneObject& parent,
                            std::function<void(Engine::SceneObject* effect)> ready) = 0;
    // TakeEffect's answer in this frame, with no callback: true when the pool
    // has the template (effect is then what TakeEffect would have handed to
    // ready), false when it would have to load it. The default never serves.
    virtual bool TakePooledEffect(std::string_view assetPath, Engine::SceneObject& parent, Engine::SceneObject*& effect) {
        (void)assetPath;
        (void)parent;
        effect = nullptr;
        return false;
    }
    virtual void ReturnEffect(Engine::SceneObject* effect) = 0;
    // The coach upgrade request (U2GS_UpCoach).
    virtual void UpCoach(std::int8_t coachId) = 0;
};

class RoomServices {
public:
    static IPlayer* Player() { return player_; }
    static IGuide* Guide() { return guide_; }
    static IRoomController* Controller() { return controller_; }

    static void Install(IPlayer* player, IGuide* guide, IRoomController* controller) {
        player_ = player;
        guide_ = guide;
        controller_ = controller;
    }
    static void Uninstall() { Install(nullptr, nullptr, nullptr); }

private:
    static inline IPlayer* player_ = nullptr;
    static inline IGuide* guide_ = nullptr;
    static inline IRoomController* controller_ = nullptr;
};

}  // namespace OrvelGame
