// The reward event form (forms 29 and 30, two layouts of one class) and its
// panels: RewardEventPanel1, a contest on the monsters' total ability,
// started for free or after an advert (which doubles the reward);
// RewardEventPanel2, a contest on fame with a coin entry fee, whose reward an
// advert doubles at the claim; RewardEventPanel3, an instant gift of coins,
// jade, or more jade after an advert. A contest keeps its estimate and its
// target range [min, max] in the settings from its start to its claim, and
// pays estimate x ratio, where the ratio is how far the current value got
// into the range (0 below min, 1 at or above max).
#pragma once
#include <functional>
#include <optional>

#include "game/game_events.h"
#include "kit/sdk_components.h"
#include "kit/subscriptions.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/routine.h"
#include "ui/frame/base_form.h"
#include "ui/frame/reward_event_button.h"

namespace OrvelUI {

class UpgradeButton;

// The share of a contest's reward: 0 when current is 0 or below min, else
// (min(current, max) - min) / (max - min) in single precision; with
// min = max, 1 once current reaches max.
float RewardEventRatio(int current, int min, int max);

class ItemEventPanel : public Engine::Behaviour {
public:
    int Id() const { return m_Id; }
    Framework::Button* BtnCoinClaim() const { return m_BtnCoinClaim.Get(); }
    Framework::Button* BtnGemClaim() const { return m_BtnGemClaim.Get(); }
    Framework::Button* BtnAdClaim() const { return m_BtnAdClaim.Get(); }
    Framework::Text* TxtReward() const { return m_TxtReward.Get(); }

    virtual bool ShowClaimPanel() const = 0;
    virtual void OnInit(int id);
    virtual void OnShow(int currentId);
    virtual void OnUpdate(float /*elapseSeconds*/, float /*realElapseSeconds*/) {}  // seconds, scaled / unscaled
    virtual void OnHide() {}
    virtual void OnBtnCoinClaimClick() {}
    virtual void OnBtnGemClaimClick() {}
    virtual void OnBtnAdClaimClick() {}
    virtual void FreshUI(int currentId);
    void SetOnRewardClaimedCallback(std::function<void()> callback) { m_OnRewardClaimed = std::move(callback); }

protected:
    ItemEventPanel() = default;
    ItemEventPanel(const ItemEventPanel& other) : Behaviour(other) {}
    void InvokeClaimed() {
        if (m_OnRewardClaimed) m_OnRewardClaimed();
    }

    Engine::Ref<Engine::SceneObject> m_ClaimPanel;
    Engine::Ref<Framework::Text> m_TxtReward;
    Engine::Ref<Framework::Button> m_BtnCoinClaim;  // optional
    Engine::Ref<Framework::Button> m_BtnGemClaim;   // optional
    Engine::Ref<Framework::Button> m_BtnAdClaim;    // optional
    int m_Id = 0;
    std::function<void()> m_OnRewardClaimed;
};

class ActivableEventPanel : public ItemEventPanel {
public:
    virtual bool ShowActivePanel() const = 0;
    void FreshUI(int currentId) override;
    Framework::Text* TxtCountDownTime() const { return m_TxtCountDownTime.Get(); }

protected:
    ActivableEventPanel() = default;
    ActivableEventPanel(const ActivableEventPanel& other) : ItemEventPanel(other) {}
    void OnInit(int id) override;

    Engine::Ref<Engine::SceneObject> m_BasePanel;
    Engine::Ref<Engine::SceneObject> m_ActivePanel;
    Engine::Ref<Framework::Text> m_TxtCountDownTime;
};

// What the two contests share: the group-1 button's windows, the stored
// start, the count-down, the start routine and the claim.
class ContestEventPanel : public ActivableEventPanel, public OrvelKit::Subscriber, public OrvelKit::IAdSource {
public:
    bool ShowActivePanel() const override;
    bool ShowClaimPanel() const override;
    void OnShow(int currentId) override;
    void OnHide() override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnTimesUpRewardEvent(const Framework::AnyRef& sender, const OrvelGame::Event::TimesUpRewardEventArgs& e);

    int ConditionValueCurrent() const { return m_ConditionValueCurrent; }
    int ConditionValueMin() const { return m_ConditionValueMin; }
    int ConditionValueMax() const { return m_ConditionValueMax; }
    double EstimateCoinReward() const { return m_EstimateCoinReward; }
    int RealCoinReward() const { return m_RealCoinReward; }
    bool Starting() const { return m_Starting; }

protected:
    ContestEventPanel() = default;
    ContestEventPanel(const ContestEventPanel& other) : ActivableEventPanel(other) {}
    void OnInit(int id) override;

    RewardEventButton* FirstGroupButton() const;
    // Reads the stored estimate and range into the fields.
    void ReadStart();
    void ShowRange(double estimateShown);
    // Persists the start, announces it and waits until the button is active.
    void StartEvent(bool watchedAd);
    // Pays coins once claimable; false (nothing done) otherwise.
    bool Claim(int coins, Framework::Button* from);
    virtual int DailyTaskType() const = 0;

    Engine::Ref<Framework::Text> m_TxtConditionValueMin;
    Engine::Ref<Framework::Text> m_TxtConditionValueMax;
    Engine::Ref<Framework::Text> m_TxtConditionValueCurrent;
    Engine::Ref<Framework::Text> m_TxtEstimatedReward;
    int m_ConditionValueCurrent = 0;
    int m_ConditionValueMax = 0;
    int m_ConditionValueMin = 0;
    double m_EstimateCoinReward = 0;
    int m_RealCoinReward = 0;
    bool m_Starting = false;

private:
    Engine::Routine StartEventRoutine(bool watchedAd);
};

class RewardEventPanel1 final : public ContestEventPanel {
public:
    RewardEventPanel1() = default;
    RewardEventPanel1(const RewardEventPanel1& other) : ContestEventPanel(other) {}

    void OnInit(int id) override;
    void FreshUI(int currentId) override;
    void OnBtnCoinClaimClick() override;
    void OnBtnCommonStartClick();
    void OnBtnAdStartClick();
    void AdEvent(bool played, OrvelKit::AdType adType) override;

protected:
    int DailyTaskType() const override { return static_cast<int>(OrvelGame::DailyTaskType::JoinedTournament); }

private:
    Engine::Ref<Framework::Button> m_BtnCommonStart;
    Engine::Ref<Framework::Button> m_BtnAdStart;
};

class RewardEventPanel2 final : public ContestEventPanel {
public:
    RewardEventPanel2() = default;
    RewardEventPanel2(const RewardEventPanel2& other) : ContestEventPanel(other) {}

    int JoinFee() const { return m_JoinFee; }
    UpgradeButton* BtnJoin() const;

    void OnInit(int id) override;
    void FreshUI(int currentId) override;
    void OnBtnCoinClaimClick() override;
    void OnBtnAdClaimClick() override;
    void OnJoin();
    void AdEvent(bool played, OrvelKit::AdType adType) override;

protected:
    int DailyTaskType() const override { return static_cast<int>(OrvelGame::DailyTaskType::JoinedArticleMeeting); }

private:
    Engine::Ref<Engine::Behaviour> m_BtnJoin;  // an UpgradeButton
    int m_JoinFee = 0;
};

class RewardEventPanel3 final : public ItemEventPanel, public OrvelKit::IAdSource {
public:
    RewardEventPanel3() = default;
    RewardEventPanel3(const RewardEventPanel3& other) : ItemEventPanel(other) {}

    int CoinReward() const { return m_CoinReward; }
    int GemReward() const { return m_GemReward; }
    int AdReward() const { return m_AdReward; }

    bool ShowClaimPanel() const override { return true; }
    void OnInit(int id) override;
    void OnShow(int currentId) override;
    void OnBtnCoinClaimClick() override;
    void OnBtnGemClaimClick() override;
    void OnBtnAdClaimClick() override;
    void AdEvent(bool played, OrvelKit::AdType adType) override;

private:
    // The shown button that offers event 3, or nullptr.
    RewardEventButton* OfferingButton() const;
    void Grant(bool coins, int amount, Framework::Button* from);

    Engine::Ref<Framework::Text> m_TxtRewardCoin;
    Engine::Ref<Framework::Text> m_TxtRewardGem;
    Engine::Ref<Framework::Text> m_TxtRewardAd;
    int m_CoinReward = 0;
    int m_GemReward = 0;
    int m_AdReward = 0;
};

class EventForm final : public BaseForm {
public:
    EventForm() = default;
    EventForm(const EventForm& other) : BaseForm(other) {}

    const EventFormData* FormData() const { return m_FormData ? &*m_FormData : nullptr; }
    RewardEventPanel1* Panel1() const { return m_RewardEventPanel1.Get(); }
    RewardEventPanel2* Panel2() const { return m_RewardEventPanel2.Get(); }
    RewardEventPanel3* Panel3() const { return m_RewardEventPanel3.Get(); }
    Framework::Text* TxtDes() const { return m_TxtDes.Get(); }
    void OnRewardClaimedCallback();

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    Engine::Ref<Framework::Text> m_TxtTitle;
    Engine::Ref<Framework::Image> m_ImgEvent;
    Engine::Ref<Framework::Text> m_TxtDes;
    Engine::Ref<RewardEventPanel1> m_RewardEventPanel1;
    Engine::Ref<RewardEventPanel2> m_RewardEventPanel2;
    Engine::Ref<RewardEventPanel3> m_RewardEventPanel3;
    std::optional<EventFormData> m_FormData;
};

}  // namespace OrvelUI
