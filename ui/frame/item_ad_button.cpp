/*
 * Carries an advert offer from the column button to its payout. A click on an idle ItemAdButton
 * opens the U_AD form with a boxed AdType; ADForm fills itself from the matching table row,
 * requests the video and gets its answer through AdEvent. Free coins are added by the form, while
 * other types raise an event that the button of the same type turns into a countdown and a stored
 * end time. OnShow has to run before that event can arrive, because it subscribes the button and
 * also restores an effect that is still running.
 */
#include "ui/frame/item_ad_button.h"

#include <cmath>
#include <map>

#include "config/buff_tables.h"
#include "config/state/setting_extension.h"
#include "config/task_rules.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "kit/text_localization_extensions.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/setting_component.h"
#include "ui/frame/frame_services.h"
#include "ui/frame/local_end_time.h"

namespace OrvelUI {

using OrvelKit::AdType;
using Text = OrvelKit::TextLocalizationExtensions;

namespace {

constexpr std::string_view kFormSprites = "UI/UIForms";

template <typename T>
const Framework::DataTable<T>* Table() {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    return tables ? tables->GetDataTable<T>() : nullptr;
}

// Null covers both a missing table and a type without a row. The callers do the logging, as they
// know which button or form is affected.
const OrvelKit::DRAD* FindAdRow(AdType type) {
    const auto* ads = Table<OrvelKit::DRAD>();
    return ads ? OrvelKit::FindAd(*ads, type) : nullptr;
}

// With an empty sprite name, or without an image or resource component, nothing is loaded and the
// image keeps what it shows.
void LoadFormSprite(std::string_view sprite, Framework::Image* image) {
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (resource && image && !sprite.empty())
        OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, kFormSprites, sprite, *image, true);
}

}  // namespace

const AdType* BoxAdType(AdType type) {
    // An existing entry is returned unchanged, so one type always has the same address and the map
    // grows by at most one node per type.
    static std::map<int, AdType> boxes;  // nodes never move
    return &boxes.try_emplace(static_cast<int>(type), type).first->second;
}

// ---- ItemAdButton ----

void ItemAdButton::OnInit() {
    // OnShow calls this each time, so the guard keeps the click listener from being added again on
    // a second showing.
    if (m_Initialized) return;
    m_Initialized = true;
    m_Button = FindWidget<Framework::Button>(Owner(), "m_Button");
    // Falls back to a button on the object itself when there is no widget of that name.
    if (!m_Button) m_Button = Owner().GetComponent<Framework::Button>();
    m_ImgFill = FindWidget<Framework::Image>(Owner(), "m_ImgFill");
    m_TxtCountDown = FindWidget<Framework::Text>(Owner(), "m_TxtCountDown");
    m_ParticleSystem = FindWidget<Engine::SceneObject>(Owner(), "m_ParticleSystem");
    // Without a row, weight, last and duration stay 0. OnShow then does not ask the host for a
    // place in the column.
    m_ADData = FindAdRow(m_Type);
    if (!m_ADData) {
        Engine::Log::Error("Ad button '{0}': table 'AD' has no row of type {1}.", Owner().Name(), static_cast<int>(m_Type));
    } else {
        m_Weight = m_ADData->Weight();
        m_Last = m_ADData->Last();
    }
    // Has to follow the row lookup, because FullDuration reads m_ADData.
    m_Duration = FullDuration();
    if (Framework::Button* button = m_Button.Get()) button->OnClick().AddListener([this] { OnClick(); });
}

// The table gives minutes and the buff adds seconds. A Time of 5 with a buff of 30.7 gives 300 +
// 30 = 330 seconds.
int ItemAdButton::FullDuration() const {
    if (!m_ADData) return 0;
    int seconds = m_ADData->Time() * 60;
    int buffType = 0;
    // Only these two types have a buff that lengthens them. For the others buffType stays 0 and
    // the table time is returned unchanged.
    if (m_Type == AdType::DoubleIncome) buffType = static_cast<int>(OrvelGame::BuffType::DoubleIncomeDuration);
    if (m_Type == AdType::TranningSpeedUp) buffType = static_cast<int>(OrvelGame::BuffType::SpeedUpDuration);
    Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    if (buffType == 0 || !setting) return seconds;
    const int level = OrvelGame::SettingExtension::GetBuffLevel(*setting, buffType);
    // Below level 1 there is no step to look up, so the plain time applies without an error being
    // logged.
    if (level < 1) return seconds;
    const auto* buffs = Table<OrvelKit::DRBuff>();
    const OrvelKit::DRBuff* row = buffs ? OrvelKit::FindBuffStep(buffs->Rows(), buffType, level) : nullptr;
    if (!row) {
        Engine::Log::Error("Table 'Buff' has no row of type {0} at level {1}.", buffType, level);
        return seconds;
    }
    return seconds + static_cast<int>(std::trunc(row->Buff()));
}

void ItemAdButton::OnShow(IMarqueeHost& host) {
    OnInit();
    // The host is stored and the event subscribed before the saved effect is loaded, and the fill
    // is drawn last because LoadEndTime decides m_Actived.
    m_Host = MarqueeHostHandle(host);
    Subscribe<&ItemAdButton::OnActiveAdEvent>(this);
    LoadEndTime();
    ShowFill(m_Actived);
    if (m_Actived && m_Last > 0) host.ShowMarqueeAdButton(*this, false);
}

void ItemAdButton::OnHide() {
    // Only the subscription and the host are dropped. m_Actived and the end time remain, and the
    // next OnShow recomputes the remainder from the clock, so time spent hidden counts.
    UnsubscribeAll();
    m_Host.Reset();
}

void ItemAdButton::LoadEndTime() {
    Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    if (!setting) return;
    const std::string text = OrvelGame::SettingExtension::GetAdEffectEndTime(*setting, m_Type);
    if (!text.empty()) {
        // A text that does not parse leaves m_EffectEndTime as it was, so an end time already held
        // by this button stays in use.
        if (auto parsed = LocalEndTime::Parse(text, "AdEffectEndTime")) m_EffectEndTime = parsed;
    }
    if (!m_EffectEndTime) return;
    // An end 90 seconds ahead gives 90.0. If a button that was active before hiding has since run
    // out, the result is negative; OnUpdate raises it to 0 and ends the effect on the call after
    // that.
    m_RemainEffectSeconds = static_cast<double>(*m_EffectEndTime - LocalEndTime::NowMs()) / 1000.0;
    if (m_RemainEffectSeconds > 0) {
        m_Actived = true;
        ShowParticle(true);
        RefreshPlayerFlag();
    }
}

// Publishes m_Actived for the two boosts that have a shared flag, so it must be called after
// m_Actived has changed. Other types do nothing here.
void ItemAdButton::RefreshPlayerFlag() {
    if (m_Type == AdType::DoubleIncome) MarqueeServices().SetAdDoubleIncomeActived(m_Actived);
    if (m_Type == AdType::TranningSpeedUp) MarqueeServices().SetAdTranningSpeedUpActived(m_Actived);
}

void ItemAdButton::ShowParticle(bool show) {
    if (Engine::SceneObject* particle = m_ParticleSystem.Get()) particle->SetActive(show);
}

void ItemAdButton::ShowFill(bool show) {
    if (Framework::Image* fill = m_ImgFill.Get()) fill->Owner().SetActive(show);
}

void ItemAdButton::OnClick() {
    if (m_Actived) return;
    FrameServices().PlaySound(Sounds::UIButton);
    // The form receives a pointer, so it gets the boxed type and not the address of m_Type, which
    // belongs to this button.
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
        OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_AD, Framework::AnyRef(BoxAdType(m_Type)));
}

void ItemAdButton::OnActiveAdEvent(const Framework::AnyRef&, const OrvelGame::Event::ActivedAdEventArgs& e) {
    // Each shown button receives the event, so the type picks out the right one. A repeat during a
    // running effect is dropped and does not extend it.
    if (e.Type != static_cast<std::int32_t>(m_Type) || m_Actived) return;
    m_Actived = true;
    // Recomputed at the start of each effect, since the buff level may have risen after OnInit.
    m_Duration = FullDuration();
    // Widened before multiplying, because an int would overflow above 2147483 seconds.
    m_EffectEndTime = LocalEndTime::NowMs() + std::int64_t{m_Duration} * 1000;
    m_RemainEffectSeconds = m_Duration;
    if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting())
        OrvelGame::SettingExtension::SetAdEffectEndTime(*setting, m_Type, LocalEndTime::Format(*m_EffectEndTime));
    ShowFill(true);
    RefreshPlayerFlag();
    ShowParticle(true);
}

void ItemAdButton::OnUpdate(float elapseSeconds) {
    if (!m_Actived) return;
    if (Framework::Text* text = m_TxtCountDown.Get())
        text->SetText(OrvelKit::Utilities::Format::FormatSeconds(static_cast<int>(m_RemainEffectSeconds)));
    // A duration of 0 shows an empty fill and avoids dividing by zero.
    if (Framework::Image* fill = m_ImgFill.Get())
        fill->SetFillAmount(m_Duration > 0 ? static_cast<float>(m_RemainEffectSeconds / m_Duration) : 0.0f);
    // Comparing with exactly 0 works because the last line of this method clamps to 0.0. The end
    // is noticed one call later, after 0 has been drawn once.
    if (m_RemainEffectSeconds == 0) {
        m_Actived = false;
        ShowParticle(false);
        if (IMarqueeHost* host = m_Host.Get()) host->HideMarqueeAdButton(*this);
        ShowFill(false);
        RefreshPlayerFlag();
        return;
    }
    double step = elapseSeconds;
    // The speed-up offer counts down at half the given frame time: 0.04 seconds passed in takes
    // off 0.02. While its shared flag is off, the countdown stands still.
    if (m_Type == AdType::TranningSpeedUp) step = MarqueeServices().AdTranningSpeedUpActived() ? elapseSeconds * 0.5 : 0.0;
    m_RemainEffectSeconds = std::max(0.0, m_RemainEffectSeconds - step);
}

// ---- ADForm ----

void ADForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_TxtTitle = RequireWidget<Framework::Text>(*this, "m_TxtTitle");
    m_TxtDayTimes = RequireWidget<Framework::Text>(*this, "m_TxtDayTimes");
    m_TxtDes = RequireWidget<Framework::Text>(*this, "m_TxtDes");
    m_ImgAd = RequireWidget<Framework::Image>(*this, "m_ImgAd");
    m_ImgReward = RequireWidget<Framework::Image>(*this, "m_ImgReward");
    m_TxtValue = RequireWidget<Framework::Text>(*this, "m_TxtValue");
    m_TxtReward = RequireWidget<Framework::Text>(*this, "m_TxtReward");
    m_BtnClaim = RequireWidget<Framework::Button>(*this, "m_BtnClaim");
    if (Framework::Button* claim = m_BtnClaim.Get()) claim->OnClick().AddListener([this] { OnBtnClaimClick(); });
}

void ADForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    // Cleared first, so an opening that fails below leaves a form that ignores claim clicks and
    // advert answers.
    m_Showing = false;
    const AdType* type = RequireUserData<const AdType>(*this, userData);
    const OrvelKit::DRAD* row = type ? FindAdRow(*type) : nullptr;
    if (type && !row) Engine::Log::Error("Ad form: table 'AD' has no row of type {0}.", static_cast<int>(*type));
    if (!row) {
        CloseForMissingData();
        return;
    }
    m_Type = *type;
    m_Showing = true;
    Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    m_DayLimitTimes = row->DayTimes();
    m_DayClaimTimes = setting ? OrvelGame::SettingExtension::GetTodayFreeCoinClaimTimes(*setting) : 0;
    // Only some of the cases below set a reward, so amounts from an earlier offer have to be
    // cleared here.
    m_CoinReward = 0;
    m_GemReward = 0;
    if (Framework::Text* title = m_TxtTitle.Get()) Text::SetTerm(*title, row->Title());
    if (Framework::Text* day = m_TxtDayTimes.Get()) {
        // The text's parent is switched, which hides the whole line for an offer without a daily
        // limit. With a limit of 5 and 2 claims the parameters are 3 and 5.
        if (Engine::SceneObject* line = day->Owner().Parent()) line->SetActive(m_DayLimitTimes > 0);
        if (m_DayLimitTimes > 0) Text::SetParameterValue(*day, m_DayLimitTimes - m_DayClaimTimes, m_DayLimitTimes);
    }
    if (Framework::Text* des = m_TxtDes.Get()) Text::SetTerm(*des, row->Des());
    LoadFormSprite(row->Icon(), m_ImgAd.Get());
    LoadFormSprite(row->RewardIcon(), m_ImgReward.Get());
    if (Framework::Text* value = m_TxtValue.Get()) {
        Text::SetTerm(*value, row->ValueDes());
        switch (m_Type) {
        case AdType::GiveCoin:
        case AdType::FreeCoin:
            // Value is in minutes of income, plus a fixed 100. An income of 50 per second and a
            // Value of 10 give 50 * 60 * 10 + 100 = 30100 coins, and a player without income still
            // gets 100.
            m_CoinReward = SaturatedCoins(MarqueeServices().IncomePerSecond() * 60.0 * row->Value() + 100.0);
            Text::SetParameterValueString(*value, OrvelKit::Utilities::Format::FormatFloatValue(m_CoinReward));
            break;
        case AdType::MoreStudent: Text::SetParameterValueInt(*value, row->Value()); break;
        case AdType::GiveGem:
            m_GemReward = row->Value();
            Text::SetParameterValueString(*value, OrvelKit::Utilities::Format::FormatFloatValue(row->Value()));
            break;
        case AdType::DoubleIncome:
        case AdType::TranningSpeedUp: Text::SetParameterValueInt(*value, row->Time()); break;
        default: break;
        }
    }
    if (Framework::Text* reward = m_TxtReward.Get()) Text::SetTerm(*reward, row->EffectDes());
}

void ADForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    m_Showing = false;
    BaseForm::OnClose(isShutdown, userData);
}

void ADForm::OnBtnClaimClick() {
    if (!m_Showing) return;
    // The answer comes back through AdEvent on this form. m_Showing stays set meanwhile, because
    // that is what lets the answer through.
    MarqueeServices().ShowRewardAdVideo(OrvelKit::AdSourceHandle(this), m_Type);
}

void ADForm::AdEvent(bool played, AdType adType) {
    // An answer for another offer, or one arriving after this offer was applied
    // or the form closed, pays nothing.
    if (!played || !m_Showing || adType != m_Type) return;
    // A range test on the enumerators, so it depends on their order: a type added outside
    // DoubleIncome to FreeCoin would be ignored here.
    if (adType < AdType::DoubleIncome || adType > AdType::FreeCoin) return;
    ActiveAdEffect();
}

void ADForm::ActiveAdEffect() {
    // Cleared before anything is paid, so a second answer for the same advert stops at the check
    // in AdEvent.
    m_Showing = false;
    if (m_Type == AdType::FreeCoin) {
        // The count is read again from the settings instead of using the value kept since OnOpen,
        // so a claim stored in between is not overwritten.
        if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting())
            OrvelGame::SettingExtension::SetTodayFreeCoinClaimTimes(
                *setting, OrvelGame::SettingExtension::GetTodayFreeCoinClaimTimes(*setting) + 1);
        // The coin effect plays only if the coins were added. It starts at the claim button, or at
        // the form itself when that button is missing.
        if (MarqueeServices().AddCoin(m_CoinReward, false)) {
            const Engine::Vector3 start =
                m_BtnClaim ? m_BtnClaim->GetTransform().Position() : Owner().GetTransform().Position();
            MarqueeServices().PlayUIEffectCoin(start);
        }
    } else {
        OrvelGame::RaiseEvent(this, OrvelGame::Event::ActivedAdEventArgs::Create(static_cast<std::int32_t>(m_Type)));
    }
    Close();
}

}  // namespace OrvelUI
