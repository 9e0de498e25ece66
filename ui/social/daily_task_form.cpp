/*
 * Shows the daily tasks and the activity chest, and sends a claim when the player presses one of
 * them. Opening the form gives each cell its list position; the cell reads the task node at that
 * position, joins it with its table row and draws the result. A press goes to GameController, and
 * the reply comes back as an event that marks the cell or the chest claimed. RefreshActivity
 * redraws the chest from the Player's activity and claimed flag, so handlers change those first
 * and call it last.
 */
#include "ui/social/daily_task_form.h"

#include "cloud/player_info.h"
#include "config/param_utility.h"
#include "game/data_node_paths.h"
#include "game/game_controller.h"
#include "game/player.h"
#include "kit/game_instance.h"
#include "kit/sound_type.h"
#include "kit/text_localization_extensions.h"
#include "platform/engine/log.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/data_table_component.h"
#include "ui/frame/frame_services.h"
#include "venue/building_map.h"

namespace OrvelUI {

namespace {

using TL = OrvelKit::TextLocalizationExtensions;

// Null when the node component, the path or the node itself is missing. The pointer leads into the
// node's own data, so callers use it at once and do not keep it.
const Network::Messages::TaskData* DailyTaskNode(int position) {
    Framework::DataNodeComponent* nodes = OrvelKit::GameInstance::DataNode();
    const auto path = OrvelGame::DataNodePath::DailyTask::Path(position);
    const auto* var = nodes && path ? nodes->GetData<OrvelGame::DataNodePath::DailyTask::Var>(*path) : nullptr;
    return var ? &var->Unwrap() : nullptr;
}

}  // namespace

// ---- ItemDailyTask ----

void ItemDailyTask::OnShow(const Framework::AnyRef& userData) {
    // The form's OnInit also initialises its cells, so a cell's OnInit has to stand repeated
    // calls.
    OnInit();
    BaseItem::OnShow(userData);
    const int* position = userData.As<int>();
    m_Index = position ? *position : -1;
    // Emptied before the lookups, so a cell that returns early keeps nothing of its former task.
    // The claim, redraw and press methods all do nothing while these are empty.
    m_DRDailyTask.reset();
    m_DailyTaskInfo.reset();
    const Network::Messages::TaskData* record = DailyTaskNode(m_Index);
    Framework::DataTableComponent* tables = OrvelKit::GameInstance::DataTable();
    const auto* rows = tables ? tables->GetDataTable<OrvelKit::DRDailyTask>() : nullptr;
    const OrvelKit::DRDailyTask* row = record && rows ? rows->GetDataRow(record->m_id) : nullptr;
    if (row == nullptr) {
        Engine::Log::Error("Daily task cell {0}: {1}; the cell is hidden.", m_Index,
                           record ? fmt::format("task {0} has no DailyTask row", record->m_id) : std::string("no task"));
        Owner().SetActive(false);
        return;
    }
    // A copy, so later redraws and presses do not depend on the table's row.
    m_DRDailyTask = *row;
    auto info = OrvelGame::DailyTaskInfo::Create(row->Id(), row->Type(), row->SubType(), row->Target());
    info.UpdateProgress(record->m_curValue);
    // Reached follows from the count, claimed from the record's own flag. With a target of 5, a
    // value of 5 or 7 sets reached, and m_finish decides separately whether the reward is already
    // taken.
    if (record->m_curValue >= row->Target()) info.SetReached();
    if (record->m_finish) info.SetClaimed();
    m_DailyTaskInfo = info;
    FreshUI();
}

void ItemDailyTask::FreshUI() {
    if (!m_DRDailyTask || !m_DailyTaskInfo) return;
    const OrvelKit::DRDailyTask& row = *m_DRDailyTask;
    if (Framework::Text* des = m_TxtDes.Get()) {
        des->SetTerm(row.Des());
        TL::SetParameterValueInt(*des, row.Target());
    }
    // The shown progress is capped at the target: 7 of 5 is drawn as 5 of 5.
    Draw({row.Item(), row.Num(), row.Activity(), std::min(m_DailyTaskInfo->Progress(), row.Target()), row.Target(),
          m_DailyTaskInfo->Reached(), m_DailyTaskInfo->Claimed()});
}

void ItemDailyTask::CallBackBtnConfire() {
    if (!m_DailyTaskInfo) return;
    // Only the cell's local info changes; the node is not read again until the next OnShow.
    m_DailyTaskInfo->SetClaimed();
    FreshUI();
}

void ItemDailyTask::OnBtnConfirmClick() {
    if (!m_DRDailyTask || !m_DailyTaskInfo) return;
    const bool reached = m_DailyTaskInfo->Reached();
    if (reached) {
        OrvelGame::GameController::Instance().SubmitDailyTask(static_cast<std::int16_t>(m_DRDailyTask->Id()));
    } else if (auto* map = dynamic_cast<OrvelGame::BuildingMap*>(OrvelGame::GameController::Instance().BuildingMap())) {
        map->GoToFinishDailyTask(*m_DRDailyTask);
    }
    // Sent after the claim or the jump to the task. The form listens to it and closes when the
    // task was not yet reached.
    OrvelGame::RaiseEvent(this, OrvelGame::ItemDailyTaskClickArgs::Create(m_Index, reached));
}

// ---- DailyTaskForm ----

void DailyTaskForm::OnInit(const Framework::AnyRef& userData) {
    BaseForm::OnInit(userData);
    m_ImgActivityFill = RequireWidget<Framework::Image>(*this, "m_ImgActivityFill");
    m_ImgActivityIcon = RequireWidget<Framework::Image>(*this, "m_ImgActivityIcon");
    m_TxtActivityProgress = RequireWidget<Framework::Text>(*this, "m_TxtActivityProgress");
    ActivityRewardBoxBtn = RequireWidget<Framework::Button>(*this, "ActivityRewardBoxBtn");
    // Looked up by the same name as the button, so the shake plays on the object that is pressed.
    m_AnimActivityReceive = RequireWidget<TweenAnimation>(*this, "ActivityRewardBoxBtn");
    m_ImgActivityClaimed = RequireWidget<Engine::SceneObject>(*this, "m_ImgActivityClaimed");
    m_TxtActivityBoxNum = RequireWidget<Framework::Text>(*this, "m_TxtActivityBoxNum");
    Engine::SceneObject* list = RequireWidget<Engine::SceneObject>(*this, "m_ItemDailyTasks");
    if (InitFailed()) return;
    for (const auto& child : list->Children())
        if (auto* cell = child->GetComponent<ItemDailyTask>()) {
            cell->OnInit();
            // The order of the children becomes the cell index, which OnOpen uses as the task's
            // list position.
            m_ItemDailyTasks.emplace_back(cell);
        }
    ActivityRewardBoxBtn->OnClick().AddListener([this] { OnActivityRewardBoxClick(); });
    ActivityRewardNTarget = OrvelGame::ParamUtility::DailyTask_RewardTarget;
}

void DailyTaskForm::OnOpen(const Framework::AnyRef& userData) {
    BaseForm::OnOpen(userData);
    if (InitFailed()) return;
    Subscribe<&DailyTaskForm::OnDailyTaskInfoUpdate>(this);
    Subscribe<&DailyTaskForm::OnDailyRewardUpdate>(this);
    Subscribe<&DailyTaskForm::OnResourceChanged>(this);
    Subscribe<&DailyTaskForm::OnItemDailyTaskClick>(this);
    const int count = OrvelGame::Player::Instance().GetAvailableDailyTaskInfoCount();
    for (int i = 0; i < static_cast<int>(m_ItemDailyTasks.size()); ++i) {
        ItemDailyTask& cell = *m_ItemDailyTasks[static_cast<std::size_t>(i)];
        const bool shown = i < count && DailyTaskNode(i) != nullptr;
        // Must come before OnShow, which hides the cell again when its task has no table row; the
        // other way round the empty cell would reappear. With six cells and a count of 4, cells 4
        // and 5 are hidden here.
        cell.Owner().SetActive(shown);
        // The reference points to the loop variable, so the cell copies the number during the
        // call.
        if (shown) cell.OnShow(Framework::AnyRef(&i));
    }
    m_TxtActivityBoxNum->SetText(fmt::format("x{0}", OrvelGame::ParamUtility::DailyTask_RewardNum));
    RefreshActivity();
}

void DailyTaskForm::OnClose(bool isShutdown, const Framework::AnyRef& userData) {
    BaseForm::OnClose(isShutdown, userData);
    for (auto& cell : m_ItemDailyTasks)
        if (ItemDailyTask* c = cell.Get(); c && c->IsAvailable()) c->OnHide(isShutdown);
    if (TweenAnimation* shake = m_AnimActivityReceive.Get()) shake->Rewind();
    m_ChestPending = false;
}

void DailyTaskForm::RefreshActivity() {
    OrvelGame::Player& player = OrvelGame::Player::Instance();
    const int activity = player.GetActivity();
    m_TxtActivityProgress->SetText(fmt::format("{0}/{1}", activity, ActivityRewardNTarget));
    // The cast keeps the fraction: activity 60 of 120 fills 0.5, where integer division would give
    // 0. A target of 0 or less gives an empty bar instead of a division by zero.
    m_ImgActivityFill->SetFillAmount(ActivityRewardNTarget > 0 ? static_cast<float>(activity) / ActivityRewardNTarget : 0.0f);
    const bool claimed = player.GetActivityClaimed();
    TweenAnimation& shake = *m_AnimActivityReceive;
    ActivityRewardBoxBtn->SetInteractable(!claimed);
    m_ImgActivityClaimed->SetActive(claimed);
    m_TxtActivityBoxNum->Owner().SetActive(!claimed);
    // A shake already running is left alone, since this runs on each activity change and would
    // otherwise keep starting it over.
    if (claimed || activity < kShakeFrom)
        shake.Rewind();
    else if (!shake.IsPlaying())
        shake.Restart();
}

void DailyTaskForm::OnActivityRewardBoxClick() {
    OrvelGame::GameController& controller = OrvelGame::GameController::Instance();
    if (OrvelGame::Player::Instance().GetActivity() < ActivityRewardNTarget || OrvelGame::Player::Instance().GetActivityClaimed())
        controller.ShowDailyTaskRewardTip();
    else {
        // Set before the request goes out, so a reply handled during that call still counts as
        // this press.
        m_ChestPending = true;
        controller.OpenDailyActivityReward();
    }
}

void DailyTaskForm::OnDailyTaskInfoUpdate(const Framework::AnyRef&, const OrvelGame::Event::DailyTaskInfoUpdateEventArgs& e) {
    // Matched by task id rather than position; cells without a task are skipped.
    for (auto& cell : m_ItemDailyTasks)
        if (ItemDailyTask* c = cell.Get(); c && c->IsAvailable() && c->DailyTask() && c->DailyTask()->Id() == e.m_taskId)
            c->CallBackBtnConfire();
    RefreshActivity();
}

void DailyTaskForm::OnDailyRewardUpdate(const Framework::AnyRef&, const OrvelGame::Event::DailyRewardUpdateEventArgs&) {
    // Reads and clears the flag in one step, so a second reply cannot add the boxes again. A reply
    // without a pending press still plays the sound and redraws.
    if (std::exchange(m_ChestPending, false)) {
        OrvelGame::PlayerInfo::Instance().AddBox(kChestBoxType, OrvelGame::ParamUtility::DailyTask_RewardNum, 0);
        OrvelGame::Player::Instance().SetActivityClaimed(true);
    }
    FrameServices().PlaySound(OrvelKit::SoundType::Sound_DailyTaskBox);
    RefreshActivity();
}

void DailyTaskForm::OnResourceChanged(const Framework::AnyRef&, const OrvelGame::Event::ResourceChangedEventArgs& e) {
    if (e.ResourceType == OrvelGame::Constant::ResourceType::Activity) RefreshActivity();
}

void DailyTaskForm::OnItemDailyTaskClick(const Framework::AnyRef&, const OrvelGame::ItemDailyTaskClickArgs& e) {
    // An unreached task has sent the player off to complete it, so the form gets out of the way.
    if (!e.Reached) Close();
}

}  // namespace OrvelUI
