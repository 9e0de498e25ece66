// RateIllustrateForm (form 47): the box ladder. The rates of the three box
// kinds, the quality odds of the box level and of the next one, the level's
// five stage rewards with their state, the stage bar and the upgrade button.
// The upgrade and the claims are the server's; the form pays the upgrade
// locally, adds a claimed reward locally once its answer comes, and redraws
// from "owner.box". An upgrade press waits for its answer.
#pragma once
#include <array>

#include "game/events/all_events.h"
#include "ui/frame/base_form.h"

namespace OrvelUI {

class UpgradeButton;

class RateIllustrateForm final : public BaseForm {
public:
    static constexpr int KindCount = 3;
    static constexpr int RewardCount = 5;
    static constexpr int QualityCount = 8;
    static constexpr std::string_view ShakeTween = "Shake";

    RateIllustrateForm() = default;
    RateIllustrateForm(const RateIllustrateForm& other) : BaseForm(other) {}

    void OnUpgradeClick();
    void OnRewardClick(int index);
    bool Waiting() const { return m_Waiting; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    struct Reward {
        Engine::Ref<Framework::Button> button;
        Engine::Ref<Framework::Image> icon;
        Engine::Ref<TweenAnimation> shake;
        Engine::Ref<Framework::Text> amount;
        Engine::Ref<Engine::SceneObject> mark1, mark2;
    };
    void DrawRates();
    void DrawAll();
    void DrawOdds(Engine::SceneObject& panel, int level);
    void DrawCost();
    void OnBoxInfoUpdate(const Framework::AnyRef& sender, const OrvelGame::Event::BoxInfoUpdateEventArgs& e);
    void OnResourceChanged(const Framework::AnyRef& sender, const OrvelGame::Event::ResourceChangedEventArgs& e);

    Engine::Ref<Engine::SceneObject> RatePanels, BoxDesTxts, OldRatePanel, NewRatePanel, Rewards, RewardSlider;
    Engine::Ref<UpgradeButton> UpgradeBtn;
    Engine::Ref<Framework::Image> m_Fill;
    std::array<Reward, RewardCount> m_Rewards;
    int costNum = 0, costType = 0, rewardNum = 0, rewardType = 0;
    bool m_Waiting = false;
};

}  // namespace OrvelUI
