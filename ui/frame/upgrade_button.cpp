/*
 * Shows the price of an upgrade and lets a click through only while it can be paid. UpdateValue
 * merely stores the figures; FreshState turns them into labels, sprite and m_State, and has to
 * follow it. DoClick trusts m_State without reading the balances again, so resource events rerun
 * FreshState while the button is enabled. The particle effects stand apart from this state.
 */
#include "ui/frame/upgrade_button.h"

#include <algorithm>

#include "kit/asset_utility.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "platform/engine/transform.h"
#include "ui/frame/base_form.h"
#include "ui/frame/frame_services.h"
#include "ui/frame/resource_bar_form.h"

namespace OrvelUI {

using OrvelGame::Constant;

void UpgradeButton::Bind() {
    // Called by each method that needs the widgets, so these work in any order. The flag is set
    // before the lookups, and a widget not found is not searched for again.
    if (m_Bound) return;
    m_Bound = true;
    m_TxtNameLabel = FindWidget<Framework::Text>(Owner(), "m_TxtNameLabel");
    m_TxtCostValue = FindWidget<Framework::Text>(Owner(), "m_TxtCostValue");
    m_TxtCostImage = FindWidget<Framework::Image>(Owner(), "m_TxtCostImage");
    m_TxtFameLabel = FindWidget<Framework::Text>(Owner(), "m_TxtFameLabel");
    m_TxtFameValue = FindWidget<Framework::Text>(Owner(), "m_TxtFameValue");
    m_UnlockParticleSystem = FindWidget<Engine::ParticleSystem>(Owner(), "m_UnlockParticleSystem");
    m_UpgradeParticleSystem = FindWidget<Engine::ParticleSystem>(Owner(), "m_UpgradeParticleSystem");
    m_EvolutionParticleSystem = FindWidget<Engine::ParticleSystem>(Owner(), "m_EvolutionParticleSystem");
}

void UpgradeButton::OnCreate() { SeniorButton::OnCreate(); }

void UpgradeButton::OnEnable() {
    SeniorButton::OnEnable();
    // Tied to being enabled: a balance that changes while the button is disabled does not refresh
    // it.
    Subscribe<&UpgradeButton::OnResourceChanged>(this);
}

void UpgradeButton::OnDisable() {
    SeniorButton::OnDisable();
    UnsubscribeAll();
}

void UpgradeButton::Start() {
    SeniorButton::Start();
    OnClick().AddListener([this] { DoClick(); });
}

void UpgradeButton::UpdateValue(double cost, int fame, int fameAdd, int level, int costType) {
    m_Cost = cost;
    m_Fame = fame;
    m_FameAdd = fameAdd;
    m_Level = level;
    m_costType = static_cast<OrvelGame::CostType>(costType);
}

bool UpgradeButton::IsEvolutionStep() const {
    // Looks at the level the next upgrade reaches: with 10 in the list, the step is an evolution
    // at level 9.
    return std::find(m_EvolutionLevels.begin(), m_EvolutionLevels.end(), m_Level + 1) != m_EvolutionLevels.end();
}

void UpgradeButton::FreshState(bool) {
    Bind();
    IFrameServices& services = FrameServices();
    const int costType = static_cast<int>(m_costType);
    if (Framework::Image* icon = m_TxtCostImage.Get()) {
        if (Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource())
            OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, "UI/UICommon",
                                                          OrvelKit::AssetUtility::GetCostSpriteName(costType), *icon, false);
    }
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI()) {
        if (auto* bar = OrvelKit::UIExtension::GetUIFormByType<ResourceBarForm>(*ui, OrvelKit::UIFormType::U_ResourceBar))
            bar->ShowItem(m_costType);
    }
    if (Framework::Text* cost = m_TxtCostValue.Get()) cost->SetText(OrvelKit::Utilities::Format::FormatFloatValue(m_Cost));
    if (Framework::Text* label = m_TxtNameLabel.Get()) {
        label->SetTerm(m_Level > 0 ? "Upgrade" : "Unlock");
        // Set last, so an evolution step wins over both other labels.
        if (IsEvolutionStep()) label->SetTerm("Evolution");
    }
    // Every cost type is checked against its own balance.
    m_State = m_Cost <= static_cast<double>(services.GetItemNum(costType));

    Framework::Text* fameLabel = m_TxtFameLabel.Get();
    Framework::Text* fameValue = m_TxtFameValue.Get();
    // The fame condition belongs to its labels: a button lacking either one depends on the cost
    // alone.
    if (fameLabel && fameValue) {
        const std::int64_t fame = services.GetItemNum(static_cast<int>(OrvelGame::CostType::Fame));
        // Fame can only withdraw the state, never grant it. A cost of 500 with 600 in hand passes,
        // but 20 fame where 30 is required still turns it off.
        if (m_State) m_State = fame >= m_Fame;
        const bool shown = m_Fame > 0;
        fameLabel->Owner().SetActive(shown);
        fameValue->Owner().SetActive(shown);
        fameValue->SetText(fmt::format("{0}", m_Fame));
        const std::string_view colour = fame < m_Fame ? FameShortColor : FameColor;
        fameLabel->SetColor(colour);
        fameValue->SetColor(colour);
    }

    Framework::SpriteRef face;
    if (m_Level <= 0) {
        // The unlock sprite is optional; the enabled one stands in and is kept for later
        // refreshes.
        if (!m_UnlockSprite) m_UnlockSprite = m_EnableSprite;
        face = m_State ? *m_UnlockSprite : m_DisableSprite;
    } else {
        face = m_State ? m_EnableSprite : m_DisableSprite;
        if (IsEvolutionStep()) face = m_State ? m_EvolutionSprite : m_DisableSprite;
    }
    if (auto* image = Owner().GetComponent<Framework::Image>()) image->SetSprite(face);
}

void UpgradeButton::OnResourceChanged(const Framework::AnyRef&, const OrvelGame::Event::ResourceChangedEventArgs& e) {
    const Constant::ResourceType type = e.ResourceType;
    // Fame counts whatever the cost type is, since it is a second condition of m_State. Other
    // resources cannot change the result and are ignored.
    if (type == Constant::ResourceType::Fame || type == m_ResourceType || type == OrvelGame::ToResourceType(m_costType))
        FreshState(true);
}

void UpgradeButton::DoClick() {
    if (m_State) {
        if (m_OnUpgrade) m_OnUpgrade();
    } else {
        // An unaffordable button stays clickable so that it can say why nothing happens.
        FrameServices().ShowInsufficientMaterialsTip();
    }
}

namespace {
void Restart(Engine::ParticleSystem* effect) {
    if (!effect) return;
    // A running effect is stopped first, so a quick second upgrade plays it from the start.
    if (effect->IsPlaying()) effect->Stop(true);
    effect->Play(true);
}
}  // namespace

void UpgradeButton::PlayFameFlight() {
    // The flight starts at this button's position, and only when the step adds fame.
    if (m_FameAdd > 0) FrameServices().PlayUIEffectFame(GetTransform().Position());
}

void UpgradeButton::PlayUnlockEffect() {
    Bind();
    Restart(m_UnlockParticleSystem.Get());
    PlayFameFlight();
}

void UpgradeButton::PlayUpgradeEffect() {
    Bind();
    Restart(m_UpgradeParticleSystem.Get());
    PlayFameFlight();
}

// Unlike the other two effects, this one starts no fame flight.
void UpgradeButton::PlayEvolutionEffect() {
    Bind();
    Restart(m_EvolutionParticleSystem.Get());
}

}  // namespace OrvelUI
