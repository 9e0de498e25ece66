// The main screen's timed-event buttons: ItemEventButton, the base of every
// button of the event column, and RewardEventButton, the reward events. A
// reward event is Hidden, Shown (its show window runs, it can be opened),
// Active (joined; its active window runs) or Times up (the reward waits for
// its claim, with the red dot); the windows' ends and the times-up flag are
// persisted per player, so the state survives restarts. Group 1 offers the
// events in turn, group 2 always event 3.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "config/game_enums.h"
#include "game/game_events.h"
#include "kit/subscriptions.h"
#include "ui/frame/marquee_host.h"
#include "ui/frame/resource_bar_form.h"

namespace OrvelUI {

// The user data of the event form (forms 29 and 30).
struct EventFormData {
    int Id = 0;
    std::string Title;           // term
    std::string ImageAssetName;  // sprite in "UI/UIForms"
    std::string Des;             // term
    static EventFormData Create(int id, std::string title, std::string imageAssetName, std::string des) {
        return {id, std::move(title), std::move(imageAssetName), std::move(des)};
    }
};

class ItemEventButton : public ItemTipButton {
public:
    // Template values.
    OrvelGame::EventType m_Type = OrvelGame::EventType::Reward;
    int m_GroupId = 1;

    OrvelGame::EventType Type() const { return m_Type; }
    int GroupId() const { return m_GroupId; }
    int Id() const { return m_Id; }
    float Interval() const { return m_Interval; }  // seconds before the host slides it in
    bool Shown() const { return m_Shown; }
    bool Actived() const { return m_Actived; }
    bool Waitting() const { return m_Waitting; }
    void SetWaitting(bool waitting) { m_Waitting = waitting; }
    bool IgnoreInterval() const { return m_IgnoreInterval; }

    virtual void OnInit();
    virtual void OnShow(IMarqueeHost& host);
    virtual void OnUpdate(float /*elapseSeconds*/) {}  // seconds, the host's scaled frame time
    virtual void OnHide() {}
    // The host's slide-in has ended.
    virtual void OnPerform() = 0;
    virtual void OnClick() = 0;
    virtual bool IsDisabled() = 0;
    virtual void Reset() = 0;
    void LoadIconFromAtlas(std::string_view collection, std::string_view assetName);

protected:
    ItemEventButton() = default;
    ItemEventButton(const ItemEventButton& other)
        : ItemTipButton(other), m_Type(other.m_Type), m_GroupId(other.m_GroupId) {}

    Engine::Ref<Framework::Image> m_Icon;
    int m_Id = 0;
    float m_Interval = 0;  // seconds
    bool m_Shown = false;
    bool m_Actived = false;
    bool m_Waitting = false;
    bool m_IgnoreInterval = false;
    MarqueeHostHandle m_Host;
};

class RewardEventButton final : public ItemEventButton, public OrvelKit::Subscriber {
public:
    RewardEventButton() = default;
    RewardEventButton(const RewardEventButton& other) : ItemEventButton(other), OrvelKit::Subscriber(other) {}

    float Duration() const { return m_Duration; }              // seconds, the active window
    double RemainActiveSeconds() const { return m_RemainActiveSeconds; }
    double RemainShowSeconds() const { return m_RemainShowSeconds; }
    bool ShowCountDownPaused() const { return m_PasuedShownCountDown; }
    const EventFormData& FormData() const { return m_FormData; }

    bool NeedShowTipObject() override;
    void OnInit() override;
    void OnShow(IMarqueeHost& host) override;
    void OnUpdate(float elapseSeconds) override;
    void OnHide() override;
    void OnPerform() override {}
    void OnClick() override;
    bool IsDisabled() override { return CurrentRewardEventDisabled(); }
    void Reset() override;

    void LoadData();
    void FreshUI();
    bool CurrentRewardEventDisabled();
    void RecordShowEndTime();
    void RecordActiveEndTime();

    void OnShownRewardEvent(const Framework::AnyRef& sender, const OrvelGame::Event::ShownRewardEventArgs& e);
    void OnActivedRewardEvent(const Framework::AnyRef& sender, const OrvelGame::Event::ActivedRewardEventArgs& e);
    void OnEventFormOpened(const Framework::AnyRef& sender, const OrvelGame::EventFormOpenedArgs& e);
    void OnEventFormClosed(const Framework::AnyRef& sender, const OrvelGame::EventFormClosedArgs& e);

private:
    // The group-1 button of the host holds event 3.
    bool FirstGroupHoldsEvent3() const;
    void ClearStoredWindows(int id);

    Engine::Ref<Framework::Text> m_TxtTitle;
    Engine::Ref<Framework::Text> m_TxtShownCountDown;    // optional
    Engine::Ref<Framework::Text> m_TxtActivedCountDown;  // optional
    Engine::Ref<Framework::Image> m_ImgActivedFill;      // optional
    Engine::Ref<Framework::Image> m_ImgBG;
    std::string m_Title, m_BackgroundAssetName, m_ImageAssetName, m_IconAssetName, m_Des;
    float m_Limit = 0;     // seconds, the show window
    float m_Duration = 0;  // seconds, the active window
    std::optional<std::int64_t> m_ShowEndTime;    // ms, local clock
    std::optional<std::int64_t> m_ActiveEndTime;  // ms, local clock
    double m_RemainShowSeconds = 0;
    double m_RemainActiveSeconds = 0;
    bool m_PasuedShownCountDown = false;
    EventFormData m_FormData;  // the open form's data (the form copies it)
};

}  // namespace OrvelUI
