// The battle event's button in the main screen's event column: once the
// monsters are unlocked (condition flag 8) the marquee slides it in every
// "BattleGap" minutes and it shows the current event chapter's enemy on the
// map. A first tap moves the camera to the enemy; a tap while the camera still
// stands where that move ended asks the enemy to open the battle-event form.
// The event's end (BattleFinishedArgs) slides it out again.
#pragma once
#include "game/game_events.h"
#include "kit/subscriptions.h"
#include "platform/engine/math.h"
#include "ui/frame/reward_event_button.h"

namespace OrvelGame::Battle {

class BattleEventButton final : public OrvelUI::ItemEventButton, public OrvelKit::Subscriber {
public:
    static constexpr float kFindSeconds = 1.0f;  // scaled
    static constexpr float kFindZoom = 25.0f;
    static constexpr float kFoundDistance = 0.5f;  // world units
    static constexpr const char* kIconCollection = "Role";

    BattleEventButton() { m_Type = EventType::Battle; }
    BattleEventButton(const BattleEventButton& other) : ItemEventButton(other), OrvelKit::Subscriber(other) {}

    void OnInit() override;
    void OnShow(OrvelUI::IMarqueeHost& host) override;
    void OnHide() override;
    // Never marks itself shown or active: the marquee waits the whole interval each time.
    void OnPerform() override;
    void OnClick() override;
    bool IsDisabled() override;
    void Reset() override {}

    bool Finding() const { return m_Finding; }
    bool HasFoundCameraPos() const;
    Engine::Vector3 FoundCameraPos() const { return m_FindedCameraPos; }

protected:
    bool NeedShowTipObject() override { return false; }

private:
    void OnBattleFinished(const Framework::AnyRef& sender, const BattleFinishedArgs& e);
    void ForgetCameraPos();

    bool m_Finding = false;
    Engine::Vector3 m_FindedCameraPos{0.0f};  // infinite on every axis while none is stored
};

}  // namespace OrvelGame::Battle
