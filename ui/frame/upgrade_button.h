// UpgradeButton: the cost button of every upgrade step. The owning form hands
// it the step (UpdateValue, then FreshState(false)); the button draws the
// cost, brings the cost's counter forward on the resource bar, decides
// whether the step can be taken (the cost at most the balance of its cost
// type, and fame enough where fame widgets are shown), picks its face and on
// a press runs the form's action or shows the insufficient-materials tip. It
// redraws on a balance change of its cost's currency or of fame.
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "config/constant.h"
#include "config/game_enums.h"
#include "game/game_events.h"
#include "kit/senior_button.h"
#include "kit/subscriptions.h"
#include "platform/engine/particles.h"
#include "platform/framework/widgets.h"

namespace OrvelUI {

class UpgradeButton final : public OrvelKit::UI::SeniorButton, public OrvelKit::Subscriber {
public:
    static constexpr std::string_view FameShortColor = "#ED5A5A";
    static constexpr std::string_view FameColor = "#FFFCEE";

    UpgradeButton() = default;
    UpgradeButton(const UpgradeButton& other)
        : SeniorButton(other), OrvelKit::Subscriber(other), m_ResourceType(other.m_ResourceType),
          m_EnableSprite(other.m_EnableSprite), m_DisableSprite(other.m_DisableSprite),
          m_UnlockSprite(other.m_UnlockSprite), m_EvolutionSprite(other.m_EvolutionSprite) {}

    // Template values.
    OrvelGame::Constant::ResourceType m_ResourceType = OrvelGame::Constant::ResourceType::Coin;
    Framework::SpriteRef m_EnableSprite;
    Framework::SpriteRef m_DisableSprite;
    std::optional<Framework::SpriteRef> m_UnlockSprite;
    Framework::SpriteRef m_EvolutionSprite;

    void UpdateValue(double cost, int fame, int fameAdd, int level, int costType);
    void FreshState(bool isAction);
    void SetEvolutionLevels(const std::vector<int>& levels) { m_EvolutionLevels = levels; }
    void SetOnUpgradeListener(std::function<void()> action) { m_OnUpgrade = std::move(action); }
    void PlayUnlockEffect();
    void PlayUpgradeEffect();
    void PlayEvolutionEffect();
    void DoClick();
    void OnResourceChanged(const Framework::AnyRef& sender, const OrvelGame::Event::ResourceChangedEventArgs& e);

    bool State() const { return m_State; }
    int Level() const { return m_Level; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void Bind();
    bool IsEvolutionStep() const;
    void PlayFameFlight();

    bool m_Bound = false;
    Engine::Ref<Framework::Text> m_TxtNameLabel;
    Engine::Ref<Framework::Text> m_TxtCostValue;
    Engine::Ref<Framework::Image> m_TxtCostImage;
    Engine::Ref<Framework::Text> m_TxtFameLabel;
    Engine::Ref<Framework::Text> m_TxtFameValue;
    Engine::Ref<Engine::ParticleSystem> m_UnlockParticleSystem;
    Engine::Ref<Engine::ParticleSystem> m_UpgradeParticleSystem;
    Engine::Ref<Engine::ParticleSystem> m_EvolutionParticleSystem;

    int m_Level = 0;
    std::vector<int> m_EvolutionLevels;
    double m_Cost = 0.0;
    OrvelGame::CostType m_costType = OrvelGame::CostType::Coin;
    int m_Fame = 0;
    int m_FameAdd = 0;
    bool m_State = false;
    std::function<void()> m_OnUpgrade;
};

}  // namespace OrvelUI
