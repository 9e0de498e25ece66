// TaskComponent: owns the task groups and updates them once per frame (the
// behaviour update, scaled and unscaled frame time). The shell finds it with
// GameInstance::Task().
//
//   auto& t = task.AddParallelTask<DelayTask>();          // the default parallel group
//   t.SetDelay(0.5f).SetAction([](DelayTask& d) { ... }).Start({}, true);
//   task.AddSerialTask<DelayTask>("Login").SetDelay(2.0f).SetAction(...).Start();
//   task.CancelTaskGroup("Login");
//
// Added tasks are Free until the caller starts them. Each frame, groups are
// updated first to last; a group whose list is then empty is removed and
// released to the pool in that same frame (also one that never got a task).
// Cancelling runs a task's action (or completion listeners) with State()
// Canceled; group-wide cancels also reach tasks that were never started.
// Destroying the component cancels every task that way, then releases all.
//
// Misuse throws Framework::FrameworkException: an empty group name to
// CreateTaskGroup or HasTaskGroup ("Name is invalid"), a second group of one
// kind and name ("Task group is existed"). Serial and parallel groups may share a name.
#pragma once
#include <concepts>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "kit/base_task.h"
#include "kit/task_group.h"
#include "platform/engine/reference_pool.h"
#include "platform/framework/component.h"
#include "platform/framework/framework_exception.h"

namespace OrvelKit {

template <typename T>
concept TaskClass = std::derived_from<T, BaseTask> && std::default_initializable<T>;
template <typename T>
concept TaskGroupClass = std::derived_from<T, TaskGroup> && std::default_initializable<T>;

class TaskComponent final : public Framework::FrameworkComponent {
public:
    TaskComponent() = default;
    ~TaskComponent() override;

    // In creation order.
    const std::list<TaskGroup*>& TaskGroups() const { return m_TaskGroups; }

    // A new Free task of class T appended to the serial (parallel) group of
    // that name, made when missing; without a name, to the default group of
    // that kind. Configure it, then Start it.
    template <TaskClass T>
    T& AddSerialTask(std::string_view groupName = {}) {
        return AddTo<T, SerialTaskGroup>(groupName);
    }
    template <TaskClass T>
    T& AddParallelTask(std::string_view groupName = {}) {
        return AddTo<T, ParallelTaskGroup>(groupName);
    }

    // The first group of class T with exactly that name; without a name, the
    // default group of class T (made under a generated GUID text for unnamed
    // tasks). Made when none matches.
    template <TaskGroupClass T>
    T& GetAvailableTaskGroup(std::string_view groupName = {}) {
        for (TaskGroup* g : m_TaskGroups)
            if (T* typed = dynamic_cast<T*>(g))
                if (groupName.empty() ? g->m_IsDefault : g->Name() == groupName) return *typed;
        if (!groupName.empty()) return CreateTaskGroup<T>(groupName);
        T& created = CreateTaskGroup<T>(NewGuidText());
        created.m_IsDefault = true;
        return created;
    }
    template <TaskGroupClass T>
    T& CreateTaskGroup(std::string_view groupName) {
        if (HasTaskGroup<T>(groupName)) throw Framework::FrameworkException("Task group is existed");
        T* group = Engine::ReferencePool::Acquire<T>();
        group->OnInit(std::string(groupName));
        group->m_IsDefault = false;
        m_TaskGroups.push_back(group);
        return *group;
    }
    // Whether a group of class T has that name (groups of other kinds do not count).
    template <typename T>
        requires std::derived_from<T, TaskGroup>
    bool HasTaskGroup(std::string_view groupName) const {
        if (groupName.empty()) throw Framework::FrameworkException("Name is invalid");
        return GetTaskGroup<T>(groupName) != nullptr;
    }
    template <typename T = TaskGroup>
        requires std::derived_from<T, TaskGroup>
    T* GetTaskGroup(std::string_view groupName) const {
        for (TaskGroup* g : m_TaskGroups)
            if (g->Name() == groupName)
                if (T* typed = dynamic_cast<T*>(g)) return typed;
        return nullptr;
    }

    // Cancels every task of the first group (of any kind) with that name.
    void CancelTaskGroup(std::string_view groupName);
    void CancelAllTasks();
    template <typename T>
    void CancelAllSpecifiedTasks() {
        for (TaskGroup* g : m_TaskGroups) g->CancelAllSpecifiedTasks<T>();
    }
    // Waiting or Running tasks of class T, group by group.
    template <typename T>
    std::vector<T*> GetAllAvailableTasks() const {
        std::vector<T*> result;
        for (TaskGroup* g : m_TaskGroups) g->AppendAvailableTasks(result);
        return result;
    }
    template <typename T>
    bool HasTask() const {
        for (TaskGroup* g : m_TaskGroups)
            if (g->HasTask<T>()) return true;
        return false;
    }
    // Serial ids are unique within a group only: the earliest group holding the id wins.
    template <typename T = BaseTask>
    T* FindTask(int taskId) const {
        for (TaskGroup* g : m_TaskGroups)
            if (T* t = g->TryGetTask<T>(taskId)) return t;
        return nullptr;
    }
    // Cancels a Waiting or Running task in the group it was added to; false
    // for null, for a task in no group, and for a Free or finished one.
    bool CancelTask(BaseTask* task);
    bool CancelTask(int taskId) { return CancelTask(FindTask<BaseTask>(taskId)); }

protected:
    void Update() override;
    void OnComponentDestroy() override;

private:
    template <typename T, typename G>
    T& AddTo(std::string_view groupName) {
        G& group = GetAvailableTaskGroup<G>(groupName);
        T& task = group.template CreateTask<T>();
        group.AddTask(task);
        return task;
    }
    // A random GUID as 36 lower-case hexadecimal characters in groups 8-4-4-4-12.
    static std::string NewGuidText();
    void ReleaseAll();

    std::list<TaskGroup*> m_TaskGroups;
};

}  // namespace OrvelKit
