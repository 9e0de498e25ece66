// The rewarded-ad offers: ItemAdButton, one offer of the main screen's ad
// column (a boost or, for the gift offers, a cool-down, running for the
// offer's full length and persisted as its local end time), and ADForm
// (form 5), which describes an offer, shows the advert and, once it was
// watched, pays the free coins itself or announces ActivedAdEventArgs.
#pragma once
#include <cstdint>
#include <optional>

#include "config/data_rows.h"
#include "game/game_events.h"
#include "kit/sdk_components.h"
#include "kit/subscriptions.h"
#include "platform/engine/behaviour.h"
#include "ui/frame/base_form.h"
#include "ui/frame/marquee_host.h"

namespace OrvelUI {

// A boxed advert purpose that stays valid for the whole run (forms open a frame later).
const OrvelKit::AdType* BoxAdType(OrvelKit::AdType type);

class ItemAdButton final : public Engine::Behaviour, public OrvelKit::Subscriber {
public:
    ItemAdButton() = default;
    ItemAdButton(const ItemAdButton& other) : Behaviour(other), OrvelKit::Subscriber(other), m_Type(other.m_Type) {}

    // Template value.
    OrvelKit::AdType m_Type = OrvelKit::AdType::DoubleIncome;

    OrvelKit::AdType Type() const { return m_Type; }
    Framework::Button* Button() const { return m_Button.Get(); }
    const OrvelKit::DRAD* ADData() const { return m_ADData; }
    int weight() const { return m_Weight; }
    int Last() const { return m_Last; }    // seconds an offer stays in the column
    int Duration() const { return m_Duration; }  // seconds, the full boost
    bool Actived() const { return m_Actived; }
    double RemainEffectSeconds() const { return m_RemainEffectSeconds; }

    void OnInit();
    void OnShow(IMarqueeHost& host);
    void OnUpdate(float elapseSeconds);  // seconds, the host's scaled frame time
    void OnHide();
    void OnClick();
    void OnActiveAdEvent(const Framework::AnyRef& sender, const OrvelGame::Event::ActivedAdEventArgs& e);

private:
    int FullDuration() const;
    void LoadEndTime();
    void RefreshPlayerFlag();
    void ShowParticle(bool show);
    void ShowFill(bool show);

    Engine::Ref<Framework::Button> m_Button;
    Engine::Ref<Framework::Image> m_ImgFill;           // optional
    Engine::Ref<Framework::Text> m_TxtCountDown;       // optional
    Engine::Ref<Engine::SceneObject> m_ParticleSystem;  // optional
    const OrvelKit::DRAD* m_ADData = nullptr;          // borrowed from the "AD" table
    int m_Weight = 0;
    int m_Last = 0;
    int m_Duration = 0;                                // seconds
    std::optional<std::int64_t> m_EffectEndTime;       // ms, local clock
    double m_RemainEffectSeconds = 0;                  // seconds
    bool m_Actived = false;
    bool m_Initialized = false;
    MarqueeHostHandle m_Host;
};

class ADForm final : public BaseForm, public OrvelKit::IAdSource {
public:
    ADForm() = default;
    ADForm(const ADForm& other) : BaseForm(other) {}

    OrvelKit::AdType Type() const { return m_Type; }
    int CoinReward() const { return m_CoinReward; }
    int GemReward() const { return m_GemReward; }

    void AdEvent(bool played, OrvelKit::AdType adType) override;
    void ActiveAdEffect();
    void OnBtnClaimClick();

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    Engine::Ref<Framework::Text> m_TxtTitle;
    Engine::Ref<Framework::Text> m_TxtDayTimes;
    Engine::Ref<Framework::Text> m_TxtDes;
    Engine::Ref<Framework::Image> m_ImgAd;
    Engine::Ref<Framework::Image> m_ImgReward;
    Engine::Ref<Framework::Text> m_TxtValue;
    Engine::Ref<Framework::Text> m_TxtReward;
    Engine::Ref<Framework::Button> m_BtnClaim;
    OrvelKit::AdType m_Type = OrvelKit::AdType::DoubleIncome;
    int m_DayLimitTimes = 0;
    int m_DayClaimTimes = 0;
    int m_CoinReward = 0;
    int m_GemReward = 0;
    bool m_Showing = false;  // open with an offer whose advert has not been applied yet
};

}  // namespace OrvelUI
