/*
 * Connects the forms to the running game through one replaceable interface. FrameServices hands
 * out the installed object, or a built-in default that forwards each call to the player record,
 * the game controller, the kit's sound player or the current battle. The choice is made on every
 * call, so a replacement takes effect at the next one.
 */
#include "ui/frame/frame_services.h"

#include "game/game_controller.h"
#include "game/player.h"
#include "game/scene_services.h"
#include "kit/game_instance.h"
#include "kit/sound_extension.h"
#include "platform/engine/log.h"

namespace OrvelUI {
namespace {

class DefaultFrameServices final : public IFrameServices {
public:
    std::int64_t GetItemNum(int costType) const override { return OrvelGame::Player::Instance().GetItemNum(costType); }
    void PlaySound(int soundId) override {
        // Without a sound component the request is dropped silently.
        if (auto* sound = OrvelKit::GameInstance::Sound()) OrvelKit::SoundExtension::PlaySound(*sound, soundId);
    }
    void HideUIGuideHand() override { OrvelGame::GameController::Instance().HideUIGuideHand(); }
    void PlayUIEffectFame(Engine::Vector3 position) override { OrvelGame::GameController::Instance().PlayUIEffectFame(position); }
    void ShowInsufficientMaterialsTip() override { OrvelGame::GameController::Instance().ShowNotMaterialsTip(); }
    void ShowResourceChangedTip2(std::int64_t amount, OrvelGame::CostType type) override {
        OrvelGame::GameController::Instance().ShowResourceChangedTip2(amount, static_cast<int>(type));
    }
    void UpdateMainTask() override { OrvelGame::Player::Instance().UpdateMainTask(); }
    bool IsBattleRunning() const override {
        const OrvelGame::IBattleMode* battle = OrvelGame::SceneServices::Battle();
        // No battle mode at all counts as not running.
        return battle && battle->Running();
    }
};

DefaultFrameServices g_Default;
// Not owned: the pointer is only stored, and null selects g_Default.
IFrameServices* g_Installed = nullptr;

}  // namespace

IFrameServices& FrameServices() { return g_Installed ? *g_Installed : g_Default; }
void SetFrameServices(IFrameServices* services) { g_Installed = services; }

void IFrameServices::PlayUIEffectResource(OrvelGame::CostType type, Engine::Vector3 worldPosition) {
    OrvelGame::GameController& game = OrvelGame::GameController::Instance();
    switch (type) {
    case OrvelGame::CostType::Jade: game.PlayUIEffectJade(worldPosition); break;
    case OrvelGame::CostType::Ore: game.PlayUIEffectOre(worldPosition); break;
    default: game.PlayUIEffectCoin(worldPosition); break;
    }
}

}  // namespace OrvelUI
