// The venue battle event's form (form 27): the player's demon roles, one per
// ally slot, against the chapter's enemy, drawn by the model preview into the
// raw image "m_RolesImage". The fight is decided before it starts: it is won
// when the allies' summed ability reaches the enemy's. A win pays coins from
// the venue's income (doubled after a rewarded advert) into the local player
// record and moves the event to the next chapter; nothing is sent to the
// game server. States: 0 ready, 1 fighting (1.6 s, scaled), 2 won.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "kit/model_show_component.h"
#include "kit/sdk_components.h"
#include "platform/engine/routine.h"
#include "platform/framework/widgets.h"
#include "ui/frame/base_form.h"
#include "venue/enemy.h"

namespace Engine {
class ParticleSystem;
}

namespace OrvelGame::Battle {

class BattleForm final : public OrvelUI::BaseForm, public OrvelKit::IAdSource {
public:
    static constexpr int kAllySlots = 6;
    static constexpr int kReady = 0, kFighting = 1, kWon = 2;
    static constexpr float kAttackSeconds = 0.6f;  // scaled: the attacks until the hits
    static constexpr float kHitSeconds = 1.0f;     // scaled: the hits until the enemy falls
    static constexpr float kWinSeconds = 2.0f;
    static constexpr glm::ivec3 kPreviewSize{900, 600, 1};
    static constexpr float m_AllyLocalFixX = -0.24f, m_AllyLocalFixY = 0.16f, m_EnemyLocalFixX = 0.32f;

    // Template values: the start button's sprites while ready and while fighting.
    Framework::SpriteRef m_BtnGreenBig, m_BtnGreyBig;

    BattleForm() = default;
    BattleForm(const BattleForm& other)
        : BaseForm(other), m_BtnGreenBig(other.m_BtnGreenBig), m_BtnGreyBig(other.m_BtnGreyBig) {}

    int State() const { return m_State; }
    int AllyAbility() const { return m_AllyAbility; }
    double CoinReward() const { return m_CoinReward; }
    const std::optional<BattleEventFormData>& FormData() const { return m_FormData; }
    const std::vector<OrvelKit::ModelShowData>& RoleModelShowDatas() const { return m_RoleModelShowDatas; }
    Engine::Vector3 AllyLocalOffset(int slot) const { return m_AllyLocalOffsets[static_cast<std::size_t>(slot)]; }
    Engine::Vector3 EnemyLocalOffset() const { return m_EnemyLocalOffset; }
    Framework::RawImage* RolesImage() const { return m_RolesImage.Get(); }
    Framework::Button* GetBattleButton() const { return m_BtnStartBattle.Get(); }
    void RemoveCompleteCallback() {}

    void OnBtnStartBattleClick();
    void OnBtnClaimClick();
    void OnBtnDoubleClaimClick();
    void OnBtnCloseClick() override;
    void AdEvent(bool played, OrvelKit::AdType adType) override;

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    void Load();
    void Refresh();
    void Claim(int multiplier);
    void OnAllyModelCreated(Engine::SceneObject& model);
    void OnEnemyModelCreated(Engine::SceneObject& model);
    Engine::Routine Fight();
    Engine::Routine Win();

    Engine::Ref<Framework::Text> m_TxtAllyAbility;
    Engine::Ref<Framework::RawImage> m_RolesImage;
    Engine::Ref<Framework::Text> m_TxtEnemyAbility;
    Engine::Ref<Framework::Text> m_TxtReward;
    Engine::Ref<Framework::Button> m_BtnStartBattle;
    Engine::Ref<Framework::Button> m_BtnClaim;
    Engine::Ref<Framework::Button> m_BtnDoubleClaim;
    Engine::Ref<Engine::SceneObject> m_VSObject;
    Engine::Ref<OrvelUI::TweenAnimation> m_WinAmim;
    Engine::Ref<Engine::ParticleSystem> m_AllyHitEffect;
    Engine::Ref<Engine::ParticleSystem> m_EnemyHitEffect;
    int m_AllyAbility = 0;
    std::optional<BattleEventFormData> m_FormData;
    double m_CoinReward = 0;
    std::vector<OrvelKit::ModelShowData> m_RoleModelShowDatas;
    std::vector<Engine::Ref<Engine::SceneObject>> m_ShownAllyModels;
    Engine::Ref<Engine::SceneObject> m_ShownEnemyModel;
    std::vector<Engine::Vector3> m_AllyLocalOffsets;
    Engine::Vector3 m_EnemyLocalOffset{0.0f};
    int m_State = kReady;
};

}  // namespace OrvelGame::Battle
