/*
 * Runs the reward event form, which holds three panels and shows the one whose id matches the
 * opened event. Panels 1 and 2 are contests that pass from offer to running to claim; that state
 * is read from the main screen's first event button, while the terms fixed at the start are kept
 * in the settings. Panel 3 pays an instant gift as long as a button offers it. Rewarded videos
 * answer through AdEvent, where the state is tested again because it may have changed during the
 * video. A successful claim ends in a callback that closes the form.
 */
#include "ui/frame/event_form.h"

#include <algorithm>
#include <cmath>

#include "config/param_utility.h"
#include "config/state/setting_extension.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "kit/text_localization_extensions.h"
#include "kit/utilities.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/framework/setting_component.h"
#include "ui/frame/frame_services.h"
#include "ui/frame/upgrade_button.h"

namespace OrvelUI {

using OrvelGame::ParamUtility;
using OrvelGame::SettingExtension;
using OrvelKit::AdType;
using Format = OrvelKit::Utilities::Format;

namespace {

// The item id under which panel 2 reads the player's fame.
constexpr int kFame = static_cast<int>(OrvelGame::CostType::Fame);
constexpr int kInstantGiftEvent = 3;
constexpr int kCoinCostType = 1;

// Acts only on a change, so per-frame callers do not switch an object that is already right. Null
// is accepted, which lets a template leave out a widget.
void SetActive(Engine::SceneObject* object, bool active) {
    if (object && object->ActiveSelf() != active) object->SetActive(active);
}
void SetActive(Engine::Component* widget, bool active) {
    if (widget) SetActive(&widget->Owner(), active);
}
void SetText(const Engine::Ref<Framework::Text>& text, const std::string& value) {
    if (Framework::Text* t = text.Get()) t->SetText(value);
}
// The starting point of a reward flight: the clicked button, or the panel itself when the template
// has no such button.
Engine::Vector3 PositionOf(const Framework::Button* button, const Engine::Component& fallback) {
    return button ? button->GetTransform().Position() : fallback.GetTransform().Position();
}
// A parameter list that is too short gives 0 and an error instead of a read past its end. The
// message counts from one: index 1 of a single-value list is reported as value 2.
float ParamAt(const std::vector<float>& values, std::size_t index) {
    if (index < values.size()) return values[index];
    Engine::Log::Error("Reward event ratio parameter has {0} values; value {1} is taken as 0.", values.size(), index + 1);
    return 0.0f;
}
// Rounds down and keeps the cast within int: 2.7 gives 2, -2.3 gives -3, and anything too large
// gives the highest int.
int FloorToInt(double value) {
    const double floored = std::floor(value);
    // Written as a negated comparison so that NaN, which fails every comparison, lands here too
    // and becomes 0.
    if (!(floored > std::numeric_limits<int>::min())) return floored > 0 ? std::numeric_limits<int>::max() : 0;
    return floored >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(floored);
}
Framework::SettingComponent* Settings() { return OrvelKit::GameInstance::Setting(); }

}  // namespace

// The share of the estimated reward earned, rising from 0 at min to 1 at max. With a range of 100
// to 300, a current value of 150 gives 50 / 200 = 0.25, and 400 is cut to 300 and gives 1. A
// current value of zero earns nothing, even when min is zero.
float RewardEventRatio(int current, int min, int max) {
    if (current == 0 || current < min) return 0.0f;
    // An empty or reversed range has no slope and would divide by zero, so it is a plain step.
    if (max <= min) return current >= max ? 1.0f : 0.0f;
    const float ratio = static_cast<float>(std::min(current, max) - min) / static_cast<float>(max - min);
    return std::clamp(ratio, 0.0f, 1.0f);
}

// ---- ItemEventPanel ----

void ItemEventPanel::OnInit(int id) {
    m_Id = id;
    m_ClaimPanel = FindWidget<Engine::SceneObject>(Owner(), "m_ClaimPanel");
    m_TxtReward = FindWidget<Framework::Text>(Owner(), "m_TxtReward");
    m_BtnCoinClaim = FindWidget<Framework::Button>(Owner(), "m_BtnCoinClaim");
    m_BtnGemClaim = FindWidget<Framework::Button>(Owner(), "m_BtnGemClaim");
    m_BtnAdClaim = FindWidget<Framework::Button>(Owner(), "m_BtnAdClaim");
    if (Framework::Button* b = m_BtnCoinClaim.Get()) b->OnClick().AddListener([this] { OnBtnCoinClaimClick(); });
    if (Framework::Button* b = m_BtnGemClaim.Get()) b->OnClick().AddListener([this] { OnBtnGemClaimClick(); });
    if (Framework::Button* b = m_BtnAdClaim.Get()) b->OnClick().AddListener([this] { OnBtnAdClaimClick(); });
}

void ItemEventPanel::OnShow(int currentId) { FreshUI(currentId); }

void ItemEventPanel::FreshUI(int currentId) {
    // Each panel gets the id of the opened event and hides itself when it is not the one meant.
    SetActive(&Owner(), currentId == m_Id);
    SetActive(m_ClaimPanel.Get(), ShowClaimPanel());
}

// ---- ActivableEventPanel ----

void ActivableEventPanel::OnInit(int id) {
    ItemEventPanel::OnInit(id);
    m_BasePanel = FindWidget<Engine::SceneObject>(Owner(), "m_BasePanel");
    m_ActivePanel = FindWidget<Engine::SceneObject>(Owner(), "m_ActivePanel");
    m_TxtCountDownTime = FindWidget<Framework::Text>(Owner(), "m_TxtCountDownTime");
}

void ActivableEventPanel::FreshUI(int currentId) {
    ItemEventPanel::FreshUI(currentId);
    // The base and claim panels exclude each other, while the active panel is decided separately
    // and can accompany either.
    SetActive(m_BasePanel.Get(), !ShowClaimPanel());
    SetActive(m_ActivePanel.Get(), ShowActivePanel());
}

// ---- ContestEventPanel ----

void ContestEventPanel::OnInit(int id) {
    ActivableEventPanel::OnInit(id);
    m_TxtConditionValueMin = FindWidget<Framework::Text>(Owner(), "m_TxtConditionValueMin");
    m_TxtConditionValueMax = FindWidget<Framework::Text>(Owner(), "m_TxtConditionValueMax");
    m_TxtConditionValueCurrent = FindWidget<Framework::Text>(Owner(), "m_TxtConditionValueCurrent");
    m_TxtEstimatedReward = FindWidget<Framework::Text>(Owner(), "m_TxtEstimatedReward");
}

// Asked anew on each call rather than kept, since the main screen may be absent; every caller has
// to handle null.
RewardEventButton* ContestEventPanel::FirstGroupButton() const {
    IMarqueeHost* host = MarqueeServices().MainScreen();
    return host ? host->RewardEventButton1() : nullptr;
}

bool ContestEventPanel::ShowActivePanel() const {
    const RewardEventButton* button = FirstGroupButton();
    // The button can carry another event, so its id has to match before its running state counts
    // for this panel.
    return button && button->Id() == m_Id && button->Actived();
}

bool ContestEventPanel::ShowClaimPanel() const {
    // The first test also guarantees that the button is not null for the second.
    return ShowActivePanel() && FirstGroupButton()->RemainActiveSeconds() == 0;
}

void ContestEventPanel::OnShow(int currentId) {
    m_Starting = false;  // a start cut short by an earlier closing
    // Paired with OnHide, so a closed form does not react to events.
    Subscribe<&ContestEventPanel::OnTimesUpRewardEvent>(this);
    ActivableEventPanel::OnShow(currentId);
}

void ContestEventPanel::OnHide() { UnsubscribeAll(); }

void ContestEventPanel::OnTimesUpRewardEvent(const Framework::AnyRef&, const OrvelGame::Event::TimesUpRewardEventArgs& e) {
    // Moves an open panel from the countdown to its claim state at once; other events' rows are
    // ignored.
    if (e.RowId == m_Id) FreshUI(m_Id);
}

void ContestEventPanel::OnUpdate(float, float) {
    // Past this test the button is known to exist. The cast below drops fractions, so 59.9 seconds
    // are shown as 59.
    if (!ShowActivePanel() || ShowClaimPanel()) return;
    if (Framework::Text* text = m_TxtCountDownTime.Get())
        text->SetText(Format::FormatSeconds(static_cast<int>(FirstGroupButton()->RemainActiveSeconds())));
}

// Brings back the terms stored at the start, so that a reward is measured against what was offered
// then and not against present income. A bound missing from the stored range becomes 0; without
// settings the fields keep their values.
void ContestEventPanel::ReadStart() {
    Framework::SettingComponent* setting = Settings();
    if (!setting) return;
    m_EstimateCoinReward = SettingExtension::GetRewardEventEstimateReward(*setting, m_Id);
    const std::vector<int> range = SettingExtension::GetRewardEventConditionInterval(*setting, m_Id);
    m_ConditionValueMin = range.size() > 0 ? range[0] : 0;
    m_ConditionValueMax = range.size() > 1 ? range[1] : 0;
}

void ContestEventPanel::ShowRange(double estimateShown) {
    SetText(m_TxtConditionValueMin, std::to_string(m_ConditionValueMin));
    SetText(m_TxtConditionValueMax, std::to_string(m_ConditionValueMax));
    SetText(m_TxtConditionValueCurrent, std::to_string(m_ConditionValueCurrent));
    SetText(m_TxtEstimatedReward, Format::FormatFloatValue(estimateShown));
}

void ContestEventPanel::StartEvent(bool watchedAd) {
    // m_Starting covers the gap between the request and the moment the button reports the event as
    // running; without it a second click in that gap would start the event twice.
    if (m_Starting || ShowActivePanel()) return;
    m_Starting = true;
    Behaviour::StartRoutine(StartEventRoutine(watchedAd));
}

// Stores the terms, announces the start and waits for the main screen's button to take the event
// up. The values stored are those the last FreshUI computed for the offer, so the player gets the
// terms that were on display.
Engine::Routine ContestEventPanel::StartEventRoutine(bool watchedAd) {
    if (Framework::SettingComponent* setting = Settings()) {
        SettingExtension::SetCurrentRewardEventId(*setting, m_Id);
        SettingExtension::SetRewardEventEstimateReward(*setting, m_Id, m_EstimateCoinReward);
        SettingExtension::SetRewardEventConditionInterval(*setting, m_Id, m_ConditionValueMin, m_ConditionValueMax);
        // Only event 1 decides about the doubling at its start, so only there must the choice be
        // remembered until the claim.
        if (m_Id == 1) SettingExtension::SetRewardEventChooseWatchAD(*setting, m_Id, watchedAd);
    }
    // Raised after the terms are stored, so that a handler can already read them.
    OrvelGame::RaiseEvent(this, OrvelGame::Event::ActivedRewardEventArgs::Create(m_Id));
    co_await Engine::WaitUntil([this] { return ShowActivePanel(); });
    m_Starting = false;
    // Redrawn only now, because the panel's state comes from the button and would still show the
    // offer before the wait ended.
    FreshUI(m_Id);
    MarqueeServices().UpdateDailyTaskInfo(static_cast<int>(OrvelGame::DailyTaskQuality::Normal), DailyTaskType(), 1);
}

// Ends the event and pays the coins. Returns false, changing nothing, when the event is not ready
// to claim; this matters for a video's answer that arrives late.
bool ContestEventPanel::Claim(int coins, Framework::Button* from) {
    if (!ShowClaimPanel()) return false;
    // The claim test above has made sure that the button exists. The reset comes before the
    // payment, so the event is already over when coins are added.
    FirstGroupButton()->Reset();
    OrvelGame::RaiseEvent(this, OrvelGame::Event::HideMarqueeEventButtonArgs::Create(OrvelGame::EventType::Reward, m_Id));
    if (Framework::SettingComponent* setting = Settings()) {
        // Clears the stored terms, so the finished event leaves no range or video choice behind
        // for the next start.
        SettingExtension::SetRewardEventConditionInterval(*setting, m_Id, 0, 0);
        if (m_Id == 1) SettingExtension::SetRewardEventChooseWatchAD(*setting, m_Id, false);
    }
    // The answer of AddCoin decides only whether the flight plays.
    if (MarqueeServices().AddCoin(coins, true)) MarqueeServices().PlayUIEffectCoin(PositionOf(from, *this));
    // Comes last, because the callback closes the form that holds this panel.
    InvokeClaimed();
    return true;
}

// ---- RewardEventPanel1 ----

void RewardEventPanel1::OnInit(int id) {
    ContestEventPanel::OnInit(id);
    m_BtnCommonStart = FindWidget<Framework::Button>(Owner(), "m_BtnCommonStart");
    m_BtnAdStart = FindWidget<Framework::Button>(Owner(), "m_BtnAdStart");
    if (Framework::Button* b = m_BtnCommonStart.Get()) b->OnClick().AddListener([this] { OnBtnCommonStartClick(); });
    if (Framework::Button* b = m_BtnAdStart.Get()) b->OnClick().AddListener([this] { OnBtnAdStartClick(); });
}

// Draws one of three states: claim, running or offer. Only the offer computes new terms; the other
// two read the stored ones.
void RewardEventPanel1::FreshUI(int currentId) {
    ContestEventPanel::FreshUI(currentId);
    // Read before the states are told apart, since both the earned ratio and the offered range are
    // built on it.
    m_ConditionValueCurrent = MarqueeServices().UnlockedDemonAbility();
    if (ShowClaimPanel()) {
        SetActive(m_BtnCommonStart.Get(), false);
        SetActive(m_BtnAdStart.Get(), false);
        ReadStart();
        Framework::SettingComponent* setting = Settings();
        const bool watched = setting && SettingExtension::IsRewardEventChooseWatchAD(*setting, m_Id);
        // A watched video pays double the full estimate wherever the value stands in the range, as
        // long as it is not zero. With an estimate of 1000, a range of 100 to 300 and a value of
        // 150, the claim is 250 without the video and 2000 with it.
        const float ratio = watched && m_ConditionValueCurrent != 0
                                ? 2.0f
                                : RewardEventRatio(m_ConditionValueCurrent, m_ConditionValueMin, m_ConditionValueMax);
        m_RealCoinReward = SaturatedCoins(m_EstimateCoinReward * ratio);
        SetText(m_TxtReward, Format::FormatFloatValue(m_RealCoinReward));
        return;
    }
    if (ShowActivePanel()) {
        SetActive(m_BtnCommonStart.Get(), false);
        SetActive(m_BtnAdStart.Get(), false);
        ReadStart();
    } else {
        SetActive(m_BtnCommonStart.Get(), true);
        SetActive(m_BtnAdStart.Get(), true);
        // The ratio counts minutes of income: 10 coins a second with a ratio of 5 gives 10 * 60 *
        // 5 = 3000.
        m_EstimateCoinReward = MarqueeServices().IncomePerSecond() * 60.0 * ParamUtility::DefaultEventGoldRatio1;
        // The range is a multiple of the present value. Ratios of 1.0 and 1.5 on a value of 200
        // ask for 200 to 300, so growth during the event is what raises the reward.
        m_ConditionValueMin = FloorToInt(ParamAt(ParamUtility::DefaultEventAbilityRatio1, 0) * m_ConditionValueCurrent);
        m_ConditionValueMax = FloorToInt(ParamAt(ParamUtility::DefaultEventAbilityRatio1, 1) * m_ConditionValueCurrent);
    }
    ShowRange(m_EstimateCoinReward);
}

void RewardEventPanel1::OnBtnCommonStartClick() {
    FrameServices().PlaySound(Sounds::UIButton);
    StartEvent(false);
}

void RewardEventPanel1::OnBtnAdStartClick() {
    // Tested before the video, so that nobody watches one for a start that would be refused.
    if (m_Starting || ShowActivePanel()) return;
    MarqueeServices().ShowRewardAdVideo(OrvelKit::AdSourceHandle(this), AdType::Event1DoubleReward);
}

void RewardEventPanel1::AdEvent(bool played, AdType adType) {
    // An unfinished video starts nothing, and the plain start stays available.
    if (played && adType == AdType::Event1DoubleReward) StartEvent(true);
}

// Pays the amount worked out by the last FreshUI in the claim state, which is the one on display.
void RewardEventPanel1::OnBtnCoinClaimClick() { Claim(m_RealCoinReward, m_BtnCoinClaim.Get()); }

// ---- RewardEventPanel2 ----

UpgradeButton* RewardEventPanel2::BtnJoin() const { return dynamic_cast<UpgradeButton*>(m_BtnJoin.Get()); }

void RewardEventPanel2::OnInit(int id) {
    ContestEventPanel::OnInit(id);
    UpgradeButton* join = FindWidget<UpgradeButton>(Owner(), "m_BtnJoin");
    m_BtnJoin = Engine::Ref<Engine::Behaviour>(join);
    // The join button reports through its upgrade listener, which leads to OnJoin.
    if (join) join->SetOnUpgradeListener([this] { OnJoin(); });
}

// Follows the same three states as the first contest, with fame as the measured value and an entry
// fee in the offer.
void RewardEventPanel2::FreshUI(int currentId) {
    ContestEventPanel::FreshUI(currentId);
    // The item count has 64 bits and is cut to int before use: 5000000000 becomes 2147483647, and
    // a negative count becomes 0.
    m_ConditionValueCurrent = static_cast<int>(std::clamp<std::int64_t>(FrameServices().GetItemNum(kFame), 0, std::numeric_limits<int>::max()));
    UpgradeButton* join = BtnJoin();
    const double income = MarqueeServices().IncomePerSecond();
    if (ShowClaimPanel()) {
        SetActive(join, false);
        ReadStart();
        m_RealCoinReward = SaturatedCoins(
            m_EstimateCoinReward * RewardEventRatio(m_ConditionValueCurrent, m_ConditionValueMin, m_ConditionValueMax));
        SetText(m_TxtReward, Format::FormatFloatValue(m_RealCoinReward));
        return;
    }
    if (ShowActivePanel()) {
        SetActive(join, false);
        ReadStart();
    } else {
        // Kept in a field so that OnJoin charges the fee shown on the button, even if income has
        // changed since.
        m_JoinFee = SaturatedCoins(income * 60.0 * ParamUtility::DefaultEventJoinFee2);
        if (join) {
            SetActive(join, true);
            join->UpdateValue(m_JoinFee, 0, 0, 1, kCoinCostType);
            join->FreshState(false);
        }
        m_EstimateCoinReward = income * 60.0 * ParamUtility::DefaultEventGoldRatio2;
        m_ConditionValueMin = FloorToInt(ParamAt(ParamUtility::DefaultEventFameRatio2, 0) * m_ConditionValueCurrent);
        m_ConditionValueMax = FloorToInt(ParamAt(ParamUtility::DefaultEventFameRatio2, 1) * m_ConditionValueCurrent);
    }
    ShowRange(income * 60.0 * ParamUtility::DefaultEventGoldRatio2);
}

void RewardEventPanel2::OnJoin() {
    // Stands before the payment, so that a second click while the event is starting is not charged
    // again.
    if (m_Starting || ShowActivePanel()) return;
    FrameServices().PlaySound(Sounds::UIButton);
    // The event starts only once the fee is paid.
    if (!MarqueeServices().AddCoin(-m_JoinFee, false)) {
        Engine::Log::Warning("Reward event {0}: the entry fee of {1} coins was refused; not joined.", m_Id, m_JoinFee);
        return;
    }
    StartEvent(false);
}

void RewardEventPanel2::OnBtnCoinClaimClick() { Claim(m_RealCoinReward, m_BtnCoinClaim.Get()); }

void RewardEventPanel2::OnBtnAdClaimClick() {
    // The video is offered only when there is a reward to double.
    if (!ShowClaimPanel()) return;
    MarqueeServices().ShowRewardAdVideo(OrvelKit::AdSourceHandle(this), AdType::Event2DoubleReward);
}

void RewardEventPanel2::AdEvent(bool played, AdType adType) {
    if (!played || adType != AdType::Event2DoubleReward) return;
    // Doubles the earned amount, not the estimate: 250 becomes 500. The factor is a double, so an
    // amount above half the int range does not overflow before SaturatedCoins gets it.
    Claim(SaturatedCoins(2.0 * m_RealCoinReward), m_BtnAdClaim.Get());
}

// ---- RewardEventPanel3 ----

void RewardEventPanel3::OnInit(int id) {
    ItemEventPanel::OnInit(id);
    m_TxtRewardCoin = FindWidget<Framework::Text>(Owner(), "m_TxtRewardCoin");
    m_TxtRewardGem = FindWidget<Framework::Text>(Owner(), "m_TxtRewardGem");
    m_TxtRewardAd = FindWidget<Framework::Text>(Owner(), "m_TxtRewardAd");
}

// The amounts are fixed when the form opens, so the sums on display are the ones paid even if
// income changes meanwhile.
void RewardEventPanel3::OnShow(int currentId) {
    ItemEventPanel::OnShow(currentId);
    m_CoinReward = SaturatedCoins(MarqueeServices().IncomePerSecond() * 60.0 * ParamUtility::DefaultEventGoldRatio3);
    m_GemReward = ParamUtility::DefaultEventGem3;
    m_AdReward = ParamUtility::DefaultEventAdGem3;
    SetText(m_TxtRewardCoin, Format::FormatFloatValue(m_CoinReward));
    SetText(m_TxtRewardGem, std::to_string(m_GemReward));
    SetText(m_TxtRewardAd, std::to_string(m_AdReward));
}

// Finds the button that currently offers the gift. The first group's button counts only when it
// carries event 3, as it can also hold a contest; the second group's button counts whenever it is
// shown.
RewardEventButton* RewardEventPanel3::OfferingButton() const {
    IMarqueeHost* host = MarqueeServices().MainScreen();
    if (!host) return nullptr;
    RewardEventButton* first = host->RewardEventButton1();
    if (first && first->Shown() && first->Id() == kInstantGiftEvent) return first;
    RewardEventButton* second = host->RewardEventButton2();
    return second && second->Shown() ? second : nullptr;
}

void RewardEventPanel3::Grant(bool coins, int amount, Framework::Button* from) {
    // Only while a button offers the gift: a late or repeated answer pays nothing.
    RewardEventButton* offering = OfferingButton();
    if (!offering) return;
    // Withdraws the offer before anything is paid; both the coin and the jade branch depend on
    // this order.
    offering->Reset();
    OrvelGame::RaiseEvent(this, OrvelGame::Event::HideMarqueeEventButtonArgs::Create(OrvelGame::EventType::Reward,
                                                                                      kInstantGiftEvent));
    IMarqueeServices& services = MarqueeServices();
    // Taken before the callback at the end closes the form.
    const Engine::Vector3 start = PositionOf(from, *this);
    if (coins) {
        if (services.AddCoin(amount, true)) services.PlayUIEffectCoin(start);
    } else if (services.AddJade(amount, false)) {
        services.PlayUIEffectJade(start);
    }
    if (Framework::SettingComponent* setting = Settings())
        SettingExtension::AddTodayCount(*setting, OrvelGame::TodayType::StargazerAtNight,
                                        OrvelGame::CounterType::StargazerAtNight, 1);
    InvokeClaimed();
}

void RewardEventPanel3::OnBtnCoinClaimClick() { Grant(true, m_CoinReward, m_BtnCoinClaim.Get()); }
void RewardEventPanel3::OnBtnGemClaimClick() { Grant(false, m_GemReward, m_BtnGemClaim.Get()); }

void RewardEventPanel3::OnBtnAdClaimClick() {
    // Without an offer there is nothing to grant, so no video is shown.
    if (!OfferingButton()) return;
    MarqueeServices().ShowRewardAdVideo(OrvelKit::AdSourceHandle(this), AdType::Event3AdReward);
}

void RewardEventPanel3::AdEvent(bool played, AdType adType) {
    // The video's reward is paid in jade, hence the false for coins; Grant looks for the offer
    // again by itself.
    if (played && adType == AdType::Event3AdReward) Grant(false, m_AdReward, m_BtnAdClaim.Get());
}

// ---- EventForm ----

void EventForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TxtTitle = RequireWidget<Framework::Text>(*this, "m_TxtTitle");
    m_ImgEvent = RequireWidget<Framework::Image>(*this, "m_ImgEvent");
    m_TxtDes = RequireWidget<Framework::Text>(*this, "m_TxtDes");
    m_RewardEventPanel1 = Engine::Ref<RewardEventPanel1>(RequireWidget<RewardEventPanel1>(*this, "m_RewardEventPanel1"));
    m_RewardEventPanel2 = Engine::Ref<RewardEventPanel2>(RequireWidget<RewardEventPanel2>(*this, "m_RewardEventPanel2"));
    m_RewardEventPanel3 = Engine::Ref<RewardEventPanel3>(RequireWidget<RewardEventPanel3>(*this, "m_RewardEventPanel3"));
    int id = 1;
    // The order of this list gives the panels their ids 1 to 3, which must match the ids of the
    // events.
    for (ItemEventPanel* panel : std::initializer_list<ItemEventPanel*>{m_RewardEventPanel1.Get(), m_RewardEventPanel2.Get(),
                                                                      m_RewardEventPanel3.Get()}) {
        if (panel) {
            panel->OnInit(id);
            panel->SetOnRewardClaimedCallback([this] { OnRewardClaimedCallback(); });
        }
        // Counted outside the test, so that a missing panel does not shift the ids of those after
        // it.
        ++id;
    }
}

void EventForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    const EventFormData* data = RequireUserData<EventFormData>(*this, userData);
    // Without its data the form closes again with m_FormData still empty, which keeps OnUpdate
    // idle and stops OnClose from announcing a closing that had no opening.
    if (!data) {
        CloseForMissingData();
        return;
    }
    // A copy is kept because the id is needed in every later update, after the caller's data may
    // be gone.
    m_FormData = *data;
    for (ItemEventPanel* panel : std::initializer_list<ItemEventPanel*>{m_RewardEventPanel1.Get(), m_RewardEventPanel2.Get(),
                                                                      m_RewardEventPanel3.Get()})
        if (panel) panel->OnShow(m_FormData->Id);
    if (Framework::Text* title = m_TxtTitle.Get()) OrvelKit::TextLocalizationExtensions::SetTerm(*title, m_FormData->Title);
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (Framework::Image* image = m_ImgEvent.Get(); image && resource && !m_FormData->ImageAssetName.empty())
        OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, "UI/UIForms", m_FormData->ImageAssetName, *image, true);
    if (Framework::Text* des = m_TxtDes.Get()) OrvelKit::TextLocalizationExtensions::SetTerm(*des, m_FormData->Des);
    // Raised after the panels and texts are set, so a handler finds the form filled.
    OrvelGame::RaiseEvent(this, OrvelGame::EventFormOpenedArgs::Create());
}

void EventForm::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    BaseForm::OnUpdate(elapseSeconds, realElapseSeconds);
    if (!m_FormData) return;
    bool claiming = false;
    // Only the two contests have a countdown; the instant gift needs no update.
    for (ContestEventPanel* panel : std::initializer_list<ContestEventPanel*>{m_RewardEventPanel1.Get(), m_RewardEventPanel2.Get()}) {
        if (!panel) continue;
        panel->OnUpdate(elapseSeconds, realElapseSeconds);
        // Only the panel on display counts, so a contest ready to claim does not hide the
        // description of another event.
        claiming = claiming || (panel->Id() == m_FormData->Id && panel->ShowClaimPanel());
    }
    SetActive(m_TxtDes.Get(), !claiming);
}

void EventForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    for (ItemEventPanel* panel : std::initializer_list<ItemEventPanel*>{m_RewardEventPanel1.Get(), m_RewardEventPanel2.Get(),
                                                                      m_RewardEventPanel3.Get()})
        if (panel) panel->OnHide();
    // Remembered before the reset. The closed event is raised only for a form that received its
    // data, and the data is already cleared when handlers run.
    const bool wasOpen = m_FormData.has_value();
    m_FormData.reset();
    if (wasOpen) OrvelGame::RaiseEvent(this, OrvelGame::EventFormClosedArgs::Create());
    BaseForm::OnClose(isShutdown, userData);
}

void EventForm::OnRewardClaimedCallback() { Close(); }

}  // namespace OrvelUI
