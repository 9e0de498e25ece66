// The lamp draw's button of the main screen's event column: it takes part
// while the main task "taskOpen5" is passed and runs are left today (the
// column's show task tests that), opens the draw's start form while runs are
// left, counts down to the next run on the server clock, and leaves the
// column when a run closes with the day's runs used. DrawButton is the
// stand-alone cooldown badge beside the main screen's draw button; it counts
// on the server clock too, so the two never disagree.
#pragma once
#include <cstdint>
#include <optional>

#include "kit/subscriptions.h"
#include "platform/engine/behaviour.h"
#include "ui/frame/reward_event_button.h"

namespace OrvelUI {

// Seconds of the lamp draw's cooldown left at nowMs (milliseconds since
// 1970): "DrawCD" less the seconds since the last run; nothing while no run
// time is known ("activity.draw.nextTime" absent).
std::optional<float> DrawCooldownAt(std::int64_t nowMs);
// The same on the server clock.
std::optional<float> DrawCooldownLeft();
// Today's runs are below "DrawChance".
bool DrawRunsLeft();

class DrawEventButton final : public ItemEventButton, public OrvelKit::Subscriber {
public:
    DrawEventButton() { m_Type = OrvelGame::EventType::Draw; }
    DrawEventButton(const DrawEventButton& other) : ItemEventButton(other), OrvelKit::Subscriber(other) {}

    void OnInit() override;
    void OnShow(IMarqueeHost& host) override;
    void OnUpdate(float elapseSeconds) override;
    void OnHide() override { UnsubscribeAll(); }
    void OnPerform() override { m_Shown = true; }
    void OnClick() override;
    bool IsDisabled() override { return false; }
    void Reset() override {}

    bool CoolingDown() const { return cdFlag; }
    float CdTime() const { return m_CdTime; }

protected:
    bool NeedShowTipObject() override { return false; }

private:
    void Redraw();
    void ShowTime(bool shown);
    void OnDrawInfoUpdate(const Framework::AnyRef&, const OrvelGame::Event::DrawInfoUpdateEventArgs& e);
    void OnDrawFormClosed(const Framework::AnyRef&, const OrvelGame::DrawFormClosedArgs& e);

    Engine::Ref<Framework::Text> m_TxtTime;
    float m_CdTime = 0.0f;
    bool cdFlag = false;
};

class DrawButton final : public Engine::Behaviour, public OrvelKit::Subscriber {
public:
    DrawButton() = default;
    DrawButton(const DrawButton& other) : Behaviour(other), OrvelKit::Subscriber(other) {}

    bool CoolingDown() const { return cdFlag; }

protected:
    void OnEnable() override;
    void OnDisable() override { UnsubscribeAll(); }
    void Start() override { Redraw(); }
    void Update() override;

private:
    void Redraw();
    void ShowBadge(bool shown);
    void OnDrawFormClosed(const Framework::AnyRef&, const OrvelGame::DrawFormClosedArgs&) { Redraw(); }

    Engine::Ref<Framework::Text> m_TxtTime;
    float m_CdTime = 0.0f;
    bool cdFlag = false;
};

}  // namespace OrvelUI
