// The lamp-draw button of the main screen's event column, as the marquee
// needs it until the draw screens exist: it takes part while the main task
// "taskOpen5" is passed and draws remain today (the column's show task tests
// that), shows no interval wait, counts down to the next draw
// ("activity.draw.nextTime", Unix seconds on the server clock) and opens the
// draw's start form.
#pragma once
#include "kit/subscriptions.h"
#include "ui/frame/reward_event_button.h"

namespace OrvelUI {

class DrawEventButton final : public ItemEventButton, public OrvelKit::Subscriber {
public:
    DrawEventButton() { m_Type = OrvelGame::EventType::Draw; }
    DrawEventButton(const DrawEventButton& other) : ItemEventButton(other), OrvelKit::Subscriber(other) {}

    void OnInit() override;
    void OnShow(IMarqueeHost& host) override;
    void OnUpdate(float elapseSeconds) override;  // seconds, scaled
    void OnHide() override { UnsubscribeAll(); }
    void OnPerform() override { m_Shown = true; }
    void OnClick() override;
    bool IsDisabled() override { return false; }
    void Reset() override {}

protected:
    bool NeedShowTipObject() override { return false; }

private:
    void Redraw();
    void OnDrawInfoUpdate(const Framework::AnyRef&, const OrvelGame::Event::DrawInfoUpdateEventArgs&) { Redraw(); }

    Engine::Ref<Framework::Text> m_TxtCountDown;
};

}  // namespace OrvelUI
