// Task groups: named, pooled lists of tasks. A SerialTaskGroup runs its tasks
// one after another, a ParallelTaskGroup all at once; TaskComponent creates
// them, updates them once per frame and releases them when they are empty.
//
// Serial update: only the first task is looked at. Waiting -> OnStart;
// Running -> OnUpdate; finished -> removed and released (the next task is
// looked at in the next frame); Free -> nothing, the whole group waits.
// So a chain advances at most one step per frame.
// Parallel update: every task in one pass. Waiting -> OnStart; Running ->
// OnUpdate; finished -> removed and released; Free -> skipped. A task started
// in a pass is first updated in the next frame.
//
// Group-wide cancels (CancelAllTasks, CancelAllSpecifiedTasks) also cancel
// tasks that were added but never started, so such a task cannot hold its
// group forever. Cancelling runs the task's action with State() Canceled.
#pragma once
#include <concepts>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base_task.h"
#include "platform/engine/reference_pool.h"
#include "platform/framework/any_ref.h"

namespace OrvelKit {

class TaskComponent;

class TaskGroup : public Engine::IReference {
public:
    TaskGroup() = default;
    ~TaskGroup() override;

    const std::string& Name() const { return m_Name; }
    // In the order added; finished tasks stay until the group's next update.
    const std::list<BaseTask*>& Tasks() const { return m_Tasks; }
    int Count() const { return static_cast<int>(m_Tasks.size()); }
    // Made by TaskComponent under a generated name for tasks added without a group name.
    bool IsDefaultGroup() const { return m_IsDefault; }

    void OnInit(std::string name) { m_Name = std::move(name); }

    // The pool's reset: releases every task to the pool and empties the list.
    // The name and the serial counter stay, so serial ids go on counting.
    void Clear() override;
    virtual void OnUpdate(float elapseSeconds, float realElapseSeconds) {  // seconds, scaled / unscaled
        (void)elapseSeconds;
        (void)realElapseSeconds;
    }

    // A task of class T from the pool with the group's next serial id (1 for
    // the first task the group ever made). Not yet in the group: AddTask it.
    template <typename T>
        requires std::derived_from<T, BaseTask> && std::default_initializable<T>
    T& CreateTask() {
        T* task = Engine::ReferencePool::Acquire<T>();
        task->OnInit(++m_TaskSerial);
        return *task;
    }
    // Appends the task and, only when start is set, calls its Start. The
    // group owns the task from here on.
    TaskGroup& AddTask(BaseTask& task, Framework::AnyRef userData = {}, bool start = false,
                       bool startImmediately = false);
    // False for a null task, one not in this group, or one not Waiting or
    // Running; otherwise OnCancel. The task leaves at the group's next update.
    bool CancelTask(BaseTask* task);

    // Cancels every task not yet finished (Free ones included), in list order.
    void CancelAllTasks() { CancelWhere([](const BaseTask&) { return true; }); }
    template <typename T>
    void CancelAllSpecifiedTasks() {
        CancelWhere([](const BaseTask& t) { return dynamic_cast<const T*>(&t) != nullptr; });
    }
    // The Waiting or Running tasks of class T, in list order.
    template <typename T>
    std::vector<T*> GetAllAvailableTasks() const {
        std::vector<T*> result;
        AppendAvailableTasks(result);
        return result;
    }
    template <typename T>
    void AppendAvailableTasks(std::vector<T*>& out) const {
        for (BaseTask* t : m_Tasks)
            if (IsAvailable(t->State()))
                if (T* typed = dynamic_cast<T*>(t)) out.push_back(typed);
    }
    template <typename T>
    bool HasTask() const {
        for (BaseTask* t : m_Tasks)
            if (IsAvailable(t->State()) && dynamic_cast<T*>(t)) return true;
        return false;
    }
    // The first task of class T with that serial id, whatever its state; nullptr when none.
    template <typename T = BaseTask>
    T* TryGetTask(int taskId) const {
        for (BaseTask* t : m_Tasks)
            if (t->SerialId() == taskId)
                if (T* typed = dynamic_cast<T*>(t)) return typed;
        return nullptr;
    }
    bool Contains(const BaseTask* task) const;

protected:
    using TaskList = std::list<BaseTask*>;
    // Unlinks a finished task and releases it to the pool; answers the next position.
    TaskList::iterator RemoveTask(TaskList::iterator it);
    // Bumped by Clear, so a pass whose list was emptied under it stops.
    std::uint64_t Generation() const { return m_Generation; }

    TaskList m_Tasks;

private:
    friend class TaskComponent;

    template <typename F>
    void CancelWhere(F&& match);

    std::string m_Name;
    int m_TaskSerial = 0;  // last serial id handed out
    bool m_IsDefault = false;
    std::uint64_t m_Generation = 0;
};

class SerialTaskGroup : public TaskGroup {
public:
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
};

class ParallelTaskGroup : public TaskGroup {
public:
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
};

template <typename F>
void TaskGroup::CancelWhere(F&& match) {
    // Only the tasks present now: tasks that cancel actions add are left alone.
    if (m_Tasks.empty()) return;
    const std::uint64_t generation = m_Generation;
    const BaseTask* last = m_Tasks.back();
    for (auto it = m_Tasks.begin(); it != m_Tasks.end();) {
        BaseTask* task = *it;
        const auto next = std::next(it);
        if (!IsFinished(task->State()) && match(*task)) task->OnCancel();
        if (generation != m_Generation || task == last) return;
        it = next;
    }
}

}  // namespace OrvelKit
