// The main screen's two marquee columns: the rewarded-ad offers, which slide
// in on the right, one picked by weight every few seconds (Param "AD_Gap"),
// and leave again after the offer's Last seconds unless watched; and the
// timed-event buttons, which slide in on the left once their interval and
// their feature condition allow. MarqueeColumns sits on the main screen's
// template with the buttons below it (found by their widget names); the main
// screen drives it (OnInit once, OnOpen, OnUpdate each frame with its scaled
// time, OnClose) and switches the ad column with SetActiveAdButtons. The
// event panels find it under the main screen that GameController::GameForm
// answers (marquee_services.cpp).
//
// Column geometry (local units of the buttons' parent): an ad button rests
// at x -120 and leaves to x 120, the n-th (from 0) at y -260 - 180 n; an
// event button rests at x 120 and leaves to x -120, at y -80 - 180 n. Every
// slide lasts SlideSeconds (scaled); the buttons below a leaving one close up.
#pragma once
#include <string>
#include <vector>

#include "game/game_events.h"
#include "kit/base_task.h"
#include "kit/subscriptions.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/routine.h"
#include "ui/frame/item_ad_button.h"
#include "ui/frame/marquee_host.h"
#include "ui/frame/reward_event_button.h"

namespace OrvelUI {

class MarqueeColumns final : public Engine::Behaviour, public IMarqueeHost, public OrvelKit::Subscriber {
public:
    static constexpr float SlideSeconds = 0.5f;  // scaled
    static constexpr float RowHeight = 180.0f;
    static constexpr float AdTop = -260.0f;
    static constexpr float EventTop = -80.0f;
    static constexpr float ShownX = 120.0f;  // events rest here, ads leave here
    static constexpr float EventCheckSeconds = 1.0f;

    MarqueeColumns() = default;
    MarqueeColumns(const MarqueeColumns& other) : Behaviour(other), OrvelKit::Subscriber(other) {}

    // Finds and initialises the buttons; the ad candidates are double income,
    // speed-up and more students, the event buttons the battle-event and draw
    // buttons (when the template has them) and the two reward-event buttons.
    void OnInit();
    void OnOpen();
    void OnUpdate(float elapseSeconds);  // seconds, scaled
    void OnClose();
    void SetActiveAdButtons(bool active);
    bool AdButtonActived() const { return m_AdButtonActived; }
    // The venue map can unlock a coach (never, in this venue).
    bool EnableUseAdGiveGem() const;
    void ForceShowEventButton(OrvelGame::EventType type);

    void ShowMarqueeAdButton(ItemAdButton& button, bool animated) override;
    void HideMarqueeAdButton(ItemAdButton& button) override;
    void ShowMarqueeEventButton(ItemEventButton& button, bool animated) override;
    void HideMarqueeEventButton(ItemEventButton& button) override;
    bool EventShowing() const override { return m_EventShowing; }
    bool EventWaitting() const { return m_EventWaitting; }
    RewardEventButton* RewardEventButton1() const override { return m_RewardEventButton1.Get(); }
    RewardEventButton* RewardEventButton2() const override { return m_RewardEventButton2.Get(); }
    Engine::Object& HostObject() override { return Owner(); }

    void OnAdActived(const Framework::AnyRef& sender, const OrvelGame::Event::ActivedAdEventArgs& e);
    void OnHideMarqueeEventButton(const Framework::AnyRef& sender, const OrvelGame::Event::HideMarqueeEventButtonArgs& e);

    // The five ad buttons by name (nullptr when the template lacks one).
    ItemAdButton* AdButton(OrvelKit::AdType type) const;
    std::vector<ItemAdButton*> ShownAdButtons() const;
    std::vector<ItemEventButton*> ShownEventButtons() const;
    int AdInterval() const { return m_AdInterval; }  // seconds

    void CheckMarqueeAdButtonStates(float elapseSeconds);
    void CheckMarqueeEventButtonStates(float elapseSeconds);

private:
    Engine::Routine ShowAdRoutine(Engine::Ref<ItemAdButton> button, bool animated);
    Engine::Routine HideAdRoutine(Engine::Ref<ItemAdButton> button);
    Engine::Routine ShowEventRoutine(Engine::Ref<ItemEventButton> button, bool animated);
    Engine::Routine HideEventRoutine(Engine::Ref<ItemEventButton> button);
    bool AdSliding() const { return m_AdShowing || m_AdHiding; }

    std::vector<Engine::Ref<ItemAdButton>> m_AdButtons;  // all five, shown and updated together
    std::vector<Engine::Ref<ItemEventButton>> m_EventButtons;
    std::vector<Engine::Ref<ItemAdButton>> m_AvailableMarqueeAdButtons;
    std::vector<Engine::Ref<ItemAdButton>> m_ShownMarqueeAdButtons;
    std::vector<Engine::Ref<ItemAdButton>> m_PendingAdShows;  // asked, not yet in the column
    float m_AdCountTime = 0;  // seconds, scaled
    int m_AdInterval = 0;     // seconds
    bool m_AdShowing = false;
    bool m_AdHiding = false;
    bool m_AdResourceGetShowing = false;
    bool m_AdButtonActived = false;
    bool m_ShouldShowAdButtons = true;
    bool m_ShouldShowEventButtons = true;
    bool m_GapsErrorLogged = false;
    std::vector<Engine::Ref<ItemEventButton>> m_AvailableMarqueeEventButtons;
    std::vector<Engine::Ref<ItemEventButton>> m_ShownMarqueeEventButtons;
    std::vector<Engine::Ref<ItemEventButton>> m_PendingEventShows;
    float m_EventCountTime = 0;  // seconds, scaled
    int m_EventInterval = 0;     // seconds
    bool m_EventShowing = false;
    bool m_EventHiding = false;
    bool m_EventWaitting = false;
    Engine::Ref<RewardEventButton> m_RewardEventButton1;
    Engine::Ref<RewardEventButton> m_RewardEventButton2;
    bool m_Initialized = false;
};

// Hides an ad offer Duration seconds (scaled) after it was offered.
class GameFormHideMarqueeAdButtonTask final : public OrvelKit::BaseTask {
public:
    MarqueeHostHandle GameForm;
    Engine::Ref<ItemAdButton> Handle;
    float Duration = 0;  // seconds, scaled
    float CountTime() const { return m_CountTime; }

    void OnStart() override;
    void Clear() override;
    std::string ToString() const;

protected:
    void OnInternalUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    float m_CountTime = 0;  // seconds, scaled
};

// Slides an event button in once its interval has been counted while its
// feature condition held, and no other event button is being shown.
class GameFormShowMarqueeEventButtonTask final : public OrvelKit::BaseTask {
public:
    MarqueeHostHandle GameForm;
    Engine::Ref<ItemEventButton> Handle;
    float Interval = 0;  // seconds, scaled
    float CountTime() const { return m_CountTime; }

    void OnStart() override;
    void Clear() override;
    std::string ToString() const;
    // The button's feature allows it now (draw runs left, fame, the day's gifts, the guide).
    static bool ConditionHolds(const ItemEventButton& button);

protected:
    void OnInternalUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    void Complete();

    float m_CountTime = 0;  // seconds, scaled
    bool m_Completed = false;
};

}  // namespace OrvelUI
