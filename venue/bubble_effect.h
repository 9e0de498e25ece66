// The bubble effects that follow a parent entity: BubbleEffect hides itself
// after its Duration, CountDownBubbleEffect shows a progress fill and reports
// taps to one listener and never hides itself. Nothing in the game shows them
// yet; they are complete entities for whoever does.
#pragma once
#include <functional>
#include <string>

#include "config/constant.h"
#include "kit/entity_base.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_animation.h"
#include "platform/framework/entity_component.h"
#include "platform/framework/widget_pointer.h"
#include "venue/accessory_entity_data.h"

namespace OrvelGame {

class BubbleEffectData final : public AccessoryEntityData {
public:
    Constant::BubbleType Type = Constant::BubbleType::Undefined;
    float Duration = 0.0f;  // seconds, scaled
    std::string AnimationName;

    // A pooled record with a new serial id and every argument.
    static BubbleEffectData* Create(Constant::BubbleType type, int dataId, int parentEntityId, float duration, float x, float y,
                                    float z, std::string animationName);
    void Clear() override;
};

using OnBubbleClick = std::function<void()>;

// Attaches the effect to its data's parent entity at the data's local position
// and names it "<kind> [<entity id>]"; false (logged) when it has no data.
class AttachedBubbleEffect : public OrvelKit::EntityBase {
public:
    const BubbleEffectData* EffectData() const { return m_Data; }
    // The icon the effect shows: none.
    std::string GetIconResourceName() const { return {}; }

protected:
    AttachedBubbleEffect() = default;
    AttachedBubbleEffect(const AttachedBubbleEffect& other) : OrvelKit::EntityBase(other) {}

    void OnInit(const Framework::AnyRef& userData) override;
    bool Attach(std::string_view kind);
    void OnHide(bool isShutdown, const Framework::AnyRef& userData) override;
    // Every renderer, sprite and world text below the effect is enabled again.
    void EnableRenderers();

    BubbleEffectData* m_Data = nullptr;  // owned by the base between show and hide
    Engine::Ref<Engine::SpriteRenderer> m_Mood;  // the child "Mood"
};

class BubbleEffect final : public AttachedBubbleEffect {
protected:
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    Engine::Routine HideCo(float seconds);
};

class CountDownBubbleEffect final : public AttachedBubbleEffect, public Framework::PointerClickHandler {
public:
    static constexpr float kDefaultFullHeight = 1.5f;  // the fill's vertical scale when full
    static constexpr float kClickSlop = 10.0f;         // screen units; this far or more is a drag

    // value 0 empty to 1 full: the fill's vertical scale is the full height times value.
    void UpdateProgress(float value);
    float FullHeight() const { return m_FullHeight; }
    void SetOnBubbleClickListener(OnBubbleClick listener) { m_Listener = std::move(listener); }
    void RemoveOnBubbleClickListener() { m_Listener = nullptr; }
    void OnPointerClick(const Framework::PointerEventData& e) override;

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    Engine::Ref<Engine::Transform> m_Fill;  // the child "Mask/Fill"
    float m_FullHeight = kDefaultFullHeight;
    Engine::Ref<Engine::TweenAnimation> m_Tween;
    OnBubbleClick m_Listener;
};

}  // namespace OrvelGame
