/*
 * Slides ad offers and event buttons in and out of two columns, with OnUpdate counting the seconds
 * between checks. An ad check picks one offer by weight, shows it and starts a task that later
 * asks for its removal. An event check gives free buttons a task that waits for their game
 * conditions and then calls back to show them. Show and hide requests run as routines that wait on
 * the sliding flags, because row positions come from the length of the shown list. OnClose stops
 * the routines and resets lists and flags for the next opening.
 */
#include "ui/frame/marquee_columns.h"

#include <algorithm>
#include <array>

#include "config/param_utility.h"
#include "config/state/setting_extension.h"
#include "config/task_rules.h"
#include "kit/game_instance.h"
#include "kit/task_component.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/setting_component.h"
#include "ui/frame/frame_services.h"

namespace OrvelUI {

using OrvelKit::AdType;
using OrvelGame::EventType;

namespace {

constexpr int kFame = static_cast<int>(OrvelGame::CostType::Fame);
constexpr int kBattleGuide = 8;
constexpr int kMaxDailyInstantGifts = 9;

template <typename T>
bool Contains(const std::vector<Engine::Ref<T>>& list, const T& item) {
    return std::any_of(list.begin(), list.end(), [&](const Engine::Ref<T>& r) { return r.Get() == &item; });
}

// Entries whose object is gone are dropped along with the item, so passing null purges just the
// dead ones. The show routines rely on this when their button was destroyed while they waited.
template <typename T>
void Remove(std::vector<Engine::Ref<T>>& list, const T* item) {
    std::erase_if(list, [&](const Engine::Ref<T>& r) { return !r || r.Get() == item; });
}

// Coins and gems count as one kind of offer: both share the m_AdResourceGetShowing flag, so the
// timed pick does not put a second one beside the first.
bool IsResourceOffer(AdType type) { return type == AdType::GiveCoin || type == AdType::GiveGem; }

void Place(Engine::Transform& t, float x, float y) {
    Engine::Vector3 p = t.LocalPosition();
    p.x = x;
    p.y = y;
    t.SetLocalPosition(p);
}

// Moves one local coordinate (0 x, 1 y) to `to` over duration seconds (scaled).
Engine::Routine Slide(Engine::Ref<Engine::Transform> transform, int axis, float to, float duration, Engine::Ease ease) {
    // The raw pointer holds until the next suspension only. After each awaited frame it is fetched
    // again, and the slide ends quietly if the transform has gone.
    Engine::Transform* t = transform.Get();
    if (!t) co_return;
    const float from = axis == 0 ? t->LocalPosition().x : t->LocalPosition().y;
    float elapsed = 0;
    // A duration of zero or less skips the loop, which leaves the transform where it was instead
    // of jumping it to the target.
    while (elapsed < duration) {
        co_await Engine::NextFrame{};
        t = transform.Get();
        if (!t) co_return;
        elapsed += Engine::Time::DeltaTime();
        // The last step writes the target itself, not an eased value, so a long frame cannot leave
        // the button short of its row or beyond it.
        const float value = elapsed >= duration ? to : from + (to - from) * Engine::Evaluate(ease, elapsed / duration);
        Engine::Vector3 p = t->LocalPosition();
        (axis == 0 ? p.x : p.y) = value;
        t->SetLocalPosition(p);
    }
}

void SetControl(Framework::Button* button, bool enabled) {
    if (button) button->SetInteractable(enabled);
}

// A null result can also mean that the table component or the table itself is absent, not just the
// row.
const OrvelKit::DRAD* FindAdRow(AdType type) {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const auto* ads = tables ? tables->GetDataTable<OrvelKit::DRAD>() : nullptr;
    return ads ? OrvelKit::FindAd(*ads, type) : nullptr;
}

template <typename Task>
std::string TaskText(const Task& task, const Engine::SceneObject* handle, float count) {
    return fmt::format("{0} State: {1} Detail: {{ {2}, {3}, {4} }}", task.ClassName(), OrvelKit::TaskStateName(task.State()),
                       handle ? handle->Name() : std::string("null"), task.SerialId(), count);
}

}  // namespace

// ---- MarqueeColumns ----

void MarqueeColumns::OnInit() {
    // OnOpen calls this at every opening, so the guard keeps the buttons from being entered in the
    // lists twice.
    if (m_Initialized) return;
    m_Initialized = true;
    static constexpr std::array<std::pair<AdType, std::string_view>, 5> kAdButtons = {{
        {AdType::DoubleIncome, "m_ItemAdBtnDoubleIncome"},
        {AdType::GiveCoin, "m_ItemAdBtnCoinGet"},
        {AdType::TranningSpeedUp, "m_ItemAdBtnAccelerate"},
        {AdType::MoreStudent, "m_ItemAdBtnMoreStudent"},
        {AdType::GiveGem, "m_ItemAdBtnGemGet"},
    }};
    for (const auto& [type, name] : kAdButtons) {
        ItemAdButton* button = FindWidget<ItemAdButton>(Owner(), name);
        if (!button) {
            Engine::Log::Warning("Marquee '{0}' has no ad button '{1}'.", Owner().Name(), name);
            continue;
        }
        button->OnInit();
        m_AdButtons.emplace_back(button);
    }
    // Just these three types enter the timed rotation here. The coin and gem buttons are
    // initialised and updated with the rest, but ShowMarqueeAdButton turns down a button that is
    // missing from the available list.
    for (AdType type : {AdType::DoubleIncome, AdType::TranningSpeedUp, AdType::MoreStudent}) {
        if (ItemAdButton* button = AdButton(type)) m_AvailableMarqueeAdButtons.emplace_back(button);
    }
    // The reward-event buttons take part beside the draw button: without them
    // the reward events would never appear.
    m_RewardEventButton1 = Engine::Ref<RewardEventButton>(FindWidget<RewardEventButton>(Owner(), "m_RewardEventButton1"));
    m_RewardEventButton2 = Engine::Ref<RewardEventButton>(FindWidget<RewardEventButton>(Owner(), "m_RewardEventButton2"));
    ItemEventButton* draw = FindWidget<ItemEventButton>(Owner(), "m_DrawEventButton");
    ItemEventButton* battle = FindWidget<ItemEventButton>(Owner(), "m_BattleEventButton");
    for (ItemEventButton* button :
         std::initializer_list<ItemEventButton*>{battle, draw, m_RewardEventButton1.Get(), m_RewardEventButton2.Get()}) {
        if (!button) continue;
        button->OnInit();
        m_EventButtons.emplace_back(button);
        m_AvailableMarqueeEventButtons.emplace_back(button);
    }
}

// Finds the button by its object name, using the type's number as the index: type 2, GiveCoin,
// gives "m_ItemAdBtnCoinGet". Slot 0 is a filler, and numbers outside 1 to 5 return null, as does
// a button that OnInit did not find.
ItemAdButton* MarqueeColumns::AdButton(AdType type) const {
    static constexpr std::array<std::string_view, 6> kNames = {"",
                                                               "m_ItemAdBtnDoubleIncome",
                                                               "m_ItemAdBtnCoinGet",
                                                               "m_ItemAdBtnAccelerate",
                                                               "m_ItemAdBtnMoreStudent",
                                                               "m_ItemAdBtnGemGet"};
    const int index = static_cast<int>(type);
    if (index < 1 || index > 5) return nullptr;
    for (const auto& button : m_AdButtons) {
        if (button && button->Owner().Name() == kNames[static_cast<std::size_t>(index)]) return button.Get();
    }
    return nullptr;
}

void MarqueeColumns::OnOpen() {
    // Must come first: the loops below walk the lists that it fills.
    OnInit();
    Subscribe<&MarqueeColumns::OnAdActived>(this);
    Subscribe<&MarqueeColumns::OnHideMarqueeEventButton>(this);
    for (const auto& button : m_AdButtons)
        if (button) button->OnShow(*this);
    for (const auto& button : m_EventButtons)
        if (button) button->OnShow(*this);
}

void MarqueeColumns::OnClose() {
    UnsubscribeAll();
    // The main screen opens again after a return to login: nothing may stay
    // mid-slide or waiting, or no offer would come for the rest of the run.
    StopAllRoutines();
    // Changes x alone, since the next show works out a new y. The two columns rest off screen at
    // opposite signs, ads at ShownX and events at -ShownX, so each list needs its own value, and
    // parking has to happen before the lists are cleared.
    const auto park = [](const auto& buttons, float x) {
        for (const auto& button : buttons)
            if (button) Place(button->GetTransform(), x, button->GetTransform().LocalPosition().y);
    };
    park(m_ShownMarqueeAdButtons, ShownX);
    park(m_PendingAdShows, ShownX);
    park(m_ShownMarqueeEventButtons, -ShownX);
    park(m_PendingEventShows, -ShownX);
    m_ShownMarqueeAdButtons.clear();
    m_PendingAdShows.clear();
    m_ShownMarqueeEventButtons.clear();
    m_PendingEventShows.clear();
    // The stopped routines can no longer lower their own flags. One left raised would hold up the
    // next show or hide routine for good.
    m_AdShowing = m_AdHiding = m_AdResourceGetShowing = false;
    m_EventShowing = m_EventHiding = m_EventWaitting = false;
    for (const auto& button : m_AdButtons)
        if (button) button->OnHide();
    // A show task may not outlive the return to login; its button must not
    // wait for it ever after.
    if (OrvelKit::TaskComponent* tasks = OrvelKit::GameInstance::Task())
        tasks->CancelAllSpecifiedTasks<GameFormShowMarqueeEventButtonTask>();
    for (const auto& button : m_EventButtons) {
        if (!button) continue;
        button->SetWaitting(false);
        button->OnHide();
    }
}

void MarqueeColumns::OnUpdate(float elapseSeconds) {
    // Switching the ads off freezes their countdown without resetting it. The event column keeps
    // running either way.
    if (m_AdButtonActived) {
        CheckMarqueeAdButtonStates(elapseSeconds);
        for (const auto& button : m_AdButtons)
            if (button) button->OnUpdate(elapseSeconds);
    }
    CheckMarqueeEventButtonStates(elapseSeconds);
    for (const auto& button : m_EventButtons)
        if (button) button->OnUpdate(elapseSeconds);
}

void MarqueeColumns::SetActiveAdButtons(bool active) {
    m_AdButtonActived = active;
    for (const auto& button : m_AdButtons)
        if (button) button->Owner().SetActive(active);
}

bool MarqueeColumns::EnableUseAdGiveGem() const { return MarqueeServices().CanUnlockCoach(); }

std::vector<ItemAdButton*> MarqueeColumns::ShownAdButtons() const {
    std::vector<ItemAdButton*> out;
    for (const auto& button : m_ShownMarqueeAdButtons)
        if (button) out.push_back(button.Get());
    return out;
}

std::vector<ItemEventButton*> MarqueeColumns::ShownEventButtons() const {
    std::vector<ItemEventButton*> out;
    for (const auto& button : m_ShownMarqueeEventButtons)
        if (button) out.push_back(button.Get());
    return out;
}

void MarqueeColumns::CheckMarqueeAdButtonStates(float elapseSeconds) {
    if (!m_ShouldShowAdButtons) return;
    // With nothing left to offer the count is held at zero, so a full interval passes after a
    // place becomes free.
    if (m_ShownMarqueeAdButtons.size() >= m_AvailableMarqueeAdButtons.size()) {
        m_AdCountTime = 0;
        return;
    }
    if (AdSliding()) return;
    if (m_AdCountTime < static_cast<float>(m_AdInterval)) {
        m_AdCountTime += elapseSeconds;
        return;
    }
    // Reset before the checks below, so a round that ends without an offer also waits out an
    // interval before trying again.
    m_AdCountTime = 0;
    const std::vector<int>& gaps = OrvelGame::ParamUtility::DefaultADGaps;
    if (gaps.size() < 2) {
        if (!m_GapsErrorLogged)
            Engine::Log::Error("Param 'AD_Gap' needs two values (the bounds of the seconds between ad offers): no offers.");
        m_GapsErrorLogged = true;
        return;
    }
    // This is the wait before the following offer, not the present one. Equal or reversed bounds
    // give the first value: 60 and 30 give 60.
    m_AdInterval = gaps[1] > gaps[0] ? Engine::Random::Range(gaps[0], gaps[1]) : gaps[0];
    std::vector<ItemAdButton*> candidates;
    int sum = 0;
    for (const auto& ref : m_AvailableMarqueeAdButtons) {
        ItemAdButton* button = ref.Get();
        // A button joins the shown list only after its slide has ended, so the pending list must
        // be searched too or the same offer could be picked twice.
        if (!button || Contains(m_ShownMarqueeAdButtons, *button) || Contains(m_PendingAdShows, *button)) continue;
        if (IsResourceOffer(button->Type()) && m_AdResourceGetShowing) continue;
        if (button->Type() == AdType::GiveGem && !EnableUseAdGiveGem()) continue;
        candidates.push_back(button);
        sum += std::max(0, button->weight());
    }
    if (candidates.empty() || sum <= 0) return;
    // Weighted pick: the first button whose running total exceeds r wins. With weights 10, 30 and
    // 60 and r = 35, the totals go 10, then 40, so the second is chosen. A weight of zero or less
    // adds nothing and cannot win; both passes must clamp it alike or the total would not match.
    const int r = Engine::Random::Range(0, sum);
    int running = 0;
    ItemAdButton* chosen = nullptr;
    for (ItemAdButton* button : candidates) {
        running += std::max(0, button->weight());
        if (running > r) {
            chosen = button;
            break;
        }
    }
    if (!chosen) return;
    ShowMarqueeAdButton(*chosen, true);
    // The task starts together with the show request, so the time spent sliding in counts towards
    // the offer's duration.
    if (OrvelKit::TaskComponent* tasks = OrvelKit::GameInstance::Task()) {
        auto& task = tasks->AddParallelTask<GameFormHideMarqueeAdButtonTask>();
        task.GameForm = MarqueeHostHandle(*this);
        task.Handle = Engine::Ref<ItemAdButton>(chosen);
        task.Duration = static_cast<float>(chosen->Last());
        task.Start();
    } else {
        Engine::Log::Error("No task component: the ad offer '{0}' will not leave by itself.", chosen->Owner().Name());
    }
}

void MarqueeColumns::ShowMarqueeAdButton(ItemAdButton& button, bool animated) {
    if (!Contains(m_AvailableMarqueeAdButtons, button) || Contains(m_ShownMarqueeAdButtons, button) ||
        Contains(m_PendingAdShows, button))
        return;
    // Entered before the routine starts, so that a second request made while this one waits or
    // slides is refused by the check above.
    m_PendingAdShows.emplace_back(&button);
    StartRoutine(ShowAdRoutine(Engine::Ref<ItemAdButton>(&button), animated));
}

void MarqueeColumns::HideMarqueeAdButton(ItemAdButton& button) {
    // An actived button stays. The request is dropped and not queued, so a later call has to take
    // the button out.
    if (!Contains(m_ShownMarqueeAdButtons, button) || button.Actived()) return;
    StartRoutine(HideAdRoutine(Engine::Ref<ItemAdButton>(&button)));
}

Engine::Routine MarqueeColumns::ShowAdRoutine(Engine::Ref<ItemAdButton> ref, bool animated) {
    // Ad slides run one at a time. The row is worked out after this wait because a hide that was
    // in progress changes the number of shown buttons.
    co_await Engine::WaitWhile([this] { return AdSliding(); });
    ItemAdButton* button = ref.Get();
    if (!button) {
        Remove(m_PendingAdShows, static_cast<ItemAdButton*>(nullptr));
        co_return;
    }
    m_AdShowing = true;
    // New offers go below the ones shown: with two already there, y is AdTop - 2 * RowHeight.
    const float y = AdTop - RowHeight * static_cast<float>(m_ShownMarqueeAdButtons.size());
    Engine::Transform& t = button->GetTransform();
    if (animated) {
        Place(t, t.LocalPosition().x, y);
        co_await Slide(Engine::Ref<Engine::Transform>(&t), 0, -ShownX, SlideSeconds, Engine::Ease::OutBack);
    } else {
        Place(t, -ShownX, y);
    }
    // The button may have been destroyed during the slide. The reference then yields null, and
    // Remove clears the dead entry before the routine gives up.
    Remove(m_PendingAdShows, ref.Get());
    m_AdShowing = false;
    if (!ref) co_return;
    m_ShownMarqueeAdButtons.push_back(ref);
    if (IsResourceOffer(ref->Type())) m_AdResourceGetShowing = true;
}

Engine::Routine MarqueeColumns::HideAdRoutine(Engine::Ref<ItemAdButton> ref) {
    co_await Engine::WaitWhile([this] { return AdSliding(); });
    ItemAdButton* button = ref.Get();
    if (!button) co_return;
    const auto it = std::find_if(m_ShownMarqueeAdButtons.begin(), m_ShownMarqueeAdButtons.end(),
                                 [&](const auto& r) { return r.Get() == button; });
    if (it == m_ShownMarqueeAdButtons.end()) co_return;  // an earlier request took it out
    // Blocks presses while the button slides away; it is enabled again once the column has
    // settled.
    SetControl(button->Button(), false);
    m_AdHiding = true;
    const auto index = static_cast<std::size_t>(it - m_ShownMarqueeAdButtons.begin());
    // Erasing before the slide makes index point at the first button below the gap. With A, B and
    // C shown, hiding B leaves C at index 1, and C is the one to move up.
    m_ShownMarqueeAdButtons.erase(it);
    co_await Slide(Engine::Ref<Engine::Transform>(&button->GetTransform()), 0, ShownX, SlideSeconds, Engine::Ease::InBack);
    std::vector<Engine::RoutineHandle> moves;
    for (std::size_t i = index; i < m_ShownMarqueeAdButtons.size(); ++i) {
        if (ItemAdButton* below = m_ShownMarqueeAdButtons[i].Get()) {
            Engine::Transform& bt = below->GetTransform();
            // The target is one row up from the current y, which is a true row position only
            // because no other slide is running in this column.
            moves.push_back(StartRoutine(Slide(Engine::Ref<Engine::Transform>(&bt), 1, bt.LocalPosition().y + RowHeight,
                                               SlideSeconds, Engine::Ease::OutQuad)));
        }
    }
    // The moves were started together, so waiting for them in turn takes about as long as a single
    // slide.
    for (const Engine::RoutineHandle& move : moves) co_await move;
    if (ItemAdButton* left = ref.Get()) {
        SetControl(left->Button(), true);
        if (IsResourceOffer(left->Type())) m_AdResourceGetShowing = false;
    }
    // Lowered last, after the rows have closed up, so a waiting show finds the column settled.
    m_AdHiding = false;
}

void MarqueeColumns::OnAdActived(const Framework::AnyRef&, const OrvelGame::Event::ActivedAdEventArgs& e) {
    const Engine::Vector3 start = Owner().GetTransform().Position();
    IMarqueeServices& services = MarqueeServices();
    // Pays the reward for the two resource offers; other types earn nothing here. The flying
    // effect plays only when the service accepted the amount.
    if (e.Type == static_cast<std::int32_t>(AdType::GiveGem)) {
        const OrvelKit::DRAD* row = FindAdRow(AdType::GiveGem);
        if (!row) {
            Engine::Log::Error("Table 'AD' has no row of type 5: no jade paid.");
            return;
        }
        if (services.AddJade(row->Value(), false)) services.PlayUIEffectJade(start);
    } else if (e.Type == static_cast<std::int32_t>(AdType::GiveCoin)) {
        const OrvelKit::DRAD* row = FindAdRow(AdType::GiveCoin);
        if (!row) {
            Engine::Log::Error("Table 'AD' has no row of type 2: no coins paid.");
            return;
        }
        // The row's value works as minutes of income on top of a flat 100. An income of 50 per
        // second and a value of 10 give 50 * 60 * 10 + 100 = 30100 coins.
        const int coins = SaturatedCoins(services.IncomePerSecond() * 60.0 * row->Value() + 100.0);
        if (services.AddCoin(coins, true)) services.PlayUIEffectCoin(start);
    }
}

void MarqueeColumns::CheckMarqueeEventButtonStates(float elapseSeconds) {
    if (!m_ShouldShowEventButtons) return;
    if (m_ShownMarqueeEventButtons.size() >= m_AvailableMarqueeEventButtons.size()) {
        m_EventCountTime = 0;
        return;
    }
    if (m_EventShowing || m_EventHiding) return;
    if (m_EventCountTime < static_cast<float>(m_EventInterval)) {
        m_EventCountTime += elapseSeconds;
        return;
    }
    m_EventCountTime = 0;
    // The starting interval serves for the first check only; later checks come at this fixed pace.
    m_EventInterval = static_cast<int>(EventCheckSeconds);
    std::vector<ItemEventButton*> scheduled;
    for (const auto& ref : m_AvailableMarqueeEventButtons) {
        ItemEventButton* button = ref.Get();
        if (!button) continue;
        // Groups below 2 share one place for each type, while group 2 has its own. A shown reward
        // button of group 0 therefore holds back one of group 1 but not one of group 2.
        const bool taken = std::any_of(m_ShownMarqueeEventButtons.begin(), m_ShownMarqueeEventButtons.end(), [&](const auto& s) {
            if (!s || s->Type() != button->Type()) return false;
            return button->GroupId() < 2 ? s->GroupId() < 2 : s->GroupId() == 2;
        });
        if (taken) continue;
        // A disabled button is reset now and passed over, so it can be scheduled at the next check
        // at the earliest.
        if (button->IsDisabled()) {
            button->Reset();
            continue;
        }
        if (!button->Waitting()) scheduled.push_back(button);
    }
    OrvelKit::TaskComponent* tasks = OrvelKit::GameInstance::Task();
    for (ItemEventButton* button : scheduled) {
        if (!tasks) {
            Engine::Log::Error("No task component: the event button '{0}' is not shown.", button->Owner().Name());
            continue;
        }
        auto& task = tasks->AddParallelTask<GameFormShowMarqueeEventButtonTask>();
        task.GameForm = MarqueeHostHandle(*this);
        task.Handle = Engine::Ref<ItemEventButton>(button);
        task.Interval = button->Interval();
        task.Start();
        // Keeps later checks from adding a second task for the same button. ShowEventRoutine
        // clears the mark once the button is in place.
        button->SetWaitting(true);
        m_EventWaitting = true;
    }
}

void MarqueeColumns::ShowMarqueeEventButton(ItemEventButton& button, bool animated) {
    if (!Contains(m_AvailableMarqueeEventButtons, button) || Contains(m_ShownMarqueeEventButtons, button) ||
        Contains(m_PendingEventShows, button))
        return;
    // Raised here and not in the routine, so the event checks pause from the moment of the
    // request, even while the routine still waits for a hide to finish.
    m_EventShowing = true;
    if (button.Type() == EventType::Reward)
        OrvelGame::RaiseEvent(this, OrvelGame::Event::ShownRewardEventArgs::Create(EventType::Reward, button.GroupId(), button.Id()));
    m_PendingEventShows.emplace_back(&button);
    StartRoutine(ShowEventRoutine(Engine::Ref<ItemEventButton>(&button), animated));
}

void MarqueeColumns::HideMarqueeEventButton(ItemEventButton& button) {
    if (!Contains(m_ShownMarqueeEventButtons, button) || button.Actived()) return;
    StartRoutine(HideEventRoutine(Engine::Ref<ItemEventButton>(&button)));
}

// Shows the first button of the type without a slide, passing over the interval and the conditions
// that the show task would apply. The search ends at that button even if the request is refused.
void MarqueeColumns::ForceShowEventButton(EventType type) {
    for (const auto& button : m_AvailableMarqueeEventButtons) {
        if (button && button->Type() == type) {
            ShowMarqueeEventButton(*button, false);
            return;
        }
    }
}

void MarqueeColumns::OnHideMarqueeEventButton(const Framework::AnyRef&, const OrvelGame::Event::HideMarqueeEventButtonArgs& e) {
    for (const auto& button : m_ShownMarqueeEventButtons) {
        if (button && button->Type() == e.Type && button->Id() == e.RowId) {
            // Returning straight after the call keeps the loop off a list that the hide routine
            // erases from.
            HideMarqueeEventButton(*button);
            return;
        }
    }
}

Engine::Routine MarqueeColumns::ShowEventRoutine(Engine::Ref<ItemEventButton> ref, bool animated) {
    // Waits for hides but not for other shows, unlike the ad column. That is why the button below
    // joins the shown list before its slide: the next show then counts it and takes the following
    // row.
    co_await Engine::WaitWhile([this] { return m_EventHiding; });
    ItemEventButton* button = ref.Get();
    Remove(m_PendingEventShows, button);
    if (!button) {
        // Nobody else would lower the flag for a destroyed button. It stays as it was while
        // further requests are pending.
        m_EventShowing = m_PendingEventShows.empty() ? false : m_EventShowing;
        co_return;
    }
    button->Owner().SetActive(true);
    const float y = EventTop - RowHeight * static_cast<float>(m_ShownMarqueeEventButtons.size());
    m_ShownMarqueeEventButtons.push_back(ref);
    Engine::Transform& t = button->GetTransform();
    if (animated) {
        Place(t, t.LocalPosition().x, y);
        co_await Slide(Engine::Ref<Engine::Transform>(&t), 0, ShownX, SlideSeconds, Engine::Ease::OutBack);
    } else {
        Place(t, ShownX, y);
    }
    // The button is told to perform only once it has arrived, and only if it survived the slide.
    if (ItemEventButton* shown = ref.Get()) {
        shown->SetWaitting(false);
        shown->OnPerform();
    }
    // Stays raised while other show requests are still queued.
    m_EventShowing = !m_PendingEventShows.empty();
    m_EventWaitting = false;
}

Engine::Routine MarqueeColumns::HideEventRoutine(Engine::Ref<ItemEventButton> ref) {
    co_await Engine::WaitWhile([this] { return m_EventHiding; });
    ItemEventButton* asked = ref.Get();
    if (!asked) co_return;
    // Searched after the wait, since an earlier request may have removed the button. The match is
    // by type and group, not by address.
    const auto it = std::find_if(m_ShownMarqueeEventButtons.begin(), m_ShownMarqueeEventButtons.end(), [&](const auto& r) {
        return r && r->Type() == asked->Type() && r->GroupId() == asked->GroupId();
    });
    if (it == m_ShownMarqueeEventButtons.end()) co_return;
    ItemEventButton* button = it->Get();
    SetControl(button->Button(), false);
    m_EventHiding = true;
    const auto index = static_cast<std::size_t>(it - m_ShownMarqueeEventButtons.begin());
    m_ShownMarqueeEventButtons.erase(it);
    co_await Slide(Engine::Ref<Engine::Transform>(&button->GetTransform()), 0, -ShownX, SlideSeconds, Engine::Ease::InBack);
    std::vector<Engine::RoutineHandle> moves;
    for (std::size_t i = index; i < m_ShownMarqueeEventButtons.size(); ++i) {
        if (ItemEventButton* below = m_ShownMarqueeEventButtons[i].Get()) {
            Engine::Transform& bt = below->GetTransform();
            // Closes the gap as in the ad column: the buttons from index on move up one row
            // together.
            moves.push_back(StartRoutine(Slide(Engine::Ref<Engine::Transform>(&bt), 1, bt.LocalPosition().y + RowHeight,
                                               SlideSeconds, Engine::Ease::OutQuad)));
        }
    }
    for (const Engine::RoutineHandle& move : moves) co_await move;
    if (ItemEventButton* left = ref.Get()) SetControl(left->Button(), true);
    m_EventHiding = false;
}

// ---- GameFormHideMarqueeAdButtonTask ----

void GameFormHideMarqueeAdButtonTask::OnStart() {
    BaseTask::OnStart();
    m_CountTime = 0;
}

void GameFormHideMarqueeAdButtonTask::OnInternalUpdate(float elapseSeconds, float) {
    // Time is compared before it is added, so a duration of zero completes on the first update.
    if (Duration > m_CountTime) {
        m_CountTime += elapseSeconds;
        return;
    }
    OnCompleted();
    IMarqueeHost* host = GameForm.Get();
    // The screen or the button may be gone by now; the task then ends without hiding anything. An
    // actived button is left in place by the host.
    if (ItemAdButton* button = Handle.Get(); host && button) host->HideMarqueeAdButton(*button);
}

void GameFormHideMarqueeAdButtonTask::Clear() {
    BaseTask::Clear();
    m_CountTime = 0;
    // With both handles empty, a cleared task has no host or button left to act on.
    GameForm.Reset();
    Handle.Reset();
    Duration = 0;
}

std::string GameFormHideMarqueeAdButtonTask::ToString() const {
    return TaskText(*this, Handle ? &Handle->Owner() : nullptr, m_CountTime);
}

// ---- GameFormShowMarqueeEventButtonTask ----

bool GameFormShowMarqueeEventButtonTask::ConditionHolds(const ItemEventButton& button) {
    using OrvelGame::ParamUtility;
    using OrvelGame::SettingExtension;
    Framework::SettingComponent* setting = OrvelKit::GameInstance::Setting();
    // Where a condition reads the settings, missing settings count as not met, so the button keeps
    // waiting. Types without a case have no condition.
    switch (button.Type()) {
    case EventType::Draw:
        return setting && SettingExtension::IsPassConditionTask(*setting, ParamUtility::taskOpen5) &&
               SettingExtension::GetTodayDrawTimes(*setting) < ParamUtility::DefaultDrawChance;
    case EventType::Reward:
        // Having exactly the required amount is enough. The daily counter is read for group 2
        // only; other reward groups pass on this amount alone.
        if (FrameServices().GetItemNum(kFame) < ParamUtility::DefaultEventConditionValue) return false;
        return button.GroupId() != 2 ||
               (setting && SettingExtension::GetTodayCount(*setting, OrvelGame::TodayType::StargazerAtNight,
                                                           OrvelGame::CounterType::StargazerAtNight) <= kMaxDailyInstantGifts);
    case EventType::Battle: return setting && SettingExtension::IsPassConditionGuide(*setting, kBattleGuide);
    default: return true;
    }
}

void GameFormShowMarqueeEventButtonTask::OnStart() {
    BaseTask::OnStart();
    m_CountTime = 0;
    m_Completed = false;
}

void GameFormShowMarqueeEventButtonTask::OnInternalUpdate(float elapseSeconds, float) {
    ItemEventButton* button = Handle.Get();
    if (!button) {
        Complete();
        return;
    }
    // The button may have been shown by another path, such as ForceShowEventButton. The task then
    // ends without a second request.
    if (button->Shown()) {
        m_CountTime = Interval;
        Complete();
        return;
    }
    // Time counts only while the condition holds, and a failed check pauses the count without
    // resetting it. With an interval of 30, a condition lost after 10 seconds leaves 20 to go when
    // it returns. It must also hold on the update that completes the task.
    if (!ConditionHolds(*button)) return;
    if (m_CountTime < Interval) {
        m_CountTime += elapseSeconds;
        return;
    }
    // The interval is over but another event button is being shown, so the task tries again at the
    // next update.
    if (IMarqueeHost* host = GameForm.Get(); host && host->EventShowing()) return;
    Complete();
}

void GameFormShowMarqueeEventButtonTask::Complete() {
    OnCompleted();
    // Guards the show request: a repeated call still reports completion but does not ask the host
    // again.
    if (m_Completed) return;
    m_Completed = true;
    IMarqueeHost* host = GameForm.Get();
    ItemEventButton* button = Handle.Get();
    if (host && button && !button->Shown()) host->ShowMarqueeEventButton(*button, true);
}

void GameFormShowMarqueeEventButtonTask::Clear() {
    BaseTask::Clear();
    m_CountTime = 0;
    // Must be lowered along with the handles, or a later run that skipped OnStart would complete
    // without showing its button.
    m_Completed = false;
    GameForm.Reset();
    Handle.Reset();
    Interval = 0;
}

std::string GameFormShowMarqueeEventButtonTask::ToString() const {
    // A destroyed button is passed as null and appears as "null" in the text, so logging a task
    // after its button has gone does not touch the dead object.
    return TaskText(*this, Handle ? &Handle->Owner() : nullptr, m_CountTime);
}

}  // namespace OrvelUI
