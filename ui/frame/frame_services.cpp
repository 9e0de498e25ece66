#include "ui/frame/frame_services.h"

#include "game/game_controller.h"
#include "kit/game_instance.h"
#include "kit/sound_extension.h"
#include "platform/engine/log.h"

namespace OrvelUI {
namespace {

class DefaultFrameServices final : public IFrameServices {
public:
    std::int64_t GetItemNum(int costType) const override { return OrvelGame::ReadResourceBalance(costType); }
    void PlaySound(int soundId) override {
        if (auto* sound = OrvelKit::GameInstance::Sound()) OrvelKit::SoundExtension::PlaySound(*sound, soundId);
    }
    // The scene operations arrive with the game's main mode.
    void HideUIGuideHand() override {}
    void PlayUIEffectFame(Engine::Vector3) override {}
    void ShowInsufficientMaterialsTip() override { PlaySound(Sounds::ResourceNotEnough); }
    void ShowResourceChangedTip2(std::int64_t, OrvelGame::CostType) override {}
    void UpdateMainTask() override {}
    bool IsBattleRunning() const override { return false; }
};

DefaultFrameServices g_Default;
IFrameServices* g_Installed = nullptr;

}  // namespace

IFrameServices& FrameServices() { return g_Installed ? *g_Installed : g_Default; }
void SetFrameServices(IFrameServices* services) { g_Installed = services; }

}  // namespace OrvelUI
