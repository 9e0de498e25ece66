/*
 * Drives the seven-day event window from three sources: config rows for tasks, chests and targets,
 * data nodes for the server's progress, and the clock for the current day. Opening reads the nodes
 * first, then draws the bar, the chests and the selected day, and ends with Tick, which may close
 * the form again. Clicks only send requests; claimed states change later, when the server's update
 * events make the form read the nodes again and redraw. A cell keeps its own copy of its row and
 * progress, so it can be redrawn without a new lookup. Tabs, chests and cells share the selected
 * index, the activity and the reward bits held by the form.
 */
#include "ui/social/seven_days_task_form.h"

#include <algorithm>

#include "config/param_utility.h"
#include "game/data_node_paths.h"
#include "game/game_controller.h"
#include "kit/asset_utility.h"
#include "kit/game_instance.h"
#include "kit/sound_type.h"
#include "kit/text_localization_extensions.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "platform/framework/localization_component.h"
#include "ui/frame/frame_services.h"
#include "ui/social/shop_items.h"
#include "venue/building_map.h"

namespace OrvelUI {

namespace {

using TL = OrvelKit::TextLocalizationExtensions;
namespace Path = OrvelGame::DataNodePath;
constexpr std::int64_t kDay = 86400;                  // seconds
constexpr Engine::Color kSelected{0.28f, 0.9f, 0.09f, 1.0f};
constexpr Engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Engine::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// Empty when the component or the node is missing, which lets each caller pick its own fallback:
// activity and reward take 0, the login day takes 1, and an unknown creation time ends the event.
template <typename Path_>
std::optional<typename Path_::Var::ValueType_t> NodeValue() {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    const auto* v = nodes ? nodes->GetData<typename Path_::Var>(Path_::Pattern_) : nullptr;
    if (v == nullptr) return std::nullopt;
    return v->Value();
}

// The pointer leads into the node's own data, so callers read it at once and do not store it. Null
// covers a missing component, an id without a path and a node not yet set.
const Network::Messages::TaskData* SevenDaysNode(int id) {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    const auto path = Path::SevenDaysTask::Path(id);
    const auto* var = nodes && path ? nodes->GetData<Path::SevenDaysTask::Var>(*path) : nullptr;
    return var ? &var->Unwrap() : nullptr;
}

template <typename Row>
const Framework::DataTable<Row>* Table() {
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    return tables ? tables->GetDataTable<Row>() : nullptr;
}

// Without a localization component the raw term is shown instead of an empty text.
std::string Translate(const std::string& term) {
    const Framework::LocalizationComponent* localization = OrvelKit::GameInstance::Localization();
    return localization ? localization->GetString(term) : term;
}

// Whole days since 1970 of local seconds (floor).
std::int64_t DayOf(std::int64_t localSeconds) { return localSeconds >= 0 ? localSeconds / kDay : (localSeconds - kDay + 1) / kDay; }

// Uses the offset in force at the call for past times too, so the creation time and the present
// are shifted by the same amount. At UTC+8 both move by 28800 seconds.
std::int64_t LocalSeconds(std::int64_t unixSeconds) { return unixSeconds + Engine::WallClock::Current().UtcOffsetSeconds(); }

}  // namespace

// ---- ItemSevenDaysTask ----

void ItemSevenDaysTask::OnShow(const Framework::AnyRef& userData) {
    // Runs on each full show, after the form's OnInit has already called it once for this cell, so
    // it has to tolerate repeated calls.
    OnInit();
    BaseItem::OnShow(userData);
    RefreshData(userData);
}

// Looks up the row at (day, sort), builds the progress from the server's record and draws the
// result. If userData holds no index pair, the previous position is loaded again.
void ItemSevenDaysTask::RefreshData(const Framework::AnyRef& userData) {
    const auto* indexes = userData.As<std::array<int, 2>>();
    if (indexes) m_Indexs = *indexes;
    // Emptied before the search, so a position without a row leaves nothing behind: FreshUI and
    // OnBtnConfirmClick both return while either value is empty.
    m_DR7DaysTask.reset();
    m_sevenDaysTaskInfo.reset();
    const OrvelKit::DR7DaysTask* row = nullptr;
    if (const auto* rows = Table<OrvelKit::DR7DaysTask>())
        for (const auto& r : rows->Rows())
            if (r->Days() == m_Indexs[0] && r->Sort() == m_Indexs[1]) {
                row = &*r;
                break;
            }
    // Days may have fewer tasks than there are cells. The spare cell is switched off here and
    // comes back when a later day has a row for it.
    Owner().SetActive(row != nullptr);
    if (row == nullptr) return;
    m_DR7DaysTask = *row;
    // For a battle level Target is an id, not a count. A row with Target 25 would otherwise need
    // 25 steps, but here it is reached at 1.
    const int target = row->Type() == kFightLv ? 1 : row->Target();
    auto info = OrvelGame::SevenDaysTaskInfo::Create(row->Id(), row->Type(), target);
    if (const Network::Messages::TaskData* record = SevenDaysNode(row->Id())) {
        info.UpdateProgress(record->m_curValue);
        // Reaching the target and claiming are separate states: with target 5, a count of 5 and
        // m_finish false, the task is reached but not claimed. A finished record sets both,
        // whatever its count says.
        if (record->m_curValue >= target) info.SetReached();
        if (record->m_finish) {
            info.SetReached();
            info.SetClaimed();
        }
    } else {
        Engine::Log::Error("Seven-day task {0} has no record from the server; it shows no progress.", row->Id());
    }
    // Must be stored before FreshUI, which draws from the members and not from the local copy.
    m_sevenDaysTaskInfo = info;
    FreshUI();
}

// Changes only the cell's copy and draws nothing; the caller has to follow with FreshUI.
void ItemSevenDaysTask::MarkClaimed() {
    if (m_sevenDaysTaskInfo) m_sevenDaysTaskInfo->SetClaimed();
}

// Redraws from the stored row and info without reading the nodes, so a new count from the server
// appears only after RefreshData.
void ItemSevenDaysTask::FreshUI() {
    if (!m_DR7DaysTask || !m_sevenDaysTaskInfo) return;
    const OrvelKit::DR7DaysTask& row = *m_DR7DaysTask;
    const OrvelGame::SevenDaysTaskInfo& info = *m_sevenDaysTaskInfo;
    if (Framework::Text* des = m_TxtDes.Get()) {
        des->SetFontSize(30);
        des->SetTerm(row.Des());
        // The text names the level by its Meter value, not by the id in Target. Without a level
        // row the parameter is left as it was.
        if (row.Type() == kFightLv) {
            const auto* levels = Table<OrvelKit::DRLevel>();
            if (const OrvelKit::DRLevel* level = levels ? levels->GetDataRow(row.Target()) : nullptr)
                TL::SetParameterValueInt(*des, level->Meter());
        } else if (row.Type() == static_cast<int>(OrvelGame::SevenDaysTaskType::Resources)) {
            // Param is the resource's row id. Its name is a term, so it is translated before it
            // goes into the sentence as plain text.
            const auto* resources = Table<OrvelKit::DRResources>();
            if (const OrvelKit::DRResources* resource = resources ? resources->GetDataRow(row.Param()) : nullptr)
                TL::SetParameterValueStringAndInt(*des, Translate(resource->Name()), row.Target());
        } else {
            TL::SetParameterValueInt(*des, row.Target());
        }
    }
    const int target = info.Target();
    // A reached task shows a full count even if progress ran past it: with target 10, progress 7
    // gives 7 of 10 and progress 12 gives 10 of 10.
    const int shown = info.Reached() || info.Claimed() ? target : std::min(row.Target(), info.Progress());
    Draw({row.RewardType(), row.RewardValue(), row.Activity(), shown, target, info.Reached(), info.Claimed()});
}

void ItemSevenDaysTask::OnBtnConfirmClick() {
    if (!m_DR7DaysTask || !m_sevenDaysTaskInfo) return;
    const bool reached = m_sevenDaysTaskInfo->Reached();
    if (reached) {
        OrvelGame::GameController::Instance().Submit7DaysTask(static_cast<std::int16_t>(m_DR7DaysTask->Id()));
    } else if (auto* map = dynamic_cast<OrvelGame::BuildingMap*>(OrvelGame::GameController::Instance().BuildingMap())) {
        map->GoToFinish7DaysTask(*m_DR7DaysTask);
    }
    // Raised in both cases. The form closes itself when reached is false, so the player is taken
    // to the map; after a claim request it stays open.
    OrvelGame::RaiseEvent(this, OrvelGame::Item7DaysTaskClickArgs::Create(m_Indexs[1], reached));
}

// ---- SevenDaysTaskForm ----

float SevenDaysTaskForm::Progress(int activity, const std::vector<int>& t) {
    // Both the size and the first target are divisors below, so an empty list or a first target of
    // zero must stop here.
    if (t.empty() || t[0] <= 0) return 0.0f;
    const float n = static_cast<float>(t.size());
    // Strictly greater, so an activity equal to a target counts as having passed it.
    const auto above = std::find_if(t.begin(), t.end(), [activity](int target) { return target > activity; });
    float bar = 0.0f;
    // Each target owns an equal 1/n of the bar, filled linearly between neighbours. With targets
    // 20, 50, 100 and activity 35 this gives 1/3 + 15/30 of a third = 0.5.
    if (above != t.end() && above != t.begin()) {
        const std::size_t i = static_cast<std::size_t>(above - t.begin());
        const int span = t[i] - t[i - 1];
        bar = static_cast<float>(i) / n + (span > 0 ? static_cast<float>(activity - t[i - 1]) / n / static_cast<float>(span) : 0.0f);
    } else {
        // Serves both ends of the list. With targets 20, 50, 100, activity 10 gives 10/3/20 =
        // 0.17, while activity 100 gives 1.67, which the clamp turns into a full bar.
        bar = static_cast<float>(activity) / n / static_cast<float>(t[0]);
    }
    return std::clamp(bar, 0.0f, 1.0f);
}

void SevenDaysTaskForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    using P = OrvelGame::ParamUtility;
    m_ImgActivityFill = RequireWidget<Framework::Image>(*this, "m_ImgActivityFill");
    m_TxtActivity = RequireWidget<Framework::Text>(*this, "m_TxtActivity");
    m_TxtTimeout = RequireWidget<Framework::Text>(*this, "m_TxtTimeout");
    Engine::SceneObject* cells = RequireWidget<Engine::SceneObject>(*this, "m_ItemSevenDaysTasks");
    Engine::SceneObject* boxes = RequireWidget<Engine::SceneObject>(*this, "m_Boxes");
    Engine::SceneObject* targets = RequireWidget<Engine::SceneObject>(*this, "m_TxtTarget");
    Engine::SceneObject* days = RequireWidget<Engine::SceneObject>(*this, "m_TxtDays");
    // The pointers above may be null until this check has passed; nothing before it may
    // dereference them.
    if (InitFailed()) return;
    // Child order matters: ShowDay gives the n-th cell found here the task with sort n.
    for (const auto& child : cells->Children())
        if (auto* cell = child->GetComponent<ItemSevenDaysTask>()) {
            cell->OnInit();
            m_ItemSevenDaysTasks.emplace_back(cell);
        }
    for (const auto& child : targets->Children())
        if (auto* text = child->GetComponent<Framework::Text>()) m_TxtTarget.emplace_back(text);
    if (days->ChildCount() < static_cast<std::size_t>(kDays)) {
        FailInit(fmt::format("'{0}' has {1} day tabs of {2}.", Owner().Name(), days->ChildCount(), kDays));
        return;
    }
    for (int i = 0; i < kDays; ++i) {
        Engine::SceneObject& tab = days->Child(static_cast<std::size_t>(i));
        m_TxtDays[i] = {Engine::Ref<Framework::Toggle>(tab.GetComponent<Framework::Toggle>()),
                        Engine::Ref<Framework::Text>(FindWidget<Framework::Text>(tab, "Label")),
                        Engine::Ref<Framework::Image>(FindWidget<Framework::Image>(tab, "Background")),
                        Engine::Ref<Engine::SceneObject>(FindWidget<Engine::SceneObject>(tab, "Mask"))};
        // Later code dereferences these four parts without checks, so one missing part fails the
        // whole form.
        if (!m_TxtDays[i].toggle || !m_TxtDays[i].label || !m_TxtDays[i].background || !m_TxtDays[i].mask) {
            FailInit(fmt::format("'{0}': day tab {1} lacks its toggle, Label, Background or Mask.", Owner().Name(), i + 1));
            return;
        }
    }
    for (std::size_t i = 0; i < m_TxtTarget.size() && i < P::sevenDaysTaskTarget.size(); ++i)
        m_TxtTarget[i]->SetText(std::to_string(P::sevenDaysTaskTarget[i]));
    for (int i = 0; i < kDays; ++i) TL::SetParameterValueInt(*m_TxtDays[i].label, i + 1);

    const float width = m_ImgActivityFill->Rect().GetRect().width;
    // The index is kept in each Chest because skipped chests make positions in m_Boxes differ: if
    // reward 2 is unreadable, m_Boxes[2] holds chest 3.
    for (std::size_t i = 0; i < P::sevenDaysTaskRewards.size(); ++i) {
        if (i >= boxes->ChildCount()) {
            Engine::Log::Error("Seven-day form: chest {0} of the rewards has no object; it is not shown.", i);
            break;
        }
        Engine::SceneObject& box = boxes->Child(i);
        Chest chest{i, Engine::Ref<Engine::SceneObject>(&box), Engine::Ref<Engine::SceneObject>(FindWidget<Engine::SceneObject>(box, "Mask")),
                    Engine::Ref<Engine::SceneObject>(FindWidget<Engine::SceneObject>(box, "Got")),
                    Engine::Ref<Framework::Button>(FindWidget<Framework::Button>(box, "BoxIcon")),
                    Engine::Ref<TweenAnimation>(FindWidget<TweenAnimation>(box, "BoxIcon")),
                    Engine::Ref<Framework::Text>(FindWidget<Framework::Text>(box, "Text_Num"))};
        if (!chest.mask || !chest.got || !chest.button || !chest.shake || !chest.num) {
            Engine::Log::Error("Seven-day form: chest {0} lacks BoxIcon (button, image, tween), Text_Num, Mask or Got.", i);
            break;
        }
        if (!P::sevenDaysTaskRewards[i]) {
            Engine::Log::Error("Seven-day form: chest {0}'s reward cannot be read; the chest is not shown.", i);
            box.SetActive(false);
            continue;
        }
        const auto [resource, amount] = *P::sevenDaysTaskRewards[i];
        SetCommonSprite(FindWidget<Framework::Image>(box, "BoxIcon"), OrvelKit::AssetUtility::GetCostSpriteName(resource));
        chest.num->SetText(fmt::format("x{0}", amount));
        // With a width of 600, chest 0 gets x = 100 and stands at 94, its marker at 122; chest 5
        // gets x = 600. Even and odd chests alternate between two heights.
        const float x = width * static_cast<float>(i + 1) / kChestSlots;
        if (Engine::RectTransform* rect = box.GetRectTransform()) rect->SetAnchoredPosition({x - 6.0f, i % 2 == 0 ? 10.0f : -167.0f});
        if (i < m_ImgActivityFill->Owner().ChildCount())
            if (Engine::RectTransform* marker = m_ImgActivityFill->Owner().Child(i).GetRectTransform())
                marker->SetAnchoredPosition({x + 22.0f, 7.0f});
        const int index = static_cast<int>(i);
        // Only asks the server to open the chest. Its look changes in OnSevenDaysRewardUpdate,
        // once the reward bits have arrived.
        chest.button->OnClick().AddListener([index] { OrvelGame::GameController::Instance().Open7DaysTaskReward(static_cast<std::int8_t>(index)); });
        m_Boxes.push_back(chest);
    }
    for (int i = 0; i < kDays; ++i) m_TxtDays[i].toggle->OnValueChanged().AddListener([this, i](bool on) { OnToggle(i, on); });
}

void SevenDaysTaskForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    Subscribe<&SevenDaysTaskForm::OnSevenDaysTaskInfoUpdate>(this);
    Subscribe<&SevenDaysTaskForm::OnSevenDaysRewardUpdate>(this);
    Subscribe<&SevenDaysTaskForm::OnItem7DaysTaskClick>(this);
    // Has to come before RefreshProgress, which draws from the activity and reward read here.
    ReadNodes();
    loginday = NodeValue<Path::LoginDay>().value_or(1);
    RefreshProgress();
    // Set silently, so OnToggle plays no sound; the colour and the day's tasks are therefore drawn
    // by hand below.
    m_TxtDays[m_SelectedToggleIndex].toggle->SetIsOnWithoutNotify(true);
    Recolour(-1, m_SelectedToggleIndex);
    ShowDay(m_SelectedToggleIndex, true);
    // Comes last because it may close the form, and the widgets should be set up by then. It also
    // replaces the login day taken from the node with one computed from the clock.
    if (!Tick()) Close();
}

void SevenDaysTaskForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    BaseForm::OnClose(isShutdown, userData);
    if (InitFailed()) return;
    m_TxtDays[m_SelectedToggleIndex].toggle->SetIsOnWithoutNotify(false);
    // The next opening starts on day 1. The tab left green here is repainted by RefreshTabLocks
    // during that opening.
    m_SelectedToggleIndex = 0;
    for (auto& cell : m_ItemSevenDaysTasks)
        if (ItemSevenDaysTask* c = cell.Get(); c && c->IsAvailable()) c->OnHide(isShutdown);
    for (Chest& chest : m_Boxes) chest.shake->Rewind();
}

void SevenDaysTaskForm::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    BaseForm::OnUpdate(elapseSeconds, realElapseSeconds);
    // The availability check keeps a form that is already closed from being closed again on later
    // frames.
    if (!InitFailed() && Available() && !Tick()) Close();
}

bool SevenDaysTaskForm::Tick() {
    const std::optional<std::int64_t> created = NodeValue<Path::CreateTime>();
    if (!created) {
        Engine::Log::Error("Seven-day form: the account's creation time is unknown; the event is shown as ended.");
        return false;
    }
    // The node holds milliseconds; the rest of the calculation is in seconds.
    const std::int64_t creationDay = DayOf(LocalSeconds(*created / 1000));
    const std::int64_t now = LocalSeconds(OrvelGame::GameController::Instance().ServerTimeNow());
    // With an end time of 8 and creation day 100, the end is the start of day 107, so day 106, the
    // seventh, is the last one running.
    const std::int64_t end = Engine::SaturatingAdd(creationDay, OrvelGame::ParamUtility::sevenDaysTaskEndTime - 1) * kDay;
    const std::int64_t remaining = end - now;
    if (remaining > 0) {
        m_TxtTimeout->SetParameter("Int1", std::to_string(remaining / kDay));
        // Whole hours left after the days: 93600 seconds show as 1 day and 2 hours, and the
        // minutes are dropped.
        m_TxtTimeout->SetParameter("Int2", std::to_string(remaining % kDay / 3600));
    }
    // The creation day counts as day 1: created on day 100 and now on day 102 gives 3. The lower
    // bound covers a clock that is behind the creation day, the upper one keeps the value within
    // int.
    loginday = static_cast<int>(std::clamp<std::int64_t>(DayOf(now) - creationDay + 1, 0, 10'000));
    // Done on each tick, so a new tab unlocks at local midnight while the form is open.
    RefreshTabLocks();
    return remaining > 0;
}

void SevenDaysTaskForm::ReadNodes() {
    activity = NodeValue<Path::SevenDaysTaskActivity>().value_or(0);
    // One bit per chest; the cast keeps the low eight. A missing node reads as nothing claimed.
    reward = static_cast<std::uint8_t>(NodeValue<Path::SevenDaysTaskReward>().value_or(0));
}

float SevenDaysTaskForm::ActivityFill() const { return m_ImgActivityFill ? m_ImgActivityFill->FillAmount() : 0.0f; }

// Searches by reward index and not by position in m_Boxes. A chest that was not set up is reported
// as not claimable.
bool SevenDaysTaskForm::ChestClaimable(int index) const {
    for (const Chest& chest : m_Boxes)
        if (chest.index == static_cast<std::size_t>(index)) return chest.button->Interactable();
    return false;
}

void SevenDaysTaskForm::RefreshProgress() {
    m_ImgActivityFill->SetFillAmount(Progress(activity, OrvelGame::ParamUtility::sevenDaysTaskTarget));
    m_TxtActivity->SetText(std::to_string(activity));
    RefreshChests();
}

void SevenDaysTaskForm::RefreshChests() {
    const std::vector<int>& targets = OrvelGame::ParamUtility::sevenDaysTaskTarget;
    for (Chest& chest : m_Boxes) {
        const std::size_t i = chest.index;
        const bool reached = i < targets.size() && activity >= targets[i];
        // Bit i belongs to chest i: a reward of 5, binary 101, marks chests 0 and 2 as claimed.
        const bool claimed = i < 8 && ((reward >> i) & 1) != 0;
        chest.mask->SetActive(claimed);
        chest.got->SetActive(claimed);
        chest.button->SetInteractable(reached && !claimed);
        if (reached && !claimed) {
            // A running shake is left alone, otherwise each refresh would throw it back to its
            // start.
            if (!chest.shake->IsPlaying()) chest.shake->Restart();
        } else {
            chest.shake->Rewind();
        }
    }
}

void SevenDaysTaskForm::RefreshTabLocks() {
    for (int i = 0; i < kDays; ++i) {
        Tab& tab = m_TxtDays[i];
        // The selected tab is never locked, even when the login day is 0. With login day 3 the
        // first three tabs are open and the other four are locked unless selected.
        const bool locked = i != m_SelectedToggleIndex && loginday < i + 1;
        tab.toggle->SetInteractable(!locked);
        tab.mask->SetActive(locked);
        if (i != m_SelectedToggleIndex) tab.background->SetColor(locked ? kGrey : kWhite);
    }
}

void SevenDaysTaskForm::Recolour(int previous, int selected) {
    if (previous >= 0) m_TxtDays[previous].background->SetColor(kWhite);
    m_TxtDays[selected].background->SetColor(kSelected);
}

void SevenDaysTaskForm::ShowDay(int index, bool first) {
    for (std::size_t i = 0; i < m_ItemSevenDaysTasks.size(); ++i) {
        // Days and sorts count from 1. The array lives only for this pass; the cell copies it into
        // m_Indexs.
        std::array<int, 2> at{index + 1, static_cast<int>(i) + 1};
        ItemSevenDaysTask& cell = *m_ItemSevenDaysTasks[i];
        if (first || !cell.IsAvailable())
            cell.OnShow(Framework::AnyRef(&at));
        else
            cell.RefreshData(Framework::AnyRef(&at));
    }
}

void SevenDaysTaskForm::OnToggle(int index, bool on) {
    // Ignores the notice from the tab being switched off and a repeated choice of the current one.
    if (!on || index == m_SelectedToggleIndex) return;
    FrameServices().PlaySound(OrvelKit::SoundType::Sound_UIButtonSwitch);
    // The index must change before RefreshTabLocks runs, which would otherwise paint over the new
    // tab's selected colour.
    const int previous = std::exchange(m_SelectedToggleIndex, index);
    Recolour(previous, index);
    ShowDay(index, false);
    RefreshTabLocks();
}

// Marks the cell whose task id matches as claimed, then redraws the cells on show. The activity is
// read again first, since the bar and the chests depend on it.
void SevenDaysTaskForm::OnSevenDaysTaskInfoUpdate(const Framework::AnyRef&,
                                                  const OrvelGame::Event::SevenDaysTaskInfoUpdateEventArgs& e) {
    ReadNodes();
    RefreshProgress();
    for (auto& cell : m_ItemSevenDaysTasks) {
        ItemSevenDaysTask* c = cell.Get();
        if (c == nullptr || !c->IsAvailable()) continue;
        if (c->SevenDaysTask() && c->SevenDaysTask()->Id() == e.TaskId) c->MarkClaimed();
        c->FreshUI();
    }
}

void SevenDaysTaskForm::OnSevenDaysRewardUpdate(const Framework::AnyRef&, const OrvelGame::Event::SevenDaysRewardUpdateEventArgs&) {
    FrameServices().PlaySound(OrvelKit::SoundType::Sound_DailyTaskBox);
    ReadNodes();
    // Only the chests are redrawn; the bar and the activity number stay as they were.
    RefreshChests();
}

void SevenDaysTaskForm::OnItem7DaysTaskClick(const Framework::AnyRef&, const OrvelGame::Item7DaysTaskClickArgs& e) {
    if (!e.Reached) Close();
}

}  // namespace OrvelUI
