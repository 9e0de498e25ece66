// TextFadeEffect: a floating amount ("+12", "-5") that rises 0.6 units over
// 0.4 s of game time, fades through the template's "Fade" tween and the tween
// of its child "Inner", and then hides. Nothing in the game shows it yet.
#pragma once
#include <string>

#include "kit/entity_base.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/tween_animation.h"
#include "platform/framework/entity_component.h"

namespace OrvelGame {

class TextFadeEffectData final : public OrvelKit::EntityData {
public:
    double Coin = 0.0;

    // A pooled record with a new serial id, the row, the position and the amount.
    static TextFadeEffectData* Create(int dataId, float coin, float x, float y, float z);
    void Clear() override;
};

class TextFadeEffect final : public OrvelKit::EntityBase {
public:
    static constexpr float kRise = 0.6f;         // units
    static constexpr float kRiseSeconds = 0.4f;  // seconds, scaled
    static constexpr const char* kFadeTween = "Fade";

    // "+" and the amount for 0 or more, else "-" and its magnitude.
    static std::string AmountText(double coin);

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    Engine::Routine FadeCo();

    Engine::Ref<Engine::WorldText> m_Text, m_InnerText;
    Engine::Ref<Engine::TweenAnimation> m_Fade, m_InnerFade;
};

}  // namespace OrvelGame
