// CommonButton: a small hover and press look for a clickable object. Hover
// fades its alpha group to 0.7 over 0.3 s, a press dims it to 0.6, the
// release shows 0.7 and clicks. Left button (and touches) only.
#pragma once
#include "platform/engine/behaviour.h"
#include "platform/engine/canvas.h"
#include "platform/engine/object.h"
#include "platform/framework/widget_pointer.h"
#include "platform/framework/widget_signal.h"

namespace OrvelKit {

class CommonButton final : public Engine::Behaviour,
                           public Framework::PointerEnterHandler,
                           public Framework::PointerExitHandler,
                           public Framework::PointerDownHandler,
                           public Framework::PointerUpHandler {
public:
    static constexpr float FadeTime = 0.3f;  // seconds, scaled
    static constexpr float OnHoverAlpha = 0.7f;
    static constexpr float OnClickAlpha = 0.6f;

    CommonButton() = default;
    CommonButton(const CommonButton& other) : Behaviour(other) {}

    Framework::Signal<>& OnHover() { return m_OnHover; }
    Framework::Signal<>& OnClick() { return m_OnClick; }
    Engine::AlphaGroup* CanvasGroup() const { return m_CanvasGroup.Get(); }

    void OnPointerEnter(const Framework::PointerEventData& e) override;
    void OnPointerExit(const Framework::PointerEventData& e) override;
    void OnPointerDown(const Framework::PointerEventData& e) override;
    void OnPointerUp(const Framework::PointerEventData& e) override;

protected:
    void OnCreate() override;
    void OnDisable() override;

private:
    Framework::Signal<> m_OnHover;
    Framework::Signal<> m_OnClick;
    Engine::Ref<Engine::AlphaGroup> m_CanvasGroup;
};

}  // namespace OrvelKit
