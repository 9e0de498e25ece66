// DailyTaskForm (form 43): the day's six daily tasks in ItemDailyTask cells
// from "player.dailyTask.0" to ".5", the day's activity with its bar, and the
// activity chest: it shakes from activity 100 on (whatever the target), opens
// from DailyTask_RewardTarget, and pays DailyTask_RewardNum boxes of type 3
// into the player record on the reply to its own press (the day's first
// successful chest reply: a claimed chest sends nothing). A cell
// whose node is missing is hidden. The server chooses, counts and resets the
// tasks; the form reads the nodes, sends the claims and redraws on replies.
#pragma once
#include <optional>
#include <vector>

#include "config/data_rows.h"
#include "game/game_events.h"
#include "game/task_records.h"
#include "platform/framework/widgets.h"
#include "ui/frame/base_form.h"
#include "ui/frame/tween_animation.h"
#include "ui/social/task_cells.h"

namespace OrvelUI {

class ItemDailyTask final : public TaskCellBase {
public:
    ItemDailyTask() = default;
    ItemDailyTask(const ItemDailyTask& other) : TaskCellBase(other) {}

    // userData: the list position (int).
    void OnShow(const Framework::AnyRef& userData) override;
    const OrvelKit::DRDailyTask* DailyTask() const { return m_DRDailyTask ? &*m_DRDailyTask : nullptr; }
    const std::optional<OrvelGame::DailyTaskInfo>& Info() const { return m_DailyTaskInfo; }
    // The claim reply of this cell's task.
    void CallBackBtnConfire();

protected:
    void OnBtnConfirmClick() override;

private:
    void FreshUI();

    int m_Index = -1;
    std::optional<OrvelKit::DRDailyTask> m_DRDailyTask;
    std::optional<OrvelGame::DailyTaskInfo> m_DailyTaskInfo;
};

class DailyTaskForm final : public BaseForm {
public:
    static constexpr int kShakeFrom = 100;  // activity; the chest shakes from here, not from the target
    static constexpr int kChestBoxType = 3;

    DailyTaskForm() = default;
    DailyTaskForm(const DailyTaskForm& other) : BaseForm(other) {}

    const std::vector<Engine::Ref<ItemDailyTask>>& Cells() const { return m_ItemDailyTasks; }
    bool ChestShaking() const { return m_AnimActivityReceive && m_AnimActivityReceive->IsPlaying(); }
    void OnActivityRewardBoxClick();

    void OnDailyTaskInfoUpdate(const Framework::AnyRef&, const OrvelGame::Event::DailyTaskInfoUpdateEventArgs& e);
    void OnDailyRewardUpdate(const Framework::AnyRef&, const OrvelGame::Event::DailyRewardUpdateEventArgs& e);
    void OnResourceChanged(const Framework::AnyRef&, const OrvelGame::Event::ResourceChangedEventArgs& e);
    void OnItemDailyTaskClick(const Framework::AnyRef&, const OrvelGame::ItemDailyTaskClickArgs& e);

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    void RefreshActivity();

    std::vector<Engine::Ref<ItemDailyTask>> m_ItemDailyTasks;
    Engine::Ref<Framework::Image> m_ImgActivityFill, m_ImgActivityIcon;
    Engine::Ref<Framework::Text> m_TxtActivityProgress, m_TxtActivityBoxNum;
    Engine::Ref<Framework::Button> ActivityRewardBoxBtn;
    Engine::Ref<TweenAnimation> m_AnimActivityReceive;
    Engine::Ref<Engine::SceneObject> m_ImgActivityClaimed;
    int ActivityRewardNTarget = 0;
    bool m_ChestPending = false;  // a chest request of this opening awaits its reply, which alone pays the boxes
};

}  // namespace OrvelUI
