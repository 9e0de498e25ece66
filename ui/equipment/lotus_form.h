// LotusForm (form 37): the lotus-pool game, opened by the venue's ready lotus
// visitor, which has asked the server for a game. The server tells which of
// the three rewards is won; the player picks a lotus, the won reward is moved
// under it, the lotuses open and all three rewards show; the normal ending
// pays the picked reward, the advert ending (once the advert was watched) all
// three. Both pay on the server's end reply, and only what that end asked
// for, so no order of arrival pays twice.
//
// The rewards are coins: "LotusReward"'s first group, position k holding
// element k, as the server grants them.
#pragma once
#include <array>

#include "game/events/all_events.h"
#include "kit/sdk_components.h"
#include "platform/engine/routine.h"
#include "platform/framework/widgets.h"
#include "ui/frame/base_form.h"
#include "ui/frame/tween_animation.h"

namespace Engine {
class SkeletonGraphic;
}

namespace OrvelUI {

enum class LotusRewardType { Coin = 0, Gem = 1, Ore = 2 };

struct LotusReward {
    LotusRewardType RewardType = LotusRewardType::Coin;
    double Amount = 0.0;
};

class LotusForm final : public BaseForm, public OrvelKit::IAdSource {
public:
    static constexpr int kLotuses = 3;
    static constexpr float kTitleSeconds = 0.8f;   // the title board fills in this long
    static constexpr float kRevealSeconds = 0.8f;  // the rewards fade in this long
    static constexpr float kButtonsDelay = 0.2f;   // after the reveal, before the endings show

    LotusForm() = default;
    LotusForm(const LotusForm& other)
        : BaseForm(other), CoinSprite(other.CoinSprite), GemSprite(other.GemSprite), OreSprite(other.OreSprite) {}

    // Template values.
    Framework::SpriteRef CoinSprite, GemSprite, OreSprite;

    void Pick(int k);
    void OnNormal();
    void OnAd();
    void AdEvent(bool played, OrvelKit::AdType adType) override;

    const std::array<LotusReward, kLotuses>& Rewards() const { return m_Rewards; }
    int ClickedIndex() const { return m_ClickedIndex; }
    int RewardIndex() const { return m_RewardIndex; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    void OnLotusStart(const Framework::AnyRef&, const OrvelGame::Event::LotusStartEventArgs& e);
    void OnLotusEnd(const Framework::AnyRef&, const OrvelGame::Event::LotusEndEventArgs& e);
    void OnHandStarted();
    void OnLotusBorn();
    void SendEnd(bool all);
    void Pay(int k);
    void WriteGamesLeft();
    void SetFade(float amount);
    Engine::Routine TitleRoutine();
    Engine::Routine RevealRoutine();

    Engine::Ref<Engine::SceneObject> PanelReward, PanelButton, HandObject, Title;
    Engine::Ref<Framework::Text> DescText, LotusTimes;
    Engine::Ref<Framework::Image> TitleBoard;
    Engine::Ref<Framework::Button> AdButton, NormalButton;
    Engine::Ref<Engine::SkeletonGraphic> StartAnim;
    std::array<Engine::Ref<Framework::Button>, kLotuses> LotusButtons;
    std::array<Engine::Ref<Engine::SkeletonGraphic>, kLotuses> LotusAnims;
    std::array<Engine::Ref<Framework::Image>, kLotuses> RewardImages;
    std::array<Engine::Ref<Framework::Text>, kLotuses> RewardTexts;
    std::array<Engine::Ref<Engine::SceneObject>, kLotuses> SelectObjects, Lights;
    std::array<LotusReward, kLotuses> m_Rewards{};
    int m_ClickedIndex = -1;
    int m_RewardIndex = -1;  // the server's, once it arrived
    bool m_EndSent = false;
    bool m_EndAll = false;
    bool m_AdAsked = false;
};

}  // namespace OrvelUI
