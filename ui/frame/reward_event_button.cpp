/*
 * Drives the timed buttons of the event column from deadlines kept in the settings. LoadData
 * rebuilds the state when a button is shown, two event handlers open the show window and then the
 * active window, and OnUpdate counts down whichever one runs. The ends are stored as local clock
 * times while the countdowns run in seconds, so restoring uses the former and each frame the
 * latter. OnShow has to store the host before anything else, because the group 2 checks find the
 * group 1 button through it. Reset closes a round by clearing the stored state and, in group 1,
 * moving on to the next event.
 */
#include "ui/frame/reward_event_button.h"

#include <algorithm>
#include <cmath>

#include "config/param_utility.h"
#include "config/state/setting_extension.h"
#include "config/task_rules.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "kit/text_localization_extensions.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "kit/utilities.h"
#include "platform/engine/log.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/setting_component.h"
#include "ui/frame/frame_services.h"
#include "ui/frame/local_end_time.h"

namespace OrvelUI {

using OrvelGame::SettingExtension;

namespace {

constexpr std::string_view kGameSprites = "UI/UIGame";
constexpr int kInstantGiftEvent = 3;
constexpr int kEvent1Guide = 8;           // condition guide that opens event 1
constexpr int kMaxDailyInstantGifts = 9;  // group 2 is offered while today's count is at most this
constexpr int kFame = static_cast<int>(OrvelGame::CostType::Fame);

const Framework::DataTable<OrvelKit::DREvent>* Events() {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    return tables ? tables->GetDataTable<OrvelKit::DREvent>() : nullptr;
}

// Acts only on a change, so OnUpdate can call it every frame for an expired event without
// switching the object again.
void SetVisible(Engine::Component* widget, bool visible) {
    if (widget && widget->Owner().ActiveSelf() != visible) widget->Owner().SetActive(visible);
}

// Seconds from now to a stored end (local clock), or none.
std::optional<std::int64_t> ReadEnd(std::string_view text, std::string_view what) {
    // An empty text means that no end is stored and never reaches the parser.
    if (text.empty()) return std::nullopt;
    return LocalEndTime::Parse(text, what);
}

// Negative once the end has passed: an end 90000 ms ahead gives 90.0, one 10000 ms ago gives
// -10.0. Callers therefore test for more than 0.
double SecondsUntil(std::int64_t endMs) { return static_cast<double>(endMs - LocalEndTime::NowMs()) / 1000.0; }

}  // namespace

// ---- ItemEventButton ----

void ItemEventButton::OnInit() {
    SetOnClickListener([this] { OnClick(); });
    m_Icon = FindWidget<Framework::Image>(Owner(), "m_Icon");
}

// RewardEventButton overrides this without calling it, so a change made here has to be repeated
// there if it should apply to reward events too.
void ItemEventButton::OnShow(IMarqueeHost& host) {
    m_Host = MarqueeHostHandle(host);
    if (m_Actived || m_Shown) host.ShowMarqueeEventButton(*this, false);
}

void ItemEventButton::LoadIconFromAtlas(std::string_view collection, std::string_view assetName) {
    Framework::Image* icon = m_Icon.Get();
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (!icon || !resource || collection.empty() || assetName.empty()) return;
    OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, collection, assetName, *icon, true);
}

// ---- RewardEventButton ----

void RewardEventButton::OnInit() {
    ItemEventButton::OnInit();
    // The group is a template value and must be set before this runs, since the interval is chosen
    // just once here.
    m_Interval = m_GroupId == 1 ? OrvelGame::ParamUtility::DefaultRewardEventInterval
                                : OrvelGame::ParamUtility::DefaultRewardEvent3Interval;
    m_TxtTitle = FindWidget<Framework::Text>(Owner(), "m_TxtTitle");
    m_TxtShownCountDown = FindWidget<Framework::Text>(Owner(), "m_TxtShownCountDown");
    m_TxtActivedCountDown = FindWidget<Framework::Text>(Owner(), "m_TxtActivedCountDown");
    m_ImgActivedFill = FindWidget<Framework::Image>(Owner(), "m_ImgActivedFill");
    m_ImgBG = FindWidget<Framework::Image>(Owner(), "m_ImgBG");
}

void RewardEventButton::OnShow(IMarqueeHost& host) {
    m_Host = MarqueeHostHandle(host);
    // Subscribing comes before the early returns below: a button with no running event still has
    // to hear the event that opens its show window. The subscriptions last until OnHide.
    Subscribe<&RewardEventButton::OnShownRewardEvent>(this);
    Subscribe<&RewardEventButton::OnActivedRewardEvent>(this);
    Subscribe<&RewardEventButton::OnEventFormOpened>(this);
    Subscribe<&RewardEventButton::OnEventFormClosed>(this);
    LoadData();
    FreshUI();
    Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    const bool fameShort = FrameServices().GetItemNum(kFame) < OrvelGame::ParamUtility::DefaultEventConditionValue;
    // With a limit of 9, a count of 9 still offers the gift and a count of 10 switches the button
    // off.
    const bool giftsUsed = m_GroupId == 2 && setting &&
                           SettingExtension::GetTodayCount(*setting, OrvelGame::TodayType::StargazerAtNight,
                                                           OrvelGame::CounterType::StargazerAtNight) > kMaxDailyInstantGifts;
    if (fameShort || giftsUsed) {
        Owner().SetActive(false);
        return;
    }
    if (!m_Actived && !m_Shown) return;
    // Both groups keep event 3 under the same id in the settings, so the two buttons would run one
    // stored window twice. Group 2 gives way here, and only in memory: the stored end stays for a
    // later LoadData.
    if (m_GroupId == 2 && FirstGroupHoldsEvent3()) {
        m_Shown = false;
        m_RemainShowSeconds = 0;
        return;
    }
    host.ShowMarqueeEventButton(*this, false);
}

void RewardEventButton::OnHide() {
    UnsubscribeAll();
    m_Host.Reset();
}

bool RewardEventButton::FirstGroupHoldsEvent3() const {
    IMarqueeHost* host = m_Host.Get();
    const RewardEventButton* first = host ? host->RewardEventButton1() : nullptr;
    // Only the id counts, not whether that button is shown or active. Without a host, or when this
    // is the group 1 button itself, the answer is false.
    return first && first != this && first->Id() == kInstantGiftEvent;
}

// Checks the states from strongest to weakest: a reward that waits for its claim, a show window
// already running in memory, a stored active window, and last an active window that ended
// unnoticed. The row's texts and times are read before any of these, so they are refreshed in each
// case.
void RewardEventButton::LoadData() {
    Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    if (!setting) return;
    m_Id = m_GroupId == 1 ? SettingExtension::GetCurrentRewardEventId(*setting) : kInstantGiftEvent;
    const auto* events = Events();
    if (const OrvelKit::DREvent* row = events ? events->GetDataRow(m_Id) : nullptr) {
        m_Title = row->Title();
        m_IconAssetName = row->Icon();
        m_BackgroundAssetName = row->IconBG();
        m_ImageAssetName = row->Image();
        m_Des = row->Des();
        m_Limit = static_cast<float>(row->LimitTime());
        m_Duration = static_cast<float>(row->Duration());
    } else {
        Engine::Log::Error("Reward event button '{0}': table 'Event' has no row {1}.", Owner().Name(), m_Id);
    }
    if (SettingExtension::IsRewardEventTimesUp(*setting, m_Id)) {
        // Active with exactly 0 seconds left is how a waiting reward is represented, and
        // NeedShowTipObject tests for just that. The 1 second of show time never runs down,
        // because OnUpdate leaves before the show countdown while m_Actived is set.
        m_Shown = m_Actived = true;
        m_RemainShowSeconds = 1;
        m_RemainActiveSeconds = 0;
        return;
    }
    // A countdown in memory wins over the stored end. It halts while an event form is open and the
    // stored end does not move with it, so reading it again would take the halted time away.
    if (m_Shown) return;
    if (auto end = ReadEnd(SettingExtension::GetRewardEventShowEndTime(*setting, m_Id), "RewardEventShowEndTime"))
        m_ShowEndTime = end;
    m_RemainShowSeconds = m_ShowEndTime ? SecondsUntil(*m_ShowEndTime) : 0;
    m_Shown = m_RemainShowSeconds > 0;
    // Read even when the show window is over, since an event joined in its last seconds stays
    // active beyond it.
    if (auto end = ReadEnd(SettingExtension::GetRewardEventActiveEndTime(*setting, m_Id), "RewardEventActiveEndTime"))
        m_ActiveEndTime = end;
    m_RemainActiveSeconds = m_ActiveEndTime ? SecondsUntil(*m_ActiveEndTime) : 0;
    m_Actived = m_RemainActiveSeconds > 0;
    if (m_Actived) {
        // Joined during its show window: it stays open for its claim.
        m_Shown = true;
        return;
    }
    // Joined, not claimed (the claim resets the range), and the active window
    // ended while the game was not running: the reward waits for its claim.
    const std::vector<int> range = SettingExtension::GetRewardEventConditionInterval(*setting, m_Id);
    // A range of 0 and 0, or one with fewer than two values, means not joined; 0 and 5 means
    // joined.
    const bool joined = range.size() >= 2 && (range[0] != 0 || range[1] != 0);
    if (m_ActiveEndTime && joined) {
        // Stored at once, so the next load takes the times-up branch above and no longer depends
        // on the range.
        SettingExtension::SetRewardEventTimesUp(*setting, m_Id, true);
        m_Shown = m_Actived = true;
        m_RemainShowSeconds = 1;
        // Has to be exactly 0. The subtraction above may have left, say, -3600, which would fail
        // the tests for 0 and make OnUpdate raise the times-up event for an event already flagged.
        m_RemainActiveSeconds = 0;
    }
}

void RewardEventButton::FreshUI() {
    if (Framework::Text* title = m_TxtTitle.Get(); title && !m_Title.empty())
        OrvelKit::TextLocalizationExtensions::SetTerm(*title, m_Title);
    // The two countdowns exclude each other: an active event is also shown, so m_Actived decides.
    SetVisible(m_TxtShownCountDown.Get(), m_Shown && !m_Actived);
    SetVisible(m_TxtActivedCountDown.Get(), m_Actived);
    SetVisible(m_ImgActivedFill.Get(), m_Actived);
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (Framework::Image* bg = m_ImgBG.Get(); bg && resource && !m_BackgroundAssetName.empty())
        OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, kGameSprites, m_BackgroundAssetName, *bg, true);
    LoadIconFromAtlas(kGameSprites, m_IconAssetName);
}

void RewardEventButton::RecordShowEndTime() {
    if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting(); setting && m_ShowEndTime)
        SettingExtension::SetRewardEventShowEndTime(*setting, m_Id, LocalEndTime::Format(*m_ShowEndTime));
}

void RewardEventButton::RecordActiveEndTime() {
    if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting(); setting && m_ActiveEndTime)
        SettingExtension::SetRewardEventActiveEndTime(*setting, m_Id, LocalEndTime::Format(*m_ActiveEndTime));
}

void RewardEventButton::OnShownRewardEvent(const Framework::AnyRef&, const OrvelGame::Event::ShownRewardEventArgs& e) {
    // The m_Shown test keeps a repeated event from starting the show window over.
    if (e.Type != m_Type || e.GroupId != m_GroupId || e.RowId != m_Id || m_Shown) return;
    if (m_GroupId == 2 && FirstGroupHoldsEvent3()) return;
    // Must run first, as it fills m_Limit. Whatever show window it restores is then replaced by a
    // full one: a limit of 30 gives an end 30000 ms from now.
    LoadData();
    m_Shown = true;
    m_ShowEndTime = LocalEndTime::NowMs() + static_cast<std::int64_t>(std::llround(m_Limit * 1000.0));
    m_RemainShowSeconds = m_Limit;
    RecordShowEndTime();
    FreshUI();
}

void RewardEventButton::OnActivedRewardEvent(const Framework::AnyRef&, const OrvelGame::Event::ActivedRewardEventArgs& e) {
    // The group is not compared, so for an id held by two buttons m_Shown decides which one
    // reacts. A second join cannot lengthen a running active window.
    if (e.RowId != m_Id || !m_Shown || m_Actived) return;
    m_Actived = true;
    m_ActiveEndTime = LocalEndTime::NowMs() + static_cast<std::int64_t>(std::llround(m_Duration * 1000.0));
    m_RemainActiveSeconds = m_Duration;
    RecordActiveEndTime();
    FreshUI();
}

void RewardEventButton::OnEventFormOpened(const Framework::AnyRef&, const OrvelGame::EventFormOpenedArgs&) {
    // Holds the show countdown alone; an active window goes on running behind the open form.
    m_PasuedShownCountDown = true;
}

void RewardEventButton::OnEventFormClosed(const Framework::AnyRef&, const OrvelGame::EventFormClosedArgs&) {
    m_PasuedShownCountDown = false;
}

void RewardEventButton::OnUpdate(float elapseSeconds) {
    using OrvelKit::Utilities;
    if (m_Actived) {
        if (Framework::Text* text = m_TxtActivedCountDown.Get())
            text->SetText(Utilities::Format::FormatSeconds(static_cast<int>(m_RemainActiveSeconds)));
        if (Framework::Image* fill = m_ImgActivedFill.Get())
            fill->SetFillAmount(m_Duration > 0 ? static_cast<float>(m_RemainActiveSeconds / m_Duration) : 0.0f);
        // Once the value is 0 this block is skipped, so the flag is written and the event raised a
        // single time. A step that would reach or pass 0, such as 0.01 left with a frame of 0.02,
        // is set to 0 for the equality tests.
        if (m_RemainActiveSeconds != 0) {
            if (m_RemainActiveSeconds - elapseSeconds <= 0) {
                m_RemainActiveSeconds = 0;
                // The flag is stored before the event goes out, so listeners that read the
                // settings find it set.
                if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting())
                    SettingExtension::SetRewardEventTimesUp(*setting, m_Id, true);
                OrvelGame::RaiseEvent(this, OrvelGame::Event::TimesUpRewardEventArgs::Create(m_Id));
            } else {
                m_RemainActiveSeconds -= elapseSeconds;
            }
        }
        if (m_RemainActiveSeconds == 0) {
            SetVisible(m_TxtActivedCountDown.Get(), false);
            SetVisible(m_ImgActivedFill.Get(), false);
        }
        return;
    }
    if (!m_Shown) return;
    if (Framework::Text* text = m_TxtShownCountDown.Get())
        text->SetText(Utilities::Format::FormatSeconds(static_cast<int>(m_RemainShowSeconds)));
    // Tested before the subtraction, so the text shows zero for one update before the button goes.
    // The clamp to 0.0 below makes this equality reliable.
    if (m_RemainShowSeconds == 0) {
        m_Shown = false;
        FreshUI();
        const int id = m_Id;
        // Reset precedes the event: listeners find the windows cleared and, in group 1, the next
        // event already current, while the event itself carries the id that expired.
        Reset();
        OrvelGame::RaiseEvent(this, OrvelGame::Event::HideMarqueeEventButtonArgs::Create(m_Type, id));
    } else if (!m_PasuedShownCountDown) {
        m_RemainShowSeconds = std::max(0.0, m_RemainShowSeconds - elapseSeconds);
    }
}

// An idle button also has 0 seconds left, so m_Actived is needed to tell a waiting reward from no
// event.
bool RewardEventButton::NeedShowTipObject() { return m_Actived && m_RemainActiveSeconds == 0; }

void RewardEventButton::OnClick() {
    if (!m_Shown) return;
    Framework::UIComponent* ui = OrvelKit::GameInstance::UI();
    if (!ui) return;
    // Kept in a member because the form receives its address, which must outlive this call.
    m_FormData = EventFormData::Create(m_Id, m_Title, m_ImageAssetName, m_Des);
    OrvelKit::UIExtension::OpenUIForm(*ui, m_GroupId == 2 ? OrvelKit::UIFormType::U_Event3 : OrvelKit::UIFormType::U_Event,
                                      Framework::AnyRef(&m_FormData));
}

// Group 1 judges the current id in the settings, not m_Id, which can lag behind after Reset. Event
// 1 needs its guide passed, 2 and 3 are open, and another id, or the 0 used without settings,
// counts as disabled.
bool RewardEventButton::CurrentRewardEventDisabled() {
    if (m_GroupId == 2) return m_Host.Get() && FirstGroupHoldsEvent3();
    Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    const int current = setting ? SettingExtension::GetCurrentRewardEventId(*setting) : 0;
    if (current == 1) return !SettingExtension::IsPassConditionGuide(*setting, kEvent1Guide);
    return current != 2 && current != kInstantGiftEvent;
}

void RewardEventButton::ClearStoredWindows(int id) {
    // A claimed or skipped event keeps no window that could bring it back.
    if (Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting()) {
        SettingExtension::SetRewardEventShowEndTime(*setting, id, "");
        SettingExtension::SetRewardEventActiveEndTime(*setting, id, "");
    }
    // LoadData keeps an end it already holds when the settings yield none, so clearing the
    // settings alone would leave the old window in use.
    m_ShowEndTime.reset();
    m_ActiveEndTime.reset();
    m_RemainShowSeconds = 0;
    m_RemainActiveSeconds = 0;
}

void RewardEventButton::Reset() {
    m_Shown = m_Actived = false;
    Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    if (!setting) return;
    if (m_GroupId == 2) {
        SettingExtension::SetRewardEventTimesUp(*setting, kInstantGiftEvent, false);
        ClearStoredWindows(kInstantGiftEvent);
        return;
    }
    // The flag and windows are stored per event id, so those of the current event must be cleared
    // before the id advances. Without the table the same event stays current.
    const int current = SettingExtension::GetCurrentRewardEventId(*setting);
    SettingExtension::SetRewardEventTimesUp(*setting, current, false);
    ClearStoredWindows(current);
    const auto* events = Events();
    SettingExtension::SetCurrentRewardEventId(*setting, events ? OrvelKit::NextRewardEventId(*events, current) : current);
}

}  // namespace OrvelUI
