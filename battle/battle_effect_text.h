// The floating damage or recovery text of a role (entity row 42, group
// "Effect"): it rises 0.6 units along its local y over 0.5 s of game time
// (quadratic ease-out), then plays the fade tweens of its two texts one
// after the other and hides itself. Hiding rewinds the fades and puts the
// template's colours back, so a text shown again starts as the template does.
#pragma once
#include <string>

#include "kit/entity_base.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/tween_animation.h"

namespace OrvelGame::Battle {

class BattleEffectTextData final : public OrvelKit::EntityData {
public:
    std::string Value;
    Engine::Color Color{1.0f, 1.0f, 1.0f, 1.0f};

    // A pooled record with a new serial id at position, with the template's own rotation and scale.
    static BattleEffectTextData* Create(int dataId, Engine::Vector3 position, std::string value, Engine::Color color);
    void Clear() override;
};

class BattleEffectText final : public OrvelKit::EntityBase {
public:
    static constexpr const char* kTextPath = "Text_Value";
    static constexpr const char* kInnerTextPath = "Text_Value/Text_Value2";
    static constexpr float kRise = 0.6f;         // units, local y
    static constexpr float kRiseSeconds = 0.5f;  // seconds, scaled

    BattleEffectText() = default;
    BattleEffectText(const BattleEffectText&) = default;

    Engine::WorldText* TxtValue() const { return m_TxtValue.Get(); }
    Engine::WorldText* TxtValueBorder() const { return m_TxtValueBorder.Get(); }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    Engine::Routine ShowCo();

    Engine::Ref<Engine::WorldText> m_TxtValue, m_TxtValueBorder;
    Engine::Ref<Engine::TweenAnimation> m_AnimationFade1, m_AnimationFade2;
    Engine::Color m_TemplateColor{1.0f, 1.0f, 1.0f, 1.0f}, m_TemplateBorderColor{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace OrvelGame::Battle
