// SevenDaysTaskForm (form 80): the new player's seven-day event. Seven day
// tabs (a day's tab unlocks on the account's n-th calendar day), each day's
// tasks in ItemSevenDaysTask cells by (day, sort), the event's activity on a
// piecewise bar with its chests placed at W(i+1)/6 of the bar's width W, and
// the countdown to the local midnight (SevenDaysTask_EndTime - 1) days after
// the creation day. Days and countdown take the creation time and the server
// clock on the device's local clock, every frame; the form closes when the
// countdown ends, and at once when opened after it.
#pragma once
#include <array>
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

class ItemSevenDaysTask final : public TaskCellBase {
public:
    static constexpr int kFightLv = 12;  // a battle level: its target is a Level id, shown as one step

    ItemSevenDaysTask() = default;
    ItemSevenDaysTask(const ItemSevenDaysTask& other) : TaskCellBase(other) {}

    // userData: std::array<int, 2> {day, sort}.
    void OnShow(const Framework::AnyRef& userData) override;
    void RefreshData(const Framework::AnyRef& userData);
    const OrvelKit::DR7DaysTask* SevenDaysTask() const { return m_DR7DaysTask ? &*m_DR7DaysTask : nullptr; }
    void MarkClaimed();
    void FreshUI();

protected:
    void OnBtnConfirmClick() override;

private:
    std::array<int, 2> m_Indexs{};
    std::optional<OrvelKit::DR7DaysTask> m_DR7DaysTask;
    std::optional<OrvelGame::SevenDaysTaskInfo> m_sevenDaysTaskInfo;
};

class SevenDaysTaskForm final : public BaseForm {
public:
    static constexpr int kDays = 7;
    static constexpr float kChestSlots = 6.0f;  // the bar's divisor, whatever the number of chests

    SevenDaysTaskForm() = default;
    SevenDaysTaskForm(const SevenDaysTaskForm& other) : BaseForm(other) {}

    int SelectedTab() const { return m_SelectedToggleIndex; }
    int LoginDay() const { return loginday; }
    float ActivityFill() const;
    bool ChestClaimable(int index) const;
    void OnToggle(int index, bool on);

    void OnSevenDaysTaskInfoUpdate(const Framework::AnyRef&, const OrvelGame::Event::SevenDaysTaskInfoUpdateEventArgs& e);
    void OnSevenDaysRewardUpdate(const Framework::AnyRef&, const OrvelGame::Event::SevenDaysRewardUpdateEventArgs& e);
    void OnItem7DaysTaskClick(const Framework::AnyRef&, const OrvelGame::Item7DaysTaskClickArgs& e);

    // The bar for an activity against ascending chest targets, clamped to 0..1.
    static float Progress(int activity, const std::vector<int>& targets);

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

private:
    struct Chest {
        std::size_t index = 0;  // of the rewards and targets
        Engine::Ref<Engine::SceneObject> root, mask, got;
        Engine::Ref<Framework::Button> button;
        Engine::Ref<TweenAnimation> shake;
        Engine::Ref<Framework::Text> num;
    };
    struct Tab {
        Engine::Ref<Framework::Toggle> toggle;
        Engine::Ref<Framework::Text> label;
        Engine::Ref<Framework::Image> background;
        Engine::Ref<Engine::SceneObject> mask;
    };
    void ReadNodes();
    void RefreshProgress();
    void RefreshChests();
    void RefreshTabLocks();
    void Recolour(int previous, int selected);
    void ShowDay(int index, bool first);
    // Whether the event still runs; the day and the countdown redrawn.
    bool Tick();

    std::vector<Engine::Ref<ItemSevenDaysTask>> m_ItemSevenDaysTasks;
    std::vector<Chest> m_Boxes;
    std::vector<Engine::Ref<Framework::Text>> m_TxtTarget;
    std::array<Tab, kDays> m_TxtDays;
    Engine::Ref<Framework::Image> m_ImgActivityFill;
    Engine::Ref<Framework::Text> m_TxtActivity, m_TxtTimeout;
    int m_SelectedToggleIndex = 0;
    int activity = 0, loginday = 0, reward = 0;
};

}  // namespace OrvelUI
