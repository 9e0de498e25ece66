// What the forms of the frame need of the game (balances, sounds, the
// scene's tips, guide hand and flights, the battle flag): one seam, so that
// tests can stand in for the game. The default asks the player record, the
// game controller and the kit.
#pragma once
#include <cstdint>

#include "config/game_enums.h"
#include "platform/engine/math.h"

namespace OrvelUI {

class IFrameServices {
public:
    virtual ~IFrameServices() = default;
    // The balance of a server resource id (CostType numbering).
    virtual std::int64_t GetItemNum(int costType) const = 0;
    // A row of the "Sound" table.
    virtual void PlaySound(int soundId) = 0;
    // Hides the main screen's main-task guide hand (and clears the go-to task).
    virtual void HideUIGuideHand() = 0;
    // Flies the fame effect from a world point to the resource bar.
    virtual void PlayUIEffectFame(Engine::Vector3 worldPosition) = 0;
    // Flies the coin, jade or ore effect from a world point to the resource bar
    // (the game controller's flight by default).
    virtual void PlayUIEffectResource(OrvelGame::CostType type, Engine::Vector3 worldPosition);
    // Tip "Tips_InsufficietMaterials" with sound 15.
    virtual void ShowInsufficientMaterialsTip() = 0;
    // The toast of a server-reported increase.
    virtual void ShowResourceChangedTip2(std::int64_t amount, OrvelGame::CostType type) = 0;
    // Asks the game server for the current main task.
    virtual void UpdateMainTask() = 0;
    virtual bool IsBattleRunning() const = 0;
};

// The installed services, or the default.
IFrameServices& FrameServices();
// nullptr puts the default back. The caller keeps services alive while installed.
void SetFrameServices(IFrameServices* services);

namespace Sounds {
inline constexpr int UIOpen = 1;
inline constexpr int UIButton = 2;
inline constexpr int ResourceNotEnough = 15;
inline constexpr int NewUnlock = 16;
}  // namespace Sounds

}  // namespace OrvelUI
